// Fonts and rendered lines of text for labels, shared by every label alive. Internal to
// engine/ui: SDL_ttf stays inside text_cache.cpp.
//
// A line is rendered once per (font, pixel size, outline, colour, text) into a texture and
// kept while labels draw it; lines not drawn for kKeepFrames frames are dropped, and the
// cache never holds more than kMaxEntries lines or kMaxBytes of pixels, so a text that
// changes every frame (a count-up) costs a bounded amount of memory.
#pragma once

#include "engine/base/math.h"
#include "engine/render/texture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace engine {

// What the text cache holds now.
struct TextCacheStats {
    int entries = 0;         // rendered lines kept
    std::size_t bytes = 0;   // their pixels
    int fonts = 0;           // font files open
    long long rendered = 0;  // lines rendered since the cache was made
    long long dropped = 0;   // lines dropped since
};

// One rendered line.
struct TextTexture {
    TexturePtr texture;
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;
    std::size_t bytes = 0;
};

class TextCache {
  public:
    static constexpr std::uint64_t kKeepFrames = 120;
    static constexpr int kMaxEntries = 512;
    static constexpr std::size_t kMaxBytes = std::size_t{32} << 20;
    // Sweeps for unused lines run at most this often.
    static constexpr std::uint64_t kSweepEvery = 30;

    // The cache shared by all labels; made on first use, gone with the last holder.
    static std::shared_ptr<TextCache> Acquire();
    // The shared cache if one exists.
    static std::shared_ptr<TextCache> Existing();

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The id of the font in `path` (empty: the fallback). A file that is missing or not a
    // font is logged once and answered with the fallback's id; -1 when not even the
    // fallback can be opened.
    int FontId(const std::string& path);
    int FallbackId();
    const std::string& FontPath(int font) const;

    struct Metrics {
        int height = 0;    // a rendered line's height in pixels
        int lineSkip = 0;  // the font's recommended distance between baselines
    };
    Metrics GetMetrics(int font, int pixelSize);
    // The pixel width of `text` on one line; 0 on failure.
    int Width(int font, int pixelSize, std::string_view text);
    // Whether the font has a glyph for the code point.
    bool Provides(int font, std::uint32_t codepoint);

    // The rendered line, made now if missing; nullptr (logged) when it cannot be rendered.
    // Empty texts give nullptr without a log line.
    std::shared_ptr<TextTexture> Get(int font, int pixelSize, int outline, Color32 color,
                                     std::string_view text);
    // Marks the line as drawn in this frame, and now and then drops long-unused ones.
    void Touch(TextTexture& line);
    // Drops long-unused lines now and then; called once a frame by the canvases.
    void Tick();

    TextCacheStats Stats() const;

  private:
    struct FontFile;
    _TTF_Font* Sized(int font, int outline, int pixelSize);
    void Sweep(std::uint64_t frame);
    void EvictOldest();
    static std::uint64_t CurrentFrame();

    bool ttf_ = false;
    std::vector<std::unique_ptr<FontFile>> fonts_;
    std::unordered_map<std::string, int> fontIds_;  // by path asked for
    std::unordered_map<std::string, std::shared_ptr<TextTexture>> lines_;
    std::string key_;  // scratch for lookups
    std::size_t bytes_ = 0;
    std::uint64_t lastSweep_ = 0;
    long long rendered_ = 0;
    long long dropped_ = 0;
    int fallback_ = -2;  // not yet opened
};

// The next code point of UTF-8 `text` at `i`, advancing `i`; malformed bytes give U+FFFD
// and advance by one.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i);

}  // namespace engine
