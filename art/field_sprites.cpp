// The play field's furniture: backdrop and vignette, walls and wall damage, the rail, the aim
// line, the gun, the antimagnet floor, coins, fragments and portals.
#include "art/glyphs.h"
#include "art/names.h"
#include "art/paint.h"
#include "art/registry.h"
#include "engine/base/random.h"

#include <cmath>

namespace art {

namespace {

constexpr Color kSteel{0.62f, 0.65f, 0.8f, 1};
constexpr Color kSteelDark{0.22f, 0.22f, 0.36f, 1};

// The drawing function is stored here and not called, so filling the list paints nothing yet.
// World size is canvas pixels divided by `ppu`: a 256 px canvas at 128 comes out 2 units wide. Art
// marked `tinted` is painted white or near grey, because the tint multiplies into it and a strong
// colour of its own would skew the result.
SpriteRecipe Recipe(std::string_view name, std::function<Canvas()> draw, float ppu = 100.0f,
                    bool tinted = false) {
    SpriteRecipe s;
    s.name = name;
    s.group = "field";
    s.draw = std::move(draw);
    s.pixelsPerUnit = ppu;
    s.tinted = tinted;
    return s;
}

// The canvas is 256 by 512 px and is registered at 25.6 pixels per unit, so it covers 10 by 20
// units. The layers go on in order: gradient, honeycomb, then bokeh on top.
Canvas Backdrop() {
    // Greys: the level colour multiplies in. Lighter at the top, soft bokeh and a faint
    // honeycomb, kept low in contrast so the balls stay in front.
    const int w = 256, h = 512;
    Canvas c(w, h);
    // A distance of -1 everywhere marks every pixel as inside the shape, so the colour function
    // paints the whole canvas with no soft edge.
    c.Fill([](Vec2) { return -1.0f; },
           [&](Vec2 p, float) {
               // Row 0 is the top, so brightness falls from 1.0 there to 0.7 at the bottom; half
               // way down it is 0.85 before the noise is multiplied in.
               float t = p.y / static_cast<float>(h);
               float k = 1.0f - 0.3f * t;
               float n = Noise(p.x / 90.0f, p.y / 90.0f, 7, 3);
               k *= 0.96f + 0.08f * n;
               return Color{k, k, k, 1};
           });
    // Honeycomb lines: a hexagon every 64 px, tiling horizontally and vertically.
    Canvas hex(w, h);
    const float r = 32.0f;
    // This is the spacing of hexagons that stand on a point: columns are r * sqrt(3), about 55.4
    // px, apart and rows 1.5 * r, which is 48 px. Changing `r` moves both together.
    const float dx = r * std::sqrt(3.0f);
    // Rows run from -1 to 11 and columns from -1 to 5, one step past the canvas on both sides, so
    // cells cut by the border still get their lines.
    for (int row = -1; row <= static_cast<int>(static_cast<float>(h) / (r * 1.5f)) + 1; ++row) {
        for (int col = -1; col <= static_cast<int>(static_cast<float>(w) / dx) + 1; ++col) {
            // Odd rows shift by half a column. Row -1 gives -1 for `row % 2`, which is still
            // nonzero, so it shifts like the other odd rows.
            Vec2 ctr{static_cast<float>(col) * dx + (row % 2 ? dx * 0.5f : 0.0f),
                     static_cast<float>(row) * r * 1.5f};
            hex.Stroke(Polygon(RegularPolygon(ctr, r - 1.0f, 6)), 1.5f, Color{1, 1, 1, 0.07f});
        }
    }
    c.Draw(hex);
    // The fixed seed repeats the same sequence on each call, so the spots stay where they are from
    // one drawing to the next.
    engine::RandomState rng(3);
    for (int i = 0; i < 14; ++i) {
        // Braces make x be drawn before y. In a call's parentheses the order of the two draws
        // would be up to the compiler, and the spots could move.
        Vec2 p{rng.Range(0.0f, static_cast<float>(w)),
               rng.Range(0.0f, static_cast<float>(h) * 0.8f)};
        float rad = rng.Range(8.0f, 34.0f);
        c.Fill(Circle(p, rad), [&](Vec2 q, float) {
            // Alpha is 0.1 in the middle, 0.075 at half the radius and 0 at the rim, so a spot has
            // no visible outline.
            float t = (q - p).Magnitude() / rad;
            return Color{1, 1, 1, 0.1f * (1.0f - t * t)};
        });
    }
    return c;
}

// Darkness depends on the distance from the middle, with x weighted a little less than y. Inside r
// = 0.55 the picture is clear; a corner has r = sqrt(1.9), about 1.38, which is past 1.35 and so
// gets the full 0.6 alpha.
Canvas Vignette() {
    Canvas c(256, 256);
    c.Fill([](Vec2) { return -1.0f; },
           [](Vec2 p, float) {
               Vec2 d{(p.x - 128.0f) / 128.0f, (p.y - 128.0f) / 128.0f};
               float r = std::sqrt(d.x * d.x * 0.9f + d.y * d.y);
               return Color{0.02f, 0.0f, 0.08f, Smoothstep(0.55f, 1.35f, r) * 0.6f};
           });
    return c;
}

// A wall strip across `cross` pixels: dark edges, lit core, a seam every 64 px along it.
Canvas Wall(bool vertical) {
    // The strip is four segments of 64 px long. Its length must stay a multiple of the seam
    // spacing, or the pattern breaks where one strip follows another.
    const int along = 256, across = 64;
    Canvas c(vertical ? across : along, vertical ? along : across);
    c.Fill(
        [](Vec2) { return -1.0f; },
        [&](Vec2 p, float) {
            float u = (vertical ? p.x : p.y) / static_cast<float>(across);  // 0..1 across
            float v = vertical ? p.y : p.x;                                 // along
            // The sine is 0 at both edges and 1 in the middle. The clamp holds `u` in 0..1, since
            // a negative base under the fractional power below would give NaN. At u = 0.25 the
            // sine is 0.707 and the power lifts it to about 0.78, which widens the lit core.
            float profile = std::sin(engine::Clamp01(u) * engine::kPi);
            Color col = Mix(kSteelDark, kSteel, std::pow(profile, 0.7f));
            // The edges of this smoothstep are reversed, so it falls as the distance grows:
            // strongest at u = 0.32, gone 0.25 away from it. That puts the highlight off centre,
            // towards the left or the top.
            col = Mix(col, Color{1, 1, 1, 1}, Smoothstep(0.25f, 0.0f, std::abs(u - 0.32f)) * 0.35f);
            // Two dark pixels followed by two light ones make the seam look like a groove with a
            // lit lip.
            float seam = std::fmod(v, 64.0f);
            if (seam < 2.0f)
                col = Shade(col, 0.6f);
            else if (seam < 4.0f)
                col = Shade(col, 1.2f);
            return col;
        });
    // A rivet in the middle of every segment.
    for (int i = 0; i < 4; ++i) {
        float v = 32.0f + 64.0f * static_cast<float>(i);
        Vec2 p = vertical ? Vec2{32, v} : Vec2{v, 32};
        BallMaterial m = ColoredMaterial({0.8f, 0.82f, 0.95f, 1});
        m.bounce = 0;
        PaintBallBody(c, p, 5.0f, m);
    }
    return c;
}

// Cracks are painted in two passes, nine wandering spokes and then two broken rings. The spokes
// work in radians with their own sine and cosine, while `Arc` takes degrees.
Canvas WallCrack() {
    Canvas c(256, 256);
    const Vec2 m{128, 128};
    engine::RandomState rng(8);
    Canvas lines(256, 256);
    for (int i = 0; i < 9; ++i) {
        float ang = static_cast<float>(i) / 9.0f * 6.283f + rng.Range(-0.25f, 0.25f);
        std::vector<Vec2> pts = {m + Vec2{std::cos(ang), std::sin(ang)} * 18.0f};
        Vec2 p = pts.back();
        for (int k = 0; k < 5; ++k) {
            // The turn is added to the running angle, so a spoke bends on from its last direction
            // instead of jittering around a straight line.
            ang += rng.Range(-0.35f, 0.35f);
            p = p + Vec2{std::cos(ang), std::sin(ang)} * rng.Range(14.0f, 24.0f);
            pts.push_back(p);
        }
        float w = 2.6f;
        // The pale, thinner copy lies 1.2 px right and 1.6 px down and goes on first. The dark
        // line then covers most of it and leaves a thin light edge.
        lines.Fill(Translate(Polyline(pts, w * 0.6f), {1.2f, 1.6f}), Color{1, 1, 1, 0.28f});
        lines.Fill(Polyline(pts, w), Color{0.05f, 0.02f, 0.12f, 0.75f});
    }
    // Rings of cracks between the spokes, like struck glass.
    for (float rr : {40.0f, 70.0f}) {
        for (int i = 0; i < 9; ++i) {
            // Nine slots of 40 degrees fill the circle. A piece starts up to 12 degrees into its
            // slot and is 14 to 30 degrees long, so the rings come out broken.
            float a0 = static_cast<float>(i) * 40.0f + rng.Range(0.0f, 12.0f);
            lines.Fill(Arc(m, rr + rng.Range(-5.0f, 5.0f), 2.6f, a0, a0 + rng.Range(14.0f, 30.0f)),
                       Color{0.05f, 0.02f, 0.12f, 0.55f});
        }
    }
    c.Draw(lines);
    return c;
}

// The corners keep evenly spaced, rising angles and only their radius is random, so the outline
// does not cross itself while `roughness` times the draw stays below 1. With r = 118 and roughness
// 0.22, a draw of 0.5 puts the corner at about 105 px. The seed fixes the shape.
std::vector<Vec2> Jagged(Vec2 m, float r, int n, std::uint32_t seed, float roughness) {
    std::vector<Vec2> pts;
    engine::RandomState rng(seed);
    for (int i = 0; i < n; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(n) * 6.2832f;
        float k = r * (1.0f - roughness * rng.Value());
        pts.push_back({m.x + std::cos(a) * k, m.y + std::sin(a) * k});
    }
    return pts;
}

Canvas WallHole() {
    Canvas c(256, 256);
    const Vec2 m{128, 128};
    // For draws from 0 to 1 the outer corners lie at 118 * 0.78 = 92.04 px or more, just beyond
    // the largest inner radius of 92. Raising the roughness or the inner radius would let the two
    // outlines meet.
    Sdf outer = Polygon(Jagged(m, 118, 22, 21, 0.22f));
    Sdf inner = Polygon(Jagged(m, 92, 18, 22, 0.2f));
    // Broken edge: a lit bevel on the top-left, a dark lip on the bottom-right.
    c.Fill(Subtract(outer, inner), [&](Vec2 p, float) {
        Vec2 d = (p - m).Normalized();
        // (0.6, 0.8) has length 1, so the value runs over exactly 0..1: 1 where the rim faces up
        // and left against that direction, 0 on the opposite side.
        float lit = engine::Clamp01(0.5f - 0.5f * (d.x * 0.6f + d.y * 0.8f));
        return Mix(Color{0.16f, 0.14f, 0.26f, 1}, Color{0.72f, 0.72f, 0.86f, 1}, lit);
    });
    c.Stroke(inner, 3.0f, Color{0.02f, 0.0f, 0.06f, 0.9f});
    c.Stroke(outer, 2.0f, Color{0.02f, 0.0f, 0.06f, 0.5f});
    return c;
}

// Variant 0 is space, 1 is bricks, and any other value gives the pipes. The canvas size and scale
// match `WallHole`, and the 110 px disc is wider than its opening of at most 92 px.
Canvas HoleBack(int variant) {
    Canvas c(256, 256);
    const Vec2 m{128, 128};
    Sdf disc = Circle(m, 110);
    if (variant == 0) {
        // Deep space with stars.
        c.Fill(disc, [&](Vec2 p, float) {
            float t = (p - m).Magnitude() / 110.0f;
            return Mix(Color{0.12f, 0.06f, 0.3f, 1}, Color{0.02f, 0.0f, 0.08f, 1}, t);
        });
        engine::RandomState rng(31);
        for (int i = 0; i < 40; ++i) {
            Vec2 p{rng.Range(20.0f, 236.0f), rng.Range(20.0f, 236.0f)};
            float s = rng.Range(0.8f, 2.4f);
            c.Fill(Circle(p, s), Color{1, 1, 0.9f, rng.Range(0.5f, 1.0f)});
        }
    } else if (variant == 1) {
        // Bricks of the wall behind.
        c.Fill(disc, [&](Vec2 p, float) {
            // Courses are 28 px high and bricks 48 px long; odd courses shift by 24 px, half a
            // brick. At p.y = 30 the row is 1, so x is shifted, and 30 mod 28 = 2 is below 4,
            // which makes it mortar.
            int row = static_cast<int>(p.y / 28.0f);
            float x = p.x + (row % 2 ? 24.0f : 0.0f);
            bool mortar = std::fmod(p.y, 28.0f) < 4.0f || std::fmod(x, 48.0f) < 4.0f;
            float n = Noise(p.x / 12.0f, p.y / 12.0f, 5);
            Color brick{0.42f + 0.1f * n, 0.2f + 0.05f * n, 0.18f, 1};
            float t = (p - m).Magnitude() / 110.0f;
            return Shade(mortar ? Color{0.18f, 0.15f, 0.18f, 1} : brick, 1.0f - 0.6f * t);
        });
    } else {
        // Pipes glowing in the dark.
        c.Fill(disc, Color{0.05f, 0.08f, 0.12f, 1});
        for (int i = 0; i < 3; ++i) {
            float y = 70.0f + 55.0f * static_cast<float>(i);
            c.Fill(RoundBox({128, y}, {130, 12}, 12), [&](Vec2 p, float) {
                float k = 1.0f - std::abs(p.y - y) / 12.0f;
                return Color{0.25f + 0.5f * k, 0.3f + 0.5f * k, 0.35f + 0.45f * k, 1};
            });
        }
        c.Fill(Circle({90, 110}, 10), Color{0.3f, 1.0f, 0.6f, 1});
    }
    // All variants share this last pass. It darkens the disc from 66 px outwards up to 0.7 alpha
    // at the rim, which gives the hole depth, and it has to come last to lie over the details.
    c.Fill(disc, [&](Vec2 p, float) {
        float t = (p - m).Magnitude() / 110.0f;
        return Color{0, 0, 0, Smoothstep(0.6f, 1.0f, t) * 0.7f};
    });
    return c;
}

Canvas Rail() {
    Canvas c(512, 48);
    Sdf bar = RoundBox({256, 24}, {250, 10}, 10);
    c.Fill(Offset(bar, 2.0f), kSteelDark);
    c.Fill(bar, [](Vec2 p, float) {
        float t = (p.y - 14.0f) / 20.0f;
        return Mix(Color{0.9f, 0.92f, 1.0f, 1}, Color{0.4f, 0.42f, 0.58f, 1}, engine::Clamp01(t));
    });
    for (float x : {24.0f, 488.0f}) {
        c.Fill(Circle({x, 24}, 16), kSteelDark);
        BallMaterial m = ColoredMaterial({0.75f, 0.78f, 0.95f, 1});
        m.bounce = 0;
        PaintBallBody(c, {x, 24}, 13.0f, m);
    }
    return c;
}

// Both forms are white with their shape in the alpha, ready for a tint. The dot is 30 px wide on a
// 64 px canvas, so repeating the sprite leaves 34 px between dots.
Canvas LaserLine(bool dots) {
    Canvas c(64, 32);
    if (!dots) {
        // A solid strip across its whole width with soft sides, so that strips of several
        // widths laid on one path show as rings around each other.
        c.Fill([](Vec2) { return -1.0f; },
               [](Vec2 p, float) {
                   // The strip is the same at every x, so it can be stretched or repeated along
                   // the line without a seam. It is solid out to 0.7 of the half width, about 11
                   // px, and fades to nothing at the top and bottom.
                   float v = std::abs(p.y - 16.0f) / 16.0f;
                   return Color{1, 1, 1, Smoothstep(1.0f, 0.7f, v)};
               });
        return c;
    }
    c.Fill(Circle({32, 16}, 15), [](Vec2 p, float) {
        // The inner half is solid. Outside it the alpha starts at 0.8 and falls on a curve: at t =
        // 0.75 it is 0.5^1.5 * 0.8, about 0.28.
        float t = (p - Vec2{32, 16}).Magnitude() / 15.0f;
        return Color{1, 1, 1, t < 0.5f ? 1.0f : std::pow((1.0f - t) / 0.5f, 1.5f) * 0.8f};
    });
    return c;
}

Canvas LaserEnd() {
    Canvas c(128, 128);
    const Vec2 m{64, 64};
    c.Fill(Circle(m, 62), [&](Vec2 p, float) {
        float t = (p - m).Magnitude() / 62.0f;
        return Color{1, 1, 1, 0.35f * (1.0f - t) * (1.0f - t)};
    });
    c.Stroke(Circle(m, 40), 7.0f, Color{1, 1, 1, 1});
    for (int i = 0; i < 4; ++i) {
        // One tick is drawn above the middle and turned to 45, 135, 225 and 315 degrees. With its
        // round ends it reaches from 40.5 to 59.5 px from the centre, so it joins the ring and
        // stays on the canvas.
        c.Fill(Rotate(Capsule({64, 8}, {64, 20}, 3.5f), m, 45.0f + 90.0f * static_cast<float>(i)),
               Color{1, 1, 1, 1});
    }
    c.Fill(Circle(m, 9), Color{1, 1, 1, 1});
    return c;
}

// The parts go from back to front: mount, foot, ring, studs. The ring must follow the mount to
// overlap its top.
Canvas Gun() {
    // A cradle ring around the loaded ball on a sturdy mount, in the interface's violet and gold.
    Canvas c(256, 256);
    const Vec2 m{128, 128};
    Sdf mount = Polygon({{60, 250}, {196, 250}, {170, 170}, {86, 170}});
    c.Fill(Offset(mount, 3), kSteelDark);
    c.Fill(mount, [](Vec2 p, float) {
        float t = (p.x - 60.0f) / 136.0f;
        return Mix(Color{0.55f, 0.45f, 0.85f, 1}, Color{0.3f, 0.22f, 0.55f, 1}, t);
    });
    c.Fill(RoundBox({128, 245}, {78, 8}, 6), Color{0.2f, 0.14f, 0.38f, 1});
    Sdf ring = Ring(m, 104, 20);
    c.Fill(Offset(ring, 3), kSteelDark);
    c.Fill(ring, [&](Vec2 p, float) {
        Vec2 d = (p - m).Normalized();
        float lit = engine::Clamp01(0.55f - 0.5f * (d.x * 0.5f + d.y * 0.85f));
        return Mix(Color{0.75f, 0.52f, 0.12f, 1}, Color{1.0f, 0.9f, 0.45f, 1}, lit);
    });
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * 45.0f + 22.5f;
        // Angle 0 points up and grows clockwise, hence sine for x and minus cosine for y. The 104
        // px radius is the middle line of the ring, and the 22.5 degree start keeps the studs off
        // the exact top and sides.
        Vec2 p = m + Vec2{std::sin(a * engine::kDeg2Rad), -std::cos(a * engine::kDeg2Rad)} * 104.0f;
        c.Fill(Circle(p, 4.5f), Color{0.45f, 0.28f, 0.05f, 1});
    }
    // A soft glow inside the ring, behind where the ball sits.
    c.Fill(Circle(m, 92), [&](Vec2 p, float) {
        float t = (p - m).Magnitude() / 92.0f;
        // Alpha grows with the square of the distance, so the glow is absent in the middle and
        // strongest next to the ring.
        return Color{1.0f, 0.95f, 0.8f, 0.25f * t * t};
    });
    return c;
}

Canvas GunHolder() {
    Canvas c(512, 96);
    Sdf tray = RoundBox({256, 52}, {250, 36}, 36);
    // The shadow gets its own canvas so that the blur touches nothing else. It is then laid 5 px
    // lower and covered by the tray.
    Canvas shadow(512, 96);
    shadow.Fill(tray, Color{0, 0, 0.1f, 0.45f});
    c.Draw(shadow.Blurred(4), 0, 5);
    c.Fill(Offset(tray, 3), kSteelDark);
    c.Fill(tray, [](Vec2 p, float) {
        float t = (p.y - 16.0f) / 72.0f;
        return Mix(Color{0.5f, 0.4f, 0.82f, 1}, Color{0.26f, 0.18f, 0.5f, 1}, engine::Clamp01(t));
    });
    c.Fill(RoundBox({256, 58}, {232, 22}, 22), Color{0.12f, 0.08f, 0.26f, 0.65f});
    c.Stroke(RoundBox({256, 47}, {246, 31}, 31), 2.0f, Color{1, 1, 1, 0.25f});
    return c;
}

Canvas AntimagnetFloor() {
    Canvas c(512, 64);
    c.Fill(RoundBox({256, 40}, {256, 20}, 6), [](Vec2 p, float) {
        float t = (p.y - 20.0f) / 40.0f;
        return Mix(Color{0.72f, 0.45f, 1.0f, 1}, Color{0.25f, 0.1f, 0.45f, 1}, engine::Clamp01(t));
    });
    // Chevrons pointing up: the floor pushes balls away.
    for (int i = 0; i < 16; ++i) {
        // Sixteen chevrons 32 px apart fill 512 px exactly, with half a step at both ends, so
        // floors placed side by side keep the rhythm.
        float x = 16.0f + 32.0f * static_cast<float>(i);
        c.Fill(Polyline({{x - 10, 50}, {x, 36}, {x + 10, 50}}, 3.0f), Color{1, 1, 1, 0.55f});
    }
    c.Fill(RoundBox({256, 8}, {256, 8}, 0), [](Vec2 p, float) {
        return Color{0.85f, 0.65f, 1.0f, 0.5f * engine::Clamp01(p.y / 16.0f)};
    });
    return c;
}

Canvas Coin() {
    Canvas c(128, 128);
    const Vec2 m{64, 64};
    c.Fill(Circle(m, 60), Color{0.55f, 0.32f, 0.02f, 1});
    c.Fill(Circle(m, 57), [&](Vec2 p, float) {
        Vec2 d = (p - m) / 57.0f;
        float lit = engine::Clamp01(0.6f - 0.5f * (d.x + d.y));
        return Mix(Color{0.85f, 0.55f, 0.05f, 1}, Color{1.0f, 0.92f, 0.45f, 1}, lit);
    });
    c.Fill(Circle(m, 44), [&](Vec2 p, float) {
        Vec2 d = (p - m) / 44.0f;
        // The sign is the reverse of the rim's: the rim is bright at the top left, the face at the
        // bottom right. That makes the face look pressed in.
        float lit = engine::Clamp01(0.5f + 0.5f * (d.x + d.y));
        return Mix(Color{0.92f, 0.68f, 0.1f, 1}, Color{1.0f, 0.86f, 0.3f, 1}, lit);
    });
    PaintEmblem(c, Polygon(StarPoints({64, 66}, 30, 13, 5)), {1.0f, 0.95f, 0.6f, 1},
                {0.7f, 0.42f, 0.02f, 1}, 2.5f, 0.25f);
    PaintGloss(c, m, 57, 0.8f);
    return c;
}

Canvas Shard(int variant, int kind) {
    Canvas c(96, 96);
    // The seed mixes variant and kind, and the nine pairs registered below all get different
    // values, such as 100 for (0, 0) and 131 for (0, 1). Variants 0 and 3 both have four corners,
    // and the seed is what tells them apart.
    engine::RandomState rng(static_cast<std::uint64_t>(100 + variant * 7 + kind * 31));
    std::vector<Vec2> pts;
    int n = 4 + variant % 3;
    for (int i = 0; i < n; ++i) {
        // The jitter of 0.3 either way is less than half the smallest step, 6.283 / 6 = 1.05, so
        // neighbouring corners keep their order. The largest radius of 44 plus the 2 px edge still
        // fits the 48 px half canvas.
        float a = static_cast<float>(i) / static_cast<float>(n) * 6.283f + rng.Range(-0.3f, 0.3f);
        float r = rng.Range(24.0f, 44.0f);
        pts.push_back({48 + std::cos(a) * r, 48 + std::sin(a) * r});
    }
    Sdf s = Polygon(pts);
    Color lit, dark, edge;
    float alpha = 1.0f;
    if (kind == 0) {  // a piece of ball shell, in greys for the tint
        lit = {0.98f, 0.98f, 0.98f, 1};
        dark = {0.5f, 0.5f, 0.55f, 1};
        edge = {0.2f, 0.2f, 0.22f, 1};
    } else if (kind == 1) {  // ice
        lit = {0.92f, 0.98f, 1.0f, 1};
        dark = {0.45f, 0.72f, 0.95f, 1};
        edge = {1, 1, 1, 1};
        alpha = 0.85f;
    } else {  // rust
        lit = {0.85f, 0.5f, 0.25f, 1};
        dark = {0.4f, 0.18f, 0.08f, 1};
        edge = {0.25f, 0.1f, 0.04f, 1};
    }
    c.Fill(Offset(s, 2.0f), WithAlpha(edge, alpha));
    c.Fill(s, [&](Vec2 p, float d) {
        float t = engine::Clamp01((p.x + p.y - 40.0f) / 110.0f);
        Color col = Mix(lit, dark, t);
        if (kind == 2) col = Shade(col, 0.8f + 0.4f * Noise(p.x / 8.0f, p.y / 8.0f, 4));
        // `d` is negative inside the shape, so this lightens the last 4 px before the outline,
        // like a chipped edge.
        col = Mix(col, Color{1, 1, 1, 1}, Smoothstep(-4.0f, 0.0f, d) * 0.25f);
        return WithAlpha(col, alpha);
    });
    return c;
}

Canvas Portal(bool out) {
    Canvas c(256, 256);
    const Vec2 m{128, 128};
    Color a = out ? Color{1.0f, 0.62f, 0.15f, 1} : Color{0.2f, 0.75f, 1.0f, 1};
    Color b = out ? Color{0.75f, 0.18f, 0.05f, 1} : Color{0.2f, 0.15f, 0.7f, 1};
    c.Fill(Circle(m, 124), [&](Vec2 p, float) {
        Vec2 d = p - m;
        float r = d.Magnitude() / 124.0f;
        float ang = std::atan2(d.y, d.x);
        // The factor on the angle must be a whole number: `atan2` jumps from pi to -pi on the left
        // side, and three full waves hide that jump. The sign of the radius term makes the two
        // portals wind opposite ways.
        float swirl = 0.5f + 0.5f * std::sin(ang * 3.0f + r * 10.0f * (out ? -1.0f : 1.0f));
        Color col = Mix(b, a, swirl * (1.0f - r * 0.5f));
        col = Mix(col, Color{1, 1, 1, 1}, Smoothstep(0.35f, 0.0f, r));
        return WithAlpha(col, Smoothstep(1.0f, 0.85f, r));
    });
    c.Stroke(Circle(m, 118), 6.0f, Mix(a, Color{1, 1, 1, 1}, 0.5f));
    return c;
}

}  // namespace

// Appends to `out` and keeps what is already there. Functions that take a parameter are wrapped in
// lambdas, because a recipe's drawing function takes no arguments.
void AddFieldSprites(std::vector<SpriteRecipe>& out) {
    using namespace sprite;
    out.push_back(Recipe(kBackdrop, Backdrop, 25.6f, true));
    out.push_back(Recipe(kVignette, Vignette, 25.6f));
    out.push_back(Recipe(
        kScreenShade,
        [] {
            Canvas c(8, 8);
            c.Fill([](Vec2) { return -1.0f; }, Color{1, 1, 1, 1});
            return c;
        },
        8.0f));
    out.push_back(Recipe(
        kWallSide, [] { return Wall(true); }, 128.0f));
    out.push_back(Recipe(
        kWallTop, [] { return Wall(false); }, 128.0f));
    out.push_back(Recipe(kWallCrack, WallCrack, 128.0f));
    out.push_back(Recipe(kWallHole, WallHole, 128.0f));
    out.push_back(Recipe(
        kWallHoleBack1, [] { return HoleBack(0); }, 128.0f));
    out.push_back(Recipe(
        kWallHoleBack2, [] { return HoleBack(1); }, 128.0f));
    out.push_back(Recipe(
        kWallHoleBack3, [] { return HoleBack(2); }, 128.0f));
    SpriteRecipe rail = Recipe(kSliderRail, Rail, 128.0f);
    // The end discs span x 8 to 40 and 472 to 504, so 40 px borders hold them whole and keep them
    // round when the middle is stretched. Moving a disc in `Rail` means changing this too.
    rail.border = {40, 0, 40, 0};
    out.push_back(rail);
    out.push_back(Recipe(
        kLaserLine, [] { return LaserLine(false); }, 128.0f, true));
    out.push_back(Recipe(
        kLaserDots, [] { return LaserLine(true); }, 128.0f, true));
    out.push_back(Recipe(kLaserEnd, LaserEnd, 256.0f, true));
    out.push_back(Recipe(kGun, Gun, 128.0f));
    SpriteRecipe holder = Recipe(kGunHolder, GunHolder, 64.0f);
    // The rounded ends of the tray, its groove and its highlight all finish within 46 px of the
    // side, inside the 48 px border.
    holder.border = {48, 0, 48, 0};
    out.push_back(holder);
    out.push_back(Recipe(kAntimagnetFloor, AntimagnetFloor, 64.0f));
    out.push_back(Recipe(kCoin, Coin, 256.0f));
    const std::string_view shards[] = {kShard1, kShard2, kShard3, kShard4};
    // `i` is captured by value because the drawing runs after the loop has ended; a reference
    // would dangle. These shards are tinted, while the ice and rust ones below bring their own
    // colours.
    for (int i = 0; i < 4; ++i)
        out.push_back(Recipe(
            shards[i], [i] { return Shard(i, 0); }, 256.0f, true));
    const std::string_view ice[] = {kIceShard1, kIceShard2, kIceShard3};
    for (int i = 0; i < 3; ++i)
        out.push_back(Recipe(
            ice[i], [i] { return Shard(i, 1); }, 256.0f));
    out.push_back(Recipe(
        kRustShard1, [] { return Shard(0, 2); }, 256.0f));
    out.push_back(Recipe(
        kRustShard2, [] { return Shard(1, 2); }, 256.0f));
    out.push_back(Recipe(
        kPortalIn, [] { return Portal(false); }, 256.0f));
    out.push_back(Recipe(
        kPortalOut, [] { return Portal(true); }, 256.0f));
}

}  // namespace art
