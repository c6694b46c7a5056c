/*
 * Builds the icons as distance functions, which give a negative value inside a shape and a
 * positive one outside. `GlyphShape` asks `Unit` for a shape in a box from -1 to 1 and wraps it so
 * that it can be sampled in the caller's coordinates. The helpers above `Unit` put their shapes
 * together from primitives with union, subtraction and intersection; `Arc` and `Rotate`, defined
 * near the end, serve both them and other files. Nothing is shared between calls: a shape is a
 * closure holding its parts, and sampling it runs through all of them, so more parts make it
 * slower to paint.
 */
#include "art/glyphs.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

using V = Vec2;

// Unit vector for an angle that is 0 at the top and grows clockwise, with y pointing down: 0 gives
// (0, -1), 90 gives (1, 0). `Arc` measures its angles the same way, so the two can be combined.
Vec2 Dir(float degrees) {
    float a = degrees * engine::kDeg2Rad;
    return {std::sin(a), -std::cos(a)};
}

// Shapes below are drawn in a unit box (-1..1 on both axes, y down) and scaled on use.
Sdf Rounded(std::vector<Vec2> points, float radius) {
    return Offset(Polygon(std::move(points)), radius);
}

// `half` is measured from the centre to the side and includes the corner radius, so {0.7, 0.7} is
// a square 1.4 wide.
Sdf Box(V c, V half, float r = 0.0f) {
    return RoundBox(c, half, r);
}

// The box turns about its own centre, so `c` stays where it is at any angle. Positive degrees turn
// it clockwise.
Sdf RotatedBox(V c, V half, float r, float degrees) {
    return Rotate(RoundBox(c, half, r), c, degrees);
}

// The head is 1.1 times `head` long and `head` wide to either side, and the shaft ends at its
// base, where the head hides the round cap. The tip is pulled back 0.04 and rounding adds 0.05, so
// the arrow passes `to` by 0.01. The two ends must differ, or there is no direction.
Sdf Arrow(V from, V to, float shaft, float head) {
    V d = (to - from).Normalized();
    V n{-d.y, d.x};
    V base = to - d * (head * 1.1f);
    Sdf shaftShape = Capsule(from, base, shaft);
    Sdf headShape = Rounded({to - d * 0.04f, base + n * head, base - n * head}, 0.05f);
    return Union(shaftShape, headShape);
}

Sdf Snowflake() {
    Sdf s = Circle({0, 0}, 0.16f);
    for (int k = 0; k < 6; ++k) {
        float a = 60.0f * static_cast<float>(k);
        // The arm's round end adds 0.095, so it reaches 0.975 and stays inside the unit box. The
        // twigs leave from 0.5, 45 degrees to either side of the arm.
        V tip = Dir(a) * 0.88f;
        V mid = Dir(a) * 0.5f;
        s = Union(s, Capsule({0, 0}, tip, 0.095f));
        s = Union(s, Capsule(mid, mid + Dir(a + 45.0f) * 0.3f, 0.08f));
        s = Union(s, Capsule(mid, mid + Dir(a - 45.0f) * 0.3f, 0.08f));
    }
    return s;
}

Sdf Bolt() {
    return Rounded({{0.22f, -0.95f},
                    {-0.52f, 0.12f},
                    {-0.04f, 0.12f},
                    {-0.24f, 0.95f},
                    {0.54f, -0.16f},
                    {0.06f, -0.16f}},
                   0.05f);
}

Sdf Hammer() {
    // The head is turned 40 degrees anticlockwise and the handle slopes down at about 51 degrees,
    // so they meet at nearly a right angle.
    Sdf head = RotatedBox({-0.22f, -0.3f}, {0.62f, 0.26f}, 0.1f, -40.0f);
    Sdf handle = Capsule({-0.05f, -0.1f}, {0.62f, 0.72f}, 0.13f);
    return Union(head, handle);
}

Sdf Anchor() {
    Sdf ring = Ring({0, -0.72f}, 0.17f, 0.11f);
    Sdf shaft = Capsule({0, -0.55f}, {0, 0.72f}, 0.1f);
    Sdf bar = Capsule({-0.38f, -0.32f}, {0.38f, -0.32f}, 0.09f);
    // From 100 to 260 degrees the arc passes through 180, the bottom. Its ends lie near (0.61,
    // 0.23) and its mirror image, where the flukes cover them.
    Sdf hook = Arc({0, 0.12f}, 0.62f, 0.17f, 100.0f, 260.0f);
    Sdf flukeL = Rounded({{-0.76f, 0.0f}, {-0.5f, 0.2f}, {-0.76f, 0.3f}}, 0.04f);
    Sdf flukeR = Rounded({{0.76f, 0.0f}, {0.5f, 0.2f}, {0.76f, 0.3f}}, 0.04f);
    return Union(Union(Union(ring, shaft), Union(bar, hook)), Union(flukeL, flukeR));
}

Sdf Magnet() {
    // The arc is the lower half of a ring from 0.3 to 0.7, the same span as the legs. The legs
    // reach down to y = 0.07, slightly past the arc's centre at 0.05, so no seam shows.
    Sdf arc = Arc({0, 0.05f}, 0.5f, 0.4f, 90.0f, 270.0f);
    Sdf left = Box({-0.5f, -0.35f}, {0.2f, 0.42f});
    Sdf right = Box({0.5f, -0.35f}, {0.2f, 0.42f});
    return Union(arc, Union(left, right));
}

Sdf Brush() {
    // Handle, metal ferrule and a full tuft of bristles, lying on the diagonal.
    Sdf handle = Capsule({0.8f, -0.8f}, {0.2f, -0.2f}, 0.1f);
    Sdf ferrule = RotatedBox({0.1f, -0.1f}, {0.14f, 0.2f}, 0.04f, -45.0f);
    // `d` points along the brush to the tip of the tuft and `n` across it. The tuft starts 0.2 to
    // either side of `b`, the half width of the ferrule, and its two curves meet at b + d * 0.9.
    const V d{-0.7071f, 0.7071f}, n{0.7071f, 0.7071f};
    const V b{-0.02f, 0.02f};
    std::vector<V> tuft;
    AppendCubic(tuft, b + n * 0.2f, b + d * 0.25f + n * 0.28f, b + d * 0.6f + n * 0.16f,
                b + d * 0.9f, 12);
    AppendCubic(tuft, b + d * 0.9f, b + d * 0.6f - n * 0.16f, b + d * 0.25f - n * 0.28f,
                b - n * 0.2f, 12);
    return Union(Union(handle, ferrule), Polygon(tuft));
}

Sdf Rocket() {
    std::vector<V> body;
    // The outline is a single loop: down the right side from the nose, across the tail and up the
    // left side. Polygon points must follow the edge in order.
    AppendCubic(body, {0, -0.95f}, {0.42f, -0.62f}, {0.36f, 0.1f}, {0.26f, 0.5f}, 12);
    body.push_back({-0.26f, 0.5f});
    AppendCubic(body, {-0.26f, 0.5f}, {-0.36f, 0.1f}, {-0.42f, -0.62f}, {0, -0.95f}, 12);
    Sdf hull = Polygon(body);
    Sdf finL = Rounded({{-0.28f, 0.05f}, {-0.62f, 0.55f}, {-0.55f, 0.75f}, {-0.25f, 0.5f}}, 0.03f);
    Sdf finR = Rounded({{0.28f, 0.05f}, {0.62f, 0.55f}, {0.55f, 0.75f}, {0.25f, 0.5f}}, 0.03f);
    Sdf flame = Rounded({{-0.16f, 0.55f}, {0.16f, 0.55f}, {0, 0.95f}}, 0.03f);
    Sdf window = Circle({0, -0.28f}, 0.15f);
    // The window is cut from the hull and fins before the flame joins, so only the body has the
    // hole.
    return Union(Subtract(Union(hull, Union(finL, finR)), window), flame);
}

// A slot-shaped ring: both boxes have a corner radius equal to their half height, which makes the
// ends full half circles. The band is 0.18 wide along the sides and 0.19 at the ends.
Sdf Link(V c, float degrees) {
    Sdf outer = RoundBox(c, {0.5f, 0.27f}, 0.27f);
    Sdf inner = RoundBox(c, {0.31f, 0.09f}, 0.09f);
    return Rotate(Subtract(outer, inner), c, degrees);
}

Sdf Chain() {
    // The centres are about 0.93 apart along the diagonal on which both links lie. Their half
    // lengths add up to 1.0, so the ends overlap by about 0.07 and the links look joined.
    return Union(Link({-0.33f, 0.33f}, -45.0f), Link({0.33f, -0.33f}, -45.0f));
}

Sdf Bomb() {
    Sdf body = Circle({-0.08f, 0.18f}, 0.7f);
    // The cap's centre is about 0.76 from the middle of the body, whose radius is 0.7, so the cap
    // straddles the rim and leaves no gap.
    Sdf cap = RotatedBox({0.38f, -0.42f}, {0.18f, 0.14f}, 0.04f, 45.0f);
    std::vector<V> fuse;
    AppendCubic(fuse, {0.45f, -0.5f}, {0.55f, -0.8f}, {0.75f, -0.85f}, {0.86f, -0.7f}, 10);
    return Union(Union(body, cap), Polyline(fuse, 0.07f));
}

Sdf Spring() {
    std::vector<V> coil;
    coil.push_back({-0.95f, 0});
    coil.push_back({-0.7f, 0});
    // Nine points 0.15 apart alternate up and down. The count is odd, so the coil starts and ends
    // on the same side, and the straight leads match.
    for (int i = 0; i <= 8; ++i) {
        float x = -0.6f + 1.2f * static_cast<float>(i) / 8.0f;
        coil.push_back({x, i % 2 == 0 ? -0.45f : 0.45f});
    }
    coil.push_back({0.7f, 0});
    coil.push_back({0.95f, 0});
    return Polyline(coil, 0.1f);
}

Sdf Pin() {
    Sdf head = Circle({0, -0.45f}, 0.42f);
    Sdf neck = Rounded({{-0.16f, -0.1f}, {0.16f, -0.1f}, {0.05f, 0.5f}, {-0.05f, 0.5f}}, 0.02f);
    Sdf point = Capsule({0, 0.4f}, {0, 0.95f}, 0.05f);
    return Union(Union(head, neck), point);
}

Sdf Spiral() {
    std::vector<V> pts;
    for (int i = 0; i <= 80; ++i) {
        float t = static_cast<float>(i) / 80.0f;
        // The line makes 2.6 turns while the radius grows by 0.78, so neighbouring turns lie 0.3
        // apart. A stroke wider than that would close the gaps.
        float a = t * 2.6f * 2.0f * engine::kPi;
        float r = 0.08f + 0.78f * t;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return Polyline(pts, 0.12f);
}

Sdf Flask() {
    std::vector<V> body = {{-0.2f, -0.85f}, {0.2f, -0.85f}, {0.2f, -0.3f},   {0.72f, 0.62f},
                           {0.6f, 0.85f},   {-0.6f, 0.85f}, {-0.72f, 0.62f}, {-0.2f, -0.3f}};
    return Union(Rounded(body, 0.06f), Capsule({-0.32f, -0.88f}, {0.32f, -0.88f}, 0.08f));
}

Sdf Gear() {
    Sdf s = Circle({0, 0}, 0.62f);
    for (int k = 0; k < 8; ++k) {
        float a = 45.0f * static_cast<float>(k);
        V c = Dir(a) * 0.72f;
        // Turning the box by the tooth's own angle points its long side outwards. A tooth runs
        // from 0.5 to 0.94, so its root is buried in the 0.62 disc.
        s = Union(s, RotatedBox(c, {0.15f, 0.22f}, 0.05f, a));
    }
    return Subtract(s, Circle({0, 0}, 0.26f));
}

Sdf Gift() {
    Sdf box = Box({0, 0.32f}, {0.66f, 0.52f}, 0.08f);
    Sdf lid = Box({0, -0.3f}, {0.8f, 0.17f}, 0.07f);
    // Box and lid are merged before the cuts so that the upright seam runs through both where they
    // join. The bow is added afterwards and stays whole.
    Sdf body = Union(box, lid);
    body = Subtract(body, Box({0, 0.25f}, {0.8f, 0.035f}));  // gap under the lid
    body = Subtract(body, Box({0, 0.3f}, {0.04f, 0.6f}));    // ribbon gap: drawn as a seam
    Sdf bowL = Rotate(Ring({-0.3f, -0.62f}, 0.2f, 0.12f), {-0.3f, -0.62f}, 0);
    Sdf bowR = Ring({0.3f, -0.62f}, 0.2f, 0.12f);
    return Union(body, Union(bowL, bowR));
}

Sdf Trophy() {
    std::vector<V> cup;
    cup.push_back({-0.55f, -0.8f});
    cup.push_back({0.55f, -0.8f});
    AppendCubic(cup, {0.55f, -0.8f}, {0.55f, -0.1f}, {0.3f, 0.12f}, {0.1f, 0.2f}, 10);
    cup.push_back({-0.1f, 0.2f});
    AppendCubic(cup, {-0.1f, 0.2f}, {-0.3f, 0.12f}, {-0.55f, -0.1f}, {-0.55f, -0.8f}, 10);
    Sdf bowl = Polygon(cup);
    // Angles run clockwise from the top, so 180 to 360 is the left half of a circle and 0 to 180
    // the right half: both handles bulge outwards.
    Sdf handles = Union(Arc({-0.55f, -0.45f}, 0.25f, 0.1f, 180.0f, 360.0f),
                        Arc({0.55f, -0.45f}, 0.25f, 0.1f, 0.0f, 180.0f));
    Sdf stem = Box({0, 0.4f}, {0.1f, 0.22f});
    Sdf base = Box({0, 0.78f}, {0.45f, 0.14f}, 0.05f);
    return Union(Union(bowl, handles), Union(stem, base));
}

Sdf Share() {
    V a{0.55f, -0.6f}, b{-0.55f, 0}, c{0.55f, 0.6f};
    Sdf links = Union(Capsule(a, b, 0.08f), Capsule(b, c, 0.08f));
    return Union(links, Union(Circle(a, 0.27f), Union(Circle(b, 0.27f), Circle(c, 0.27f))));
}

Sdf InfinityShape() {
    std::vector<V> pts;
    // The loop includes i = 96, which repeats the first point. A polyline is not closed by itself,
    // and without that point the figure would have a break at its right end, (0.9, 0).
    for (int i = 0; i <= 96; ++i) {
        float t = static_cast<float>(i) / 96.0f * 2.0f * engine::kPi;
        float d = 1.0f + std::sin(t) * std::sin(t);
        pts.push_back({0.9f * std::cos(t) / d, 0.9f * std::sin(t) * std::cos(t) / d});
    }
    return Polyline(pts, 0.14f);
}

Sdf FlagShape() {
    Sdf pole = Capsule({-0.6f, -0.85f}, {-0.6f, 0.9f}, 0.08f);
    std::vector<V> cloth;
    // The three curves trace the top, the free edge and then the bottom backwards. The polygon
    // closes the side at the pole, where the pole covers the straight edge.
    AppendCubic(cloth, {-0.55f, -0.8f}, {-0.1f, -0.98f}, {0.2f, -0.55f}, {0.8f, -0.75f}, 10);
    AppendCubic(cloth, {0.8f, -0.75f}, {0.8f, -0.4f}, {0.8f, -0.3f}, {0.8f, -0.05f}, 4);
    AppendCubic(cloth, {0.8f, -0.05f}, {0.2f, 0.15f}, {-0.1f, -0.3f}, {-0.55f, -0.1f}, 10);
    return Union(pole, Polygon(cloth));
}

Sdf GridShape() {
    Sdf s = Box({-0.56f, -0.56f}, {0.22f, 0.22f}, 0.07f);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            s = Union(
                s, Box({-0.6f + 0.6f * static_cast<float>(x), -0.6f + 0.6f * static_cast<float>(y)},
                       {0.23f, 0.23f}, 0.07f));
        }
    }
    return s;
}

Sdf Person(V c, float k) {
    // `k` scales offsets and sizes alike, so the figure keeps its proportions. The box cuts the
    // ellipse off at 0.82 * k, which gives shoulders with a flat base.
    Sdf head = Circle({c.x, c.y - 0.42f * k}, 0.34f * k);
    Sdf body = Intersect(Ellipse({c.x, c.y + 0.62f * k}, {0.62f * k, 0.58f * k}),
                         Box({c.x, c.y + 0.42f * k}, {0.8f * k, 0.4f * k}));
    return Union(head, body);
}

Sdf SignOut() {
    Sdf door =
        Subtract(Box({-0.3f, 0}, {0.5f, 0.82f}, 0.1f), Box({-0.2f, 0}, {0.32f, 0.64f}, 0.04f));
    // The first cut leaves a closed frame. This one opens its right side between y -0.22 and 0.22,
    // so the arrow passes out through a gap.
    door = Subtract(door, Box({0.2f, 0}, {0.12f, 0.22f}));
    return Union(door, Arrow({-0.1f, 0}, {0.95f, 0}, 0.1f, 0.3f));
}

Sdf Power() {
    // The arc runs from 35 round to 325 degrees, leaving 70 degrees open at the top for the bar.
    return Union(Arc({0, 0.08f}, 0.7f, 0.2f, 35.0f, 325.0f),
                 Capsule({0, -0.9f}, {0, -0.1f}, 0.11f));
}

Sdf Speech() {
    Sdf bubble = Box({0, -0.12f}, {0.86f, 0.6f}, 0.34f);
    Sdf tail = Rounded({{-0.45f, 0.35f}, {-0.05f, 0.35f}, {-0.55f, 0.88f}}, 0.03f);
    Sdf s = Union(bubble, tail);
    for (int i = -1; i <= 1; ++i) {
        s = Subtract(s, Circle({0.4f * static_cast<float>(i), -0.12f}, 0.12f));
    }
    return s;
}

Sdf Tiles() {
    Sdf s = Box({-0.45f, -0.45f}, {0.34f, 0.34f}, 0.1f);
    s = Union(s, Box({-0.45f, 0.45f}, {0.34f, 0.34f}, 0.1f));
    s = Union(s, Box({0.45f, 0.45f}, {0.34f, 0.34f}, 0.1f));
    // The turned tile is smaller, 0.3 against 0.34, because its corners reach up to 0.42 from its
    // centre once it stands on a point.
    s = Union(s, RotatedBox({0.45f, -0.45f}, {0.3f, 0.3f}, 0.08f, 45.0f));
    return s;
}

Sdf Crown() {
    std::vector<V> c = {{-0.85f, -0.35f}, {-0.45f, 0.0f}, {0, -0.6f},   {0.45f, 0.0f},
                        {0.85f, -0.35f},  {0.7f, 0.5f},   {-0.7f, 0.5f}};
    Sdf s = Rounded(c, 0.05f);
    s = Union(s, Box({0, 0.68f}, {0.72f, 0.12f}, 0.05f));
    s = Union(s, Union(Circle({-0.85f, -0.45f}, 0.13f), Circle({0.85f, -0.45f}, 0.13f)));
    return Union(s, Circle({0, -0.72f}, 0.14f));
}

Sdf CameraShape() {
    Sdf body = Box({-0.2f, 0}, {0.6f, 0.48f}, 0.14f);
    Sdf lens = Rounded({{0.45f, -0.05f}, {0.9f, -0.4f}, {0.9f, 0.4f}, {0.45f, 0.05f}}, 0.05f);
    return Subtract(Union(body, lens),
                    Rounded({{-0.38f, -0.22f}, {0.05f, 0}, {-0.38f, 0.22f}}, 0.02f));
}

// From the outside in: a rim from 0.86 to 0.7, an empty band, then a face of radius 0.6 with the
// star cut out. The gaps carry the drawing, since a glyph is one flat shape.
Sdf CoinShape() {
    Sdf rim = Subtract(Circle({0, 0}, 0.86f), Circle({0, 0}, 0.7f));
    Sdf face = Circle({0, 0}, 0.6f);
    Sdf star = Polygon(StarPoints({0, 0.02f}, 0.42f, 0.18f, 5));
    return Union(rim, Subtract(face, star));
}

Sdf GemShape() {
    std::vector<V> g = {{-0.5f, -0.7f}, {0.5f, -0.7f}, {0.9f, -0.25f}, {0, 0.85f}, {-0.9f, -0.25f}};
    Sdf s = Rounded(g, 0.04f);
    // The facets are cuts 0.07 wide, twice the capsule radius.
    s = Subtract(s, Capsule({-0.9f, -0.25f}, {0.9f, -0.25f}, 0.035f));
    s = Subtract(s, Capsule({-0.22f, -0.25f}, {0, 0.85f}, 0.035f));
    s = Subtract(s, Capsule({0.22f, -0.25f}, {0, 0.85f}, 0.035f));
    return s;
}

Sdf BallsShape() {
    // The lower pair is 0.92 apart and the top ball about 0.92 from both, against a diameter of
    // 0.84, so the gaps are all close to 0.08.
    return Union(Circle({0, -0.42f}, 0.42f),
                 Union(Circle({-0.46f, 0.38f}, 0.42f), Circle({0.46f, 0.38f}, 0.42f)));
}

Sdf SpeakerBody() {
    Sdf box = Box({-0.62f, 0}, {0.2f, 0.26f}, 0.05f);
    Sdf cone = Rounded({{-0.5f, -0.25f}, {0.02f, -0.68f}, {0.02f, 0.68f}, {-0.5f, 0.25f}}, 0.05f);
    return Union(box, cone);
}

Sdf SpeakerOn() {
    Sdf s = SpeakerBody();
    // Both waves are centred on 90 degrees, which is to the right, where the cone opens.
    s = Union(s, Arc({0.05f, 0}, 0.36f, 0.12f, 45.0f, 135.0f));
    return Union(s, Arc({0.05f, 0}, 0.7f, 0.12f, 40.0f, 140.0f));
}

Sdf SpeakerOff() {
    Sdf s = SpeakerBody();
    s = Union(s, Capsule({0.32f, -0.3f}, {0.88f, 0.3f}, 0.1f));
    return Union(s, Capsule({0.32f, 0.3f}, {0.88f, -0.3f}, 0.1f));
}

Sdf Phone(V c, float degrees) {
    Sdf outer = RoundBox(c, {0.38f, 0.72f}, 0.14f);
    // The screen sits 0.04 above the middle, so the frame is 0.24 thick at the bottom and 0.16 at
    // the top.
    Sdf inner = RoundBox({c.x, c.y - 0.04f}, {0.26f, 0.52f}, 0.04f);
    Sdf s = Union(Subtract(outer, inner), Circle({c.x, c.y + 0.62f}, 0.055f));
    return Rotate(s, c, degrees);
}

Sdf Vibration() {
    Sdf s = Phone({0, 0}, 0);
    // The step of 2 visits only -1 and 1. Multiplying by `side` mirrors the zigzag, so the bends
    // point away from the phone on both sides.
    for (int side = -1; side <= 1; side += 2) {
        float x = 0.62f * static_cast<float>(side);
        std::vector<V> zig = {{x, -0.55f},
                              {x + 0.14f * static_cast<float>(side), -0.28f},
                              {x, 0.0f},
                              {x + 0.14f * static_cast<float>(side), 0.28f},
                              {x, 0.55f}};
        s = Union(s, Polyline(zig, 0.065f));
    }
    return s;
}

Sdf Crosshair() {
    Sdf s = Ring({0, 0}, 0.62f, 0.14f);
    s = Union(s, Capsule({0, -0.95f}, {0, -0.38f}, 0.075f));
    s = Union(s, Capsule({0, 0.95f}, {0, 0.38f}, 0.075f));
    s = Union(s, Capsule({-0.95f, 0}, {-0.38f, 0}, 0.075f));
    s = Union(s, Capsule({0.95f, 0}, {0.38f, 0}, 0.075f));
    return Union(s, Circle({0, 0}, 0.12f));
}

Sdf Tilt() {
    Sdf s = Phone({0.1f, 0.05f}, 22.0f);
    Sdf arrowArc = Arc({0.1f, 0.05f}, 0.9f, 0.09f, 290.0f, 340.0f);
    // The arrowhead is placed at 343 degrees, 3 past the end of the arc and on the same radius, so
    // it covers the arc's round end.
    V tip = V{0.1f, 0.05f} + Dir(343.0f) * 0.9f;
    Sdf head =
        Rounded({tip + V{0.16f, -0.02f}, tip + V{-0.12f, -0.12f}, tip + V{0.02f, 0.16f}}, 0.02f);
    return Union(s, Union(arrowArc, head));
}

// Bars lie at x = -0.5, -0.08 and 0.34, and the third ends at 0.49, just inside the hollow that
// stops at 0.54. Three is therefore the most that fits; zero gives an empty shell.
Sdf Battery(int bars) {
    Sdf shell =
        Subtract(Box({-0.08f, 0}, {0.78f, 0.44f}, 0.12f), Box({-0.08f, 0}, {0.62f, 0.28f}, 0.04f));
    Sdf cap = Box({0.8f, 0}, {0.08f, 0.18f}, 0.04f);
    Sdf s = Union(shell, cap);
    for (int i = 0; i < bars; ++i) {
        s = Union(s, Box({-0.5f + 0.42f * static_cast<float>(i), 0}, {0.15f, 0.2f}, 0.03f));
    }
    return s;
}

Sdf BallStyleShape() {
    Sdf ring = Ring({0, 0}, 0.8f, 0.16f);
    Sdf tri = Rounded(RegularPolygon({0, 0.08f}, 0.42f, 3), 0.06f);
    return Union(ring, tri);
}

Sdf Globe() {
    Sdf disc = Circle({0, 0}, 0.86f);
    Sdf lines = Ring({0, 0}, 0.8f, 0.12f);
    lines = Union(lines, [](Vec2 p) {
        return std::abs(SdEllipse(p, {0, 0}, {0.36f, 0.8f})) - 0.06f;
    });
    lines = Union(lines, Capsule({-0.8f, 0}, {0.8f, 0}, 0.06f));
    lines = Union(lines, Capsule({0, -0.8f}, {0, 0.8f}, 0.06f));
    // The disc trims this line: at y = -0.42 the globe is only about 0.75 wide to either side, and
    // the capsule would stick out.
    lines = Union(lines, Intersect(disc, Capsule({-0.9f, -0.42f}, {0.9f, -0.42f}, 0.05f)));
    lines = Union(lines, Intersect(disc, Capsule({-0.9f, 0.42f}, {0.9f, 0.42f}, 0.05f)));
    return lines;
}

Sdf InfoShape() {
    Sdf ring = Ring({0, 0}, 0.82f, 0.14f);
    return Union(ring, Union(Circle({0, -0.4f}, 0.12f), Capsule({0, -0.08f}, {0, 0.44f}, 0.1f)));
}

Sdf LockShape() {
    // The angles wrap past 0: from 270 to 90 is 180 degrees over the top. The legs' radius is half
    // the arc's thickness, so they continue it without a step.
    Sdf shackle = Arc({0, -0.22f}, 0.38f, 0.17f, 270.0f, 90.0f);
    shackle = Union(shackle, Capsule({-0.38f, -0.22f}, {-0.38f, 0.05f}, 0.085f));
    shackle = Union(shackle, Capsule({0.38f, -0.22f}, {0.38f, 0.05f}, 0.085f));
    Sdf body = Box({0, 0.38f}, {0.64f, 0.46f}, 0.14f);
    Sdf hole = Union(Circle({0, 0.3f}, 0.12f), Box({0, 0.48f}, {0.05f, 0.16f}));
    return Union(shackle, Subtract(body, hole));
}

// Two beamed quavers: music.
Sdf NoteShape() {
    Sdf heads = Union(Circle({-0.42f, 0.5f}, 0.23f), Circle({0.4f, 0.36f}, 0.23f));
    // Both stems are 1.06 long: the right head and the right stem top are each 0.14 higher than
    // the left ones, and so the beam runs parallel to the heads.
    Sdf stems = Union(Capsule({-0.22f, 0.5f}, {-0.22f, -0.56f}, 0.08f),
                      Capsule({0.6f, 0.36f}, {0.6f, -0.7f}, 0.08f));
    Sdf beam = Capsule({-0.22f, -0.56f}, {0.6f, -0.7f}, 0.13f);
    return Union(heads, Union(stems, beam));
}

Sdf CalendarShape() {
    Sdf page = Box({0, 0.1f}, {0.8f, 0.75f}, 0.14f);
    Sdf inside = Box({0, 0.28f}, {0.64f, 0.45f}, 0.05f);
    Sdf s = Subtract(page, inside);
    s = Union(s, Capsule({-0.38f, -0.85f}, {-0.38f, -0.45f}, 0.09f));
    s = Union(s, Capsule({0.38f, -0.85f}, {0.38f, -0.45f}, 0.09f));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // The day cells are added after the page has been hollowed out; before it, the cut
            // would remove them.
            s = Union(s, Box({-0.38f + 0.38f * static_cast<float>(x),
                              0.1f + 0.34f * static_cast<float>(y)},
                             {0.11f, 0.1f}, 0.03f));
        }
    }
    return s;
}

Sdf Drop() {
    std::vector<V> pts;
    // The loop stops before 64 because that point would equal the first, and the polygon closes
    // itself.
    for (int i = 0; i < 64; ++i) {
        float t = static_cast<float>(i) / 64.0f * 2.0f * engine::kPi;
        // t / 2 stays between 0 and pi, so the sine under the power is not negative. That factor
        // is near 0 at the top, which pinches the drop to a point; at t = pi / 2 x is about 0.5.
        float x = 0.78f * std::sin(t) * std::pow(std::sin(t / 2.0f), 1.3f);
        float y = -std::cos(t) * 0.92f + 0.06f;
        pts.push_back({x, y});
    }
    return Polygon(pts);
}

// Maps a glyph to its shape. The switch has no `default`, so compilers that check enum switches
// can warn about a glyph without a case. A value that matches none gets the plain disc at the end.
Sdf Unit(Glyph g) {
    switch (g) {
        case Glyph::Cross:
            return Union(Box({0, 0}, {0.82f, 0.27f}, 0.1f), Box({0, 0}, {0.27f, 0.82f}, 0.1f));
        case Glyph::Square:
            return Box({0, 0}, {0.7f, 0.7f}, 0.14f);
        case Glyph::Triangle:
            return Rounded(RegularPolygon({0, 0.16f}, 0.84f, 3), 0.1f);
        case Glyph::Clover: {
            Sdf leaves = Union(Circle({0, -0.42f}, 0.36f), Union(Circle({-0.42f, 0.08f}, 0.36f),
                                                                 Circle({0.42f, 0.08f}, 0.36f)));
            // The three leaves leave a hollow between them, and this disc fills it.
            leaves = Union(leaves, Circle({0, -0.06f}, 0.3f));
            return Union(leaves, Capsule({0, 0.1f}, {0.16f, 0.88f}, 0.1f));
        }
        case Glyph::Drop:
            return Drop();
        case Glyph::Heart:
            return Polygon(HeartPoints({0, 0.02f}, 1.85f));
        case Glyph::Diamond:
            return Rounded({{0, -0.86f}, {0.66f, 0}, {0, 0.86f}, {-0.66f, 0}}, 0.08f);
        case Glyph::Star:
            return Rounded(StarPoints({0, 0.06f}, 0.86f, 0.4f, 5), 0.07f);
        case Glyph::Crescent:
            return Subtract(Circle({-0.06f, 0}, 0.84f), Circle({0.36f, -0.24f}, 0.7f));
        case Glyph::Snowflake:
            return Snowflake();
        case Glyph::Bolt:
            return Bolt();
        case Glyph::Hammer:
            return Hammer();
        case Glyph::Anchor:
            return Anchor();
        case Glyph::ArrowUp:
            return Arrow({0, 0.85f}, {0, -0.9f}, 0.17f, 0.5f);
        case Glyph::ArrowsLeftRight:
            // Both arrows start at the origin, so their shafts join into one bar.
            return Union(Arrow({0, 0}, {-0.92f, 0}, 0.13f, 0.38f),
                         Arrow({0, 0}, {0.92f, 0}, 0.13f, 0.38f));
        case Glyph::Magnet:
            return Magnet();
        case Glyph::Brush:
            return Brush();
        case Glyph::Rocket:
            return Rocket();
        case Glyph::Chain:
            return Chain();
        case Glyph::Bomb:
            return Bomb();
        case Glyph::Spring:
            return Spring();
        case Glyph::Pin:
            return Pin();
        case Glyph::Spiral:
            return Spiral();
        case Glyph::Flask:
            return Flask();
        case Glyph::Play:
            return Rounded({{-0.45f, -0.68f}, {0.7f, 0}, {-0.45f, 0.68f}}, 0.14f);
        case Glyph::Pause:
            return Union(Box({-0.34f, 0}, {0.18f, 0.72f}, 0.08f),
                         Box({0.34f, 0}, {0.18f, 0.72f}, 0.08f));
        case Glyph::Restart: {
            // The ring is open for 70 degrees at the top. The head sits at the 40 degree end,
            // where the arc begins, so the arrow turns anticlockwise.
            Sdf arc = Arc({0, 0.05f}, 0.66f, 0.2f, 40.0f, 330.0f);
            V tip = V{0, 0.05f} + Dir(40.0f) * 0.66f;
            Sdf head = Rounded(
                {tip + V{-0.3f, -0.3f}, tip + V{0.35f, -0.2f}, tip + V{0.05f, 0.32f}}, 0.04f);
            return Union(arc, head);
        }
        case Glyph::Home: {
            Sdf roof = Rounded({{0, -0.85f}, {0.9f, 0.0f}, {-0.9f, 0.0f}}, 0.06f);
            Sdf body = Box({0, 0.38f}, {0.58f, 0.48f}, 0.08f);
            // The door reaches y = 0.88, past the bottom of the house at 0.86, so the cut is open
            // below and leaves no sill.
            Sdf door = Box({0, 0.58f}, {0.17f, 0.3f}, 0.06f);
            return Subtract(Union(roof, body), door);
        }
        case Glyph::Next:
            return Union(Rounded({{-0.75f, -0.62f}, {0.12f, 0}, {-0.75f, 0.62f}}, 0.1f),
                         Rounded({{0.0f, -0.62f}, {0.78f, 0}, {0.0f, 0.62f}}, 0.1f));
        case Glyph::Back:
            return Arrow({0.8f, 0}, {-0.85f, 0}, 0.17f, 0.5f);
        case Glyph::Close:
            return Union(Capsule({-0.62f, -0.62f}, {0.62f, 0.62f}, 0.18f),
                         Capsule({-0.62f, 0.62f}, {0.62f, -0.62f}, 0.18f));
        case Glyph::Check:
            return Polyline({{-0.7f, 0.02f}, {-0.2f, 0.52f}, {0.72f, -0.52f}}, 0.18f);
        case Glyph::Gear:
            return Gear();
        case Glyph::Gift:
            return Gift();
        case Glyph::Trophy:
            return Trophy();
        case Glyph::Share:
            return Share();
        case Glyph::Infinity:
            return InfinityShape();
        case Glyph::Flag:
            return FlagShape();
        case Glyph::Grid:
            return GridShape();
        case Glyph::Person: {
            Sdf p = Person({-0.15f, 0.05f}, 0.95f);
            Sdf plus = Union(Capsule({0.5f, -0.55f}, {0.5f, -0.05f}, 0.09f),
                             Capsule({0.25f, -0.3f}, {0.75f, -0.3f}, 0.09f));
            return Union(p, plus);
        }
        case Glyph::SignOut:
            return SignOut();
        case Glyph::Power:
            return Power();
        case Glyph::Speech:
            return Speech();
        case Glyph::Tiles:
            return Tiles();
        case Glyph::Crown:
            return Crown();
        case Glyph::Camera:
            return CameraShape();
        case Glyph::Coin:
            return CoinShape();
        case Glyph::Gem:
            return GemShape();
        case Glyph::Balls:
            return BallsShape();
        case Glyph::Speaker:
            return SpeakerOn();
        case Glyph::SpeakerOff:
            return SpeakerOff();
        case Glyph::Vibration:
            return Vibration();
        case Glyph::Crosshair:
            return Crosshair();
        case Glyph::Tilt:
            return Tilt();
        case Glyph::BatteryFull:
            return Battery(3);
        case Glyph::BatteryLow:
            return Battery(1);
        case Glyph::BallStyle:
            return BallStyleShape();
        case Glyph::Globe:
            return Globe();
        case Glyph::Info:
            return InfoShape();
        case Glyph::Lock:
            return LockShape();
        case Glyph::Calendar:
            return CalendarShape();
        case Glyph::Note:
            return NoteShape();
        case Glyph::Minus:
            return Capsule({-0.6f, 0}, {0.6f, 0}, 0.16f);
        case Glyph::Plus:
            return Union(Capsule({-0.6f, 0}, {0.6f, 0}, 0.16f),
                         Capsule({0, -0.6f}, {0, 0.6f}, 0.16f));
    }
    return Circle({0, 0}, 0.5f);
}

}  // namespace

// An arc running clockwise from one angle to the other, with round ends that go half the thickness
// beyond them. `thickness` is the full width of the band.
Sdf Arc(Vec2 center, float radius, float thickness, float fromDegrees, float toDegrees) {
    // Adding 720 keeps the value positive for any difference above -720, as `fmod` keeps the sign
    // of its first argument: 270 to 90 gives 540, then 180. Equal angles, or 0 to 360, give 0,
    // which is taken as a full circle.
    float span = std::fmod(toDegrees - fromDegrees + 720.0f, 360.0f);
    if (span == 0.0f) span = 360.0f;
    Vec2 a = center + Dir(fromDegrees) * radius;
    Vec2 b = center + Dir(fromDegrees + span) * radius;
    float half = thickness * 0.5f;
    return [=](Vec2 p) {
        Vec2 d = p - center;
        // With x first and minus y second, `atan2` returns 0 at the top and grows clockwise, to
        // agree with `Dir`.
        float ang = std::atan2(d.x, -d.y) * engine::kRad2Deg;
        float rel = std::fmod(ang - fromDegrees + 720.0f, 360.0f);
        if (rel <= span) return std::abs(d.Magnitude() - radius) - half;
        // Outside the angular range the nearest part of the arc is one of its ends, so the
        // distance is measured to the closer one.
        return std::min((p - a).Magnitude(), (p - b).Magnitude()) - half;
    };
}

Sdf Rotate(Sdf shape, Vec2 pivot, float degrees) {
    // The sampled point is turned back by the angle, which makes the shape appear turned forwards,
    // clockwise on screen. Turning keeps distances, so the result needs no correction. Sine and
    // cosine are worked out once here, not for each sample.
    const float c = std::cos(-degrees * engine::kDeg2Rad),
                s = std::sin(-degrees * engine::kDeg2Rad);
    return [shape = std::move(shape), pivot, c, s](Vec2 p) {
        Vec2 d = p - pivot;
        return shape({pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c});
    };
}

// `size` is the full width of the unit box, so k is half of it and must not be 0. With size 64 and
// centre (32, 32), the point (48, 32) becomes (0.5, 0), and a unit distance of -0.2 comes back as
// -6.4. Without the last multiplication, outlines and offsets given in pixels would be wrong. The
// unit shape is built once, when the closure is made.
Sdf GlyphShape(Glyph glyph, Vec2 center, float size) {
    const float k = size * 0.5f;
    return [unit = Unit(glyph), center, k](Vec2 p) { return unit((p - center) / k) * k; };
}

}  // namespace art
