// Draws a sprite as a quad placed by the object's full 3D transform (position, rotation,
// lossy scale) and projected by the camera: flat sprites on the field and tumbling debris go
// the same way.
#pragma once

#include "engine/base/math.h"
#include "engine/render/renderable.h"
#include "engine/render/texture.h"

#include <optional>

namespace engine {

class SpriteRenderer : public Renderable {
  public:
    SpriteRenderer() = default;

    const SpritePtr& GetSprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }

    // Multiplies the sprite's pixels (RGBA 0..1).
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }

    // Drawn size in world units before the transform's scale: the sprite's natural size
    // unless set. ResetSize returns to following the sprite.
    Vec2 Size() const;
    void SetSize(Vec2 size) { size_ = size; }
    void ResetSize() { size_.reset(); }

    bool FlipX() const { return flipX_; }
    void SetFlipX(bool f) { flipX_ = f; }
    bool FlipY() const { return flipY_; }
    void SetFlipY(bool f) { flipY_ = f; }

    // The four world corners as drawn (bottom-left, bottom-right, top-right, top-left),
    // without the draw offset.
    void WorldCorners(Vec3 (&out)[4]) const;

  private:
    bool SortPoint(const WorldPass& pass, Vec3& world) const override;
    void Render(WorldPass& pass) override;

    SpritePtr sprite_;
    Color color_ = Color::White();
    std::optional<Vec2> size_;
    bool flipX_ = false;
    bool flipY_ = false;
    mutable Vec3 drawOffset_;  // asked once a frame, when sorting
};

}  // namespace engine
