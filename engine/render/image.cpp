/*
 * Holds pictures as tightly packed RGBA bytes, row after row, and moves them to and from image
 * files through SDL surfaces. Both loaders end in FromSurface, which converts, checks the size and
 * copies; both savers copy out through ToSurface. SDL surfaces exist only during a call, so an
 * Image owns its pixels alone.
 */
#include "engine/render/image.h"

#include "engine/base/log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine {

namespace {

std::size_t ByteCount(int w, int h) {
    // Widened before multiplying, so the product is not computed in int. With y as the height it
    // also gives the offset of row y.
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u;
}

// SDL_image loads its codecs lazily, but JPEG saving needs the codec initialised first; one
// call for the whole process is enough and IMG_Quit is left to process exit because images
// outlive any renderer.
void EnsureCodecs() {
    static const bool once = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)once;
}

// Takes over `loaded` and frees it on each path. Null is accepted, so loaders can pass a failed
// decode straight in and have it logged here.
std::optional<Image> FromSurface(SDL_Surface* loaded, const char* what) {
    if (!loaded) {
        Debug::LogErrorf("Image: cannot read %s: %s", what, IMG_GetError());
        return std::nullopt;
    }
    // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which is the layout of
    // the image's own buffer.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Debug::LogErrorf("Image: cannot convert %s to RGBA: %s", what, SDL_GetError());
        return std::nullopt;
    }
    // Must come before the Image is made: its constructor refuses such a size, and the copy below
    // would then write into a buffer that was never allocated.
    if (rgba->w > Image::kMaxSide || rgba->h > Image::kMaxSide) {
        Debug::LogErrorf("Image: %s is %d x %d, larger than the %d limit", what, rgba->w, rgba->h,
                         Image::kMaxSide);
        SDL_FreeSurface(rgba);
        return std::nullopt;
    }
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    auto dst = image.MutableBytes();
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4u;
    // Copied row by row because a surface may pad its rows: `pitch` is its real row length, `row`
    // only the pixels.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(dst.data() + static_cast<std::size_t>(y) * row,
                    src + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch), row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

// A surface holding a copy of the image, for the SDL_image writers.
SDL_Surface* ToSurface(const Image& image) {
    // The caller frees the result; null means that SDL could not create the surface.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, image.Width(), image.Height(), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    auto* dst = static_cast<std::uint8_t*>(s->pixels);
    const std::size_t row = static_cast<std::size_t>(image.Width()) * 4u;
    for (int y = 0; y < image.Height(); ++y) {
        std::memcpy(dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch),
                    image.Bytes().data() + static_cast<std::size_t>(y) * row, row);
    }
    SDL_UnlockSurface(s);
    return s;
}

}  // namespace

Image::Image(int width, int height, Color32 fill) {
    // A refused size leaves the image without pixels. Zero is allowed and gives an empty buffer.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        Debug::LogErrorf("Image: refusing a %d x %d image", width, height);
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.resize(ByteCount(width, height));
    Fill(fill);
}

Color32 Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const std::uint8_t* p =
        pixels_.data() + ByteCount(width_, y) + static_cast<std::size_t>(x) * 4u;
    return {p[0], p[1], p[2], p[3]};
}

void Image::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = pixels_.data() + ByteCount(width_, y) + static_cast<std::size_t>(x) * 4u;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::Fill(Color32 c) {
    // Written as i + 3 < size because size - 3 would wrap around to a huge number for an empty
    // buffer.
    for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
        pixels_[i + 3] = c.a;
    }
}

std::optional<Image> Image::Load(const std::string& path) {
    EnsureCodecs();
    return FromSurface(IMG_Load(path.c_str()), path.c_str());
}

std::optional<Image> Image::LoadFromMemory(std::span<const std::uint8_t> bytes) {
    EnsureCodecs();
    // SDL takes the length as an int, so larger input is turned away before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        Debug::LogErrorf("Image: cannot read %zu bytes of image data", bytes.size());
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close `rw`, also when decoding fails. The caller's bytes are needed
    // only until this returns.
    return FromSurface(rw ? IMG_Load_RW(rw, 1) : nullptr, "image data in memory");
}

bool Image::SavePNG(const std::string& path) const {
    if (Empty()) {
        Debug::LogErrorf("Image: not saving an empty image to %s", path.c_str());
        return false;
    }
    EnsureCodecs();
    SDL_Surface* s = ToSurface(*this);
    // A missing surface becomes -1 and shares the error path below; freeing a null surface does
    // nothing.
    int rc = s ? IMG_SavePNG(s, path.c_str()) : -1;
    if (rc != 0) Debug::LogErrorf("Image: cannot write PNG %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return rc == 0;
}

bool Image::SaveJPG(const std::string& path, int quality) const {
    if (Empty()) {
        Debug::LogErrorf("Image: not saving an empty image to %s", path.c_str());
        return false;
    }
    EnsureCodecs();
    SDL_Surface* s = ToSurface(*this);
    // JPEG has no alpha channel, so transparency is lost in the file. Quality is held to 1..100: 0
    // saves as 1, 250 as 100.
    int rc = s ? IMG_SaveJPG(s, path.c_str(), Clamp(quality, 1, 100)) : -1;
    if (rc != 0) Debug::LogErrorf("Image: cannot write JPEG %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return rc == 0;
}

}  // namespace engine
