#include "effects/rope.h"

#include "engine/base/random.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>

namespace Tundrix_Engine {

std::vector<engine::Vec3> Curver::MakeSmoothCurve(std::span<const engine::Vec3> arrayToCurve,
                                                  float smoothness) {
    std::vector<engine::Vec3> result, work;
    MakeSmoothCurve(arrayToCurve, smoothness, result, work);
    return result;
}

void Curver::MakeSmoothCurve(std::span<const engine::Vec3> arrayToCurve, float smoothness,
                             std::vector<engine::Vec3>& result, std::vector<engine::Vec3>& work) {
    if (smoothness < 1.0f) smoothness = 1.0f;
    const std::size_t n = arrayToCurve.size();
    // nearbyint rounds halves to even in the default rounding mode.
    const auto per = static_cast<std::size_t>(std::nearbyint(smoothness));
    const std::size_t m = n * per;
    result.clear();
    if (n == 0) return;
    const float last = static_cast<float>(m) - 1.0f;
    // One working copy, refilled for every output point (de Casteljau).
    work.resize(n);
    for (std::size_t k = 0; k < m; ++k) {
        const float t = last > 0 ? std::clamp(static_cast<float>(k) / last, 0.0f, 1.0f) : 0.0f;
        std::copy(arrayToCurve.begin(), arrayToCurve.end(), work.begin());
        for (std::size_t j = n - 1; j >= 1; --j) {
            for (std::size_t i = 0; i < j; ++i) work[i] = work[i] * (1.0f - t) + work[i + 1] * t;
        }
        result.push_back(work[0]);
    }
}

void Rope::Short() {
    SetJointsLength(0.1f);
}

void Rope::Long() {
    SetJointsLength(1.0f);
}

void Rope::SetJointsLength(float distance) {
    for (const engine::Ref<engine::SpringJoint2D>& j : Joints) {
        if (engine::SpringJoint2D* joint = j.Get()) joint->SetDistance(distance);
    }
}

void Rope::Start() {
    if (engine::LineRenderer* line = Line.Get())
        line->SetPositionCount(static_cast<int>(Bodies.size()));
    points.assign(Bodies.size(), engine::Vec3{});
    engine::RandomState fork = engine::Random::GetState();
    random_ = engine::RandomState(fork.NextUInt() ^ 0x5eedu);
    UpdatePoints();
    StartRoutine(LengthRoutine());
}

void Rope::LateUpdate() {
    UpdatePoints();
}

void Rope::UpdatePoints() {
    if (points.size() != Bodies.size()) points.assign(Bodies.size(), engine::Vec3{});
    for (std::size_t i = 0; i < Bodies.size(); ++i) {
        if (engine::Rigidbody2D* body = Bodies[i].Get()) {
            const engine::Vec2 p = body->Position();
            points[i] = {p.x, p.y, 0};
        }
    }
    engine::LineRenderer* line = Line.Get();
    if (!line) return;
    Curver::MakeSmoothCurve(points, 2, curve_, work_);
    line->SetPositionCount(static_cast<int>(curve_.size()));
    line->SetPositions(curve_);
}

engine::Routine Rope::LengthRoutine() {
    for (;;) {
        co_await engine::WaitSeconds(random_.Range(1.0f, 5.0f));
        SetJointsLength(shorted ? 1.0f : 0.1f);
        shorted = !shorted;
    }
}

}  // namespace Tundrix_Engine
