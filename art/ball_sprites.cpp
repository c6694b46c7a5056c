// Every ball kind's look. Tinted kinds are painted in greys with white emblems edged in dark
// grey, so the emblem keeps its outline whatever colour the renderer multiplies in; the
// colourless kinds have a material of their own, so each reads at a glance.
#include "art/glyphs.h"
#include "art/names.h"
#include "art/paint.h"
#include "art/palette.h"
#include "art/registry.h"
#include "engine/base/random.h"

#include <cmath>

namespace art {

namespace {

// Ball art is placed by this centre and radius, in pixels with y growing downward, so kC.y - kR is
// the top edge. Offsets written as fractions of kR scale with the ball. The spark, the glow and
// the rocket have canvases and centres of their own.
const Vec2 kC = BallCenter();
const float kR = BallRadiusPx();

// Outline of emblems on tinted balls: dark enough to survive any tint.
constexpr Color kInk{0.16f, 0.16f, 0.18f, 1.0f};
// Under a tint, white becomes the tint itself while darker greys stay darker: a tint channel of
// 0.8 gives 0.8 on white and about 0.13 on the ink's 0.16.
constexpr Color kWhite{1, 1, 1, 1};

Canvas TintedBall() {
    return BallCanvas(TintedMaterial());
}

// A white emblem with an ink outline: the standard mark of a tinted special ball.
void TintedEmblem(Canvas& c, Glyph g, float size = 0.62f, Vec2 offset = {}) {
    // `size` is a fraction of the ball's diameter and `offset` is counted in radii: 0.62 asks for
    // a glyph 1.24 kR across. The outline depends on kR alone, so small and large emblems get the
    // same line width.
    PaintEmblem(c, GlyphShape(g, kC + offset * kR, kR * 2.0f * size), kWhite, kInk, kR * 0.07f);
}

// The ball's gloss painted again over an emblem, so the emblem sits under the glass.
void Reglaze(Canvas& c, float strength = 0.55f) {
    PaintGloss(c, kC, kR, strength);
}

// Keeps the drawing function for later; nothing is painted here. `tinted` has to agree with what
// `draw` paints: greys when true, final colours when false. Sprites drawn at another scale
// overwrite pixelsPerUnit after this returns.
SpriteRecipe BallRecipe(std::string_view name, std::function<Canvas()> draw, bool tinted) {
    SpriteRecipe s;
    s.name = name;
    s.group = "balls";
    s.draw = std::move(draw);
    s.pixelsPerUnit = kBallPixelsPerUnit;
    s.tinted = tinted;
    return s;
}

// A ring of rivets near the rim: the mark of a ball that is fixed in place.
void PaintRivets(Canvas& c, int count, Color metal) {
    for (int i = 0; i < count; ++i) {
        // The half step keeps the ring symmetric about the horizontal axis without a rivet on it:
        // 8 rivets sit at 22.5 degrees, 67.5 degrees and so on.
        float a = (static_cast<float>(i) + 0.5f) / static_cast<float>(count) * 2.0f * engine::kPi;
        Vec2 p{kC.x + std::cos(a) * kR * 0.8f, kC.y + std::sin(a) * kR * 0.8f};
        BallMaterial m = ColoredMaterial(metal);
        m.rim = 0.2f;
        m.bounce = 0.0f;
        // The shadow is slightly larger than the rivet and painted first, so a dark edge shows
        // around the metal.
        PaintContactShadow(c, p, kR * 0.085f, 0.5f);
        PaintBallBody(c, p, kR * 0.075f, m);
    }
}

// `inner` and `outer` are fractions of kR. The callers' bands straddle 0.8, the radius where
// PaintRivets centres its rivets, so a band must be painted before its rivets.
void PaintRingBand(Canvas& c, float inner, float outer, Color color) {
    c.Fill(Subtract(Circle(kC, kR * outer), Circle(kC, kR * inner)), color);
}

// `colorIndex` runs from 1 to 8 here and picks both the palette entry, without a range check, and
// the glyph.
Canvas FigureBall(int colorIndex) {
    Color base = BallPalette()[static_cast<std::size_t>(colorIndex)];
    Canvas c = BallCanvas(ColoredMaterial(base));
    // Light balls get a dark figure, the others a white one, so the figure always contrasts.
    bool light = Luminance(base) > 0.4f;
    Color fill = light ? Color{0.17f, 0.15f, 0.26f, 1} : kWhite;
    // The edge takes the opposite brightness of the figure, half transparent, so it separates the
    // figure from the ball without looking like a second shape.
    Color edge = light ? Color{1, 1, 1, 0.55f} : Color{0.05f, 0.05f, 0.1f, 0.6f};
    // The size of 1.18 kR is the one FigureMask uses; change both together or the mask no longer
    // covers the figure.
    PaintEmblem(c, GlyphShape(FigureGlyph(colorIndex), kC, kR * 1.18f), fill, edge, kR * 0.045f,
                0.3f);
    Reglaze(c, 0.6f);
    return c;
}

Canvas IceBall(Color lit, Color shade, float alpha) {
    BallMaterial m;
    m.lit = lit;
    m.shade = shade;
    m.rim = 0.15f;
    m.bounce = 0.45f;
    m.alpha = alpha;
    Canvas c = BallCanvas(m);
    // Inner facets: faint lighter and darker wedges, like light through cut ice.
    Canvas facets(kBallSize, kBallSize);
    // A fixed seed makes the facets the same at each painting, which the art cache relies on. The
    // picture depends on the order of the calls too: adding or moving one changes the facets after
    // it.
    engine::RandomState rng(11);
    for (int i = 0; i < 7; ++i) {
        float a0 = rng.Range(0.0f, 6.28f), a1 = a0 + rng.Range(0.6f, 1.2f);
        Vec2 o{kC.x + rng.Range(-0.2f, 0.2f) * kR, kC.y + rng.Range(-0.2f, 0.2f) * kR};
        // Outer corners lie at 1.2 kR so that the straight side stays near or beyond the rim: for
        // the widest wedge, 1.2 radians, its middle is at 1.2 * cos(0.6), about 0.99 kR. The clip
        // removes the excess.
        std::vector<Vec2> w = {o,
                               {kC.x + std::cos(a0) * kR * 1.2f, kC.y + std::sin(a0) * kR * 1.2f},
                               {kC.x + std::cos(a1) * kR * 1.2f, kC.y + std::sin(a1) * kR * 1.2f}};
        bool lighter = i % 2 == 0;
        facets.Fill(Polygon(w), lighter ? Color{1, 1, 1, 0.12f} : Color{0.1f, 0.3f, 0.5f, 0.1f});
    }
    facets.ClipTo(Circle(kC, kR));
    c.Draw(facets);
    return c;
}

// Takes the canvas by value, so a freshly painted ball can be passed straight in. The final
// argument to PaintFrost is false for balls in their own colours and true for the tinted ones.
Canvas Frosted(Canvas c, std::uint32_t seed) {
    PaintFrost(c, kC, kR, seed, false);
    return c;
}

Canvas BombBody(const BallMaterial& m, Color capColor, Color fuseColor) {
    Canvas c(kBallSize, kBallSize);
    const float r = kR * 0.93f;
    // The body is shrunk to 0.93 kR and moved a little down and left to leave room for the cap and
    // fuse.
    const Vec2 bc{kC.x - kR * 0.03f, kC.y + kR * 0.04f};
    // The fuse cap and the fuse stick out to the upper right, inside the sprite.
    Vec2 capC{bc.x + r * 0.62f, bc.y - r * 0.62f};
    Sdf cap = Rotate(RoundBox(capC, {r * 0.2f, r * 0.15f}, r * 0.04f), capC, 45.0f);
    std::vector<Vec2> fuse;
    // The fuse ends about 0.90 kR to the right of the ball's centre and 0.96 kR above it.
    AppendCubic(fuse, capC + Vec2{r * 0.06f, -r * 0.08f}, capC + Vec2{r * 0.12f, -r * 0.35f},
                capC + Vec2{r * 0.35f, -r * 0.3f}, capC + Vec2{r * 0.38f, -r * 0.45f}, 12);
    c.Fill(Polyline(fuse, r * 0.05f), fuseColor);
    // Fills the same shape again with a see-through black: where the sine is positive the rope is
    // darkened by a quarter, elsewhere the alpha is 0 and the first fill shows.
    c.Fill(Polyline(fuse, r * 0.05f), [&](Vec2 p, float) {
        // Twisted-rope stripes along the fuse.
        float s = std::sin((p.x + p.y) * 0.5f);
        return Color{0, 0, 0, 0.25f * (s > 0 ? 1.0f : 0.0f)};
    });
    // The whole cap goes under the body; the part inside the body's circle is painted again
    // afterwards. Without the second pass the body would cover the cap's lower half.
    PaintEmblem(c, cap, capColor, Shade(capColor, 0.4f), r * 0.03f, 0.0f);
    PaintBallBody(c, bc, r, m);
    // The cap overlaps the body's edge.
    PaintEmblem(c, Intersect(cap, Circle(bc, r * 1.02f)), capColor, Shade(capColor, 0.4f),
                r * 0.03f, 0.25f);
    PaintContactShadow(c, bc, r);
    return c;
}

Canvas BombBall() {
    BallMaterial m = ColoredMaterial({0.2f, 0.2f, 0.25f, 1});
    // Replaces the shade that came with the material by one near black, which deepens the dark
    // side.
    m.shade = {0.04f, 0.04f, 0.07f, 1};
    return BombBody(m, {0.62f, 0.62f, 0.68f, 1}, {0.86f, 0.74f, 0.52f, 1});
}

Canvas BombColoredBall() {
    Canvas c = BombBody(TintedMaterial(), {0.35f, 0.35f, 0.38f, 1}, {0.8f, 0.8f, 0.8f, 1});
    // A white burst on the body tells the coloured bomb from the plain one.
    PaintEmblem(
        c, Polygon(StarPoints({kC.x - kR * 0.06f, kC.y + kR * 0.12f}, kR * 0.42f, kR * 0.2f, 8)),
        kWhite, kInk, kR * 0.06f);
    return c;
}

Canvas BombSpark() {
    Canvas c(96, 96);
    Vec2 m{48, 48};
    c.Fill(Circle(m, 40), [&](Vec2 p, float) {
        // The halo's alpha falls with the square of the distance: 0.8 in the middle, 0.2 halfway
        // out and 0 at 40 pixels.
        float t = (p - m).Magnitude() / 40.0f;
        return Color{1.0f, 0.75f, 0.25f, std::pow(1.0f - t, 2.0f) * 0.8f};
    });
    // Painted from large to small and from yellow to white, so each layer leaves the rim of the
    // one below visible.
    c.Fill(Polygon(StarPoints(m, 44, 7, 6, 15)), Color{1.0f, 0.9f, 0.45f, 0.95f});
    c.Fill(Polygon(StarPoints(m, 30, 5, 4, 0)), Color{1, 1, 0.85f, 1});
    c.Fill(Circle(m, 9), Color{1, 1, 1, 1});
    return c;
}

Canvas DetonatorBall() {
    BallMaterial m = ColoredMaterial({0.85f, 0.16f, 0.12f, 1});
    Canvas c = BallCanvas(m);
    Canvas band(kBallSize, kBallSize);
    // A hazard band of yellow and black stripes around the middle.
    band.Fill(RoundBox(kC, {kR, kR * 0.26f}, 0), [&](Vec2 p, float) {
        // Adding 100 keeps the argument of fmod positive. For a negative one fmod returns a
        // negative result, which would count as yellow: -0.5 stays -0.5, but 99.5 gives 1.5 and is
        // black. As 100 is a multiple of the period 2, the stripes do not shift.
        float s = std::fmod((p.x - p.y) / (kR * 0.22f) + 100.0f, 2.0f);
        return s < 1.0f ? Color{1.0f, 0.82f, 0.1f, 1} : Color{0.12f, 0.1f, 0.1f, 1};
    });
    // The band is as wide as the ball, so its corners stick out of the disc: at 0.26 kR from the
    // middle the disc is only about 0.97 kR wide to each side.
    band.ClipTo(Circle(kC, kR));
    c.Draw(band);
    c.Stroke(RoundBox(kC, {kR, kR * 0.26f}, 0), kR * 0.03f, Color{0.3f, 0.04f, 0.02f, 0.6f});
    // The plunger button in the middle.
    BallMaterial b = ColoredMaterial({0.95f, 0.95f, 0.95f, 1});
    PaintContactShadow(c, kC, kR * 0.26f, 0.6f);
    PaintBallBody(c, kC, kR * 0.24f, b);
    c.Fill(Circle(kC, kR * 0.1f), Color{0.85f, 0.1f, 0.08f, 1});
    Reglaze(c, 0.5f);
    return c;
}

Canvas LightningGlow() {
    // Larger than the ball's canvas but registered at the same pixels per unit, so the glow
    // extends beyond the ball it surrounds.
    Canvas c(320, 320);
    Vec2 m{160, 160};
    const float r = kR * 1.25f;
    c.Fill(Circle(m, 158), [&](Vec2 p, float) {
        Vec2 d = p - m;
        float t = d.Magnitude() / r;
        float ang = std::atan2(d.y, d.x);
        // The absolute sine of five times the angle peaks ten times a turn, and the sixth power
        // narrows the peaks into rays. Between rays the factor falls to 0.55, not 0.
        float rays = 0.55f + 0.45f * std::pow(std::abs(std::sin(ang * 5.0f)), 6.0f);
        // Flat at 0.9 out to t = 0.72, which is 0.9 kR, and then fading to 0 at t = 1.28, or 1.6
        // kR. At t = 1 the fade is 0.5 to the power 1.6, about 0.33, before the rays are applied.
        float a = t < 0.72f ? 0.9f : std::pow(engine::Clamp01((1.28f - t) / 0.56f), 1.6f) * rays;
        return Color{1, 1, 1, engine::Clamp01(a)};
    });
    return c;
}

Canvas ChameleonBall() {
    Canvas c = TintedBall();
    // Overlapping scales, darker at their lower edges.
    Canvas scales(kBallSize, kBallSize);
    const float s = kR * 0.22f;
    for (int row = -6; row <= 6; ++row) {
        for (int col = -6; col <= 6; ++col) {
            // Odd rows move by half a step so that scales interlock like bricks. For negative odd
            // rows the remainder is -1, which still counts as true, so the pattern holds above the
            // centre as well.
            Vec2 p{kC.x + (static_cast<float>(col) + (row % 2 ? 0.5f : 0.0f)) * s * 1.5f,
                   kC.y + static_cast<float>(row) * s * 1.1f};
            // The limit lies just past the rim so that scales cut by the edge are still drawn; the
            // clip below trims them.
            if ((p - kC).Magnitude() > kR * 1.05f) continue;
            scales.Stroke(Arc(p, s * 0.8f, s * 0.16f, 100.0f, 260.0f), 1.0f,
                          Color{0.2f, 0.2f, 0.22f, 0.25f});
        }
    }
    scales.ClipTo(Circle(kC, kR));
    c.Draw(scales);
    TintedEmblem(c, Glyph::Spiral, 0.58f);
    Reglaze(c, 0.5f);
    return c;
}

Canvas BrushBall() {
    // The ball and brush have colours of their own. The paint is a separate tinted sprite, so only
    // the paint takes the tint.
    Canvas c = BallCanvas(ColoredMaterial({0.97f, 0.95f, 0.9f, 1}));
    // The brush lies low on the right; the paint overlay covers the top-left.
    PaintEmblem(c, GlyphShape(Glyph::Brush, kC + Vec2{kR * 0.12f, kR * 0.12f}, kR * 1.25f),
                {0.86f, 0.55f, 0.28f, 1}, {0.3f, 0.18f, 0.1f, 1}, kR * 0.05f);
    Reglaze(c, 0.5f);
    return c;
}

Canvas BrushPaint() {
    Canvas c(kBallSize, kBallSize);
    // A cap of wet paint with a splashed crown and drips; it reaches a little past the disc
    // so that it shows whether it is drawn above or below the ball.
    std::vector<Vec2> cap;
    const int n = 48;
    for (int i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        // Sweeps from 189 to 351 degrees, which with y downward is the upper half, from left to
        // right. The lower edge below then runs from right to left, so the two parts join into one
        // outline that does not cross itself.
        float a = engine::kPi * (1.05f + 0.9f * t);
        float wobble = 1.04f + 0.05f * std::sin(t * 31.0f);
        cap.push_back({kC.x + std::cos(a) * kR * wobble, kC.y + std::sin(a) * kR * wobble});
    }
    // The lower edge: three drips hanging from a wavy line.
    const float drips[3][3] = {{0.6f, 0.2f, 0.2f}, {0.15f, -0.1f, 0.34f}, {-0.45f, 0.05f, 0.24f}};
    for (int i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        float x = 0.95f - 1.9f * t;
        float y = -0.12f + 0.06f * std::sin(t * 9.0f);
        for (const auto& d : drips) {
            // Each drip is a bell curve centred on d[0]: it adds its full length d[2] at the
            // centre and about 0.22 of it at 0.11 kR to either side.
            float k = (x - d[0]) / 0.11f;
            y += d[2] * std::exp(-k * k * 1.5f);
        }
        cap.push_back({kC.x + x * kR, kC.y + y * kR});
    }
    BallMaterial m = TintedMaterial();
    m.lit = {0.98f, 0.98f, 0.98f, 1};
    m.shade = {0.62f, 0.62f, 0.66f, 1};
    Canvas paint(kBallSize, kBallSize);
    paint.Fill(Polygon(cap), [&](Vec2 p, float d) {
        // `ny` is flipped to point up, so the light comes from above and slightly from the left:
        // the top of the disc reaches 1, the bottom 0.5.
        float nx = (p.x - kC.x) / kR, ny = (kC.y - p.y) / kR;
        float lit = engine::Clamp01(0.75f + 0.25f * (ny - nx * 0.5f));
        // `d` is negative inside the shape. The factor grows from 0 on the outline to 1 at 0.08 kR
        // inside, which darkens the border and makes the paint look thick.
        float edge = Smoothstep(0.0f, kR * 0.08f, -d);
        return Mix(m.shade, m.lit, lit * (0.6f + 0.4f * edge));
    });
    // Drip ends are round drops.
    for (const auto& d : drips) {
        paint.Fill(Circle({kC.x + d[0] * kR, kC.y + (d[1] + d[2] * 0.75f) * kR}, kR * 0.07f),
                   m.lit);
    }
    c.Draw(paint);
    c.Fill(Ellipse({kC.x - kR * 0.4f, kC.y - kR * 0.62f}, {kR * 0.18f, kR * 0.08f}),
           Color{1, 1, 1, 0.9f});
    return c;
}

Canvas RustBall(bool frozen) {
    BallMaterial m = ColoredMaterial({0.66f, 0.36f, 0.18f, 1});
    m.gloss = 0.35f;
    Canvas c = BallCanvas(m);
    Canvas patina(kBallSize, kBallSize);
    patina.Fill(Circle(kC, kR), [&](Vec2 p, float) {
        // The same position is sampled at two scales: broad patches at 3 cells per radius and fine
        // pits at 14.
        float n = Noise(p.x / kR * 3.0f, p.y / kR * 3.0f, 77, 4);
        float pits = Noise(p.x / kR * 14.0f, p.y / kR * 14.0f, 91, 2);
        // Light flakes above 0.55 and dark ones below both start from alpha 0 there, so the
        // patches meet without a hard line. Noise of 0.75 gives a light flake of alpha 0.44, and
        // 0.35 a dark one of 0.28.
        Color flake = n > 0.55f ? Color{0.9f, 0.52f, 0.22f, (n - 0.55f) * 2.2f}
                                : Color{0.22f, 0.1f, 0.05f, (0.55f - n) * 1.4f};
        if (pits > 0.72f) flake = Color{0.15f, 0.07f, 0.03f, 0.75f};
        return flake;
    });
    patina.ClipTo(Circle(kC, kR));
    c.Draw(patina);
    // Riveted seam across the ball: an old iron float.
    c.Stroke(Arc({kC.x, kC.y - kR * 1.6f}, kR * 1.9f, 1.0f, 150.0f, 210.0f), kR * 0.06f,
             Color{0.3f, 0.14f, 0.06f, 0.7f});
    for (int i = -2; i <= 2; ++i) {
        // Solves the seam's circle for y at each x, so the rivets sit on the line: the middle one
        // at 0.3 kR below the centre, the outer ones at about 0.19 kR. Radius and centre must
        // match the arc above.
        Vec2 p{kC.x + static_cast<float>(i) * kR * 0.32f,
               kC.y - kR * 1.6f +
                   std::sqrt(std::pow(kR * 1.9f, 2.0f) -
                             std::pow(static_cast<float>(i) * kR * 0.32f, 2.0f))};
        c.Fill(Circle(p, kR * 0.05f), Color{0.78f, 0.45f, 0.22f, 1});
        // The smaller dark disc is shifted down and right, leaving a bright crescent that reads as
        // light from the upper left.
        c.Fill(Circle(p + Vec2{kR * 0.015f, kR * 0.015f}, kR * 0.03f),
               Color{0.3f, 0.14f, 0.06f, 0.8f});
    }
    PaintGloss(c, kC, kR, 0.25f);
    if (frozen) PaintFrost(c, kC, kR, 5, false);
    return c;
}

Canvas BubbleBall() {
    Canvas c(kBallSize, kBallSize);
    c.Fill(Circle(kC, kR), [&](Vec2 p, float) {
        Vec2 d = p - kC;
        float rad = d.Magnitude() / kR;
        float ang = std::atan2(d.y, d.x);
        // Thin-film colours drifting round the rim.
        float h = ang * 0.5f + rad * 3.0f;
        // Three sines about a third of a turn apart: as `h` moves on, red, green and blue peak one
        // after another.
        Color film{0.55f + 0.45f * std::sin(h), 0.55f + 0.45f * std::sin(h + 2.1f),
                   0.55f + 0.45f * std::sin(h + 4.2f), 1};
        // The fifth power keeps the middle almost clear: alpha is 0.08 at the centre, about 0.10
        // halfway out and 0.83 at the rim.
        float a = 0.08f + 0.75f * std::pow(rad, 5.0f);
        return WithAlpha(Mix(Color{0.85f, 0.95f, 1.0f, 1}, film, Smoothstep(0.5f, 1.0f, rad)), a);
    });
    c.Stroke(Circle(kC, kR - 1.5f), 2.5f, Color{1, 1, 1, 0.65f});
    // A bright window reflection and a small glint.
    std::vector<Vec2> win;
    // The first curve runs from the left up to the top; the second starts where it ends and
    // returns to its beginning, giving the polygon a closed crescent.
    AppendCubic(win, {kC.x - kR * 0.62f, kC.y - kR * 0.05f}, {kC.x - kR * 0.62f, kC.y - kR * 0.5f},
                {kC.x - kR * 0.3f, kC.y - kR * 0.7f}, {kC.x + kR * 0.05f, kC.y - kR * 0.72f}, 12);
    AppendCubic(win, {kC.x + kR * 0.05f, kC.y - kR * 0.72f}, {kC.x - kR * 0.2f, kC.y - kR * 0.55f},
                {kC.x - kR * 0.45f, kC.y - kR * 0.35f}, {kC.x - kR * 0.62f, kC.y - kR * 0.05f}, 12);
    c.Fill(Polygon(win), Color{1, 1, 1, 0.85f});
    c.Fill(Circle({kC.x + kR * 0.45f, kC.y + kR * 0.45f}, kR * 0.07f), Color{1, 1, 1, 0.7f});
    return c;
}

Canvas CrashedBall() {
    Canvas c = TintedBall();
    engine::RandomState rng(23);
    Canvas cracks(kBallSize, kBallSize);
    // Cracks branch out from an impact point up and to the right of centre.
    Vec2 hit{kC.x + kR * 0.18f, kC.y - kR * 0.12f};
    for (int i = 0; i < 6; ++i) {
        // Starts the cracks 60 degrees apart and jitters each by up to 0.3 radians, so they spread
        // to all sides without looking regular.
        float ang = static_cast<float>(i) / 6.0f * 6.283f + rng.Range(-0.3f, 0.3f);
        std::vector<Vec2> line = {hit};
        Vec2 p = hit;
        float len = kR * rng.Range(0.7f, 1.25f);
        for (int k = 1; k <= 5; ++k) {
            ang += rng.Range(-0.45f, 0.45f);
            // A crack is five equal steps, each turned a little from the one before. At the second
            // step a side branch of 0.3 of the length leaves by 0.5 to 0.9 radians.
            p = p + Vec2{std::cos(ang), std::sin(ang)} * (len / 5.0f);
            line.push_back(p);
            if (k == 2) {
                float b = ang + rng.Range(0.5f, 0.9f) * (rng.Value() > 0.5f ? 1.0f : -1.0f);
                cracks.Fill(
                    Polyline({p, p + Vec2{std::cos(b), std::sin(b)} * (len * 0.3f)}, kR * 0.012f),
                    Color{0.1f, 0.1f, 0.12f, 0.9f});
            }
        }
        // A light lip along every crack makes it read as a real fracture.
        cracks.Fill(Translate(Polyline(line, kR * 0.018f), {1.5f, 1.5f}), Color{1, 1, 1, 0.6f});
        cracks.Fill(Polyline(line, kR * 0.022f), Color{0.1f, 0.1f, 0.12f, 0.95f});
    }
    cracks.ClipTo(Circle(kC, kR * 0.98f));
    c.Draw(cracks);
    return c;
}

Canvas AnchorBall(bool frozen) {
    BallMaterial m = ColoredMaterial({0.86f, 0.89f, 0.93f, 1});
    Canvas c = BallCanvas(m);
    PaintRingBand(c, 0.74f, 0.86f, Color{0.6f, 0.64f, 0.72f, 1});
    PaintRivets(c, 10, {0.8f, 0.82f, 0.88f, 1});
    // The glyph is asked for at 1.05 kR, which keeps it within the band's inner edge at 0.74 kR
    // from the centre.
    PaintEmblem(c, GlyphShape(Glyph::Anchor, kC, kR * 1.05f), {0.2f, 0.24f, 0.38f, 1},
                {0.95f, 0.96f, 1.0f, 0.8f}, kR * 0.035f);
    Reglaze(c, 0.5f);
    // Frost goes on after the gloss, so it covers the emblem and the highlight alike.
    if (frozen) PaintFrost(c, kC, kR, 3, false);
    return c;
}

Canvas SliderBall(bool frozen) {
    Canvas c = TintedBall();
    // A groove around the equator, as if the ball rode on a rail.
    Canvas groove(kBallSize, kBallSize);
    groove.Fill(RoundBox(kC, {kR, kR * 0.09f}, 0), Color{0.2f, 0.2f, 0.22f, 0.45f});
    // A thin light line along the groove's lower edge makes it look cut in rather than painted on.
    groove.Fill(RoundBox({kC.x, kC.y + kR * 0.1f}, {kR, kR * 0.02f}, 0), Color{1, 1, 1, 0.4f});
    groove.ClipTo(Circle(kC, kR));
    c.Draw(groove);
    // The offset lifts the arrows by 0.3 kR, so they are not centred on the groove.
    TintedEmblem(c, Glyph::ArrowsLeftRight, 0.66f, {0, -0.3f});
    Reglaze(c);
    if (frozen) PaintFrost(c, kC, kR, 9, true);
    return c;
}

Canvas UpperBall() {
    BallMaterial m = ColoredMaterial({1.0f, 0.8f, 0.28f, 1});
    m.shade = {0.72f, 0.34f, 0.05f, 1};
    Canvas c = BallCanvas(m);
    PaintEmblem(c, GlyphShape(Glyph::ArrowUp, kC, kR * 1.2f), kWhite, {0.7f, 0.3f, 0.02f, 1},
                kR * 0.07f);
    Reglaze(c);
    return c;
}

// AddBallSprites passes 0 for the plain ball, 1 for the fixed one, which adds the band and rivets,
// and 2 for the slider, which has these and a groove. The groove is painted first, so the band
// crosses over its ends.
Canvas DistanceBall(int variant) {
    BallMaterial m = ColoredMaterial({0.78f, 0.8f, 0.93f, 1});
    Canvas c = BallCanvas(m);
    if (variant == 2) {
        Canvas groove(kBallSize, kBallSize);
        groove.Fill(RoundBox(kC, {kR, kR * 0.09f}, 0), Color{0.2f, 0.2f, 0.35f, 0.4f});
        groove.ClipTo(Circle(kC, kR));
        c.Draw(groove);
    }
    if (variant >= 1) {
        PaintRingBand(c, 0.76f, 0.87f, Color{0.45f, 0.45f, 0.66f, 1});
        PaintRivets(c, 8, {0.9f, 0.9f, 0.98f, 1});
    }
    // The spring shrinks from 1.28 kR to 1.0 kR across when a band takes up the rim.
    float size = variant >= 1 ? 0.5f : 0.64f;
    PaintEmblem(c, GlyphShape(Glyph::Spring, kC, kR * 2.0f * size), {0.33f, 0.3f, 0.62f, 1},
                {1, 1, 1, 0.85f}, kR * 0.04f);
    Reglaze(c);
    return c;
}

Canvas ChainBall() {
    BallMaterial m = ColoredMaterial({0.52f, 0.55f, 0.62f, 1});
    Canvas c = BallCanvas(m);
    PaintEmblem(c, GlyphShape(Glyph::Chain, kC, kR * 1.3f), {0.92f, 0.93f, 0.96f, 1},
                {0.15f, 0.16f, 0.2f, 1}, kR * 0.05f);
    Reglaze(c);
    return c;
}

// The horseshoe in its classic colours: red body, steel poles.
void PaintMagnet(Canvas& c, float size, float degrees) {
    // Size is again a fraction of the diameter. The rotation is about the ball's centre, so at 180
    // degrees the magnet stays centred with its poles at the bottom.
    Sdf shape = Rotate(GlyphShape(Glyph::Magnet, kC, kR * 2.0f * size), kC, degrees);
    PaintEmblem(c, shape, {0.88f, 0.16f, 0.16f, 1}, {0.25f, 0.04f, 0.04f, 1}, kR * 0.05f);
    const float k = kR * size;
    // The steel tips are boxes placed over the upright glyph's upper ends and turned by the same
    // angle. Intersecting them with the horseshoe keeps the steel from spilling outside its
    // outline.
    Sdf poles =
        Rotate(Union(RoundBox({kC.x - k * 0.5f, kC.y - k * 0.62f}, {k * 0.2f, k * 0.15f}, 0),
                     RoundBox({kC.x + k * 0.5f, kC.y - k * 0.62f}, {k * 0.2f, k * 0.15f}, 0)),
               kC, degrees);
    c.Fill(Intersect(poles, shape), Color{0.88f, 0.9f, 0.95f, 1});
}

Canvas MagnetBall() {
    Canvas c = BallCanvas(ColoredMaterial({0.95f, 0.95f, 0.97f, 1}));
    PaintMagnet(c, 0.6f, 0);
    Reglaze(c);
    return c;
}

Canvas AntimagnetBall() {
    BallMaterial m = ColoredMaterial({0.42f, 0.3f, 0.58f, 1});
    Canvas c = BallCanvas(m);
    PaintMagnet(c, 0.56f, 180.0f);
    // Runs from lower left to upper right across the magnet. Its ends are about 0.78 kR from the
    // centre, so with its rounding it stays inside the rim.
    Sdf slash = Capsule({kC.x - kR * 0.55f, kC.y + kR * 0.55f},
                        {kC.x + kR * 0.55f, kC.y - kR * 0.55f}, kR * 0.07f);
    PaintEmblem(c, slash, {1.0f, 0.85f, 0.2f, 1}, {0.25f, 0.15f, 0.0f, 1}, kR * 0.04f);
    Reglaze(c);
    return c;
}

// The flat kinds are pucks: no sphere, concentric steps, a face-on emblem.
Canvas Puck(Color face, Color edge, float alpha) {
    Canvas c(kBallSize, kBallSize);
    c.Fill(Circle(kC, kR), [&](Vec2 p, float) {
        // Runs from 0 at the ball's top to 1 at its bottom. The face uses the same span although
        // it is smaller, so its own gradient starts at 0.08, not 0.
        float t = engine::Clamp01((p.y - (kC.y - kR)) / (2.0f * kR));
        return WithAlpha(Mix(Shade(edge, 1.15f), edge, t), alpha);
    });
    c.Fill(Circle(kC, kR * 0.84f), [&](Vec2 p, float) {
        float t = engine::Clamp01((p.y - (kC.y - kR)) / (2.0f * kR));
        return WithAlpha(Mix(Shade(face, 1.08f), Shade(face, 0.9f), t), alpha);
    });
    c.Stroke(Circle(kC, kR * 0.84f), 2.0f, Color{1, 1, 1, 0.45f * alpha});
    c.Stroke(Circle(kC, kR * 0.6f), 2.0f, Color{0, 0, 0, 0.12f * alpha});
    // A see-through puck gets no contact shadow; only AntimagnetFlat, at 0.55, takes this way out.
    if (alpha >= 1.0f) PaintContactShadow(c, kC, kR);
    return c;
}

Canvas MagnetFlat() {
    Canvas c = Puck({0.95f, 0.95f, 0.97f, 1}, {0.55f, 0.58f, 0.66f, 1}, 1.0f);
    PaintMagnet(c, 0.52f, 0);
    return c;
}

Canvas AntimagnetFlat() {
    // Balls pass through it, so it looks like a hologram: see-through, dashed rim.
    Canvas c = Puck({0.62f, 0.45f, 0.85f, 1}, {0.4f, 0.28f, 0.6f, 1}, 0.55f);
    for (int i = 0; i < 16; ++i) {
        // Sixteen steps of 22.5 degrees make the full turn; each has an 11 degree dash and an 11.5
        // degree gap.
        float a = static_cast<float>(i) * 22.5f;
        c.Fill(Arc(kC, kR * 0.93f, kR * 0.06f, a, a + 11.0f), Color{0.9f, 0.8f, 1.0f, 0.9f});
    }
    // The magnet is finished on its own canvas and then laid down at 0.7, so body, outline and
    // steel fade together as one picture.
    Canvas emblem(kBallSize, kBallSize);
    PaintMagnet(emblem, 0.5f, 180.0f);
    c.Draw(emblem, 0, 0, 0.7f);
    PaintEmblem(c,
                Capsule({kC.x - kR * 0.5f, kC.y + kR * 0.5f}, {kC.x + kR * 0.5f, kC.y - kR * 0.5f},
                        kR * 0.06f),
                {1.0f, 0.85f, 0.2f, 0.9f}, {0.25f, 0.15f, 0.0f, 0.6f}, kR * 0.03f, 0.0f);
    return c;
}

Canvas PlatformBall() {
    Canvas c = Puck({0.7f, 0.74f, 0.8f, 1}, {0.35f, 0.38f, 0.45f, 1}, 1.0f);
    for (int i = 0; i < 6; ++i) {
        float a = static_cast<float>(i) * 60.0f;
        // Each spoke reaches from 0.08 to 0.76 kR from the centre before it is turned. The hub,
        // 0.28 kR in radius, is painted afterwards and hides the inner ends.
        c.Fill(Rotate(RoundBox({kC.x, kC.y - kR * 0.42f}, {kR * 0.07f, kR * 0.34f}, kR * 0.03f), kC,
                      a),
               Color{0.45f, 0.48f, 0.56f, 1});
    }
    BallMaterial hub = ColoredMaterial({0.9f, 0.72f, 0.25f, 1});
    PaintContactShadow(c, kC, kR * 0.3f, 0.5f);
    PaintBallBody(c, kC, kR * 0.28f, hub);
    PaintRivets(c, 12, {0.85f, 0.87f, 0.92f, 1});
    return c;
}

Canvas RocketSprite() {
    Canvas c(128, 256);
    const float cx = 64;
    std::vector<Vec2> body;
    // The outline goes from the nose down the right side, straight across the tail, and back up
    // the left side to the nose. The second curve lists the first one's points mirrored and in
    // reverse.
    AppendCubic(body, {cx, 12}, {cx + 50, 50}, {cx + 40, 150}, {cx + 28, 200}, 16);
    body.push_back({cx - 28, 200});
    AppendCubic(body, {cx - 28, 200}, {cx - 40, 150}, {cx - 50, 50}, {cx, 12}, 16);
    Sdf hull = Polygon(body);
    // Fins in a darker grey behind the hull, then the hull with cylindrical shading.
    Sdf fins = Union(Polygon({{cx - 30, 140}, {cx - 60, 215}, {cx - 56, 240}, {cx - 26, 205}}),
                     Polygon({{cx + 30, 140}, {cx + 60, 215}, {cx + 56, 240}, {cx + 26, 205}}));
    // Each part is first filled slightly enlarged in ink and then at its true size, which leaves
    // an outline. Fins come before the hull so that the hull covers their roots.
    c.Fill(Offset(fins, 2.5f), kInk);
    c.Fill(fins, Color{0.56f, 0.56f, 0.58f, 1});
    c.Fill(Offset(hull, 3.0f), kInk);
    c.Fill(hull, [&](Vec2 p, float) {
        float x = (p.x - cx) / 45.0f;
        // Brightest where x is -0.3, which is 13.5 pixels left of the axis, and darker to both
        // sides like a cylinder. The clamp stays short of a quarter turn, so the cosine never goes
        // negative and the grey never drops below 0.62.
        float k = 0.62f + 0.38f * std::cos(engine::Clamp(x + 0.3f, -1.5f, 1.5f));
        return Color{k, k, k, 1};
    });
    c.Fill(RoundBox({cx, 198}, {22, 8}, 3), Color{0.36f, 0.36f, 0.38f, 1});
    c.Fill(Circle({cx, 90}, 19), kInk);
    c.Fill(Circle({cx, 90}, 14), Color{0.32f, 0.32f, 0.35f, 1});
    c.Fill(Circle({cx - 5, 85}, 5), Color{1, 1, 1, 0.85f});
    c.Fill(Capsule({cx - 20, 40}, {cx - 26, 150}, 4), Color{1, 1, 1, 0.5f});
    return c;
}

Canvas LightningBall() {
    Canvas c = TintedBall();
    // Fine sparks crackle around the bolt.
    engine::RandomState rng(5);
    for (int i = 0; i < 5; ++i) {
        float a = rng.Range(0.0f, 6.28f);
        Vec2 p0{kC.x + std::cos(a) * kR * 0.55f, kC.y + std::sin(a) * kR * 0.55f};
        // The second piece leaves at 0.4 radians to one side and the third at 0.5 to the other,
        // which gives each spark its zigzag.
        Vec2 p1 = p0 + Vec2{std::cos(a + 0.4f), std::sin(a + 0.4f)} * (kR * 0.18f);
        Vec2 p2 = p1 + Vec2{std::cos(a - 0.5f), std::sin(a - 0.5f)} * (kR * 0.16f);
        c.Fill(Polyline({p0, p1, p2}, kR * 0.02f), Color{1, 1, 1, 0.9f});
    }
    TintedEmblem(c, Glyph::Bolt, 0.74f);
    Reglaze(c);
    return c;
}

Canvas LightningColoredBall() {
    Canvas c = TintedBall();
    // Two strokes on one circle: the wider ink one shows on both sides of the white one as its
    // outline. The bolt is then smaller than on the plain lightning ball so that it fits inside
    // the ring.
    c.Stroke(Circle(kC, kR * 0.56f), kR * 0.16f, kInk);
    c.Stroke(Circle(kC, kR * 0.56f), kR * 0.08f, kWhite);
    TintedEmblem(c, Glyph::Bolt, 0.46f);
    Reglaze(c);
    return c;
}

Canvas FrozenShell() {
    // Pale ice in greys: tinted, the frozen ball keeps its colour, faded and glassy.
    BallMaterial m = TintedMaterial();
    m.lit = {0.98f, 0.98f, 0.98f, 1};
    m.shade = {0.67f, 0.67f, 0.7f, 1};
    m.rim = 0.1f;
    m.bounce = 0.5f;
    Canvas c = BallCanvas(m);
    Canvas ice(kBallSize, kBallSize);
    engine::RandomState rng(41);
    for (int i = 0; i < 9; ++i) {
        float a0 = rng.Range(0.0f, 6.28f), a1 = a0 + rng.Range(0.5f, 1.1f);
        Vec2 o{kC.x + rng.Range(-0.3f, 0.3f) * kR, kC.y + rng.Range(-0.3f, 0.3f) * kR};
        // As on the ice ball, wedges reach past the rim and are clipped, but there are nine, in
        // greys that take the tint. A thin white line along one side of each marks it as a cut
        // edge.
        ice.Fill(Polygon({o,
                          {kC.x + std::cos(a0) * kR * 1.3f, kC.y + std::sin(a0) * kR * 1.3f},
                          {kC.x + std::cos(a1) * kR * 1.3f, kC.y + std::sin(a1) * kR * 1.3f}}),
                 i % 2 ? Color{1, 1, 1, 0.22f} : Color{0.3f, 0.32f, 0.4f, 0.16f});
        ice.Fill(
            Capsule(o, {kC.x + std::cos(a0) * kR * 1.3f, kC.y + std::sin(a0) * kR * 1.3f}, 1.1f),
            Color{1, 1, 1, 0.5f});
    }
    ice.Fill(Ring(kC, kR * 0.93f, kR * 0.1f), Color{1, 1, 1, 0.45f});
    ice.ClipTo(Circle(kC, kR));
    c.Draw(ice);
    PaintGloss(c, kC, kR, 1.0f);
    return c;
}

Canvas IceBlock() {
    Canvas c(kBallSize, kBallSize);
    const float h = kR * 0.86f;
    Sdf cube = RoundBox(kC, {h, h}, kR * 0.22f);
    c.Fill(cube, [&](Vec2 p, float d) {
        float t = engine::Clamp01((p.y - (kC.y - h)) / (2.0f * h));
        Color col = Mix(Color{0.86f, 0.97f, 1.0f, 1}, Color{0.45f, 0.72f, 0.95f, 1}, t);
        // `d` is 0 on the block's outline and negative inside, so the outer 0.1 kR turns towards
        // white, by up to 0.6 at the very edge.
        col = Mix(col, Color{1, 1, 1, 1}, Smoothstep(-kR * 0.1f, 0.0f, d) * 0.6f);
        return WithAlpha(col, 0.9f);
    });
    // Bevelled faces and a bubble or two trapped in the ice.
    c.Fill(Polygon({{kC.x - h, kC.y - h},
                    {kC.x + h, kC.y - h},
                    {kC.x + h * 0.6f, kC.y - h * 0.6f},
                    {kC.x - h * 0.6f, kC.y - h * 0.6f}}),
           Color{1, 1, 1, 0.35f});
    // Cuts the square corners of the bevel to the block's rounded ones. It must come before the
    // outline and the contact shadow, which would otherwise be clipped as well.
    c.ClipTo(cube);
    c.Stroke(RoundBox(kC, {h * 0.6f, h * 0.6f}, kR * 0.1f), 2.0f, Color{1, 1, 1, 0.5f});
    c.Fill(Circle({kC.x + h * 0.3f, kC.y + h * 0.25f}, kR * 0.07f), Color{1, 1, 1, 0.55f});
    c.Fill(Circle({kC.x + h * 0.1f, kC.y + h * 0.45f}, kR * 0.04f), Color{1, 1, 1, 0.45f});
    c.Fill(
        Capsule({kC.x - h * 0.7f, kC.y + h * 0.1f}, {kC.x - h * 0.1f, kC.y - h * 0.7f}, kR * 0.05f),
        Color{1, 1, 1, 0.75f});
    c.Stroke(cube, 2.0f, Color{1, 1, 1, 0.8f});
    PaintContactShadow(c, kC, kR * 0.95f, 0.25f);
    return c;
}

Canvas FreezeBall() {
    Canvas c = IceBall({0.8f, 0.95f, 1.0f, 1}, {0.2f, 0.5f, 0.85f, 1}, 1.0f);
    PaintEmblem(c, GlyphShape(Glyph::Snowflake, kC, kR * 1.35f), kWhite, {0.1f, 0.35f, 0.7f, 1},
                kR * 0.05f);
    Reglaze(c);
    return c;
}

Canvas FreezeColoredBall() {
    Canvas c = TintedBall();
    // Here frost lies under the emblem and gloss, unlike on the frozen variants, so the snowflake
    // stays crisp.
    PaintFrost(c, kC, kR, 13, true);
    TintedEmblem(c, Glyph::Snowflake, 0.66f);
    Reglaze(c);
    return c;
}

Canvas NitrogenBall() {
    Canvas c = IceBall({0.55f, 0.95f, 0.92f, 1}, {0.05f, 0.42f, 0.5f, 1}, 1.0f);
    Canvas vapour(kBallSize, kBallSize);
    vapour.Fill(Circle(kC, kR), [&](Vec2 p, float) {
        float n = Noise(p.x / kR * 2.5f, p.y / kR * 2.5f + 3.0f, 131, 4);
        // Noise up to 0.5 leaves the ball bare and from 0.8 gives the full 0.6, so the vapour
        // forms separate wisps instead of an even haze.
        return Color{1, 1, 1, Smoothstep(0.5f, 0.8f, n) * 0.6f};
    });
    vapour.ClipTo(Circle(kC, kR));
    c.Draw(vapour);
    PaintEmblem(c, GlyphShape(Glyph::Flask, kC + Vec2{0, kR * 0.05f}, kR * 1.15f), kWhite,
                {0.02f, 0.35f, 0.42f, 1}, kR * 0.05f);
    // Bubbles rising in the flask.
    c.Fill(Circle({kC.x - kR * 0.12f, kC.y + kR * 0.28f}, kR * 0.07f), Color{0.3f, 0.75f, 0.8f, 1});
    c.Fill(Circle({kC.x + kR * 0.14f, kC.y + kR * 0.36f}, kR * 0.05f), Color{0.3f, 0.75f, 0.8f, 1});
    c.Fill(Circle({kC.x + kR * 0.02f, kC.y + kR * 0.1f}, kR * 0.04f), Color{0.3f, 0.75f, 0.8f, 1});
    Reglaze(c);
    return c;
}

Canvas FixedFreezeBall() {
    Canvas c = IceBall({0.78f, 0.93f, 1.0f, 1}, {0.18f, 0.42f, 0.75f, 1}, 1.0f);
    PaintRingBand(c, 0.74f, 0.87f, Color{0.4f, 0.47f, 0.6f, 1});
    PaintRivets(c, 10, {0.82f, 0.86f, 0.92f, 1});
    // Smaller than on FreezeBall, 1.0 against 1.35 kR, to leave the rim to the band and rivets.
    PaintEmblem(c, GlyphShape(Glyph::Snowflake, kC, kR * 1.0f), kWhite, {0.1f, 0.35f, 0.7f, 1},
                kR * 0.045f);
    Reglaze(c);
    return c;
}

Canvas HammerBall() {
    BallMaterial m = ColoredMaterial({0.74f, 0.77f, 0.82f, 1});
    m.shade = {0.2f, 0.22f, 0.28f, 1};
    Canvas c = BallCanvas(m);
    // Brushed-metal bands.
    Canvas bands(kBallSize, kBallSize);
    bands.Fill(Circle(kC, kR), [&](Vec2 p, float) {
        // The noise changes more slowly along x than along y, which bends the horizontal bands
        // into long streaks.
        float s = std::sin((p.y - kC.y) / kR * 9.0f + Noise(p.x * 0.05f, p.y * 0.3f, 3) * 2.0f);
        // As the sine runs from -1 to 1, alpha runs from 0 to 0.12 and never below zero.
        return Color{1, 1, 1, 0.06f + 0.06f * s};
    });
    bands.ClipTo(Circle(kC, kR));
    c.Draw(bands);
    PaintEmblem(c, GlyphShape(Glyph::Hammer, kC, kR * 1.3f), {1.0f, 0.72f, 0.22f, 1},
                {0.3f, 0.15f, 0.02f, 1}, kR * 0.055f);
    Reglaze(c);
    return c;
}

void AddTintedEmblemBall(std::vector<SpriteRecipe>& out, std::string_view name, Glyph g,
                         float size) {
    out.push_back(BallRecipe(
        name,
        [g, size] {
            // The glyph and size are captured by value because the recipe is drawn after this
            // function has returned. The indexed figure recipes copy `i` for the same reason.
            Canvas c = TintedBall();
            TintedEmblem(c, g, size);
            Reglaze(c);
            return c;
        },
        true));
}

}  // namespace

// Colours count from 1. A number outside 1 to 8 gives the cross, the same glyph as colour 1,
// rather than an error.
Glyph FigureGlyph(int ballColor) {
    switch (ballColor) {
        case 1:
            return Glyph::Cross;
        case 2:
            return Glyph::Square;
        case 3:
            return Glyph::Clover;
        case 4:
            return Glyph::Drop;
        case 5:
            return Glyph::Heart;
        case 6:
            return Glyph::Diamond;
        case 7:
            return Glyph::Star;
        case 8:
            return Glyph::Crescent;
        default:
            return Glyph::Cross;
    }
}

// The figure of a colour alone, in white on a clear canvas, at the place and size FigureBall gives
// it.
Canvas FigureMask(int ballColor) {
    Canvas c(kBallSize, kBallSize);
    c.Fill(GlyphShape(FigureGlyph(ballColor), kC, kR * 1.18f), Color{1, 1, 1, 1});
    return c;
}

// Appends one recipe per sprite and paints nothing itself. Recipes that need an argument, such as
// the frozen or distance variants, wrap their painter in a lambda.
void AddBallSprites(std::vector<SpriteRecipe>& out) {
    using namespace sprite;
    out.push_back(BallRecipe(kBall, TintedBall, true));
    // Gloss and rim light as a layer of their own; it is untinted, so the highlights keep their
    // own colour.
    out.push_back(BallRecipe(
        kBallGloss,
        [] {
            Canvas c(kBallSize, kBallSize);
            PaintGloss(c, kC, kR, 1.0f);
            PaintRimLight(c, kC, kR);
            return c;
        },
        false));
    // The order must follow the colour numbers: entry i is drawn as colour i + 1, so entry 3,
    // aqua, gets colour 4 and the drop.
    const std::string_view figures[] = {kBallFigureWhite,  kBallFigureBlack, kBallFigureGreen,
                                        kBallFigureAqua,   kBallFigureRed,   kBallFigureBlue,
                                        kBallFigureYellow, kBallFigureViolet};
    for (int i = 0; i < 8; ++i) {
        out.push_back(BallRecipe(
            figures[i], [i] { return FigureBall(i + 1); }, false));
    }
    out.push_back(BallRecipe(kBallFreeze, FreezeBall, false));
    out.push_back(BallRecipe(kBallFreezeColored, FreezeColoredBall, true));
    out.push_back(BallRecipe(kBallNitrogen, NitrogenBall, false));
    out.push_back(BallRecipe(kBallFixedFreeze, FixedFreezeBall, false));
    out.push_back(BallRecipe(kBallFrozen, FrozenShell, true));
    out.push_back(BallRecipe(kBallIceBlock, IceBlock, false));
    out.push_back(BallRecipe(kBallHammer, HammerBall, false));
    out.push_back(BallRecipe(kBallBomb, BombBall, false));
    out.push_back(BallRecipe(kBallBombColored, BombColoredBall, true));
    out.push_back(BallRecipe(
        kBallBombFrozen, [] { return Frosted(BombBall(), 17); }, false));
    SpriteRecipe spark = BallRecipe(kBombSpark, BombSpark, false);
    // The 96 pixel canvas becomes 0.4 units wide.
    spark.pixelsPerUnit = 240.0f;
    out.push_back(spark);
    out.push_back(BallRecipe(kBallDetonator, DetonatorBall, false));
    out.push_back(BallRecipe(kBallLightning, LightningBall, true));
    out.push_back(BallRecipe(kBallLightningGlow, LightningGlow, true));
    out.push_back(BallRecipe(kBallLightningColored, LightningColoredBall, true));
    AddTintedEmblemBall(out, kBallRocket, Glyph::Rocket, 0.66f);
    out.push_back(BallRecipe(kBallChameleon, ChameleonBall, true));
    out.push_back(BallRecipe(kBallBrush, BrushBall, false));
    out.push_back(BallRecipe(kBallBrushPaint, BrushPaint, true));
    AddTintedEmblemBall(out, kBallBrushColored, Glyph::Brush, 0.62f);
    out.push_back(BallRecipe(
        kBallRust, [] { return RustBall(false); }, false));
    out.push_back(BallRecipe(
        kBallRustFrozen, [] { return RustBall(true); }, false));
    out.push_back(BallRecipe(kBallBubble, BubbleBall, false));
    out.push_back(BallRecipe(kBallCrashed, CrashedBall, true));
    AddTintedEmblemBall(out, kBallAnchored, Glyph::Anchor, 0.6f);
    out.push_back(BallRecipe(
        kBallAnchor, [] { return AnchorBall(false); }, false));
    out.push_back(BallRecipe(
        kBallAnchorFrozen, [] { return AnchorBall(true); }, false));
    // The slider is tinted in both states, so its frost is painted in the tinted manner; the
    // anchor and rust pairs are untinted throughout.
    out.push_back(BallRecipe(
        kBallSlider, [] { return SliderBall(false); }, true));
    out.push_back(BallRecipe(
        kBallSliderFrozen, [] { return SliderBall(true); }, true));
    out.push_back(BallRecipe(kBallUpper, UpperBall, false));
    out.push_back(BallRecipe(
        kBallDistance, [] { return DistanceBall(0); }, false));
    out.push_back(BallRecipe(
        kBallFixedDistance, [] { return DistanceBall(1); }, false));
    out.push_back(BallRecipe(
        kBallSliderDistance, [] { return DistanceBall(2); }, false));
    out.push_back(BallRecipe(kBallChain, ChainBall, false));
    out.push_back(BallRecipe(kBallMagnet, MagnetBall, false));
    out.push_back(BallRecipe(kBallAntimagnet, AntimagnetBall, false));
    out.push_back(BallRecipe(kBallMagnetFlat, MagnetFlat, false));
    out.push_back(BallRecipe(kBallAntimagnetFlat, AntimagnetFlat, false));
    out.push_back(BallRecipe(kPlatformBall, PlatformBall, false));
    SpriteRecipe rocket = BallRecipe(kRocket, RocketSprite, true);
    // At this scale the 128 by 256 canvas is half a unit wide and one unit tall.
    rocket.pixelsPerUnit = 256.0f;
    out.push_back(rocket);
}

}  // namespace art
