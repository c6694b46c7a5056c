/*
 * Keeps ready-made copies of textures, already cut to a source rectangle, resized, flipped and
 * tinted, so that a draw with the same settings can reuse one. Get looks a copy up by all of those
 * settings and, on a miss, makes room, resamples the source image into a scratch buffer and
 * uploads the result. Entries carry the frame of their last use: eviction takes the least recently
 * used first and spares those of the current frame, whose textures may still be queued for
 * drawing. The byte total must change together with the entries, since the memory limit is checked
 * against it.
 */
#include "engine/render/native.h"
#include "engine/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Colour channels are multiplied by alpha but stay on the 0..255 scale, as does alpha itself.
// Blending in this form keeps the colour of fully transparent texels out of the result.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Premultiplied sample of texel (x, y), clamped to the source rectangle.
Rgba Texel(const Image& img, const PixelRect& src, int x, int y) {
    x = Clamp(x, 0, src.width - 1) + src.x;
    y = Clamp(y, 0, src.height - 1) + src.y;
    Color32 c = img.GetPixel(x, y);
    // Only the multiplier is scaled to 0..1: red 200 at alpha 128 gives about 100.4, returned with
    // alpha 128.
    float a = static_cast<float>(c.a) / 255.0f;
    return {static_cast<float>(c.r) * a, static_cast<float>(c.g) * a, static_cast<float>(c.b) * a,
            static_cast<float>(c.a)};
}

Rgba Bilinear(const Image& img, const PixelRect& src, float u, float v) {
    // Texel centres lie at half coordinates, so u = 0.5 reads texel 0 alone, while u = 1.0 gives
    // fx = 0.5, an even blend of texels 0 and 1.
    float fx = u - 0.5f, fy = v - 0.5f;
    // Rounding must go down, not toward zero: u = 0.25 gives fx = -0.25, x0 = -1 and tx = 0.75.
    // Texel then clamps -1 to the edge. A plain cast would give x0 = 0 and a negative weight.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    Rgba a = Texel(img, src, x0, y0), b = Texel(img, src, x0 + 1, y0);
    Rgba c = Texel(img, src, x0, y0 + 1), d = Texel(img, src, x0 + 1, y0 + 1);
    auto mix = [](float p, float q, float t) { return p + (q - p) * t; };
    Rgba top{mix(a.r, b.r, tx), mix(a.g, b.g, tx), mix(a.b, b.b, tx), mix(a.a, b.a, tx)};
    Rgba bot{mix(c.r, d.r, tx), mix(c.g, d.g, tx), mix(c.b, d.b, tx), mix(c.a, d.a, tx)};
    return {mix(top.r, bot.r, ty), mix(top.g, bot.g, ty), mix(top.b, bot.b, ty),
            mix(top.a, bot.a, ty)};
}

// Texel's premultiplied channels by (alpha, channel): the same products, looked up.
const float* PremultipliedTable() {
    // Built on the first call and kept for the life of the process, so the returned pointer stays
    // valid.
    static const std::vector<float> table = [] {
        std::vector<float> t(256 * 256);
        for (int a = 0; a < 256; ++a) {
            const float fa = static_cast<float>(a) / 255.0f;
            for (int c = 0; c < 256; ++c) {
                t[static_cast<std::size_t>(a * 256 + c)] = static_cast<float>(c) * fa;
            }
        }
        return t;
    }();
    return table.data();
}

std::uint8_t Mul(std::uint8_t c, std::uint8_t t) {
    // Adding 127 rounds to nearest instead of down. A tint of 255 returns c unchanged, and 200
    // with 128 gives 25727 / 255 = 100.
    return static_cast<std::uint8_t>((static_cast<unsigned>(c) * t + 127u) / 255u);
}

}  // namespace

std::size_t TintCache::KeyHash::operator()(const Key& k) const noexcept {
    std::uint64_t h = k.uid * 0x9E3779B97F4A7C15ull;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001B3ull; };
    mix(k.version);
    // Going through 32 bits unsigned keeps a negative y from sign-extending over the x in the
    // upper half.
    mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.source.x)) << 32 |
        static_cast<std::uint32_t>(k.source.y));
    mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.source.width)) << 32 |
        static_cast<std::uint32_t>(k.source.height));
    // The tint fills bits 0 to 31 and the flip flags start at bit 32, so none of them overlap.
    mix(static_cast<std::uint64_t>(k.tint.r) | static_cast<std::uint64_t>(k.tint.g) << 8 |
        static_cast<std::uint64_t>(k.tint.b) << 16 | static_cast<std::uint64_t>(k.tint.a) << 24 |
        static_cast<std::uint64_t>(k.flips) << 32);
    mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.w)) << 32 |
        static_cast<std::uint32_t>(k.h));
    // Multiplication carries only upward, so fields packed in the upper halves would never reach
    // the low bits. Folding the high bits down lets them affect the bucket choice.
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// SDL frees a renderer's textures along with the renderer, so the cache has to be emptied while
// that renderer still exists.
TintCache::~TintCache() {
    Clear();
}

void TintCache::Clear() {
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.texture);
    entries_.clear();
    bytes_ = 0;
}

// Scans all entries for the one unused the longest. Returns false when the cache is empty or every
// copy was used this frame.
bool TintCache::EvictOne() {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->second.lastUsed == frame_) continue;  // drawn this frame: still queued
        if (oldest == entries_.end() || it->second.lastUsed < oldest->second.lastUsed) oldest = it;
    }
    if (oldest == entries_.end()) return false;
    SDL_DestroyTexture(oldest->second.texture);
    bytes_ -= oldest->second.bytes;
    entries_.erase(oldest);
    return true;
}

// Marks an existing copy as used this frame, which shields it from EvictOne; a missing one is not
// made. The key must be built exactly as in Get, flip bits included, or the lookup fails.
void TintCache::Touch(const Texture& texture, const PixelRect& source, Color32 tint, bool flipX,
                      bool flipY, int w, int h) {
    const Key key{texture.Uid(), texture.Version(), source, tint,
                  static_cast<std::uint8_t>((flipX ? 1 : 0) | (flipY ? 2 : 0)), w, h};
    if (auto it = entries_.find(key); it != entries_.end()) it->second.lastUsed = frame_;
}

void TintCache::EvictIdle() {
    if (frame_ % 64 != 0) return;  // a look now and then is enough; idle copies only wait
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With a limit of 100, a copy last used in frame 20 survives the look at frame 64 (44
        // idle) and goes at frame 128 (108 idle).
        if (frame_ - it->second.lastUsed > static_cast<std::uint64_t>(limits_.maxIdleFrames)) {
            SDL_DestroyTexture(it->second.texture);
            bytes_ -= it->second.bytes;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// The cache keeps ownership of the returned texture, so callers must not destroy it. Null means
// that no copy is available for this call, whether because of size, budget, the per-frame
// allowance or a failed upload.
SDL_Texture* TintCache::Get(SDL_Renderer* renderer, std::uint32_t format, const Texture& texture,
                            const PixelRect& source, Color32 tint, bool flipX, bool flipY, int w,
                            int h, RenderStats& stats) {
    // With the version in the key, a texture whose version changes no longer matches its old
    // copies; they stay until evicted or cleared.
    Key key{texture.Uid(),
            texture.Version(),
            source,
            tint,
            static_cast<std::uint8_t>((flipX ? 1 : 0) | (flipY ? 2 : 0)),
            w,
            h};
    // The lookup comes before every limit, so a hit still works after the frame's allowance for
    // new copies is spent.
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        ++stats.tintCacheHits;
        return it->second.texture;
    }
    if (w <= 0 || h <= 0 || w > limits_.maxSide || h > limits_.maxSide || source.width <= 0 ||
        source.height <= 0) {
        return nullptr;
    }
    // Resampling is costly, so the number of new copies per frame is capped; deferred_ records
    // that a request was turned down for this reason.
    if (madeThisFrame_ >= limits_.maxNewPerFrame) {
        deferred_ = true;
        return nullptr;
    }
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u;
    while (!entries_.empty() &&
           (Entries() >= limits_.maxEntries || bytes_ + bytes > limits_.maxBytes)) {
        // Everything left was used this frame, so nothing may be destroyed. Evictions already made
        // in this loop stand.
        if (!EvictOne()) return nullptr;
    }
    if (bytes > limits_.maxBytes) return nullptr;

    const Image& img = texture.GetImage();
    // The buffer is reused between calls and may hold old pixels; one of the two loops below
    // overwrites every byte.
    scratch_.resize(bytes);
    const bool same = w == source.width && h == source.height;
    const bool point = texture.Filter() == FilterMode::Point;
    // Source texels per output pixel: above 1 the copy shrinks, below 1 it grows.
    const float sx = static_cast<float>(source.width) / static_cast<float>(w);
    const float sy = static_cast<float>(source.height) / static_cast<float>(h);
    // Shrinking averages a grid of samples per pixel so that thin outlines survive.
    const int taps = same || point ? 1 : std::max(1, static_cast<int>(std::ceil(std::max(sx, sy))));
    const float tr = static_cast<float>(tint.r) / 255.0f, tg = static_cast<float>(tint.g) / 255.0f;
    const float tb = static_cast<float>(tint.b) / 255.0f, ta = static_cast<float>(tint.a) / 255.0f;
    // A source inside its image (every sprite's) is resampled from taps placed once per
    // column and row; the arithmetic is Bilinear's, step for step, so the pixels are the same.
    const bool inside = source.x >= 0 && source.y >= 0 &&
                        source.x + source.width <= img.Width() &&
                        source.y + source.height <= img.Height();
    // This path reads pixel memory directly, so a source reaching past the image must take the
    // slower loop below.
    if (!same && !point && inside) {
        // Shrinking 4 texels to 2 pixels has scale 2 and 2 taps: pixel 0 samples at 0.5 and 1.5,
        // which land on texels 0 and 1 with weight 0.
        auto place = [taps](std::vector<Tap>& out, int n, bool flip, float scale, int size,
                            int offset) {
            out.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(taps));
            for (int k = 0; k < n; ++k) {
                // A flip reverses which source position an output pixel reads; the output is still
                // written in order.
                const int r = flip ? n - 1 - k : k;
                for (int i = 0; i < taps; ++i) {
                    const float at = (static_cast<float>(r) +
                                      (static_cast<float>(i) + 0.5f) / static_cast<float>(taps)) *
                                     scale;
                    const float f = at - 0.5f;
                    const int i0 = static_cast<int>(std::floor(f));
                    Tap& t = out[static_cast<std::size_t>(k * taps + i)];
                    t.weight = f - static_cast<float>(i0);
                    // Clamping comes before the offset, so a tap past the edge repeats the
                    // source's own border texel instead of picking up a neighbour in the same
                    // image.
                    t.first = Clamp(i0, 0, size - 1) + offset;
                    t.second = Clamp(i0 + 1, 0, size - 1) + offset;
                }
            }
        };
        place(columns_, w, flipX, sx, source.width, source.x);
        place(rows_, h, flipY, sy, source.height, source.y);
        const float* pre = PremultipliedTable();
        const std::uint8_t* pixels = img.Bytes().data();
        const std::size_t stride = static_cast<std::size_t>(img.Width()) * 4u;
        auto texel = [pre](const std::uint8_t* p) {
            // The alpha byte selects a row of 256 floats, and each colour byte indexes into that
            // row.
            const std::size_t a = static_cast<std::size_t>(p[3]) * 256u;
            return Rgba{pre[a + p[0]], pre[a + p[1]], pre[a + p[2]], static_cast<float>(p[3])};
        };
        auto mix = [](float p, float q, float t) { return p + (q - p) * t; };
        const float n = static_cast<float>(taps * taps);
        for (int y = 0; y < h; ++y) {
            const Tap* rowTaps = &rows_[static_cast<std::size_t>(y * taps)];
            std::uint8_t* out = scratch_.data() + static_cast<std::size_t>(y) *
                                                      static_cast<std::size_t>(w) * 4u;
            for (int x = 0; x < w; ++x, out += 4) {
                const Tap* columnTaps = &columns_[static_cast<std::size_t>(x * taps)];
                Rgba sum;
                for (int j = 0; j < taps; ++j) {
                    const Tap& ty = rowTaps[j];
                    const std::uint8_t* top = pixels + static_cast<std::size_t>(ty.first) * stride;
                    const std::uint8_t* bottom =
                        pixels + static_cast<std::size_t>(ty.second) * stride;
                    for (int i = 0; i < taps; ++i) {
                        const Tap& tx = columnTaps[i];
                        const std::size_t x0 = static_cast<std::size_t>(tx.first) * 4u;
                        const std::size_t x1 = static_cast<std::size_t>(tx.second) * 4u;
                        const Rgba a = texel(top + x0), b = texel(top + x1);
                        const Rgba c = texel(bottom + x0), d = texel(bottom + x1);
                        const float u = tx.weight, v = ty.weight;
                        const Rgba t{mix(a.r, b.r, u), mix(a.g, b.g, u), mix(a.b, b.b, u),
                                     mix(a.a, b.a, u)};
                        const Rgba o{mix(c.r, d.r, u), mix(c.g, d.g, u), mix(c.b, d.b, u),
                                     mix(c.a, d.a, u)};
                        sum.r += mix(t.r, o.r, v);
                        sum.g += mix(t.g, o.g, v);
                        sum.b += mix(t.b, o.b, v);
                        sum.a += mix(t.a, o.a, v);
                    }
                }
                const float alpha = sum.a / n;  // 0..255
                // Undoes the premultiplication. Averaging an opaque red 200 with a fully
                // transparent texel gives 100 at alpha 127.5; inv is 2 and red returns to 200.
                // Zero alpha yields zero colour instead of a division by zero.
                const float inv = alpha > 0 ? 255.0f / alpha : 0.0f;
                out[0] = Color32::ToByte(sum.r / n * inv / 255.0f * tr);
                out[1] = Color32::ToByte(sum.g / n * inv / 255.0f * tg);
                out[2] = Color32::ToByte(sum.b / n * inv / 255.0f * tb);
                // The tint's alpha goes into this channel alone, so the stored pixel has straight,
                // not premultiplied, alpha.
                out[3] = Color32::ToByte(alpha / 255.0f * ta);
            }
        }
    }
    // The extra condition skips the whole loop when the direct path has already filled the buffer.
    for (int y = 0; y < h && (same || point || !inside); ++y) {
        int ry = flipY ? h - 1 - y : y;
        for (int x = 0; x < w; ++x) {
            int rx = flipX ? w - 1 - x : x;
            std::uint8_t* out =
                scratch_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                   static_cast<std::size_t>(x)) *
                                      4u;
            if (same || point) {
                // Sampling at the pixel centre spreads texels evenly: 2 texels drawn 4 wide give
                // sx = 0.5 and positions 0.25, 0.75, 1.25 and 1.75, so texels 0, 0, 1, 1.
                int px = same ? rx : static_cast<int>((static_cast<float>(rx) + 0.5f) * sx);
                int py = same ? ry : static_cast<int>((static_cast<float>(ry) + 0.5f) * sy);
                Color32 c = img.GetPixel(source.x + Clamp(px, 0, source.width - 1),
                                         source.y + Clamp(py, 0, source.height - 1));
                // One texel is used unblended, so integer tinting is enough and no
                // premultiplication is needed.
                out[0] = Mul(c.r, tint.r);
                out[1] = Mul(c.g, tint.g);
                out[2] = Mul(c.b, tint.b);
                out[3] = Mul(c.a, tint.a);
                continue;
            }
            Rgba sum;
            for (int j = 0; j < taps; ++j) {
                for (int i = 0; i < taps; ++i) {
                    float u = (static_cast<float>(rx) +
                               (static_cast<float>(i) + 0.5f) / static_cast<float>(taps)) *
                              sx;
                    float v = (static_cast<float>(ry) +
                               (static_cast<float>(j) + 0.5f) / static_cast<float>(taps)) *
                              sy;
                    // Bilinear takes coordinates relative to the source rectangle; Texel adds the
                    // rectangle's origin after clamping.
                    Rgba s = Bilinear(img, source, u, v);
                    sum.r += s.r;
                    sum.g += s.g;
                    sum.b += s.b;
                    sum.a += s.a;
                }
            }
            float n = static_cast<float>(taps * taps);
            float alpha = sum.a / n;  // 0..255
            float inv = alpha > 0 ? 255.0f / alpha : 0.0f;
            out[0] = Color32::ToByte(sum.r / n * inv / 255.0f * tr);
            out[1] = Color32::ToByte(sum.g / n * inv / 255.0f * tg);
            out[2] = Color32::ToByte(sum.b / n * inv / 255.0f * tb);
            out[3] = Color32::ToByte(alpha / 255.0f * ta);
        }
    }
    SDL_Texture* made = UploadRGBA(renderer, format, scratch_.data(), w, h, w * 4, texture.Filter(),
                                   "a tinted copy");
    // A failed upload leaves the entries, the byte total and the frame's allowance untouched.
    if (!made) return nullptr;
    // The size is stored with the entry so that eviction subtracts exactly what is added here.
    entries_.emplace(key, Entry{made, bytes, frame_});
    bytes_ += bytes;
    ++madeThisFrame_;
    // Only copies actually made count as misses; refused requests do not.
    ++stats.tintCacheMisses;
    return made;
}

}  // namespace engine
