/*
 * Paints the house pictures and small interface shapes in code. A shape is a function giving the
 * signed distance from a point to its edge, negative inside; Painter::Fill() samples it per pixel,
 * turns it into soft coverage and blends a shade over what is there, so later fills cover earlier
 * ones. Small y is the top of a picture. Creative pictures and backdrops are painted once into
 * guarded slots, on any thread, and their pixels are then moved into textures on first request.
 * The texture functions keep their results in unguarded or one-time statics and hand out
 * references that stay valid.
 */
#include "platform/house_art.h"

#include "engine/base/app.h"
#include "platform/platform_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <vector>

namespace engine::platform {

namespace {

// The coordinates in the four picture painters are written for this size; another value would crop
// or leave space, not scale them.
constexpr int kPictureSize = 512;
// Sizes the palette table, the painter list and both sets of slots. Raising it without adding a
// painter leaves a null function pointer in PictureSlot().
constexpr int kCreatives = 4;

float Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Signed distance to a simple polygon (any shape without self crossings).
float PolygonDistance(Vec2 p, const std::vector<Vec2>& v) {
    // `d` holds the smallest squared distance so far, which saves a root per edge, and `s` the
    // sign, starting outside. The polygon closes itself, as `j` begins at the last point. It must
    // not be empty, because v[0] is read straight away.
    float d = Vec2::Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        // The clamp keeps the nearest point on the edge between its two ends. Neighbouring points
        // must differ, as an edge without length would divide by zero.
        const Vec2 b = w - e * std::clamp(Vec2::Dot(w, e) / Vec2::Dot(e, e), 0.0f, 1.0f);
        d = std::min(d, Vec2::Dot(b, b));
        // Each edge crossed by a horizontal line from the point flips the sign, so an odd number
        // of crossings means inside, whichever way round the points run. One end is tested with >=
        // and the other with <, so a corner shared by two edges is not counted twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// The colour channels run from 0 to 255, but alpha from 0 to 1.
Color Rgb(int r, int g, int b, float a = 1) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, a};
}

// A shade that runs from `top` to `bottom` between rows y0 and y1.
Painter::Shade Vertical(Color top, Color bottom, float y0, float y1) {
    // The values are captured by copy because the shade outlives this call. The two rows must
    // differ, or the division has no result.
    return [=](Vec2 p) { return Color::Lerp(top, bottom, (p.y - y0) / (y1 - y0)); };
}

void Sparkle(Painter& painter, Vec2 c, float r, Color color) {
    painter.Fill([=](Vec2 p) { return StarDistance(p, c, r, 0.38f); }, color, c - Vec2{r, r},
                 c + Vec2{r, r});
}

// Soft glow under the picture so it sits on any backdrop.
void Glow(Painter& painter, Vec2 c, float r, Color color) {
    painter.Fill([=](Vec2 p) { return CircleDistance(p, c, r); },
                 [=](Vec2 p) {
                     // The fade is squared so that the rim disappears without a visible edge:
                     // halfway out, an alpha of 0.35 has dropped to about 0.09.
                     const float t = Clamp01(Length(p - c) / r);
                     Color k = color;
                     k.a *= (1.0f - t) * (1.0f - t);
                     return k;
                 },
                 c - Vec2{r, r}, c + Vec2{r, r});
}

// Bubbles stacked in a pyramid with a star on top.
Image PaintBubblePyramid() {
    Painter p(kPictureSize, kPictureSize);
    Glow(p, {256, 280}, 250, Rgb(255, 240, 180, 0.35f));
    const std::array<Color, 6> colors = {Rgb(236, 72, 88),  Rgb(255, 196, 48),  Rgb(80, 200, 120),
                                         Rgb(64, 156, 255), Rgb(170, 100, 240), Rgb(255, 138, 60)};
    // Neighbours in a row are 104 apart, while the spheres are drawn with radius 50, which leaves
    // a gap of 4. Rows rise by about 89, so each upper bubble nestles between two lower ones.
    const float r = 52;
    int k = 0;
    for (int row = 0; row < 4; ++row) {
        const int n = 4 - row;
        const float y = 420 - static_cast<float>(row) * r * 1.72f;
        for (int i = 0; i < n; ++i) {
            // Centres the row on x 256: four bubbles stand at 100, 204, 308 and 412, and the
            // single one on top at 256.
            const float x =
                256 + (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * r * 2.0f;
            p.Sphere({x, y}, r - 2, colors[static_cast<std::size_t>(k++ % 6)]);
        }
    }
    Sparkle(p, {256, 76}, 46, Rgb(255, 226, 92));
    Sparkle(p, {396, 120}, 20, Rgb(255, 255, 255, 0.9f));
    Sparkle(p, {112, 170}, 14, Rgb(255, 255, 255, 0.8f));
    return p.Take();
}

// A golden crown with gem bubbles.
Image PaintCrown() {
    Painter p(kPictureSize, kPictureSize);
    Glow(p, {256, 270}, 250, Rgb(255, 170, 220, 0.35f));
    const std::vector<Vec2> crown = {{86, 380},  {70, 170},  {170, 270}, {256, 120},
                                     {342, 270}, {442, 170}, {426, 380}};
    const Color goldTop = Rgb(255, 226, 110), goldBottom = Rgb(224, 140, 30);
    // Subtracting 6 grows the outline by six pixels and rounds its points. The bounds passed along
    // have to include that growth.
    p.Fill([&](Vec2 q) { return PolygonDistance(q, crown) - 6; },
           Vertical(goldTop, goldBottom, 120, 380), {50, 100}, {462, 400});
    // The band, and a lighter stripe across it.
    p.Fill(
        [](Vec2 q) {
            return BoxDistance(q, {256, 392}, {186, 34}, 16);
        },
        Vertical(Rgb(245, 180, 50), Rgb(200, 110, 20), 358, 426), {60, 350}, {452, 432});
    p.Fill(
        [](Vec2 q) {
            return BoxDistance(q, {256, 372}, {170, 5}, 5);
        },
        Rgb(255, 240, 170, 0.8f), {80, 360}, {432, 384});
    p.Sphere({70, 162}, 26, Rgb(236, 72, 120));
    p.Sphere({256, 108}, 30, Rgb(64, 156, 255));
    p.Sphere({442, 162}, 26, Rgb(80, 200, 120));
    p.Sphere({256, 300}, 34, Rgb(236, 72, 88));
    p.Sphere({160, 326}, 20, Rgb(170, 100, 240));
    p.Sphere({352, 326}, 20, Rgb(170, 100, 240));
    Sparkle(p, {420, 70}, 22, Rgb(255, 255, 255, 0.9f));
    Sparkle(p, {96, 82}, 14, Rgb(255, 255, 255, 0.8f));
    return p.Take();
}

// A gift box with a bow.
Image PaintGift() {
    Painter p(kPictureSize, kPictureSize);
    Glow(p, {256, 290}, 250, Rgb(160, 255, 230, 0.3f));
    const Color red = Rgb(232, 64, 80), redDark = Rgb(170, 30, 60);
    const Color ribbon = Rgb(255, 214, 72), ribbonDark = Rgb(226, 150, 30);
    // The bow's two loops and its knot.
    auto loop = [](Vec2 q, Vec2 c, Vec2 half, float angle) {
        // Turns the point into the loop's own axes, so the ellipse can be measured as if it lay
        // flat.
        const float cs = std::cos(angle), sn = std::sin(angle);
        const Vec2 d = q - c;
        const Vec2 l{d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
        // An ellipse ring, close enough to a distance for a soft edge.
        const float e = Length({l.x / half.x, l.y / half.y});
        // The ring covers normalised radii from 0.48 to 0.96. Multiplying by the shorter half axis
        // brings the value back to roughly pixels, which the edge softening in Fill() expects.
        return (std::fabs(e - 0.72f) - 0.24f) * std::min(half.x, half.y);
    };
    p.Fill(
        [&](Vec2 q) {
            return loop(q, {196, 150}, {70, 48}, 0.45f);
        },
        Vertical(ribbon, ribbonDark, 100, 200), {110, 80}, {280, 220});
    p.Fill(
        [&](Vec2 q) {
            return loop(q, {316, 150}, {70, 48}, -0.45f);
        },
        Vertical(ribbon, ribbonDark, 100, 200), {232, 80}, {402, 220});
    // Body and lid.
    p.Fill(
        [](Vec2 q) {
            return BoxDistance(q, {256, 340}, {150, 120}, 18);
        },
        Vertical(red, redDark, 220, 460), {100, 214}, {412, 466});
    p.Fill(
        [](Vec2 q) {
            return BoxDistance(q, {256, 222}, {172, 40}, 16);
        },
        Vertical(Lighten(red, 0.15f), red, 182, 262), {80, 178}, {432, 266});
    // The ribbons.
    p.Fill(
        [](Vec2 q) {
            return BoxDistance(q, {256, 340}, {30, 120}, 4);
        },
        Vertical(ribbon, ribbonDark, 220, 460), {222, 216}, {290, 464});
    p.Fill(
        [](Vec2 q) {
            return BoxDistance(q, {256, 222}, {34, 40}, 4);
        },
        Vertical(Lighten(ribbon, 0.2f), ribbon, 182, 262), {218, 178}, {294, 266});
    // Painted after the lid because the knot reaches down to y 198, over the lid's upper edge at
    // 182.
    p.Sphere({256, 168}, 30, ribbon);
    // A shadow under the lid and a shine on the body.
    p.Fill(
        [](Vec2 q) {
            return BoxDistance(q, {256, 268}, {150, 6}, 3);
        },
        Rgb(90, 10, 40, 0.35f), {100, 258}, {412, 278});
    p.Fill(
        [](Vec2 q) {
            return BoxDistance(q, {150, 350}, {14, 80}, 14);
        },
        Rgb(255, 255, 255, 0.18f), {130, 266}, {170, 434});
    Sparkle(p, {430, 110}, 24, Rgb(255, 255, 255, 0.9f));
    Sparkle(p, {80, 260}, 16, Rgb(255, 255, 255, 0.8f));
    Sparkle(p, {440, 300}, 12, Rgb(255, 240, 140, 0.9f));
    return p.Take();
}

// A trophy cup with a star.
Image PaintTrophy() {
    Painter p(kPictureSize, kPictureSize);
    Glow(p, {256, 260}, 250, Rgb(255, 210, 140, 0.35f));
    const Color goldTop = Rgb(255, 230, 120), goldBottom = Rgb(220, 130, 24);
    // Handles: rings on both sides, drawn first so the cup covers their inner halves.
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 c{256 + side * 128, 176};
        // Taking the absolute distance to a circle of radius 52 and subtracting 13 leaves a ring
        // from radius 39 to 65, which fits the 70-pixel bounds.
        p.Fill([=](Vec2 q) { return std::fabs(CircleDistance(q, c, 52)) - 13; },
               Vertical(goldTop, goldBottom, 110, 240), c - Vec2{70, 70}, c + Vec2{70, 70});
    }
    // The bowl: a wide top narrowing in a curve.
    std::vector<Vec2> bowl;
    // Samples a parabola from rim to rim: it starts at (106, 106), reaches its lowest point (256,
    // 306) in the middle and ends at (406, 106).
    for (int i = 0; i <= 16; ++i) {
        const float t = static_cast<float>(i) / 16.0f;  // 0 left rim .. 1 right rim
        const float x = 256 + (t * 2 - 1) * 150;
        const float depth = 1 - (t * 2 - 1) * (t * 2 - 1);
        bowl.push_back({x, 96 + 10 + depth * 200});
    }
    // These two corners finish the outline along the top, from right to left, so the edges do not
    // cross.
    bowl.push_back({406, 96});
    bowl.push_back({106, 96});
    p.Fill([&](Vec2 q) { return PolygonDistance(q, bowl); }, Vertical(goldTop, goldBottom, 96, 306),
           {100, 90}, {412, 312});
    // Stem and base.
    p.Fill(
        [](Vec2 q) {
            return BoxDistance(q, {256, 334}, {22, 36}, 6);
        },
        Vertical(goldBottom, Lighten(goldBottom, -0.2f), 298, 370), {230, 296}, {282, 372});
    p.Fill(
        [](Vec2 q) {
            return BoxDistance(q, {256, 384}, {74, 18}, 10);
        },
        Vertical(goldTop, goldBottom, 366, 402), {178, 362}, {334, 406});
    p.Fill(
        [](Vec2 q) {
            return BoxDistance(q, {256, 428}, {112, 30}, 12);
        },
        Vertical(Rgb(120, 70, 190), Rgb(70, 30, 130), 398, 458), {140, 394}, {372, 462});
    p.Fill(
        [](Vec2 q) {
            return BoxDistance(q, {256, 428}, {60, 8}, 4);
        },
        Rgb(255, 226, 110, 0.9f), {192, 416}, {320, 440});
    // The rim's shine, the star and sparkles.
    p.Fill(
        [](Vec2 q) {
            return BoxDistance(q, {256, 104}, {146, 6}, 6);
        },
        Rgb(255, 250, 210, 0.85f), {106, 94}, {406, 114});
    p.Fill(
        [](Vec2 q) {
            return BoxDistance(q, {170, 190}, {12, 60}, 12);
        },
        Rgb(255, 255, 255, 0.3f), {154, 126}, {186, 254});
    p.Fill(
        [](Vec2 q) {
            return StarDistance(q, {256, 190}, 64, 0.45f);
        },
        Vertical(Rgb(255, 255, 255), Rgb(255, 236, 170), 126, 254), {190, 124}, {322, 256});
    Sparkle(p, {430, 70}, 24, Rgb(255, 255, 255, 0.9f));
    Sparkle(p, {70, 300}, 16, Rgb(255, 255, 255, 0.8f));
    Sparkle(p, {450, 340}, 12, Rgb(255, 240, 140, 0.9f));
    return p.Take();
}

// `top` and `bottom` are the ends of the backdrop's gradient; `accent` colours the badge and the
// reward ring.
struct Palette {
    Color top, bottom, accent;
};
// Entry i goes with the i-th painter in PictureSlot(), so both lists have to keep the same order.
// Rgb() is not constexpr, so a static object in another source file cannot count on this table
// being filled yet.
const std::array<Palette, kCreatives> kPalettes = {{
    {Rgb(30, 56, 130), Rgb(58, 24, 110), Rgb(255, 200, 60)},
    {Rgb(120, 30, 100), Rgb(36, 12, 64), Rgb(255, 120, 180)},
    {Rgb(10, 100, 120), Rgb(14, 34, 86), Rgb(90, 230, 180)},
    {Rgb(76, 40, 150), Rgb(16, 22, 64), Rgb(255, 150, 60)},
}};

// Expects an index already wrapped into the table's range, as BackdropSlot() passes it. The image
// is smaller than the pictures, since a smooth gradient with soft spots bears stretching.
Image PaintBackdrop(int creative) {
    const Palette& pal = kPalettes[static_cast<std::size_t>(creative)];
    const int w = 270, h = 480;
    Painter p(w, h);
    // A constant distance far below zero counts every pixel as fully inside, so the gradient fills
    // the whole image.
    p.Fill([](Vec2) { return -1000.0f; }, Vertical(pal.top, pal.bottom, 0, static_cast<float>(h)),
           {0, 0}, {static_cast<float>(w), static_cast<float>(h)});
    // Soft light spots, placed by a fixed pattern per creative.
    const std::array<Vec3, 6> spots = {Vec3{40, 60, 70},    Vec3{230, 110, 90},
                                       Vec3{60, 300, 60},   Vec3{220, 360, 110},
                                       Vec3{140, 200, 140}, Vec3{120, 440, 50}};
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const Vec3 s = spots[(i + static_cast<std::size_t>(creative)) % spots.size()];
        Glow(p, {s.x, s.y}, s.z, Color{1, 1, 1, 0.10f});
    }
    return p.Take();
}

TexturePtr Make(Image image, const char* name) {
    auto t = Texture::Create(std::move(image), name);
    // Pictures are drawn at sizes other than their own, so neighbouring pixels are blended when
    // scaling.
    t->SetFilter(FilterMode::Bilinear);
    return t;
}

}  // namespace

// ---- painter

Painter::Painter(int width, int height) : image_(width, height, Color32{0, 0, 0, 0}) {}

// The bounds only limit which pixels are visited, and whatever a shape has outside them is cut
// off. They are widened by a pixel for the soft edge and clipped to the image, so shapes may reach
// past its border.
void Painter::Fill(const Distance& shape, const Shade& shade, Vec2 boundsMin, Vec2 boundsMax) {
    const int x0 = std::max(0, static_cast<int>(std::floor(boundsMin.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(boundsMin.y)) - 1);
    const int x1 = std::min(Width(), static_cast<int>(std::ceil(boundsMax.x)) + 1);
    const int y1 = std::min(Height(), static_cast<int>(std::ceil(boundsMax.y)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Samples the pixel's centre, so coordinates such as 256 fall on the line between two
            // pixels.
            const Vec2 at{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // Makes an edge one pixel wide: a distance of 0 gives half coverage, -0.5 or less
            // full, and 0.5 or more none. This holds only for distances measured in pixels.
            const float coverage = Clamp01(0.5f - shape(at));
            if (coverage <= 0) continue;
            Color src = shade(at).Clamped();
            src.a *= coverage;
            // Also protects the division in `mix`: with a transparent source on a transparent
            // pixel the combined alpha would be 0.
            if (src.a <= 0) continue;
            const Color dst = image_.GetPixel(x, y).ToColor();
            // Ordinary blending of a source over a destination with colours not multiplied by
            // alpha. Half-opaque paint on a half-opaque pixel gives 0.5 + 0.5 * 0.5 = 0.75, and
            // `mix` divides by that to recover the plain colour.
            const float a = src.a + dst.a * (1 - src.a);
            const auto mix = [&](float s, float d) {
                return (s * src.a + d * dst.a * (1 - src.a)) / a;
            };
            image_.SetPixel(
                x, y, Color32::From({mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a}));
        }
    }
}

void Painter::Fill(const Distance& shape, Color color, Vec2 boundsMin, Vec2 boundsMax) {
    Fill(
        shape, [color](Vec2) { return color; }, boundsMin, boundsMax);
}

// Shades around a point up and to the left of the centre, from bright through the base colour to
// dark, then lays a highlight on the same side.
void Painter::Sphere(Vec2 center, float radius, Color base) {
    const Vec2 light = center + Vec2{-0.35f, -0.4f} * radius;
    const Color bright = Lighten(base, 0.45f), dark = Lighten(base, -0.45f);
    const Vec2 r{radius, radius};
    Fill([=](Vec2 p) { return CircleDistance(p, center, radius); },
         [=](Vec2 p) {
             // The light lies about 0.53 radii off centre, so the farthest rim is about 1.53 radii
             // away and `t` comes close to 1 there without passing it. The base colour sits at
             // 0.5.
             const float t = Length(p - light) / (radius * 1.55f);
             return t < 0.5f ? Color::Lerp(bright, base, t * 2)
                             : Color::Lerp(base, dark, t * 2 - 1);
         },
         center - r, center + r);
    // The highlight: a soft white oval up on the lit side.
    const Vec2 h = center + Vec2{-0.28f, -0.42f} * radius;
    const Vec2 half{radius * 0.38f, radius * 0.24f};
    Fill(
        [=](Vec2 p) {
            const Vec2 d = p - h;
            // Scaled by the shorter half axis to approximate pixels; a radius of 50 makes an oval
            // with half axes 19 and 12.
            return (Length({d.x / half.x, d.y / half.y}) - 1) * half.y;
        },
        [=](Vec2 p) {
            const Vec2 d = p - h;
            const float e = Length({d.x / half.x, d.y / half.y});
            // Alpha falls from 0.75 in the middle to about 0.23 at the oval's edge, where the
            // coverage takes over.
            return Color{1, 1, 1, 0.75f * (1 - e * e * 0.7f)};
        },
        h - half, h + half);
}

// ---- distances

float CircleDistance(Vec2 p, Vec2 center, float radius) {
    return Length(p - center) - radius;
}

float BoxDistance(Vec2 p, Vec2 center, Vec2 halfSize, float cornerRadius) {
    // Measures from an inner box shrunk by the corner radius, which is added back at the end. The
    // radius should therefore not exceed the smaller half size.
    const Vec2 q{std::fabs(p.x - center.x) - halfSize.x + cornerRadius,
                 std::fabs(p.y - center.y) - halfSize.y + cornerRadius};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    // The first term counts outside the inner box and the second inside it. For half sizes of 32
    // and a corner of 24, the centre gives 0 - 8 - 24 = -32, its true distance to the edge.
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
}

float StarDistance(Vec2 p, Vec2 center, float radius, float inner) {
    std::vector<Vec2> points;
    points.reserve(10);
    for (int i = 0; i < 10; ++i) {
        // Starts at the top tip and advances 36 degrees per point. Even points lie on the outer
        // radius and odd ones on the notches, where `inner` is a fraction of the radius and not a
        // length.
        const float angle = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        const float r = i % 2 == 0 ? radius : radius * inner;
        points.push_back(center + Vec2{std::cos(angle), std::sin(angle)} * r);
    }
    return PolygonDistance(p, points);
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    const Vec2 pa = p - a, ba = b - a;
    // Clamping to the segment's ends gives the stroke round caps. `a` and `b` must differ, or the
    // division is by zero.
    const float h = std::clamp(Vec2::Dot(pa, ba) / Vec2::Dot(ba, ba), 0.0f, 1.0f);
    return Length(pa - ba * h) - halfWidth;
}

Color Lighten(Color c, float amount) {
    // A negative amount darkens instead: -0.2 goes a fifth of the way to black. Alpha is kept
    // either way.
    const Color target = amount >= 0 ? Color{1, 1, 1, c.a} : Color{0, 0, 0, c.a};
    return Color::Lerp(c, target, std::fabs(amount));
}

// ---- shared pictures

namespace {

// A picture painted once, on whichever thread asks first; the pixels then move into the
// texture the game thread makes of them.
struct PaintedOnce {
    std::once_flag once;
    // Empty again once a texture has taken the pixels; the flag stays set, so they are not painted
    // a second time.
    Image image;
};

std::size_t CreativeIndex(int creative) {
    // The second step handles negative numbers, whose remainder is negative in C++: -1 becomes 3,
    // and 5 becomes 1.
    return static_cast<std::size_t>(((creative % kCreatives) + kCreatives) % kCreatives);
}

PaintedOnce& PictureSlot(std::size_t i) {
    static std::array<PaintedOnce, kCreatives> slots;
    // A second thread asking for the same picture waits here until the first has finished, so a
    // half-painted image is never handed out.
    std::call_once(slots[i].once, [i] {
        Image (*paint[kCreatives])() = {PaintBubblePyramid, PaintCrown, PaintGift, PaintTrophy};
        slots[i].image = paint[i]();
    });
    return slots[i];
}

PaintedOnce& BackdropSlot(std::size_t i) {
    static std::array<PaintedOnce, kCreatives> slots;
    std::call_once(slots[i].once,
                   [i] { slots[i].image = PaintBackdrop(static_cast<int>(i)); });
    return slots[i];
}

}  // namespace

// Does the slow painting ahead of time and makes no textures, so it can run away from the game
// thread. Without it the first request for each picture paints on the spot, and repeated calls
// find the work done.
void PaintHousePictures() {
    for (std::size_t i = 0; i < static_cast<std::size_t>(kCreatives); ++i) {
        PictureSlot(i);
        BackdropSlot(i);
    }
}

const TexturePtr& CreativePicture(int creative) {
    static std::array<TexturePtr, kCreatives> pictures;
    const std::size_t i = CreativeIndex(creative);
    // The pixels can be taken only once, so the texture is kept for good. The array has no lock,
    // unlike the slots, which ties this function to a single thread.
    if (!pictures[i]) pictures[i] = Make(std::move(PictureSlot(i).image), "house picture");
    return pictures[i];
}

const TexturePtr& CreativeBackdrop(int creative) {
    static std::array<TexturePtr, kCreatives> backdrops;
    const std::size_t i = CreativeIndex(creative);
    // The same hand-over as for the pictures, with slots of its own.
    if (!backdrops[i]) backdrops[i] = Make(std::move(BackdropSlot(i).image), "house backdrop");
    return backdrops[i];
}

Color CreativeAccent(int creative) {
    const auto i = static_cast<std::size_t>(((creative % kCreatives) + kCreatives) % kCreatives);
    return kPalettes[i].accent;
}

const TexturePtr& RoundedPanel() {
    static TexturePtr t = [] {
        Painter p(64, 64);
        p.Fill(
            [](Vec2 q) {
                // The box fills the image to its border. Corners of 24 leave a straight middle of
                // 16 pixels on each side.
                return BoxDistance(q, {32, 32}, {32, 32}, 24);
            },
            Color::White(), {0, 0}, {64, 64});
        return Make(p.Take(), "rounded panel");
    }();
    return t;
}

const TexturePtr& Disc() {
    static TexturePtr t = [] {
        Painter p(128, 128);
        p.Fill(
            [](Vec2 q) {
                // A radius of 63 in a half width of 64 leaves one pixel for the soft edge.
                return CircleDistance(q, {64, 64}, 63);
            },
            Color::White(), {0, 0}, {128, 128});
        return Make(p.Take(), "disc");
    }();
    return t;
}

const TexturePtr& Ring() {
    static TexturePtr t = [] {
        Painter p(128, 128);
        p.Fill(
            [](Vec2 q) {
                // Covers radii 49 to 63, so its outer edge matches that of Disc().
                return std::fabs(CircleDistance(q, {64, 64}, 56)) - 7;
            },
            Color::White(), {0, 0}, {128, 128});
        return Make(p.Take(), "ring");
    }();
    return t;
}

const TexturePtr& CrossMark() {
    static TexturePtr t = [] {
        Painter p(64, 64);
        p.Fill(
            [](Vec2 q) {
                // The smaller of two distances joins the shapes, so the strokes merge without a
                // darker patch where they cross.
                return std::min(SegmentDistance(q, {18, 18}, {46, 46}, 5),
                                SegmentDistance(q, {46, 18}, {18, 46}, 5));
            },
            Color::White(), {0, 0}, {64, 64});
        return Make(p.Take(), "cross");
    }();
    return t;
}

const TexturePtr& Crown() {
    static TexturePtr t = [] {
        Painter p(64, 64);
        const std::vector<Vec2> crown = {{8, 52},  {6, 18},  {20, 32}, {32, 10},
                                         {44, 32}, {58, 18}, {56, 52}};
        // Capturing the points by reference is enough, as Fill() has finished before they go out
        // of scope.
        p.Fill([&](Vec2 q) { return PolygonDistance(q, crown); }, Color::White(), {0, 0}, {64, 64});
        return Make(p.Take(), "crown");
    }();
    return t;
}

// Application is asked on the first call only; a later change of its text font does not show here.
const std::string& PlatformFont() {
    // The program's text face has both alphabets: one file for every language.
    static const std::string font = Application::TextFont();
    return font;
}

}  // namespace engine::platform
