// Draws a sprite as a quad placed by the object's full 3D transform (position, rotation,
// lossy scale) and projected by the camera: flat sprites on the field and tumbling debris go
// the same way.
#pragma once

#include "engine/base/math.h"
#include "engine/render/renderable.h"
#include "engine/render/texture.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Named float settings of a renderer's material, read and written as a whole block (a copy per
// renderer, so one material serves renderers with different settings). Unset names read 0.
class MaterialPropertyBlock {
  public:
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool IsEmpty() const { return floats_.empty(); }

  private:
    std::vector<std::pair<std::string, float>> floats_;
};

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

    // The material's settings of this renderer. The sprite material reads one:
    // "_DisplacementPower", the strength of a ripple drawn as faint echoes of the sprite
    // scaled in and out by that fraction of its size (0: none).
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    void SetPropertyBlock(const MaterialPropertyBlock& block);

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
    MaterialPropertyBlock block_;
    float displacement_ = 0;  // "_DisplacementPower", cached from the block
    mutable Vec3 drawOffset_;  // asked once a frame, when sorting
};

}  // namespace engine
