/*
 * Turns the transform, size and pivot into four world corners and submits them as a textured quad.
 * SortPoint must succeed before Render runs: it checks the sprite and texture that Render
 * dereferences, and stores the draw offset that Render adds.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/render/world_pass.h"

namespace engine {

Vec2 SpriteRenderer::Size() const {
    if (size_) return *size_;
    return sprite_ ? sprite_->NaturalSize() : Vec2{};
}

void SpriteRenderer::WorldCorners(Vec3 (&out)[4]) const {
    const Transform& t = GetTransform();
    Vec2 size = Size();
    Vec2 pivot = sprite_ ? sprite_->Pivot() : Vec2{0.5f, 0.5f};
    Vec3 scale = t.LossyScale();
    // The pivot lands on the local origin: width 2 with pivot 0.5 spans -1 to 1. Scale is applied
    // before rotation, so it follows the sprite's own axes.
    float x0 = -pivot.x * size.x, x1 = (1.0f - pivot.x) * size.x;
    float y0 = -pivot.y * size.y, y1 = (1.0f - pivot.y) * size.y;
    const Vec3 local[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    Vec3 pos = t.Position();
    Quat rot = t.Rotation();
    for (int i = 0; i < 4; ++i) out[i] = pos + rot * Vec3::Scale(scale, local[i]);
}

bool SpriteRenderer::SortPoint(const WorldPass& pass, Vec3& world) const {
    if (!sprite_ || !sprite_->GetTexture()) return false;
    drawOffset_ = pass.DrawOffset(Object());
    world = GetTransform().Position() + drawOffset_;
    return true;
}

void SpriteRenderer::Render(WorldPass& pass) {
    Vec3 corners[4];
    WorldCorners(corners);
    for (Vec3& c : corners) c += drawOffset_;
    pass.DrawQuad(sprite_->GetTexture().get(), sprite_->Rect(), corners, color_, flipX_, flipY_);
}

}  // namespace engine
