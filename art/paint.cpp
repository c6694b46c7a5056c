#include "art/paint.h"

#include "engine/base/random.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Light from the upper left, a little in front: the same for every ball, icon and panel.
constexpr float kLx = -0.45f, kLy = 0.62f, kLz = 0.64f;

struct SpecularTerms {
    float spot = 0;   // the big soft gloss window
    float point = 0;  // the sharp Phong glint
    float back = 0;   // the faint second highlight low on the right
};

// Gloss at a point of the unit disc (x right, y up, z toward the viewer).
SpecularTerms Specular(float nx, float ny, float nz) {
    SpecularTerms s;
    const float ang = 35.0f * engine::kDeg2Rad;
    float dx = nx + 0.36f, dy = ny - 0.43f;
    float u = dx * std::cos(ang) + dy * std::sin(ang);
    float v = -dx * std::sin(ang) + dy * std::cos(ang);
    float q = (u * u) / (0.31f * 0.31f) + (v * v) / (0.19f * 0.19f);
    s.spot = 1.0f - Smoothstep(0.35f, 1.0f, q);
    const float len = std::sqrt(kLx * kLx + kLy * kLy + kLz * kLz);
    float lx = kLx / len, ly = kLy / len, lz = kLz / len;
    float ndl = nx * lx + ny * ly + nz * lz;
    float rz = 2.0f * ndl * nz - lz;
    // x^64 by squaring: a sharp glint without a pow per pixel.
    float g = std::max(0.0f, rz);
    for (int i = 0; i < 6; ++i) g *= g;
    s.point = g * 0.7f;
    float bx = nx - 0.45f, by = ny + 0.52f;
    s.back = (1.0f - Smoothstep(0.0f, 0.03f, bx * bx + by * by * 2.2f)) * 0.35f;
    return s;
}

std::uint32_t Mix32(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

}  // namespace

BallMaterial TintedMaterial() {
    // Lit near white, so the tint shows the palette colour itself where the light falls.
    BallMaterial m;
    m.lit = {0.98f, 0.98f, 0.98f, 1};
    m.shade = {0.5f, 0.5f, 0.52f, 1};
    return m;
}

BallMaterial ColoredMaterial(Color base) {
    BallMaterial m;
    m.lit = base;
    // Shadows shift hue the way painters shade: warm colours toward red-brown, cool ones
    // toward blue; near-neutral colours just darken with a hint of blue. Plain darkening
    // would turn yellow olive and make every shade look muddy.
    const float sat = std::max({base.r, base.g, base.b}) - std::min({base.r, base.g, base.b});
    Color neutral{base.r * 0.42f, base.g * 0.42f, base.b * 0.46f + 0.03f, 1.0f};
    Color hued = base.r >= base.b
                     ? Color{base.r * 0.56f, base.g * 0.34f, base.b * 0.36f, 1.0f}
                     : Color{base.r * 0.34f, base.g * 0.4f, base.b * 0.55f + 0.05f, 1.0f};
    m.shade = Mix(neutral, hued, engine::Clamp01(sat * 1.5f)).Clamped();
    return m;
}

void PaintBallBody(Canvas& canvas, Vec2 center, float r, const BallMaterial& m) {
    const float len = std::sqrt(kLx * kLx + kLy * kLy + kLz * kLz);
    const float lx = kLx / len, ly = kLy / len, lz = kLz / len;
    Box box{static_cast<int>(center.x - r - 2), static_cast<int>(center.y - r - 2),
            static_cast<int>(center.x + r + 3), static_cast<int>(center.y + r + 3)};
    canvas.Fill(
        Circle(center, r),
        [&](Vec2 p, float) {
            float nx = (p.x - center.x) / r, ny = (center.y - p.y) / r;
            float rr = std::min(nx * nx + ny * ny, 0.9999f);
            float nz = std::sqrt(1.0f - rr);
            float rad = std::sqrt(rr);
            float ndl = nx * lx + ny * ly + nz * lz;
            float wrap = engine::Clamp01((ndl + 0.42f) / 1.42f);
            Color c = Mix(m.shade, m.lit, wrap * std::sqrt(std::sqrt(wrap)));  // wrap^1.25
            float b = m.bounce * Smoothstep(0.45f, 1.0f, rad) *
                      engine::Clamp01(-ny * 0.85f + nx * 0.25f + 0.05f);
            c = Mix(c, m.lit, b);
            float e = Smoothstep(0.8f, 1.0f, rad);
            c = Shade(c, 1.0f - m.rim * e * e);
            SpecularTerms s = Specular(nx, ny, nz);
            float g = engine::Clamp01((s.spot * 0.9f + s.point + s.back) * m.gloss);
            c = Mix(c, m.highlight, g);
            return WithAlpha(c, m.alpha);
        },
        box);
}

void PaintGloss(Canvas& canvas, Vec2 center, float r, float strength) {
    canvas.Fill(Circle(center, r), [&](Vec2 p, float) {
        float nx = (p.x - center.x) / r, ny = (center.y - p.y) / r;
        float rr = std::min(nx * nx + ny * ny, 0.9999f);
        SpecularTerms s = Specular(nx, ny, std::sqrt(1.0f - rr));
        // A thin lit rim on the lower right reads as a glassy edge.
        float rim = Smoothstep(0.9f, 1.0f, std::sqrt(rr)) * engine::Clamp01(nx * 0.5f - ny * 0.7f);
        float a = engine::Clamp01((s.spot * 0.85f + s.point + s.back + rim * 0.25f) * strength);
        return Color{1, 1, 1, a};
    });
}

void PaintContactShadow(Canvas& canvas, Vec2 center, float r, float opacity) {
    // A blurred disc in closed form: alpha falls off smoothly across about four sigma.
    const Vec2 c{center.x, center.y + r * 0.06f};
    const float radius = r * 0.97f, soft = r * 0.09f;
    Canvas shadow(canvas.Width(), canvas.Height());
    shadow.Fill(Circle(c, radius + soft * 1.2f), [&](Vec2 p, float) {
        float d = (p - c).Magnitude() - radius;
        return Color{0.02f, 0.02f, 0.05f, opacity * (1.0f - Smoothstep(-soft, soft * 1.2f, d))};
    });
    canvas.DrawUnder(shadow);
}

Vec2 BallCenter() {
    return {kBallSize * 0.5f, kBallSize * 0.5f};
}
float BallRadiusPx() {
    return kBallRadius * static_cast<float>(kBallSize);
}

void PaintBallEdge(Canvas& canvas, Vec2 center, float r) {
    // Dark enough to stay dark under any tint: it parts a ball from a backdrop of its own hue.
    const float w = r * kBallEdgeWidth;
    canvas.Stroke(Circle(center, r - w * 0.5f), w, Color{0.03f, 0.03f, 0.08f, 0.75f});
}

void PaintRimLight(Canvas& canvas, Vec2 center, float r) {
    // Just inside the dark edge, untinted: a dark ball on a dark backdrop keeps its outline.
    const float w = r * kBallEdgeWidth;
    canvas.Stroke(Circle(center, r - w * 1.4f), w * 0.8f, Color{1, 1, 1, 0.3f});
}

Canvas BallCanvas(const BallMaterial& m) {
    Canvas c(kBallSize, kBallSize);
    PaintBallBody(c, BallCenter(), BallRadiusPx(), m);
    PaintBallEdge(c, BallCenter(), BallRadiusPx());
    PaintContactShadow(c, BallCenter(), BallRadiusPx());
    return c;
}

void PaintEmblem(Canvas& canvas, const Sdf& shape, Color fill, Color outline, float outlineWidth,
                 float shadowOpacity) {
    if (shadowOpacity > 0.0f) {
        Canvas shadow(canvas.Width(), canvas.Height());
        shadow.Fill(Offset(shape, outlineWidth), Color{0, 0, 0.05f, shadowOpacity});
        int drop = std::max(1, static_cast<int>(std::lround(outlineWidth * 0.9f)));
        canvas.Draw(shadow.Blurred(engine::Clamp(outlineWidth * 0.6f, 1.0f, 3.5f)), 0, drop);
    }
    if (outlineWidth > 0.0f) canvas.Fill(Offset(shape, outlineWidth), outline);
    const float h = static_cast<float>(std::max(1, canvas.Height()));
    canvas.Fill(shape, [&](Vec2 p, float d) {
        // Lighter toward the top of the picture, a touch darker just inside the edge: a
        // gentle bevel that keeps the emblem from looking pasted on.
        float k = 1.04f - 0.12f * (p.y / h);
        k *= 0.9f + 0.1f * Smoothstep(0.0f, 3.0f, -d);
        return Shade(fill, k);
    });
}

void PaintFrost(Canvas& canvas, Vec2 center, float r, std::uint32_t seed, bool greys) {
    Canvas layer(canvas.Width(), canvas.Height());
    layer.Fill(Circle(center, r),
               greys ? Color{0.95f, 0.95f, 0.95f, 0.3f} : Color{0.72f, 0.9f, 1.0f, 0.38f});
    layer.Fill(Circle(center, r), [&](Vec2 p, float) {
        float rad = (p - center).Magnitude() / r;
        float n = Noise(p.x / r * 5.0f, p.y / r * 5.0f, seed, 3);
        float a = Smoothstep(0.72f, 1.0f, rad + (n - 0.5f) * 0.25f) * 0.85f;
        return greys ? Color{1, 1, 1, a} : Color{0.93f, 0.98f, 1.0f, a};
    });
    engine::RandomState rng(seed);
    for (int i = 0; i < 14; ++i) {
        float ang = rng.Range(0.0f, 2.0f * engine::kPi);
        float rad = rng.Range(0.55f, 0.92f) * r;
        Vec2 c{center.x + std::cos(ang) * rad, center.y + std::sin(ang) * rad};
        float s = rng.Range(0.06f, 0.12f) * r;
        for (int k = 0; k < 3; ++k) {
            float a = ang + static_cast<float>(k) * engine::kPi / 3.0f;
            Vec2 d{std::cos(a) * s, std::sin(a) * s};
            layer.Fill(Capsule(c - d, c + d, std::max(1.0f, r * 0.012f)), Color{1, 1, 1, 0.9f});
        }
    }
    // Streaks of shine across the ice.
    layer.Fill(Capsule({center.x - r * 0.55f, center.y + r * 0.1f},
                       {center.x - r * 0.05f, center.y - r * 0.55f}, r * 0.035f),
               Color{1, 1, 1, 0.55f});
    layer.Fill(Capsule({center.x - r * 0.35f, center.y + r * 0.3f},
                       {center.x + r * 0.05f, center.y - r * 0.2f}, r * 0.02f),
               Color{1, 1, 1, 0.4f});
    layer.ClipTo(Circle(center, r));
    canvas.Draw(layer);
}

float Hash01(int x, int y, std::uint32_t seed) {
    std::uint32_t h = Mix32(static_cast<std::uint32_t>(x) * 0x9E3779B1U ^
                            Mix32(static_cast<std::uint32_t>(y) * 0x85EBCA77U ^ seed));
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float Noise(float x, float y, std::uint32_t seed, int octaves) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < std::max(1, octaves); ++o) {
        int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
        float tx = x - static_cast<float>(xi), ty = y - static_cast<float>(yi);
        float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
        std::uint32_t s = seed + static_cast<std::uint32_t>(o) * 1013U;
        float a = Hash01(xi, yi, s), b = Hash01(xi + 1, yi, s);
        float c = Hash01(xi, yi + 1, s), d = Hash01(xi + 1, yi + 1, s);
        float v = engine::LerpUnclamped(engine::LerpUnclamped(a, b, sx),
                                        engine::LerpUnclamped(c, d, sx), sy);
        sum += v * amp;
        norm += amp;
        amp *= 0.5f;
        x *= 2.03f;
        y *= 2.03f;
    }
    return sum / norm;
}

float Luminance(Color c) {
    auto lin = [](float v) {
        v = engine::Clamp01(v);
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

}  // namespace art
