/*
 * Turns strings into textures through SDL_ttf and keeps the results in one cache that its holders
 * share. A font path becomes an integer id that indexes fonts_, and Sized turns id, outline and
 * pixel size into a ready face for measuring, glyph checks and rendering. Get looks a line up by a
 * composed key and renders it on a miss, evicting the least recently used lines until the new one
 * fits. Ages are counted in scene frames: Touch renews a line, and Tick starts the sweep that
 * drops stale ones.
 */
#include "engine/ui/text_cache.h"

#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "engine/base/time.h"
#include "engine/ui/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace engine {

namespace {

// Holds only a weak pointer, so the static does not keep the cache alive: fonts close and SDL_ttf
// shuts down when the last holder lets go, not during static destruction.
std::weak_ptr<TextCache>& Shared() {
    static std::weak_ptr<TextCache> cache;
    return cache;
}

// Font files are small; a larger file is not a font we ship.
constexpr std::size_t kMaxFontBytes = std::size_t{64} << 20;

// On failure `why` is worded to follow the file's path in a log message.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be opened";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // A failed tellg gives -1, so the signed test must come before the cast, which would turn it
    // into a huge size.
    if (size <= 0 || static_cast<std::size_t>(size) > kMaxFontBytes) {
        why = size <= 0 ? "is empty" : "is too large for a font";
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    return true;
}

}  // namespace

// Needs i < text.size(). The lead byte gives the length and the top bits, and each further byte
// adds six: C3 A9 starts with cp = 3, then (3 << 6) | 0x29 = 0xE9, and i moves by 2.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t b0 = byte(i);
    int extra = 0;
    std::uint32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07u;
    } else {
        ++i;
        return 0xFFFD;
    }
    // i + extra is the index of the sequence's last byte. With E2 82 at the very end, extra is 2
    // and the index falls outside, so E2 yields U+FFFD and the next call does the same for the
    // stray 82.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const std::uint8_t b = byte(i + static_cast<std::size_t>(k));
        // Skips only the lead byte, so a valid character right after a broken sequence survives:
        // C3 41 gives U+FFFD, then 'A'.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// The faces read from `bytes` for as long as they are open, so the buffer must not change or be
// freed before they are closed.
struct TextCache::FontFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
    // One open face per outline width; the size is switched as needed.
    std::map<int, TTF_Font*> faces;
    // The pixel size each face is set to now, by outline width; it lets Sized skip TTF_SetFontSize
    // when nothing changes.
    std::map<int, int> faceSize;
};

std::shared_ptr<TextCache> TextCache::Acquire() {
    if (auto c = Shared().lock()) return c;
    auto c = std::make_shared<TextCache>();
    Shared() = c;
    return c;
}

std::shared_ptr<TextCache> TextCache::Existing() {
    return Shared().lock();
}

TextCache::TextCache() {
    if (TTF_Init() == 0) {
        ttf_ = true;
    } else {
        Debug::LogErrorf("UI: SDL_ttf unavailable (%s); labels draw nothing", TTF_GetError());
    }
}

// Faces must be closed while their font bytes still exist and before TTF_Quit, which runs only if
// TTF_Init succeeded.
TextCache::~TextCache() {
    lines_.clear();
    for (auto& f : fonts_) {
        for (auto& [outline, face] : f->faces) TTF_CloseFont(face);
    }
    fonts_.clear();
    if (ttf_) TTF_Quit();
}

int TextCache::FallbackId() {
    if (fallback_ != -2) return fallback_;
    // -2 means not tried yet and -1 means failed. Storing -1 before the attempt makes every early
    // return below final, so a failure is logged once and not retried.
    fallback_ = -1;
    if (!ttf_) return fallback_;
    std::string why;
    auto file = std::make_unique<FontFile>();
    file->path = Label::FallbackFont();
    if (file->path.empty()) {
        Debug::LogError("UI: the program names no fallback font; labels without a usable font "
                        "draw nothing");
        return fallback_;
    }
    if (!ReadFile(file->path, file->bytes, why)) {
        Debug::LogErrorf("UI: the fallback font %s %s; labels draw nothing", file->path.c_str(),
                         why.c_str());
        return fallback_;
    }
    fonts_.push_back(std::move(file));
    fallback_ = static_cast<int>(fonts_.size()) - 1;
    // Opening a face is the test that the bytes are a font. A failed open stores no face, so the
    // entry just added can be popped without closing anything.
    if (!Sized(fallback_, 0, 16)) {
        Debug::LogErrorf("UI: the fallback font %s is not a usable font; labels draw nothing",
                         Label::FallbackFont().c_str());
        fonts_.pop_back();
        fallback_ = -1;
    }
    return fallback_;
}

int TextCache::FontId(const std::string& path) {
    if (path.empty()) return FallbackId();
    if (auto it = fontIds_.find(path); it != fontIds_.end()) return it->second;
    int id = -1;
    if (ttf_) {
        std::string why;
        auto file = std::make_unique<FontFile>();
        file->path = path;
        if (ReadFile(path, file->bytes, why)) {
            fonts_.push_back(std::move(file));
            id = static_cast<int>(fonts_.size()) - 1;
            if (!Sized(id, 0, 16)) {
                why = "is not a font SDL_ttf can read";
                fonts_.pop_back();
                id = -1;
            }
        }
        if (id < 0) {
            Debug::LogWarningf("UI: font %s %s; using %s", path.c_str(), why.c_str(),
                               Label::FallbackFont().c_str());
            id = FallbackId();
        }
    }
    // Failures are remembered too: a bad path maps to the fallback's id, or -1, so its file is not
    // read again and the warning is not repeated.
    fontIds_[path] = id;
    return id;
}

const std::string& TextCache::FontPath(int font) const {
    static const std::string none;
    if (font < 0 || static_cast<std::size_t>(font) >= fonts_.size()) return none;
    return fonts_[static_cast<std::size_t>(font)]->path;
}

// The returned face is shared per font and outline, so its size holds only until the next call
// that asks for another one. Use it at once rather than keeping it.
TTF_Font* TextCache::Sized(int font, int outline, int pixelSize) {
    if (!ttf_ || font < 0 || static_cast<std::size_t>(font) >= fonts_.size()) return nullptr;
    pixelSize = std::max(1, pixelSize);
    FontFile& f = *fonts_[static_cast<std::size_t>(font)];
    auto it = f.faces.find(outline);
    if (it == f.faces.end()) {
        // The stream refers to the bytes without copying them. Passing 1 to TTF_OpenFontRW hands
        // the stream to SDL_ttf, which closes it with the font.
        SDL_RWops* rw = SDL_RWFromConstMem(f.bytes.data(), static_cast<int>(f.bytes.size()));
        TTF_Font* face = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
        if (!face) return nullptr;
        if (outline > 0) TTF_SetFontOutline(face, outline);
        it = f.faces.emplace(outline, face).first;
        f.faceSize[outline] = pixelSize;
    }
    int& current = f.faceSize[outline];
    if (current != pixelSize) {
        if (TTF_SetFontSize(it->second, pixelSize) != 0) return nullptr;
        current = pixelSize;
    }
    return it->second;
}

TextCache::Metrics TextCache::GetMetrics(int font, int pixelSize) {
    Metrics m;
    if (TTF_Font* f = Sized(font, 0, pixelSize)) {
        m.height = TTF_FontHeight(f);
        m.lineSkip = TTF_FontLineSkip(f);
    }
    return m;
}

int TextCache::Width(int font, int pixelSize, std::string_view text) {
    if (text.empty()) return 0;
    TTF_Font* f = Sized(font, 0, pixelSize);
    if (!f) return 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise; the scratch key_
    // supplies one and reuses its memory.
    key_.assign(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, key_.c_str(), &w, &h) != 0) return 0;
    return w;
}

bool TextCache::Provides(int font, std::uint32_t codepoint) {
    TTF_Font* f = Sized(font, 0, 16);
    return f && TTF_GlyphIsProvided32(f, codepoint) != 0;
}

std::uint64_t TextCache::CurrentFrame() {
    return Scene::Current() ? Time::FrameCount() : 0;
}

std::shared_ptr<TextTexture> TextCache::Get(int font, int pixelSize, int outline, Color32 color,
                                            std::string_view text) {
    if (text.empty() || font < 0) return nullptr;
    key_.clear();
    key_ += std::to_string(font);
    key_ += '|';
    key_ += std::to_string(pixelSize);
    key_ += '|';
    key_ += std::to_string(outline);
    key_ += '|';
    const char rgba[4] = {static_cast<char>(color.r), static_cast<char>(color.g),
                          static_cast<char>(color.b), static_cast<char>(color.a)};
    // The colour goes in as four raw bytes, so the key may hold zeros and is not printable. The
    // text comes last, so a '|' inside it cannot be confused with a separator.
    key_.append(rgba, 4);
    key_ += '|';
    key_ += text;
    if (auto it = lines_.find(key_); it != lines_.end()) {
        // Touch may sweep, but it first sets this line's lastUsed to the current frame, so `it`
        // stays valid for the return.
        Touch(*it->second);
        return it->second;
    }

    TTF_Font* f = Sized(font, outline, pixelSize);
    if (!f) return nullptr;
    const std::string line(text);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{color.r, color.g, color.b, 255});
    if (!surface) {
        Debug::LogWarningf("UI: cannot render the text \"%s\": %s", line.c_str(), TTF_GetError());
        return nullptr;
    }
    // RGBA32 fixes the byte order in memory as R, G, B, A on every platform.
    SDL_Surface* rgba32 = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba32) {
        Debug::LogWarningf("UI: cannot convert the text \"%s\": %s", line.c_str(), SDL_GetError());
        return nullptr;
    }
    if (rgba32->w > Image::kMaxSide || rgba32->h > Image::kMaxSide) {
        Debug::LogWarningf("UI: the text \"%.40s...\" is %d pixels wide; not drawn", line.c_str(),
                           rgba32->w);
        SDL_FreeSurface(rgba32);
        return nullptr;
    }
    Image image(rgba32->w, rgba32->h);
    const auto* src = static_cast<const std::uint8_t*>(rgba32->pixels);
    auto dst = image.MutableBytes();
    const std::size_t row = static_cast<std::size_t>(rgba32->w) * 4u;
    // Copies row by row because the surface's pitch may include padding, while the image's rows
    // are packed.
    for (int y = 0; y < rgba32->h; ++y) {
        std::memcpy(dst.data() + static_cast<std::size_t>(y) * row,
                    src + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba32->pitch),
                    row);
    }
    SDL_FreeSurface(rgba32);

    auto entry = std::make_shared<TextTexture>();
    entry->width = image.Width();
    entry->height = image.Height();
    entry->bytes = row * static_cast<std::size_t>(image.Height());
    entry->texture = Texture::Create(std::move(image), "text");
    entry->lastUsed = CurrentFrame();
    // Makes room before inserting: at 512 lines one is dropped, and the new one brings the count
    // back to 512. An evicted texture lives on while a caller still holds its pointer, but no
    // longer counts in bytes_.
    while (!lines_.empty() &&
           (static_cast<int>(lines_.size()) >= kMaxEntries || bytes_ + entry->bytes > kMaxBytes)) {
        EvictOldest();
    }
    bytes_ += entry->bytes;
    ++rendered_;
    lines_.emplace(key_, entry);
    return entry;
}

void TextCache::Touch(TextTexture& line) {
    line.lastUsed = CurrentFrame();
    Tick();
}

void TextCache::Tick() {
    const std::uint64_t frame = CurrentFrame();
    // If the last sweep was at frame 5000 and a new scene is at 3, a line last used at 4990 is set
    // to 3. Otherwise it would look fresh for thousands of frames and sweeps would stall.
    if (frame < lastSweep_) {
        // A new scene counts frames from 0 again: restart the ages from here.
        for (auto& [key, entry] : lines_) entry->lastUsed = std::min(entry->lastUsed, frame);
        lastSweep_ = frame;
    }
    if (frame >= lastSweep_ + kSweepEvery) Sweep(frame);
}

void TextCache::Sweep(std::uint64_t frame) {
    lastSweep_ = frame;
    for (auto it = lines_.begin(); it != lines_.end();) {
        // Adding avoids the unsigned wrap that frame - kKeepFrames would have in the first 120
        // frames. A line last used at frame 100 is kept at 220 and can go from 221.
        if (it->second->lastUsed + kKeepFrames < frame) {
            bytes_ -= it->second->bytes;
            ++dropped_;
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

// Needs a non-empty cache, since it dereferences the result. It scans every line, which the entry
// limit keeps short.
void TextCache::EvictOldest() {
    auto oldest = std::min_element(lines_.begin(), lines_.end(), [](const auto& a, const auto& b) {
        return a.second->lastUsed < b.second->lastUsed;
    });
    bytes_ -= oldest->second->bytes;
    ++dropped_;
    lines_.erase(oldest);
}

// Each insertion counts in rendered_ and each removal in dropped_, so entries equals rendered
// minus dropped.
TextCacheStats TextCache::Stats() const {
    TextCacheStats s;
    s.entries = static_cast<int>(lines_.size());
    s.bytes = bytes_;
    s.fonts = static_cast<int>(fonts_.size());
    s.rendered = rendered_;
    s.dropped = dropped_;
    return s;
}

}  // namespace engine
