// Particle pictures and the textures of bolts and chains. White with alpha, so a particle
// system's start colour (often the ball's colour) and a line's colours decide the hue; the
// fire puff alone has colours of its own.
#include "art/glyphs.h"
#include "art/names.h"
#include "art/paint.h"
#include "art/registry.h"
#include "engine/base/random.h"

#include <cmath>

namespace art {

namespace {

// At the default 64 pixels per unit, a 64-pixel picture is one world unit wide.
constexpr int kP = 64;
const Vec2 kM{32, 32};

// Stores the draw function without running it. Leave tinted on for pictures in white or grey,
// which get their hue from a multiplied colour.
SpriteRecipe Recipe(std::string_view name, std::function<Canvas()> draw, float ppu = 64.0f,
                    bool tinted = true) {
    SpriteRecipe s;
    s.name = name;
    s.group = "effects";
    s.draw = std::move(draw);
    s.pixelsPerUnit = ppu;
    s.tinted = tinted;
    return s;
}

// A radial alpha falloff filling the square.
Canvas Radial(float (*profile)(float)) {
    Canvas c(kP, kP);
    // The profile receives the distance from the centre as a fraction of the radius, 0 in the
    // middle and 1 at the rim.
    c.Fill(Circle(kM, 32), [profile](Vec2 p, float) {
        float t = (p - kM).Magnitude() / 32.0f;
        return Color{1, 1, 1, engine::Clamp01(profile(t))};
    });
    return c;
}

Canvas Glow() {
    // The exponent draws the light inwards: halfway out the alpha is already down to about 0.22.
    return Radial([](float t) { return std::pow(1.0f - t, 2.2f); });
}

Canvas Dot() {
    Canvas c(kP, kP);
    c.Fill(Circle(kM, 26), Color{0.85f, 0.85f, 0.85f, 1});
    // White thins out towards the rim and uncovers the grey disc beneath, so a tinted droplet gets
    // a darker edge and looks round.
    c.Fill(Circle(kM, 26), [](Vec2 p, float) {
        float t = (p - kM).Magnitude() / 26.0f;
        return Color{1, 1, 1, 1.0f - t * t};
    });
    c.Fill(Ellipse({24, 22}, {8, 5}), Color{1, 1, 1, 1});
    return c;
}

Canvas RingParticle() {
    Canvas c(kP, kP);
    c.Fill(Circle(kM, 31), [](Vec2 p, float) {
        float t = (p - kM).Magnitude() / 31.0f;
        // A soft band peaking at 0.82 of the radius, about 25 pixels out. At the rim it has
        // dropped to exp(-4), about 0.02, so the circle's edge doesn't show.
        float band = std::exp(-std::pow((t - 0.82f) / 0.09f, 2.0f));
        return Color{1, 1, 1, band};
    });
    return c;
}

Canvas Spark() {
    Canvas c(kP, kP);
    c.Fill(Circle(kM, 32), [](Vec2 p, float) {
        Vec2 d = p - kM;
        float ax = std::abs(d.x) / 32.0f, ay = std::abs(d.y) / 32.0f;
        // Each arm is thin across and fades to 0 along its length. Taking the larger one, not the
        // sum, keeps the crossing from growing a bright square.
        float arms =
            std::max(std::exp(-ay * 22.0f) * (1.0f - ax), std::exp(-ax * 22.0f) * (1.0f - ay));
        float core = std::pow(engine::Clamp01(1.0f - d.Magnitude() / 14.0f), 2.0f);
        return Color{1, 1, 1, engine::Clamp01(arms + core)};
    });
    return c;
}

Canvas Streak() {
    Canvas c(128, 32);
    c.Fill(RoundBox({64, 16}, {62, 14}, 14), [](Vec2 p, float) {
        float u = std::abs(p.x - 64.0f) / 62.0f, v = std::abs(p.y - 16.0f) / 14.0f;
        float a = std::pow(1.0f - u, 1.5f) * std::exp(-v * v * 5.0f);
        // The gain of 1.3 saturates the middle: along the axis the alpha stays at 1 for about 10
        // pixels either side of the centre.
        return Color{1, 1, 1, engine::Clamp01(a * 1.3f)};
    });
    return c;
}

Canvas StarParticle() {
    Canvas c(kP, kP);
    c.Fill(Circle(kM, 31), [](Vec2 p, float) {
        float t = (p - kM).Magnitude() / 31.0f;
        return Color{1, 1, 1, 0.35f * (1.0f - t) * (1.0f - t)};
    });
    c.Fill(Offset(Polygon(StarPoints(kM, 24, 10, 5)), 1.5f), Color{1, 1, 1, 1});
    return c;
}

Canvas Snowflake() {
    Canvas c(kP, kP);
    c.Fill(GlyphShape(Glyph::Snowflake, kM, 58), Color{1, 1, 1, 1});
    return c;
}

Canvas IceCrystal() {
    Canvas c(kP, kP);
    Sdf s = Polygon({{32, 4}, {44, 26}, {36, 60}, {24, 40}, {20, 18}});
    c.Fill(s, [](Vec2 p, float d) {
        float t = (p.x - 20.0f) / 24.0f;
        // d is negative inside the shape, so alpha rises from 0.65 to 1 over the last 3 pixels
        // before the edge, like a bright rim.
        float a = 0.65f + 0.35f * Smoothstep(-3.0f, 0.0f, d);
        // Splits the crystal at x = 32 into two facets, the right one at 0.8 of the strength.
        return Color{1, 1, 1, a * (t < 0.5f ? 1.0f : 0.8f)};
    });
    c.Fill(Capsule({32, 6}, {34, 56}, 1.2f), Color{1, 1, 1, 1});
    return c;
}

Canvas Smoke() {
    Canvas c(kP, kP);
    c.Fill(Circle(kM, 32), [](Vec2 p, float) {
        float t = (p - kM).Magnitude() / 32.0f;
        float n = Noise(p.x / 12.0f, p.y / 12.0f, 17, 3);
        // The edges run from high to low, so alpha falls as the distance grows. Noise shifts that
        // distance and makes the outline ragged: at t = 0.9, n = 0.7 gives 1.0 and an empty pixel,
        // while n = 0.3 gives 0.8 and some smoke.
        float a = Smoothstep(1.0f, 0.3f, t + (n - 0.5f) * 0.5f) * (0.55f + 0.45f * n);
        return Color{1, 1, 1, engine::Clamp01(a)};
    });
    return c;
}

Canvas Fire() {
    Canvas c(kP, kP);
    c.Fill(Circle(kM, 32), [](Vec2 p, float) {
        float t = (p - kM).Magnitude() / 32.0f;
        float n = Noise(p.x / 10.0f, p.y / 10.0f, 29, 3);
        // Heat falls from the centre outwards, with noise breaking up the rings. At t = 0.5 and n
        // = 0.5 it is 0.45, which lies 0.64 of the way from red to orange. Both colour ramps reach
        // the same orange at 0.7, so no seam shows there.
        float heat = engine::Clamp01(1.0f - t * 1.1f + (n - 0.5f) * 0.4f);
        Color col =
            heat > 0.7f
                ? Mix(Color{1.0f, 0.75f, 0.2f, 1}, Color{1, 1, 0.85f, 1}, (heat - 0.7f) / 0.3f)
                : Mix(Color{0.85f, 0.18f, 0.05f, 1}, Color{1.0f, 0.75f, 0.2f, 1}, heat / 0.7f);
        return WithAlpha(col, Smoothstep(0.0f, 0.35f, heat));
    });
    return c;
}

Canvas Flash() {
    Canvas c(128, 128);
    const Vec2 m{64, 64};
    c.Fill(Circle(m, 64), [&](Vec2 p, float) {
        Vec2 d = p - m;
        float t = d.Magnitude() / 64.0f;
        float ang = std::atan2(d.y, d.x);
        // The absolute cosine of four times the angle peaks every 45 degrees, giving eight rays;
        // the 12th power makes them narrow.
        float rays = std::pow(std::abs(std::cos(ang * 4.0f)), 12.0f) * (1.0f - t);
        float core = std::pow(engine::Clamp01(1.0f - t), 3.0f);
        return Color{1, 1, 1, engine::Clamp01(core * 1.4f + rays * 0.8f)};
    });
    return c;
}

Canvas Paint() {
    Canvas c(kP, kP);
    // The fixed seed gives the same splat on every run. All shapes share this one sequence, so
    // adding or removing a draw changes everything after it.
    engine::RandomState rng(6);
    std::vector<Vec2> blob;
    for (int i = 0; i < 28; ++i) {
        float a = static_cast<float>(i) / 28.0f * 6.283f;
        // Every fourth of the 28 points bulges to a radius of 24 to 29, making seven lobes; the
        // others stay between 17 and 21. Both fit within the 32 pixels from centre to edge.
        float r = 19.0f + (i % 4 == 0 ? rng.Range(5.0f, 10.0f) : rng.Range(-2.0f, 2.0f));
        blob.push_back({32 + std::cos(a) * r, 32 + std::sin(a) * r});
    }
    c.Fill(Polygon(blob), Color{0.9f, 0.9f, 0.9f, 1});
    for (int i = 0; i < 5; ++i) {
        float a = rng.Range(0.0f, 6.283f);
        // At 27 pixels out with a radius of at most 3.5, a stray drop ends at 30.5 and isn't
        // clipped.
        c.Fill(Circle({32 + std::cos(a) * 27, 32 + std::sin(a) * 27}, rng.Range(2.0f, 3.5f)),
               Color{0.9f, 0.9f, 0.9f, 1});
    }
    c.Fill(Ellipse({25, 24}, {7, 4}), Color{1, 1, 1, 1});
    return c;
}

Canvas DropParticle() {
    Canvas c(kP, kP);
    c.Fill(GlyphShape(Glyph::Drop, kM, 54), Color{0.88f, 0.88f, 0.88f, 1});
    c.Fill(Ellipse({26, 38}, {4, 6}), Color{1, 1, 1, 1});
    return c;
}

Canvas BubbleParticle() {
    Canvas c(kP, kP);
    c.Fill(Circle(kM, 28), [](Vec2 p, float) {
        float t = (p - kM).Magnitude() / 28.0f;
        // The sixth power keeps the film thin until close to the rim: alpha is about 0.11 halfway
        // out and 0.9 at the edge.
        return Color{1, 1, 1, 0.1f + 0.8f * std::pow(t, 6.0f)};
    });
    c.Fill(Ellipse({23, 22}, {7, 4}), Color{1, 1, 1, 0.95f});
    return c;
}

Canvas BoltParticle() {
    Canvas c(kP, kP);
    c.Fill(Polyline({{14, 6}, {34, 26}, {24, 34}, {50, 58}}, 3.0f), Color{1, 1, 1, 1});
    // The glow needs its own canvas, or the blur would soften the sharp core too. Both polylines
    // must keep the same points to stay aligned.
    Canvas glow(kP, kP);
    glow.Fill(Polyline({{14, 6}, {34, 26}, {24, 34}, {50, 58}}, 6.0f), Color{1, 1, 1, 0.6f});
    c.DrawUnder(glow.Blurred(3.0f));
    return c;
}

Canvas Debris() {
    Canvas c(kP, kP);
    Sdf s = Polygon({{18, 14}, {46, 20}, {52, 44}, {28, 52}, {12, 34}});
    c.Fill(s, [](Vec2 p, float) {
        // Shades along the diagonal, from nearly white at the corner (18, 14) to about 0.61 at
        // (52, 44), so a flat chip seems to have volume.
        float t = (p.x + p.y - 26.0f) / 80.0f;
        float k = 1.0f - 0.45f * engine::Clamp01(t);
        return Color{k, k, k, 1};
    });
    return c;
}

// Bolt strip: the texture runs along the line (x) and across it (y). A hot white core, a
// coloured glow (the line's colours multiply), with a little crackle along its length.
Canvas BoltLine(float coreWidth, float glowWidth) {
    const int w = 256, h = 64;
    Canvas c(w, h);
    // A constant negative distance counts as inside everywhere, so the shader runs over the whole
    // strip.
    c.Fill([](Vec2) { return -1.0f; },
           [&](Vec2 p, float) {
               // The second noise coordinate is fixed, so brightness varies only along the bolt
               // and a whole column flickers as one.
               float crackle = 0.85f + 0.3f * Noise(p.x / 9.0f, 0.5f, 61, 2);
               float v = std::abs(p.y - 32.0f) / 32.0f;
               // Widths are fractions of the half height: with 0.18 the core is solid to about 2.3
               // pixels from the axis and gone by 5.8.
               float core = Smoothstep(coreWidth, coreWidth * 0.4f, v);
               float glow = std::exp(-v * v / (glowWidth * glowWidth)) * 0.7f;
               // Fade the two ends so the strip never shows a hard cut.
               float u = p.x / static_cast<float>(w);
               float ends = Smoothstep(0.0f, 0.04f, u) * Smoothstep(1.0f, 0.96f, u);
               return Color{1, 1, 1, engine::Clamp01((core + glow) * crackle * ends)};
           });
    return c;
}

Canvas ChainLine() {
    // One tile holds a face-on link and half of an edge-on link at each end, so tiles join
    // into an unbroken chain. Steel greys, multiplied by the segment's colour.
    const int w = 128, h = 64;
    Canvas c(w, h);
    auto edgeLink = [&](float cx) {
        Sdf edge = RoundBox({cx, 32}, {30, 6}, 6);
        c.Fill(Offset(edge, 2.0f), Color{0.16f, 0.16f, 0.18f, 1});
        c.Fill(edge, [](Vec2 p, float) {
            float k = 1.0f - 0.5f * engine::Clamp01(std::abs(p.y - 30.0f) / 8.0f);
            return Color{k, k, k, 1};
        });
    };
    // The two links are centred on the tile's borders, so half of each falls outside, and
    // neighbouring tiles complete one another. They are drawn first because the face-on link,
    // reaching from x = 26 to 102, has to cover their tips at 30 and 98.
    edgeLink(0.0f);
    edgeLink(128.0f);
    Sdf face = Subtract(RoundBox({64, 32}, {38, 22}, 22), RoundBox({64, 32}, {24, 8}, 8));
    // The shape grown by 2 pixels goes down first; the part the body leaves uncovered becomes the
    // dark outline.
    c.Fill(Offset(face, 2.0f), Color{0.16f, 0.16f, 0.18f, 1});
    c.Fill(face, [](Vec2 p, float) {
        float k = 1.0f - 0.5f * engine::Clamp01((p.y - 10.0f) / 44.0f);
        return Color{k, k, k, 1};
    });
    c.Fill(Arc({64, 32}, 30, 2.5f, 280.0f, 20.0f), Color{1, 1, 1, 0.85f});
    return c;
}

}  // namespace

// Appends to `out` and leaves existing entries alone. No picture is drawn here; each recipe only
// carries its function.
void AddEffectSprites(std::vector<SpriteRecipe>& out) {
    using namespace sprite;
    out.push_back(Recipe(kParticleGlow, Glow));
    out.push_back(Recipe(kParticleDot, Dot));
    out.push_back(Recipe(kParticleRing, RingParticle));
    out.push_back(Recipe(kParticleSpark, Spark));
    // Pictures 128 pixels wide use 128 pixels per unit, so they too span one world unit and the
    // sizes in the effect recipes mean the same for them.
    out.push_back(Recipe(kParticleStreak, Streak, 128.0f));
    out.push_back(Recipe(kParticleStar, StarParticle));
    out.push_back(Recipe(kParticleSnowflake, Snowflake));
    out.push_back(Recipe(kParticleIce, IceCrystal));
    out.push_back(Recipe(kParticleSmoke, Smoke));
    // Fire is the one untinted recipe, as multiplying by another colour would spoil its own.
    out.push_back(Recipe(kParticleFire, Fire, 64.0f, false));
    out.push_back(Recipe(kParticleFlash, Flash, 128.0f));
    out.push_back(Recipe(kParticlePaint, Paint));
    out.push_back(Recipe(kParticleDrop, DropParticle));
    out.push_back(Recipe(kParticleBubble, BubbleParticle));
    out.push_back(Recipe(kParticleBolt, BoltParticle));
    out.push_back(Recipe(kParticleDebris, Debris));
    out.push_back(Recipe(
        kBoltLine, [] { return BoltLine(0.18f, 0.45f); }, 128.0f));
    // The same strip with a thinner core and a narrower glow. The lambda fixes the widths, since a
    // recipe's draw function takes no arguments.
    out.push_back(Recipe(
        kJointBoltLine, [] { return BoltLine(0.1f, 0.3f); }, 128.0f));
    out.push_back(Recipe(kChainLine, ChainLine, 128.0f));
}

}  // namespace art
