// The tinted copies are made by a fast resampler; what it must give is the plain box filter
// of bilinear samples below, to the byte, for every size, flip, tint and source rectangle.
#include "engine/render/native.h"
#include "engine/render/renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using engine::Color32;
using engine::Image;
using engine::PixelRect;

// All four channels run 0..255; the colours are already weighted by alpha.
struct Sample {
    float r = 0, g = 0, b = 0, a = 0;
};

// One texel, premultiplied, clamped to the source rectangle.
Sample Texel(const Image& img, const PixelRect& src, int x, int y) {
    // The clamp comes before the offset, so a sample at the edge repeats the rectangle's own
    // border and never picks up a neighbour in an atlas. For the rectangle at x 20 with width 30,
    // x = -1 reads column 20 and x = 30 reads column 49.
    x = std::clamp(x, 0, src.width - 1) + src.x;
    y = std::clamp(y, 0, src.height - 1) + src.y;
    const Color32 c = img.GetPixel(x, y);
    const float a = static_cast<float>(c.a) / 255.0f;
    return {static_cast<float>(c.r) * a, static_cast<float>(c.g) * a, static_cast<float>(c.b) * a,
            static_cast<float>(c.a)};
}

// The picture a copy of `src` drawn w × h must hold: every pixel the mean of a grid of
// bilinear samples (one per pixel when not shrinking), un-premultiplied, then tinted.
std::vector<std::uint8_t> Reference(const Image& img, const PixelRect& src, Color32 tint,
                                    bool flipX, bool flipY, int w, int h) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w * h) * 4u);
    const float sx = static_cast<float>(src.width) / static_cast<float>(w);
    const float sy = static_cast<float>(src.height) / static_cast<float>(h);
    // The larger ratio sets the grid for both axes. 97 × 61 drawn 40 × 25 gives ratios 2.425 and
    // 2.44, so 3 × 3 samples; drawn 13 × 50 it gives 7.46 and 1.22, so 8 × 8; drawn larger, a
    // single sample.
    const int taps = std::max(1, static_cast<int>(std::ceil(std::max(sx, sy))));
    auto mix = [](float p, float q, float t) { return p + (q - p) * t; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Only the pixel index is mirrored. The samples lie symmetrically within a pixel, so
            // that is enough to mirror the picture.
            const int rx = flipX ? w - 1 - x : x, ry = flipY ? h - 1 - y : y;
            Sample sum;
            for (int j = 0; j < taps; ++j) {
                for (int i = 0; i < taps; ++i) {
                    // Position in source pixels: at rx = 0 with 3 taps and a ratio of 2.425, the
                    // first sample is at 0.5 / 3 · 2.425 = 0.404.
                    const float u = (static_cast<float>(rx) +
                                     (static_cast<float>(i) + 0.5f) / static_cast<float>(taps)) *
                                    sx;
                    const float v = (static_cast<float>(ry) +
                                     (static_cast<float>(j) + 0.5f) / static_cast<float>(taps)) *
                                    sy;
                    // Texel centres lie at half coordinates, hence the shift by 0.5. The sample at
                    // 0.404 becomes -0.096, and floor makes that texel -1 with weight 0.904
                    // towards texel 0. A plain cast would round to 0 and give a negative weight.
                    const float fx = u - 0.5f, fy = v - 0.5f;
                    const int x0 = static_cast<int>(std::floor(fx));
                    const int y0 = static_cast<int>(std::floor(fy));
                    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
                    const Sample a = Texel(img, src, x0, y0), b = Texel(img, src, x0 + 1, y0);
                    const Sample c = Texel(img, src, x0, y0 + 1);
                    const Sample d = Texel(img, src, x0 + 1, y0 + 1);
                    const Sample top{mix(a.r, b.r, tx), mix(a.g, b.g, tx), mix(a.b, b.b, tx),
                                     mix(a.a, b.a, tx)};
                    const Sample bot{mix(c.r, d.r, tx), mix(c.g, d.g, tx), mix(c.b, d.b, tx),
                                     mix(c.a, d.a, tx)};
                    sum.r += mix(top.r, bot.r, ty);
                    sum.g += mix(top.g, bot.g, ty);
                    sum.b += mix(top.b, bot.b, ty);
                    sum.a += mix(top.a, bot.a, ty);
                }
            }
            const float n = static_cast<float>(taps * taps);
            const float alpha = sum.a / n;
            // Undoes the alpha weighting. A pixel half covered by opaque red has mean red 127.5
            // and alpha 127.5, so the factor is 2 and red is 255 again, not darkened at the edge.
            // A fully clear pixel gets 0, which avoids dividing by zero and makes its colour
            // black.
            const float inv = alpha > 0 ? 255.0f / alpha : 0.0f;
            std::uint8_t* o = &out[static_cast<std::size_t>(y * w + x) * 4u];
            const float tr = static_cast<float>(tint.r) / 255.0f;
            const float tg = static_cast<float>(tint.g) / 255.0f;
            const float tb = static_cast<float>(tint.b) / 255.0f;
            const float ta = static_cast<float>(tint.a) / 255.0f;
            // The tint's alpha scales only the alpha byte; the colour bytes stay unweighted.
            o[0] = Color32::ToByte(sum.r / n * inv / 255.0f * tr);
            o[1] = Color32::ToByte(sum.g / n * inv / 255.0f * tg);
            o[2] = Color32::ToByte(sum.b / n * inv / 255.0f * tb);
            o[3] = Color32::ToByte(alpha / 255.0f * ta);
        }
    }
    return out;
}

// A picture with every kind of pixel: soft and hard edges, clear, half and full alpha.
Image Picture(int w, int h) {
    Image img(w, h);
    // A fixed seed gives the same picture in every run, so a reported byte can be found again. The
    // state wraps at 32 bits, which is defined for unsigned values, and the top byte is used
    // because the low bits of such a generator repeat quickly.
    std::uint32_t s = 12345;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(s >> 24);
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The clear case is tested first and wins where both patterns meet, as at (0, 0).
            const std::uint8_t a = (x + y) % 7 == 0 ? 0 : ((x * 3 + y) % 5 == 0 ? 255 : next());
            // Inside braces the three calls run from left to right; as ordinary function arguments
            // their order would be open and the picture could differ between compilers.
            img.SetPixel(x, y, {next(), next(), next(), a});
        }
    }
    return img;
}

TEST(TintCache, CopiesHoldTheBoxFilterOfBilinearSamplesToTheByte) {
    // The surface must hold the largest copy below, 170 × 130. The software renderer draws into
    // this memory, so the test needs no display.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    engine::TintCache cache;
    engine::RenderStats stats;
    auto texture = engine::Texture::Create(Picture(97, 61), "picture");
    struct Case {
        const char* what;
        PixelRect source;
        Color32 tint;
        bool flipX, flipY;
        int w, h;
    };
    const Case cases[] = {
        {"shrunk 2.4 times, tinted", {0, 0, 97, 61}, {255, 128, 40, 255}, false, false, 40, 25},
        {"shrunk unevenly", {0, 0, 97, 61}, {255, 255, 255, 255}, false, false, 13, 50},
        {"grown", {0, 0, 97, 61}, {200, 255, 90, 255}, false, false, 170, 130},
        {"flipped both ways, see-through tint", {0, 0, 97, 61}, {255, 255, 255, 128}, true, true,
         33, 21},
        {"a rectangle of an atlas", {20, 11, 30, 40}, {90, 90, 255, 255}, false, true, 11, 17},
        {"one pixel wide", {5, 5, 1, 30}, {255, 255, 255, 255}, true, false, 3, 9},
    };
    for (const Case& c : cases) {
        cache.BeginFrame();
        SDL_Texture* copy = cache.Get(sdl, SDL_PIXELFORMAT_RGBA32, *texture, c.source, c.tint,
                                      c.flipX, c.flipY, c.w, c.h, stats);
        ASSERT_NE(copy, nullptr) << c.what;
        // Without blending, the copy's bytes, alpha included, replace what the previous case left
        // on the surface. With it, half-clear pixels would mix with the old ones and could not be
        // compared.
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
        // Same size as the copy, so that SDL does no scaling of its own.
        SDL_Rect dst{0, 0, c.w, c.h};
        SDL_RenderCopy(sdl, copy, nullptr, &dst);
        SDL_RenderFlush(sdl);
        std::vector<std::uint8_t> got(static_cast<std::size_t>(c.w * c.h) * 4u);
        // Rows are packed at w · 4 bytes in the order r, g, b, a, the same layout Reference
        // returns.
        ASSERT_EQ(SDL_RenderReadPixels(sdl, &dst, SDL_PIXELFORMAT_RGBA32, got.data(), c.w * 4), 0);
        const std::vector<std::uint8_t> want =
            Reference(texture->GetImage(), c.source, c.tint, c.flipX, c.flipY, c.w, c.h);
        // `first` starts past the end and drops to the lowest differing byte. In a copy 40 wide,
        // byte 165 is pixel 41, so x 1, y 1, and remainder 1 means green.
        std::size_t differ = 0, first = got.size();
        for (std::size_t k = 0; k < got.size(); ++k) {
            if (got[k] == want[k]) continue;
            ++differ;
            first = std::min(first, k);
        }
        EXPECT_EQ(differ, 0u) << c.what << ": first at byte " << first;
    }
    // The order matters: the cached textures belong to the renderer, which destroys them along
    // with itself, so the cache has to let go of them before that. The surface goes last because
    // the renderer draws into it.
    cache.Clear();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
