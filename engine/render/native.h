// Render-module internals shared by its .cpp files: uploading pixels to the SDL renderer and
// the cache of pre-tinted copies. Not for game code.
#pragma once

#include "engine/base/math.h"
#include "engine/render/texture.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

struct RenderStats;

// A static texture of `format` holding `w` × `h` RGBA8 pixels (`pitch` bytes a row), blended,
// filtered as asked. nullptr (with SDL's reason in the log) on failure.
SDL_Texture* UploadRGBA(SDL_Renderer* renderer, std::uint32_t format, const std::uint8_t* rgba,
                        int w, int h, int pitch, FilterMode filter, const char* what);

// Called by a texture as it goes: the frame being recorded must not replay a dangling
// texture. A no-op unless the live renderer is recording on this thread.
void NoteTextureGone(const Texture& texture);

// Copies of texture rectangles with the tint (and flips, and the drawn size) baked into the
// pixels. SDL's software renderer blends a plain copy several times faster than one it has to
// colour-modulate or flip, and the ball colours are few. A fade produces a new tint every
// frame, so the cache is bounded three ways: entries, bytes, and how many copies a single
// frame may make; past those the caller draws with modulation instead, which looks the same.
class TintCache {
  public:
    struct Limits {
        int maxEntries = 256;
        std::size_t maxBytes = std::size_t{48} << 20;
        int maxNewPerFrame = 32;
        // Copies larger than this on either side are not worth caching.
        int maxSide = 1024;
        // A copy no frame has shown for this many drawn frames is let go (a screen left).
        int maxIdleFrames = 240;
    };

    TintCache() = default;
    explicit TintCache(Limits limits) : limits_(limits) {}
    ~TintCache();
    TintCache(const TintCache&) = delete;
    TintCache& operator=(const TintCache&) = delete;

    void BeginFrame() {
        ++frame_;
        madeThisFrame_ = 0;
        deferred_ = false;
    }
    // Whether a copy was refused this frame only because the frame had made enough: drawn
    // modulated now, it will be drawn from its copy in a later frame.
    bool Deferred() const { return deferred_; }
    // The copy of `source` of `texture`, tinted, flipped and resampled to `w` × `h`; nullptr
    // when the limits refuse it this frame.
    SDL_Texture* Get(SDL_Renderer* renderer, std::uint32_t format, const Texture& texture,
                     const PixelRect& source, Color32 tint, bool flipX, bool flipY, int w, int h,
                     RenderStats& stats);
    // Marks the copy as shown this frame when it exists: a frame drawn only where it changed
    // still shows everything else it holds.
    void Touch(const Texture& texture, const PixelRect& source, Color32 tint, bool flipX,
               bool flipY, int w, int h);
    // Lets go of the copies idle for longer than the limit.
    void EvictIdle();
    // Whether a copy drawn `w` × `h` is small enough to be cached at all.
    bool Holds(int w, int h) const { return w <= limits_.maxSide && h <= limits_.maxSide; }
    // Destroys every copy (before the SDL renderer goes).
    void Clear();

    int Entries() const { return static_cast<int>(entries_.size()); }
    std::size_t Bytes() const { return bytes_; }

  private:
    struct Key {
        std::uint64_t uid = 0, version = 0;
        PixelRect source;
        Color32 tint;
        std::uint8_t flips = 0;
        int w = 0, h = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    bool EvictOne();

    Limits limits_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
    int madeThisFrame_ = 0;
    bool deferred_ = false;
    std::vector<std::uint8_t> scratch_;
    // Where a resampled column's or row's taps read: the two texels and the weight between.
    struct Tap {
        int first = 0, second = 0;
        float weight = 0;
    };
    std::vector<Tap> columns_, rows_;
};

}  // namespace engine
