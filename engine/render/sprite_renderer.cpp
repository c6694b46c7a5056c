/*
 * Turns an object's transform and its sprite's rectangle, pivot and colour into world-space quads
 * for the world pass. SortPoint comes first: it refuses an object with no sprite or texture and
 * stores the draw offset. Render then adds that offset and uses the sprite without checking it
 * again, so it relies on SortPoint having returned true.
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
    // The pivot becomes the local origin: a 2 × 1 sprite with pivot (0.5, 0) spans x from -1 to 1
    // and y from 0 to 1, so scale and rotation act about it.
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

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) {
    for (auto& [key, v] : floats_) {
        if (key == name) {
            v = value;
            return;
        }
    }
    floats_.emplace_back(std::string(name), value);
}

float MaterialPropertyBlock::GetFloat(std::string_view name) const {
    for (const auto& [key, v] : floats_) {
        if (key == name) return v;
    }
    return 0;
}

void SpriteRenderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
    // Looked up by name once here rather than at every draw; a block without the name gives 0,
    // which turns the echoes off.
    displacement_ = block_.GetFloat("_DisplacementPower");
}

void SpriteRenderer::Render(WorldPass& pass) {
    Vec3 corners[4];
    WorldCorners(corners);
    for (Vec3& c : corners) c += drawOffset_;
    pass.DrawQuad(sprite_->GetTexture().get(), sprite_->Rect(), corners, color_, flipX_, flipY_);
    if (displacement_ <= 0) return;
    // The ripple: two fainter copies, one pushed out and one pulled in about the centre.
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    Color echo = color_;
    echo.a *= 0.5f;
    for (const float k : {1.0f + displacement_, 1.0f - displacement_}) {
        // A strength of 0.25 gives factors 1.25 and 0.75. From 1 upwards the inner copy would
        // shrink to a point or turn inside out, so it is dropped.
        if (k <= 0) continue;
        Vec3 scaled[4];
        for (int i = 0; i < 4; ++i) scaled[i] = centre + (corners[i] - centre) * k;
        pass.DrawQuad(sprite_->GetTexture().get(), sprite_->Rect(), scaled, echo, flipX_, flipY_);
    }
}

}  // namespace engine
