// A polyline drawn as a strip of constant screen-facing width (bolts, lasers, chains): width
// and colour go from their start to their end values along the line's length, and an optional
// texture is stretched over the whole length or repeated along it.
#pragma once

#include "engine/base/math.h"
#include "engine/render/renderable.h"
#include "engine/render/texture.h"

#include <span>
#include <vector>

namespace engine {

enum class LineTextureMode : std::uint8_t {
    Stretch,  // the texture's width covers the whole line
    Tile,     // the texture repeats every TileLength() world units
};

class LineRenderer : public Renderable {
  public:
    LineRenderer() = default;

    int PositionCount() const { return static_cast<int>(positions_.size()); }
    // Growing adds points at the origin.
    void SetPositionCount(int count);
    // Replaces every point; no allocation when the count stays the same.
    void SetPositions(std::span<const Vec3> points);
    // Out-of-range indices are logged and ignored (GetPosition gives the origin).
    Vec3 GetPosition(int index) const;
    void SetPosition(int index, Vec3 p);
    std::span<const Vec3> Positions() const { return positions_; }

    // World space (the default) or the object's local space.
    bool UseWorldSpace() const { return worldSpace_; }
    void SetUseWorldSpace(bool world) { worldSpace_ = world; }

    // Widths in world units at the first and last point.
    float StartWidth() const { return startWidth_; }
    float EndWidth() const { return endWidth_; }
    void SetWidth(float start, float end);
    Color StartColor() const { return startColor_; }
    Color EndColor() const { return endColor_; }
    void SetColors(Color start, Color end) {
        startColor_ = start;
        endColor_ = end;
    }

    const TexturePtr& GetTexture() const { return texture_; }
    void SetTexture(TexturePtr t) { texture_ = std::move(t); }
    LineTextureMode TextureMode() const { return textureMode_; }
    void SetTextureMode(LineTextureMode m) { textureMode_ = m; }
    float TileLength() const { return tileLength_; }
    // Kept above 0.001.
    void SetTileLength(float worldUnits);

    // The points in world space as drawn (without the draw offset).
    void WorldPositions(std::vector<Vec3>& out) const;

  private:
    bool SortPoint(const WorldPass& pass, Vec3& world) const override;
    void Render(WorldPass& pass) override;

    std::vector<Vec3> positions_;
    bool worldSpace_ = true;
    float startWidth_ = 0.1f;
    float endWidth_ = 0.1f;
    Color startColor_ = Color::White();
    Color endColor_ = Color::White();
    TexturePtr texture_;
    LineTextureMode textureMode_ = LineTextureMode::Stretch;
    float tileLength_ = 1.0f;
    mutable Vec3 drawOffset_;
};

}  // namespace engine
