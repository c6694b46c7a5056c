/*
 * Traces the aim line from the gun to whatever it meets, bouncing it off reflecting colliders, and
 * tests two segments for a crossing. While the laser is on, each update takes the pointer or a
 * point set through AimAt, turns it into a direction from the laser's screen position, recasts the
 * path into Points and fades the lines in. The gun reads Points when it fires, so the drawn path
 * is also the ball's route. The segment test is separate and shares no state with the laser.
 */
#include "gun/laser.h"

#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "gun/shared_camera.h"

#include <cmath>

namespace Tundrix_Engine {

namespace {

constexpr engine::Color OPAQUE_WHITE{1, 1, 1, 1};

engine::Vec3 ToPoint(engine::Vec2 p) {
    return {p.x, p.y, 0};
}

// The unit vector from `from` to `to`, or zero when they (nearly) coincide.
engine::Vec2 Direction(engine::Vec2 from, engine::Vec2 to) {
    engine::Vec2 d = to - from;
    return d.Magnitude() < 0.00001f ? engine::Vec2{} : d.Normalized();
}

// Without a camera this gives (0, 0), the screen's bottom-left corner.
engine::Vec2 ScreenPosOf(const engine::Transform& t) {
    engine::Camera* cam = SharedCamera();
    if (!cam) return {};
    engine::Vec3 s = cam->WorldToScreenPoint(t.Position());
    return {s.x, s.y};
}

}  // namespace

// ---- properties

void Laser::SetActive(bool value) {
    if (value) {
        shownFor = 0;
        // Start fully transparent, or the lines would appear for a moment at the opacity of the
        // previous aim.
        ApplyColors(0);
        // A path left from an earlier aim must never be fired along.
        Points.clear();
    }
    // Set before the object is enabled, because Start switches the laser off if it finds this
    // false. Switching off leaves Points filled: the gun hides the laser first and then fires
    // along them.
    active = value;
    Object().SetActive(value);
}

engine::Color Laser::LaserColor() const {
    return LaserRenderer ? LaserRenderer->StartColor() : laserColor;
}

void Laser::SetLaserColor(engine::Color value) {
    // A practically zero colour would draw nothing, so it becomes opaque white.
    engine::Color c = value.SqrMagnitude() < 1e-10f ? OPAQUE_WHITE : value;
    if (PS) PS->SetStartColor(c);
    // The lines take the new colour at the next ApplyColors, not here.
    laserColor = c;
}

// ---- set-up

void Laser::Start() {
    startScreenPos = ScreenPosOf(GetTransform());
    // The gun may have switched the laser on before its first frame; keep it on then.
    if (!active) SetActive(false);
}

void Laser::OnEnable() {
    startScreenPos = ScreenPosOf(GetTransform());
}

void Laser::Update() {
    if (active) ProcessLaserInput();
}

// ---- the path

void Laser::AimAt(engine::Vec2 screenPoint) {
    // The point replaces the pointer in later updates until ClearAimPoint. The path is cast at
    // once, so the caller can fire along Points in the same frame.
    aimPointSet = true;
    aimPoint = screenPoint;
    // The gun may have moved since the laser was switched on (the rig climbs in Endless).
    startScreenPos = ScreenPosOf(GetTransform());
    engine::Vec2 d = Direction(startScreenPos, screenPoint);
    if (d.SqrMagnitude() > 0) UpdateRay(d);
    if (EndPoint && !Points.empty()) EndPoint->GetTransform().SetPosition(Points.back());
}

void Laser::ClearAimPoint() {
    aimPointSet = false;
}

void Laser::ProcessLaserInput() {
    engine::Vec2 touch = aimPointSet ? aimPoint : engine::Input::PointerPosition();
    // A target level with the laser or below it cannot be aimed at, so the laser switches itself
    // off.
    if (touch.y <= startScreenPos.y) {
        SetActive(false);
        return;
    }
    mousePos = touch;
    laserDir = Direction(startScreenPos, touch);
    if (laserDir.SqrMagnitude() > 0) UpdateRay(laserDir);

    shownFor += engine::Time::DeltaTime();
    ApplyColors(FadeShare());
    if (EndPoint && !Points.empty()) EndPoint->GetTransform().SetPosition(Points.back());
}

float Laser::FadeShare() const {
    // A zero or negative time means no fade, which also avoids the division. With a time of 0.2,
    // 0.05 seconds gives 0.25.
    if (!(FadeInTime > 0)) return 1;
    return engine::Clamp01(shownFor / FadeInTime);
}

void Laser::ApplyColors(float share) {
    auto scaled = [share](engine::Color c) {
        return engine::Color{c.r, c.g, c.b, c.a * share};
    };
    // Only the opacity comes in: the colours are full from the first frame.
    if (LaserRenderer) LaserRenderer->SetColors(scaled(laserColor), scaled(laserColor));
    if (EdgeRenderer) EdgeRenderer->SetColors(scaled(EdgeColor), scaled(EdgeColor));
    if (CoreRenderer) {
        engine::Color core = engine::Color::Lerp(CoreColor, laserColor, CoreTint);
        // Lerp blends the alpha too; the core keeps its own opacity and takes only the tint.
        core.a = CoreColor.a;
        CoreRenderer->SetColors(scaled(core), scaled(core));
    }
}

void Laser::UpdateRay(engine::Vec2 direction) {
    engine::Vec3 p3 = GetTransform().Position();
    engine::Vec2 p{p3.x, p3.y};
    startPoint = p + direction * 0.5f;

    currentReflections = 0;
    Points.clear();
    Points.push_back(ToPoint(startPoint));

    // Trigger zones (the collector, the gun's own balls) do not turn a ball, so the path
    // passes through them.
    engine::RaycastHit& hit = hits[0];
    hit = {};
    // The cast begins a full unit beyond the drawn start. Aiming straight up from (0, 0), the line
    // starts at (0, 0.5) and the cast at (0, 1.5).
    if (direction.SqrMagnitude() > 0 &&
        engine::Physics2D::Raycast(startPoint + direction, direction,
                                   static_cast<float>(defaultRayDistance), hit,
                                   engine::LayerMask::All(), false)) {
        ReflectFurther(startPoint, hit);
    } else {
        Points.push_back(ToPoint(startPoint + direction * Infinity));
    }

    for (engine::LineRenderer* line : {LaserRenderer.Get(), EdgeRenderer.Get(), CoreRenderer.Get()}) {
        if (!line) continue;
        line->SetPositionCount(static_cast<int>(Points.size()));
        line->SetPositions(Points);
    }
}

void Laser::ReflectFurther(engine::Vec2 origin, const engine::RaycastHit& hit) {
    // Checked before the count goes up, so MaxReflections + 1 hits fit: with 2, the hits at counts
    // 0, 1 and 2 are added and a fourth is dropped.
    if (currentReflections > MaxReflections) return;
    Points.push_back(ToPoint(hit.point));
    ++currentReflections;

    // Only reflecting colliders bounce the path; anything else (a ball) ends it here.
    if (!hit.collider || !hit.collider->Object().CompareTag(ReflectedTag)) return;

    engine::Vec2 d = Direction(origin, hit.point);
    if (d.SqrMagnitude() == 0) return;
    engine::Vec2 n = hit.normal;
    // Mirrors the direction about the unit normal: (0.6, 0.8) against a wall facing (-1, 0) has
    // dot -0.6 and leaves as (-0.6, 0.8).
    engine::Vec2 r = d - n * (2 * engine::Vec2::Dot(d, n));

    engine::RaycastHit next;
    // The small step along the new direction keeps the cast from starting on the surface it has
    // just left.
    if (engine::Physics2D::Raycast(hit.point + r * 0.0001f, r,
                                   static_cast<float>(defaultRayDistance), next,
                                   engine::LayerMask::All(), false)) {
        ReflectFurther(hit.point, next);
    } else {
        Points.push_back(ToPoint(hit.point + r * static_cast<float>(defaultRayDistance)));
    }
}

// ---- the segment test

bool LineLineIntersection::LineIntersection(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3,
                                            engine::Vec2 p4, engine::Vec2& intersection) {
    // Slack for near misses, so a reported point may lie slightly past a segment's end.
    constexpr float TOL = 1.0f;

    // x extents
    float ax = p2.x - p1.x;
    // Taken from p4 to p3, unlike ax, so a positive value means p4 is the left end.
    float bx = p3.x - p4.x;
    float x1lo = ax < 0 ? p2.x : p1.x;
    float x1hi = ax < 0 ? p1.x : p2.x;
    if (bx > 0) {
        if (x1hi < p4.x - TOL || p3.x < x1lo - TOL) return false;
    } else {
        if (x1hi < p3.x - TOL || p4.x < x1lo - TOL) return false;
    }

    // y extents
    float ay = p2.y - p1.y;
    float by = p3.y - p4.y;
    float y1lo = ay < 0 ? p2.y : p1.y;
    float y1hi = ay < 0 ? p1.y : p2.y;
    if (by > 0) {
        if (y1hi < p4.y - TOL || p3.y < y1lo - TOL) return false;
    } else {
        if (y1hi < p3.y - TOL || p4.y < y1lo - TOL) return false;
    }

    float cx = p1.x - p3.x;
    float cy = p1.y - p3.y;
    // For (0,0)-(10,0) and (4,-5)-(4,5), f is 100, d is 40 and e is 50, so the crossing lies 0.4
    // along the first segment, at (4, 0). Overlapping segments on one line also give zero and
    // count as not crossing.
    float f = ay * bx - ax * by;  // the common denominator
    if (f == 0) return false;     // parallel
    float d = by * cx - bx * cy;  // along the first segment
    float e = ax * cy - ay * cx;  // along the second
    // Comparing d and e with f puts off the division; a negative f reverses the inequalities.
    if (f > 0) {
        if (d < -TOL || d > f + TOL || e < -TOL || e > f + TOL) return false;
    } else {
        if (d > TOL || d < f - TOL || e > TOL || e < f - TOL) return false;
    }

    intersection = {p1.x + ax * d / f, p1.y + ay * d / f};
    return true;
}

void LineLineIntersection::Update() {
    if (!L1_start || !L1_end || !L2_start || !L2_end) return;
    engine::Vec3 a = L1_start->GetTransform().Position();
    engine::Vec3 b = L1_end->GetTransform().Position();
    engine::Vec3 c = L2_start->GetTransform().Position();
    engine::Vec3 d = L2_end->GetTransform().Position();

    engine::Vec2 cross;
    bool found = LineIntersection({a.x, a.y}, {b.x, b.y}, {c.x, c.y}, {d.x, d.y}, cross);
    // Without a crossing the marker stays where it was last put.
    if (found && CrossPoint) {
        engine::Transform& t = CrossPoint->GetTransform();
        t.SetPosition({cross.x, cross.y, t.Position().z});
    }

    engine::Color color = found ? engine::Color{1, 0, 0, 1} : engine::Color{1, 1, 1, 1};
    const std::array<engine::Vec3, 2> line1{a, b};
    const std::array<engine::Vec3, 2> line2{c, d};
    if (lineRenderer1) {
        lineRenderer1->SetPositionCount(2);
        lineRenderer1->SetPositions(line1);
        lineRenderer1->SetColors(color, color);
    }
    if (lineRenderer2) {
        lineRenderer2->SetPositionCount(2);
        lineRenderer2->SetPositions(line2);
        lineRenderer2->SetColors(color, color);
    }
}

}  // namespace Tundrix_Engine
