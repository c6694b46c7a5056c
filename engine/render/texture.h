// Textures (an image the renderer can draw) and sprites (a rectangle of a texture with a pivot
// and a pixel density). Textures are made by art code before or after the renderer exists and
// by tests without one, so the GPU copy is made on first draw, and made again when the image
// changes or a new renderer replaces the old one.
#pragma once

#include "engine/base/math.h"
#include "engine/render/image.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Texture;

namespace engine {

class Renderer;

// A rectangle of texture pixels: x to the right, y down from the image's top row.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

enum class FilterMode : std::uint8_t { Point, Bilinear };

class Texture {
  public:
    explicit Texture(Image image, std::string name = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> Create(Image image, std::string name = {});

    const std::string& Name() const { return name_; }
    int Width() const { return image_.Width(); }
    int Height() const { return image_.Height(); }

    // The pixels as last set; this is also the texture's read-back.
    const Image& GetImage() const { return image_; }
    // Replaces the pixels; the renderer uploads them at the next draw.
    void SetImage(Image image);
    void SetPixel(int x, int y, Color32 c);

    FilterMode Filter() const { return filter_; }
    void SetFilter(FilterMode mode);

    // Unique for the process; never reused, so caches keyed by it cannot confuse two textures.
    std::uint64_t Uid() const { return uid_; }
    // Bumped by every change of pixels or filter.
    std::uint64_t Version() const { return version_; }

    // Whether every pixel has full alpha (worked out once per version): an opaque texture
    // drawn over the whole screen hides everything drawn before it.
    bool Opaque() const;
    // Whether every pixel is the same (worked out once per version): stretched to any size it
    // is that one colour everywhere (a shade over the screen).
    bool Uniform() const;

    // The renderer's copy, uploaded now if missing or stale; nullptr for an empty image or
    // when the upload failed (logged once per version). For the render module.
    SDL_Texture* Native(Renderer& renderer) const;

  private:
    void ReleaseNative() const;

    Image image_;
    std::string name_;
    FilterMode filter_ = FilterMode::Bilinear;
    std::uint64_t uid_;
    std::uint64_t version_ = 1;
    mutable SDL_Texture* native_ = nullptr;
    mutable std::uint64_t nativeRenderer_ = 0;  // Renderer::Id() the copy belongs to
    mutable std::uint64_t nativeVersion_ = 0;
    mutable std::uint64_t failedVersion_ = 0;  // for failedRenderer_: not retried
    mutable std::uint64_t failedRenderer_ = 0;
    mutable std::uint64_t opaqueVersion_ = 0;  // the version `opaque_` was worked out for
    mutable bool opaque_ = false;
    mutable std::uint64_t uniformVersion_ = 0;
    mutable bool uniform_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

class Sprite {
  public:
    // `rect` is clipped to the texture (with a log line when it had to be); `pivot` is the
    // sprite's origin as a fraction of the rect from its bottom-left (0, 0) to its top-right
    // (1, 1); `pixelsPerUnit` ≤ 0 is logged and replaced by 100.
    Sprite(TexturePtr texture, PixelRect rect, Vec2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100.0f, std::string name = {});

    static std::shared_ptr<const Sprite> Create(TexturePtr texture, PixelRect rect,
                                                Vec2 pivot = {0.5f, 0.5f},
                                                float pixelsPerUnit = 100.0f,
                                                std::string name = {});
    // The whole texture, named after it.
    static std::shared_ptr<const Sprite> FromTexture(TexturePtr texture,
                                                     float pixelsPerUnit = 100.0f,
                                                     Vec2 pivot = {0.5f, 0.5f});

    const TexturePtr& GetTexture() const { return texture_; }
    PixelRect Rect() const { return rect_; }
    Vec2 Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    const std::string& Name() const { return name_; }
    // Size in world units: rect size / pixels per unit.
    Vec2 NaturalSize() const;

  private:
    TexturePtr texture_;
    PixelRect rect_;
    Vec2 pivot_;
    float pixelsPerUnit_;
    std::string name_;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
