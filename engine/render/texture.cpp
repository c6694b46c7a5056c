/*
 * Keeps pixels on the CPU and derives the rest from them on demand. Each change of pixels or
 * filter raises a texture's version, and the SDL copy and the opacity and uniformity answers each
 * remember the version they were made for, so a mismatch means work to redo. Native also ties its
 * copy to a renderer id, since a copy is of no use to another renderer. Sprites add a clipped
 * rectangle, a pivot and a pixel density on top of a shared texture.
 */
#include "engine/render/texture.h"

#include "engine/base/log.h"
#include "engine/render/native.h"
#include "engine/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

std::uint64_t NextUid() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace

// Returns a texture the caller must destroy, or null. A texture whose pixels could not be
// converted or uploaded is destroyed here, so a half-made one is never handed out.
SDL_Texture* UploadRGBA(SDL_Renderer* renderer, std::uint32_t format, const std::uint8_t* rgba,
                        int w, int h, int pitch, FilterMode filter, const char* what) {
    if (!renderer || w <= 0 || h <= 0) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) {
        Debug::LogErrorf("Renderer: cannot create a %d x %d texture for %s: %s", w, h, what,
                         SDL_GetError());
        return nullptr;
    }
    int rc = 0;
    if (format == SDL_PIXELFORMAT_RGBA32) {
        rc = SDL_UpdateTexture(tex, nullptr, rgba, pitch);
    } else {
        // Converted on the CPU once, so that every later blit is between equal formats.
        static std::vector<std::uint8_t> converted;
        // The buffer is static and keeps its capacity between uploads. Its rows are packed at w *
        // 4 bytes, whatever the pitch of the source.
        converted.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
        rc = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, pitch, format, converted.data(),
                               w * 4);
        if (rc == 0) rc = SDL_UpdateTexture(tex, nullptr, converted.data(), w * 4);
    }
    if (rc != 0) {
        Debug::LogErrorf("Renderer: cannot upload %s: %s", what, SDL_GetError());
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(
        tex, filter == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return tex;
}

Texture::Texture(Image image, std::string name)
    : image_(std::move(image)), name_(std::move(name)), uid_(NextUid()) {}

Texture::~Texture() {
    NoteTextureGone(*this);
    ReleaseNative();
}

std::shared_ptr<Texture> Texture::Create(Image image, std::string name) {
    return std::make_shared<Texture>(std::move(image), std::move(name));
}

void Texture::SetImage(Image image) {
    image_ = std::move(image);
    // Nothing is uploaded or rescanned here; the new version alone makes the cached results stale.
    ++version_;
}

void Texture::SetPixel(int x, int y, Color32 c) {
    image_.SetPixel(x, y, c);
    ++version_;
}

void Texture::SetFilter(FilterMode mode) {
    // Setting the same filter again must not raise the version, which would force a fresh upload
    // of unchanged pixels.
    if (mode == filter_) return;
    filter_ = mode;
    ++version_;
}

bool Texture::Opaque() const {
    if (opaqueVersion_ != version_) {
        const std::span<const std::uint8_t> bytes = image_.Bytes();
        bool all = !image_.Empty();
        // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. The scan
        // stops at the first value below 255, and an empty image counts as not opaque.
        for (std::size_t i = 3; all && i < bytes.size(); i += 4) all = bytes[i] == 255;
        opaque_ = all;
        opaqueVersion_ = version_;
    }
    return opaque_;
}

bool Texture::Uniform() const {
    if (uniformVersion_ != version_) {
        const std::span<const std::uint8_t> bytes = image_.Bytes();
        bool same = !image_.Empty();
        // Compares each byte with the same channel of the first pixel: byte 6, the second pixel's
        // blue, is checked against byte 2.
        for (std::size_t i = 4; same && i < bytes.size(); ++i) same = bytes[i] == bytes[i % 4];
        uniform_ = same;
        uniformVersion_ = version_;
    }
    return uniform_;
}

void Texture::ReleaseNative() const {
    // A renderer frees its textures when it goes; only a copy owned by the live one may be
    // destroyed here.
    Renderer* r = Renderer::Current();
    if (native_ && r && r->Id() == nativeRenderer_) SDL_DestroyTexture(native_);
    native_ = nullptr;
    nativeRenderer_ = 0;
    nativeVersion_ = 0;
}

SDL_Texture* Texture::Native(Renderer& renderer) const {
    if (native_ && nativeRenderer_ == renderer.Id() && nativeVersion_ == version_) return native_;
    if (image_.Empty() || !renderer.NativeRenderer()) return nullptr;
    // Without this, a texture that cannot be uploaded would be tried and logged again at each
    // draw. A new version or another renderer allows a new attempt.
    if (failedVersion_ == version_ && failedRenderer_ == renderer.Id()) return nullptr;
    if (nativeRenderer_ != renderer.Id()) {
        native_ = nullptr;  // the old renderer owns (or already freed) it
    } else if (native_) {
        // Same renderer but an older version: the stale copy is still ours to free before its
        // replacement is made.
        SDL_DestroyTexture(native_);
        native_ = nullptr;
    }
    const char* what = name_.empty() ? "a texture" : name_.c_str();
    native_ =
        UploadRGBA(renderer.NativeRenderer(), renderer.NativeTextureFormat(), image_.Bytes().data(),
                   image_.Width(), image_.Height(), image_.Width() * 4, filter_, what);
    if (!native_) {
        failedVersion_ = version_;
        failedRenderer_ = renderer.Id();
        return nullptr;
    }
    nativeRenderer_ = renderer.Id();
    nativeVersion_ = version_;
    return native_;
}

Sprite::Sprite(TexturePtr texture, PixelRect rect, Vec2 pivot, float pixelsPerUnit,
               std::string name)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit),
      name_(std::move(name)) {
    // Written as a negated comparison so that NaN is caught as well as zero and negatives;
    // infinity passes it and needs the second test.
    if (!(pixelsPerUnit_ > 0) || !std::isfinite(pixelsPerUnit_)) {
        Debug::LogWarningf("Sprite %s: pixels per unit %g replaced by 100", name_.c_str(),
                           static_cast<double>(pixelsPerUnit_));
        pixelsPerUnit_ = 100.0f;
    }
    int tw = texture_ ? texture_->Width() : 0;
    int th = texture_ ? texture_->Height() : 0;
    PixelRect clipped;
    clipped.x = Clamp(rect.x, 0, tw);
    clipped.y = Clamp(rect.y, 0, th);
    // Clamps the right edge, not the width: x -8 and width 20 on a 64-pixel texture end at 12,
    // giving x 0 and width 12. The lower bound clipped.x turns a negative width into 0. With no
    // texture the result is an empty rectangle.
    clipped.width = Clamp(rect.x + rect.width, clipped.x, tw) - clipped.x;
    clipped.height = Clamp(rect.y + rect.height, clipped.y, th) - clipped.y;
    if (!(clipped == rect)) {
        Debug::LogWarningf("Sprite %s: rect %d,%d %dx%d clipped to the %dx%d texture",
                           name_.c_str(), rect.x, rect.y, rect.width, rect.height, tw, th);
        rect_ = clipped;
    }
}

std::shared_ptr<const Sprite> Sprite::Create(TexturePtr texture, PixelRect rect, Vec2 pivot,
                                             float pixelsPerUnit, std::string name) {
    return std::make_shared<const Sprite>(std::move(texture), rect, pivot, pixelsPerUnit,
                                          std::move(name));
}

std::shared_ptr<const Sprite> Sprite::FromTexture(TexturePtr texture, float pixelsPerUnit,
                                                  Vec2 pivot) {
    // Size and name are read before the pointer is moved into Create, as it is null afterwards.
    PixelRect all{0, 0, texture ? texture->Width() : 0, texture ? texture->Height() : 0};
    std::string name = texture ? texture->Name() : std::string();
    return Create(std::move(texture), all, pivot, pixelsPerUnit, std::move(name));
}

Vec2 Sprite::NaturalSize() const {
    // A 50 × 100 rectangle at 100 pixels per unit measures 0.5 × 1. The constructor keeps the
    // divisor positive and finite.
    return {static_cast<float>(rect_.width) / pixelsPerUnit_,
            static_cast<float>(rect_.height) / pixelsPerUnit_};
}

}  // namespace engine
