// The interface skin: panels, buttons, bars, stars, level buttons, timer, daily calendar,
// flags and the touch finger. One light source (upper left), one outline colour, one set of
// button colours, so every screen looks of a piece.
#include "art/glyphs.h"
#include "art/names.h"
#include "art/paint.h"
#include "art/palette.h"
#include "art/registry.h"

#include <cmath>

namespace art {

namespace {

// Paints the interface pictures on small canvases and registers them as recipes.
// AddInterfaceSprites lists the sprites, Recipe wraps a painter in a SpriteRecipe, and the painter
// runs only when that recipe's draw is called. Painters share no changing state: they build
// distance shapes, negative inside, and fill them from back to front, so the order of the fills
// decides what stays visible. SoftShadow and Chunky hold the look that buttons, header and level
// tiles have in common. Sizes are canvas pixels with y down, and many gradient limits and
// nine-slice borders repeat numbers from the shapes, so they must change together.
constexpr Color kOutline{0.16f, 0.1f, 0.3f, 1};

// Takes the painter by value so that it can be moved into the recipe. At the default 100 pixels
// per unit a 128 pixel canvas is 1.28 units wide; the finger frames pass 192 to be one unit wide.
SpriteRecipe Recipe(std::string_view name, std::function<Canvas()> draw, NineSlice border = {},
                    float ppu = 100.0f) {
    SpriteRecipe s;
    s.name = name;
    s.group = "interface";
    s.draw = std::move(draw);
    s.pixelsPerUnit = ppu;
    s.border = border;
    return s;
}

// Paints the shape on a canvas of its own, blurs that copy and lays it on the target dy pixels
// lower, so the blur doesn't touch what is already painted. Call it before filling the shape, or
// the shadow darkens the face. The shape needs free room around it, above all below, for the blur
// and the shift.
void SoftShadow(Canvas& c, const Sdf& shape, float blur, int dy, float opacity) {
    Canvas s(c.Width(), c.Height());
    s.Fill(shape, Color{0.05f, 0.0f, 0.15f, opacity});
    c.Draw(s.Blurred(blur), 0, dy);
}

// A chunky 3D face: outline, a darker lip below, the face with a vertical gradient and a
// gloss band over its upper half.
void Chunky(Canvas& c, const Sdf& face, Color color, float lip, float top, float bottom) {
    SoftShadow(c, Translate(face, {0, lip}), 3.0f, 3, 0.45f);
    // The lip is the same face moved down, so it must be filled before the face covers its upper
    // part. For Button the face spans y 8 to 84, the lip reaches 92 and its outline 95, inside the
    // 104 pixel canvas.
    c.Fill(Offset(Translate(face, {0, lip}), 3.0f), kOutline);
    c.Fill(Translate(face, {0, lip}), Shade(color, 0.62f));
    c.Fill(Offset(face, 3.0f), kOutline);
    c.Fill(face, [&](Vec2 p, float d) {
        // top and bottom should be the face's own y limits, and they must differ, as t divides by
        // their distance.
        float t = engine::Clamp01((p.y - top) / (bottom - top));
        Color col = Mix(Mix(color, Color{1, 1, 1, 1}, 0.25f), Shade(color, 0.88f), t);
        // Lightens only the outermost 3 pixels, by up to 25% at the edge, where d reaches 0.
        return Mix(col, Color{1, 1, 1, 1}, Smoothstep(-3.0f, 0.0f, d) * 0.25f);
    });
    Canvas gloss(c.Width(), c.Height());
    gloss.Fill(face, [&](Vec2 p, float) {
        float t = (p.y - top) / (bottom - top);
        // The gloss fades from 0.28 at the top to 0.14 just above t = 0.48, then stops dead. On a
        // Button that edge lies at y = 8 + 0.48 * 76, about 44.
        return Color{1, 1, 1, t < 0.48f ? 0.28f * (1.0f - t / 0.48f * 0.5f) : 0.0f};
    });
    // Shrinking the clip by 4 pixels keeps the gloss off the light rim and the outline.
    gloss.ClipTo(Offset(face, -4.0f));
    c.Draw(gloss);
}

Canvas Button(Color color) {
    Canvas c(192, 104);
    // The corner radius equals the half height, which makes the ends half circles. The gradient
    // limits are 46 - 38 = 8 and 46 + 38 = 84.
    Chunky(c, RoundBox({96, 46}, {88, 38}, 38), color, 8.0f, 8.0f, 84.0f);
    return c;
}

Canvas RoundButton(Color color) {
    Canvas c(136, 136);
    Chunky(c, Circle({68, 62}, 56), color, 8.0f, 6.0f, 118.0f);
    return c;
}

Canvas Panel() {
    Canvas c(128, 128);
    Sdf face = RoundBox({64, 60}, {56, 52}, 34);
    SoftShadow(c, face, 5.0f, 6, 0.5f);
    c.Fill(Offset(face, 4.0f), ui::kPanelEdge);
    c.Fill(face, [](Vec2 p, float d) {
        // The face starts at 60 - 52 = 8 and is 2 * 52 = 104 high, so the gradient covers it
        // exactly.
        float t = engine::Clamp01((p.y - 8.0f) / 104.0f);
        Color col = Mix(Color{1, 1, 1, 1}, Color{0.9f, 0.87f, 0.98f, 1}, t);
        return Mix(col, Color{0.8f, 0.75f, 0.95f, 1}, Smoothstep(-6.0f, 0.0f, d) * 0.6f);
    });
    return c;
}

Canvas PanelDark() {
    Canvas c(96, 96);
    Sdf face = RoundBox({48, 48}, {44, 44}, 26);
    c.Fill(face, Color{0.1f, 0.06f, 0.22f, 0.72f});
    c.Stroke(Offset(face, -1.5f), 2.0f, Color{1, 1, 1, 0.22f});
    return c;
}

Canvas Header() {
    Canvas c(512, 136);
    Color main{0.85f, 0.25f, 0.55f, 1};
    // Folded tails behind the band.
    for (int side = -1; side <= 1; side += 2) {
        float s = static_cast<float>(side);
        // s mirrors the tail: side -1 spans x 6 to 60, side 1 spans 452 to 506. The band spans 44
        // to 468, so 16 pixels of each tail lie behind it and the joint is hidden when Chunky
        // paints over them.
        float x0 = 256 + s * 196, x1 = 256 + s * 250;
        std::vector<Vec2> tail = {{x0, 44}, {x1, 44}, {x1 - s * 22, 76}, {x1, 108}, {x0, 108}};
        c.Fill(Offset(Polygon(tail), 3.0f), kOutline);
        c.Fill(Polygon(tail), Shade(main, 0.7f));
        // The darkest triangle reads as the fold. Its tip at y 118 shows below the band, whose lip
        // and outline end at 104 + 6 + 3 = 113.
        c.Fill(Polygon({{x0, 96}, {256 + s * 210, 96}, {256 + s * 210, 118}}), Shade(main, 0.45f));
    }
    Sdf band = RoundBox({256, 60}, {212, 44}, 14);
    Chunky(c, band, main, 6.0f, 16.0f, 104.0f);
    return c;
}

Canvas SwitchLock() {
    Canvas c(128, 128);
    Sdf slash = Capsule({24, 104}, {104, 24}, 10);
    c.Fill(Offset(slash, 4.0f), Color{1, 1, 1, 1});
    // A plain strike-through: "off". A padlock here read as "locked".
    c.Fill(slash, Color{0.9f, 0.16f, 0.2f, 1});
    return c;
}

Canvas BadgeNewBest() {
    Canvas c(192, 192);
    const Vec2 m{96, 92};
    // Ribbon tails, then a gold rosette.
    for (int side = -1; side <= 1; side += 2) {
        float s = static_cast<float>(side);
        // The point at m.y + 80 is the notch between the two ends. The longer end reaches y 188,
        // or 191 with its outline, on a 192 pixel canvas, so the ribbon can't grow downwards
        // without being cut.
        std::vector<Vec2> tail = {{m.x + s * 10, m.y + 30},
                                  {m.x + s * 52, m.y + 30},
                                  {m.x + s * 62, m.y + 92},
                                  {m.x + s * 40, m.y + 80},
                                  {m.x + s * 24, m.y + 96}};
        c.Fill(Offset(Polygon(tail), 3), kOutline);
        c.Fill(Polygon(tail), Color{0.85f, 0.2f, 0.3f, 1});
    }
    Sdf burst = Polygon(StarPoints(m, 80, 66, 16));
    c.Fill(Offset(burst, 3), kOutline);
    c.Fill(burst, Color{0.95f, 0.62f, 0.1f, 1});
    c.Fill(Circle(m, 58), [&](Vec2 p, float) {
        float t = engine::Clamp01((p.y - m.y + 58) / 116.0f);
        return Mix(Color{1.0f, 0.93f, 0.45f, 1}, Color{1.0f, 0.7f, 0.15f, 1}, t);
    });
    PaintEmblem(c, Polygon(StarPoints({m.x, m.y + 2}, 34, 15, 5)), Color{1, 1, 1, 1},
                Color{0.8f, 0.45f, 0.05f, 1}, 3.0f);
    return c;
}

// Without fill this paints the empty groove, inset 4 pixels; with fill it paints only the gold
// bar, inset 8, so the bar laid over the groove leaves a 4 pixel margin. The rounded ends finish
// 24 pixels in (4 + 20 and 8 + 16), which is the nine-slice border AddInterfaceSprites gives these
// sprites.
Canvas Bar(bool horizontal, bool fill) {
    const int w = horizontal ? 256 : 48, h = horizontal ? 48 : 256;
    Canvas c(w, h);
    Vec2 m{static_cast<float>(w) / 2, static_cast<float>(h) / 2};
    Sdf shape = RoundBox(m, {m.x - 4, m.y - 4}, 20);
    if (!fill) {
        c.Fill(Offset(shape, 2.0f), Color{1, 1, 1, 0.35f});
        c.Fill(shape, Color{0.1f, 0.05f, 0.22f, 0.75f});
        // A smaller dark shape, shifted 3 pixels down or to the right, leaves a lighter edge on
        // the other side and makes the groove look sunken.
        c.Fill(Translate(RoundBox(m, {m.x - 8, m.y - 8}, 16), horizontal ? Vec2{0, 3} : Vec2{3, 0}),
               Color{0, 0, 0, 0.25f});
        return c;
    }
    Sdf inner = RoundBox(m, {m.x - 8, m.y - 8}, 16);
    c.Fill(inner, [&](Vec2 p, float) {
        // The gradient runs across the thin side, from 8 to 40, and not along the length, so
        // stretching the bar lengthwise doesn't distort it.
        float t = horizontal ? (p.y - 8.0f) / (static_cast<float>(h) - 16.0f)
                             : (p.x - 8.0f) / (static_cast<float>(w) - 16.0f);
        return Mix(Color{1.0f, 0.92f, 0.4f, 1}, Color{1.0f, 0.58f, 0.1f, 1}, engine::Clamp01(t));
    });
    Canvas gloss(w, h);
    gloss.Fill(
        horizontal ? RoundBox({m.x, 14}, {m.x - 14, 5}, 5) : RoundBox({14, m.y}, {5, m.y - 14}, 5),
        Color{1, 1, 1, 0.55f});
    c.Draw(gloss);
    return c;
}

// state 1 paints the gold star, 0 the empty slot and any other value the near-white one. The
// decorations scale with r, so the single star and the smaller ones in StarRow match.
void PaintStar(Canvas& c, Vec2 m, float r, int state) {
    // The polygon's points stop at 0.92 r and the offset adds the last 0.08 r; growing a distance
    // shape this way rounds its sharp tips.
    Sdf star = Offset(Polygon(StarPoints(m, r * 0.92f, r * 0.42f, 5)), r * 0.08f);
    if (state == 1) {  // lit gold
        // The cast drops the fraction: r = 58 gives 3.48, so a shift of 3 pixels, and r = 38 gives
        // 2.
        SoftShadow(c, star, r * 0.05f, static_cast<int>(r * 0.06f), 0.5f);
        c.Fill(Offset(star, r * 0.06f), Color{0.55f, 0.25f, 0.02f, 1});
        c.Fill(star, [&](Vec2 p, float d) {
            float t = engine::Clamp01((p.y - (m.y - r)) / (2 * r));
            Color col = Mix(Color{1.0f, 0.95f, 0.4f, 1}, Color{1.0f, 0.62f, 0.05f, 1}, t);
            return Mix(col, Color{1.0f, 0.85f, 0.3f, 1}, Smoothstep(-r * 0.1f, 0.0f, d) * 0.6f);
        });
        // The highlight is a triangle over the upper left corner, cut to the star so that it can't
        // spill onto the background.
        c.Fill(Intersect(star, Polygon({{m.x - r, m.y - r},
                                        {m.x + r * 0.1f, m.y - r},
                                        {m.x - r, m.y + r * 0.1f}})),
               Color{1, 1, 1, 0.35f});
    } else if (state == 0) {  // empty slot
        c.Fill(Offset(star, r * 0.06f), Color{1, 1, 1, 0.35f});
        c.Fill(star, Color{0.12f, 0.07f, 0.26f, 0.7f});
        c.Fill(Translate(Offset(star, -r * 0.08f), {0, r * 0.05f}), Color{0, 0, 0, 0.25f});
    } else {  // white, for tinting
        c.Fill(Offset(star, r * 0.06f), Color{0.7f, 0.7f, 0.72f, 1});
        c.Fill(star, [&](Vec2 p, float) {
            float t = engine::Clamp01((p.y - (m.y - r)) / (2 * r));
            // A neutral grey, from 1 down to 0.88, adds shading without shifting the hue of a
            // tint.
            float k = 1.0f - 0.12f * t;
            return Color{k, k, k, 1};
        });
    }
}

Canvas StarSprite(int state) {
    Canvas c(128, 128);
    PaintStar(c, {64, 66}, 58, state);
    return c;
}

Canvas StarRow(int lit) {
    Canvas c(256, 104);
    const Vec2 pos[3] = {{48, 60}, {128, 48}, {208, 60}};
    const float size[3] = {38, 46, 38};
    // Stars light up from the left: lit = 2 gives gold, gold, empty.
    for (int i = 0; i < 3; ++i) PaintStar(c, pos[i], size[i], i < lit ? 1 : 0);
    return c;
}

Canvas LevelButton(bool locked) {
    Canvas c(136, 136);
    Color color = locked ? Color{0.56f, 0.55f, 0.66f, 1} : Color{0.36f, 0.62f, 1.0f, 1};
    Chunky(c, RoundBox({68, 62}, {58, 54}, 26), color, 8.0f, 8.0f, 116.0f);
    return c;
}

Canvas LevelLock() {
    Canvas c(96, 96);
    Sdf lock = GlyphShape(Glyph::Lock, {48, 48}, 84);
    SoftShadow(c, lock, 2.0f, 3, 0.5f);
    c.Fill(Offset(lock, 3.0f), kOutline);
    c.Fill(lock, [](Vec2 p, float) {
        float t = engine::Clamp01(p.y / 96.0f);
        return Mix(Color{1.0f, 0.9f, 0.45f, 1}, Color{0.95f, 0.6f, 0.1f, 1}, t);
    });
    return c;
}

Canvas TimerRing() {
    Canvas c(128, 128);
    const Vec2 m{64, 64};
    c.Fill(Ring(m, 52, 16), [&](Vec2 p, float) {
        Vec2 d = (p - m).Normalized();
        // The light depends on direction alone, not on the distance from the centre. At the upper
        // left, d is about (-0.71, -0.71) and lit about 0.98; at the lower right it is about 0.02.
        float lit = engine::Clamp01(0.5f - 0.5f * (d.x * 0.5f + d.y * 0.85f));
        return Mix(Color{0.98f, 0.62f, 0.1f, 1}, Color{1.0f, 0.95f, 0.5f, 1}, lit);
    });
    return c;
}

Canvas TimerBack() {
    Canvas c(128, 128);
    const Vec2 m{64, 64};
    c.Fill(Circle(m, 62), kOutline);
    c.Fill(Circle(m, 59), Color{0.22f, 0.15f, 0.42f, 1});
    // Same centre, radius and width as in TimerRing, so that ring covers this groove exactly.
    // Change both together.
    c.Fill(Ring(m, 52, 16), Color{0.1f, 0.06f, 0.22f, 1});
    return c;
}

Canvas DailyDay(bool today) {
    Canvas c(168, 200);
    Sdf card = RoundBox({84, 96}, {74, 86}, 22);
    if (today) {
        Canvas glow(168, 200);
        // Painted before the card, so the glow shows only as a halo around it.
        glow.Fill(Offset(card, 6.0f), Color{1.0f, 0.85f, 0.3f, 0.9f});
        c.Draw(glow.Blurred(4.0f));
    }
    SoftShadow(c, card, 3.0f, 4, 0.45f);
    c.Fill(Offset(card, today ? 5.0f : 3.0f), today ? Color{1.0f, 0.7f, 0.1f, 1} : ui::kPanelEdge);
    c.Fill(card, [](Vec2 p, float) {
        float t = engine::Clamp01((p.y - 10.0f) / 172.0f);
        return Mix(Color{1, 1, 1, 1}, Color{0.9f, 0.87f, 0.98f, 1}, t);
    });
    // The day's title band.
    Sdf band = Intersect(card, RoundBox({84, 26}, {80, 18}, 0));
    // The box spans y 8 to 44 while the card starts at 10. The intersection gives the band the
    // card's rounded top corners and a straight lower edge.
    c.Fill(band, today ? Color{1.0f, 0.62f, 0.1f, 1} : Color{0.55f, 0.42f, 0.82f, 1});
    return c;
}

Canvas DailyCollected() {
    Canvas c(128, 128);
    const Vec2 m{64, 64};
    SoftShadow(c, Circle(m, 50), 3.0f, 4, 0.4f);
    c.Fill(Circle(m, 54), Color{1, 1, 1, 1});
    c.Fill(Circle(m, 48), Color{0.25f, 0.75f, 0.3f, 1});
    c.Fill(GlyphShape(Glyph::Check, {64, 66}, 70), Color{1, 1, 1, 1});
    return c;
}

Canvas DailyGift() {
    Canvas c(128, 128);
    Sdf box = GlyphShape(Glyph::Gift, {64, 66}, 108);
    SoftShadow(c, box, 2.5f, 4, 0.45f);
    c.Fill(Offset(box, 3.0f), kOutline);
    c.Fill(box, [](Vec2 p, float) {
        float t = engine::Clamp01(p.y / 128.0f);
        return Mix(Color{1.0f, 0.38f, 0.45f, 1}, Color{0.8f, 0.15f, 0.3f, 1}, t);
    });
    // The ribbon down the middle and across the lid, in gold.
    c.Fill(Intersect(box, RoundBox({64, 72}, {9, 60}, 2)), Color{1.0f, 0.82f, 0.25f, 1});
    // The strips are longer than the gift needs and are cut to its shape, so their ends follow its
    // outline.
    c.Fill(Intersect(box, RoundBox({64, 46}, {60, 7}, 2)), Color{1.0f, 0.82f, 0.25f, 1});
    return c;
}

// --- Flags: 3:2, rounded corners, a soft sheen. ---

using FlagPaint = Color (*)(float u, float v);

// paint is a plain function pointer, so only lambdas without captures fit. It gets u from the left
// and v from the top, both 0 to 1 over the flag's body: x = 96 gives u = (96 - 6) / 180 = 0.5.
Canvas Flag(FlagPaint paint, bool unionFlag = false) {
    const int w = 192, h = 128;
    Canvas c(w, h);
    Sdf shape = RoundBox({96, 62}, {90, 58}, 10);
    SoftShadow(c, shape, 3.0f, 4, 0.45f);
    c.Fill(Offset(shape, 2.5f), Color{0.1f, 0.08f, 0.2f, 0.6f});
    c.Fill(shape, [paint](Vec2 p, float) {
        float u = (p.x - 6.0f) / 180.0f, v = (p.y - 4.0f) / 116.0f;
        // Clamping keeps samples at the antialiased edge within the range the stripe functions
        // expect.
        return paint(engine::Clamp01(u), engine::Clamp01(v));
    });
    if (unionFlag) {
        // Diagonals, then the broad crosses, drawn as shapes for clean edges.
        Vec2 a{6, 4}, b{186, 120}, d{6, 120}, e{186, 4};
        Sdf diag = Union(Capsule(a, b, 11), Capsule(d, e, 11));
        Sdf diagRed = Union(Capsule(a, b, 4), Capsule(d, e, 4));
        Sdf cross = Union(RoundBox({96, 62}, {90, 17}, 0), RoundBox({96, 62}, {17, 58}, 0));
        Sdf crossRed = Union(RoundBox({96, 62}, {90, 10}, 0), RoundBox({96, 62}, {10, 58}, 0));
        // Painted apart and clipped to the flag, because the round ends of the diagonals run past
        // its corners. White goes before red and the diagonals before the upright cross; the
        // narrower red shapes leave white borders 7 pixels wide.
        Canvas f(w, h);
        f.Fill(diag, Color{1, 1, 1, 1});
        f.Fill(diagRed, Color{0.78f, 0.06f, 0.18f, 1});
        f.Fill(cross, Color{1, 1, 1, 1});
        f.Fill(crossRed, Color{0.78f, 0.06f, 0.18f, 1});
        f.ClipTo(shape);
        c.Draw(f);
    }
    Canvas sheen(w, h);
    sheen.Fill(shape, [](Vec2 p, float) {
        float s = std::sin(p.x / 192.0f * 6.283f * 1.2f + 0.6f);
        // s lies between -1 and 1, so the opacity stays between 0.02 and 0.18. The wave, 1.2
        // periods across the canvas, fades towards an even 0.1 at the bottom.
        return Color{1, 1, 1, 0.1f + 0.08f * s * (1.0f - p.y / 128.0f)};
    });
    c.Draw(sheen);
    return c;
}

// Splits 0 to 1 into three equal stripes. A limit belongs to the later stripe, and t = 1 gives c.
Color Band3(float t, Color a, Color b, Color c) {
    return t < 1.0f / 3 ? a : (t < 2.0f / 3 ? b : c);
}

Canvas Finger(int frame) {
    Canvas c(192, 192);
    // Frame 0 at rest, 1 half down, 2 pressed: the hand sinks and shrinks a little, and the
    // pressed frame shows a ripple under the fingertip (the sprite's pivot).
    const float press = static_cast<float>(frame) / 2.0f;
    // k is 1, 0.96 and 0.92 for frames 0, 1 and 2.
    const float k = 1.0f - 0.08f * press;
    // P scales a point towards this tip and then lowers it by up to 10 pixels. In frame 2, P(70,
    // 30) becomes (70, 18 + 12 * 0.92 + 10), about (70, 39). Radii don't pass through P, so they
    // are multiplied by k separately.
    const Vec2 tip{70, 18};
    auto P = [&](float x, float y) {
        return Vec2{tip.x + (x - tip.x) * k, tip.y + (y - tip.y) * k + 10.0f * press};
    };
    if (frame == 2) {
        // The rings are centred on the unmoved tip, where the pivot is, and painted before the
        // hand so that it covers part of them.
        c.Stroke(Circle(tip, 22), 5.0f, Color{1, 1, 1, 0.8f});
        c.Stroke(Circle(tip, 34), 3.0f, Color{1, 1, 1, 0.4f});
    }
    Sdf index = Capsule(P(70, 30), P(70, 110), 17 * k);
    Sdf palm = RoundBox(P(104, 132), {44 * k, 42 * k}, 26 * k);
    Sdf knuckles = Union(
        Capsule(P(92, 96), P(124, 96), 13 * k),
        Union(Capsule(P(96, 118), P(136, 118), 13 * k), Capsule(P(98, 140), P(134, 140), 12 * k)));
    Sdf thumb = Capsule(P(62, 140), P(84, 120), 15 * k);
    Sdf wrist = RoundBox(P(112, 178), {34 * k, 18 * k}, 8 * k);
    // Joining the parts first gives the hand one outline; outlined one by one, they would show
    // dark lines where they overlap.
    Sdf hand = Union(Union(index, palm), Union(knuckles, thumb));
    SoftShadow(c, Union(hand, wrist), 4.0f, 6, 0.4f);
    // The wrist goes first so that the hand and its outline overlap it.
    c.Fill(Offset(wrist, 4.0f), kOutline);
    c.Fill(wrist, Color{0.45f, 0.55f, 0.95f, 1});
    c.Fill(Offset(hand, 4.0f), kOutline);
    c.Fill(hand, [&](Vec2 p, float d) {
        float t = engine::Clamp01((p.x - 50.0f) / 110.0f);
        Color col = Mix(Color{1, 1, 1, 1}, Color{0.86f, 0.86f, 0.94f, 1}, t);
        return Mix(col, Color{0.78f, 0.78f, 0.9f, 1}, Smoothstep(-5.0f, 0.0f, d) * 0.5f);
    });
    // Creases between the folded fingers.
    c.Fill(Capsule(P(100, 107), P(126, 107), 1.6f), Color{0.5f, 0.5f, 0.65f, 1});
    c.Fill(Capsule(P(102, 129), P(134, 129), 1.6f), Color{0.5f, 0.5f, 0.65f, 1});
    c.Fill(Capsule(P(64, 36), P(64, 70), 3.5f * k), Color{1, 1, 1, 0.9f});
    return c;
}

}  // namespace

// Appends to out in a fixed order, without clearing it or checking for names already there.
// Painters with no parameters are passed directly; the others are wrapped in lambdas that fix
// their arguments.
void AddInterfaceSprites(std::vector<SpriteRecipe>& out) {
    using namespace sprite;
    // The side borders of 44 take in the 8 pixel margin and the 34 pixel corner, 42 in all, so the
    // corners keep their shape when the panel is stretched.
    out.push_back(Recipe(kPanel, Panel, {44, 40, 44, 48}));
    out.push_back(Recipe(kPanelDark, PanelDark, {30, 30, 30, 30}));
    // 110 pixels at either end hold the tails and the band's corners, leaving 512 - 220 = 292
    // pixels to stretch.
    out.push_back(Recipe(kPanelHeader, Header, {110, 0, 110, 0}));
    const std::pair<std::string_view, Color> buttons[] = {
        {kButtonGreen, Hex("#4CCB4A")},  {kButtonBlue, Hex("#3D9BF2")},
        {kButtonOrange, Hex("#FF9F1C")}, {kButtonRed, Hex("#EE4B4B")},
        {kButtonPurple, Hex("#9B62F0")}, {kButtonGrey, Hex("#A3A3B5")}};
    for (const auto& [name, color] : buttons) {
        // A copy for the lambda to capture by value, as the table is local and the painter can run
        // after this function returns.
        Color col = color;
        out.push_back(Recipe(name, [col] { return Button(col); }, {48, 40, 48, 48}));
    }
    const std::pair<std::string_view, Color> round[] = {{kButtonRoundGreen, Hex("#4CCB4A")},
                                                        {kButtonRoundBlue, Hex("#3D9BF2")},
                                                        {kButtonRoundOrange, Hex("#FF9F1C")},
                                                        {kButtonRoundRed, Hex("#EE4B4B")},
                                                        {kButtonRoundPurple, Hex("#9B62F0")}};
    for (const auto& [name, color] : round) {
        Color col = color;
        out.push_back(Recipe(name, [col] { return RoundButton(col); }));
    }
    out.push_back(Recipe(kSwitchLock, SwitchLock));
    out.push_back(Recipe(kBadgeNewBest, BadgeNewBest));
    out.push_back(Recipe(kProgressBack, [] { return Bar(true, false); }, {24, 0, 24, 0}));
    out.push_back(Recipe(kProgressFill, [] { return Bar(true, true); }, {24, 0, 24, 0}));
    out.push_back(Recipe(kStar, [] { return StarSprite(1); }));
    out.push_back(Recipe(kStarEmpty, [] { return StarSprite(0); }));
    SpriteRecipe white = Recipe(kStarWhite, [] { return StarSprite(2); });
    // Only this star is marked as tinted; the gold and empty ones carry their own colours.
    white.tinted = true;
    out.push_back(white);
    const std::string_view rows[] = {kStars0, kStars1, kStars2, kStars3};
    // i is both the index of the name and the number of lit stars, so rows must stay in order from
    // 0 to 3.
    for (int i = 0; i < 4; ++i) out.push_back(Recipe(rows[i], [i] { return StarRow(i); }));
    out.push_back(Recipe(kStarBar, [] { return Bar(false, false); }, {0, 24, 0, 24}));
    out.push_back(Recipe(kStarBarFill, [] { return Bar(false, true); }, {0, 24, 0, 24}));
    out.push_back(Recipe(kLevelButton, [] { return LevelButton(false); }));
    out.push_back(Recipe(kLevelButtonLocked, [] { return LevelButton(true); }));
    out.push_back(Recipe(kLevelLock, LevelLock));
    out.push_back(Recipe(kTimerRing, TimerRing));
    out.push_back(Recipe(kTimerBack, TimerBack));
    out.push_back(Recipe(kDailyDay, [] { return DailyDay(false); }));
    out.push_back(Recipe(kDailyDayToday, [] { return DailyDay(true); }));
    out.push_back(Recipe(kDailyCollected, DailyCollected));
    out.push_back(Recipe(kDailyGift, DailyGift));
    out.push_back(Recipe(kFlagEnglish, [] {
        // The base is plain blue; the second argument makes Flag lay the crosses over it.
        return Flag([](float, float) { return Color{0.0f, 0.14f, 0.43f, 1}; }, true);
    }));
    out.push_back(Recipe(kFlagFrench, [] {
        return Flag([](float u, float) {
            return Band3(u, Color{0.0f, 0.33f, 0.64f, 1}, Color{1, 1, 1, 1},
                         Color{0.94f, 0.26f, 0.21f, 1});
        });
    }));
    out.push_back(Recipe(kFlagGerman, [] {
        return Flag([](float, float v) {
            return Band3(v, Color{0.08f, 0.08f, 0.08f, 1}, Color{0.87f, 0.0f, 0.0f, 1},
                         Color{1.0f, 0.81f, 0.0f, 1});
        });
    }));
    out.push_back(Recipe(kFlagRussian, [] {
        return Flag([](float, float v) {
            return Band3(v, Color{1, 1, 1, 1}, Color{0.0f, 0.22f, 0.65f, 1},
                         Color{0.84f, 0.17f, 0.12f, 1});
        });
    }));
    out.push_back(Recipe(kFlagSpanish, [] {
        return Flag([](float, float v) {
            // The stripes are a quarter, a half and a quarter of the height, so Band3 with its
            // equal thirds doesn't fit here.
            return v < 0.25f || v >= 0.75f ? Color{0.67f, 0.08f, 0.11f, 1}
                                           : Color{0.95f, 0.75f, 0.0f, 1};
        });
    }));
    out.push_back(Recipe(kFlagItalian, [] {
        return Flag([](float u, float) {
            return Band3(u, Color{0.0f, 0.57f, 0.27f, 1}, Color{1, 1, 1, 1},
                         Color{0.81f, 0.17f, 0.22f, 1});
        });
    }));
    const std::string_view fingers[] = {kFinger0, kFinger1, kFinger2};
    for (int i = 0; i < 3; ++i) {
        SpriteRecipe f = Recipe(
            fingers[i], [i] { return Finger(i); }, {}, 192.0f);
        // The canvas counts y downwards and the pivot upwards, hence 1 - 18 / 192, about 0.906.
        // The numbers repeat tip in Finger and must change with it; all three frames share them,
        // so the touch point stays put while the hand moves.
        f.pivot = {70.0f / 192.0f, 1.0f - 18.0f / 192.0f};  // the fingertip
        out.push_back(f);
    }
    out.push_back(Recipe(kSolidWhite, [] {
        Canvas c(8, 8);
        // A constant distance of -1 puts every pixel inside the shape, so the square is solid
        // white with no softened edge.
        c.Fill([](Vec2) { return -1.0f; }, Color{1, 1, 1, 1});
        return c;
    }));
}

}  // namespace art
