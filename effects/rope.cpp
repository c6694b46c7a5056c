#include "effects/rope.h"

#include "engine/base/random.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tundrix_Engine {

std::vector<engine::Vec3> Curver::MakeSmoothCurve(std::span<const engine::Vec3> arrayToCurve,
                                                  float smoothness) {
    std::vector<engine::Vec3> result;
    std::vector<float> work;
    MakeSmoothCurve(arrayToCurve, smoothness, result, work);
    return result;
}

namespace {

// Four output points at a time: lane l of every value belongs to the point at t[l]. Each lane
// goes through the very operations a single point would, so the curve is the same to the last
// bit as one made point by point; made four at a time, the rope's curve costs a quarter.
using Lanes = float __attribute__((vector_size(16)));
constexpr std::size_t kLanes = 4;

Lanes Load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void Store(float* p, Lanes v) {
    std::memcpy(p, &v, sizeof v);
}

}  // namespace

void Curver::MakeSmoothCurve(std::span<const engine::Vec3> arrayToCurve, float smoothness,
                             std::vector<engine::Vec3>& result, std::vector<float>& work) {
    if (smoothness < 1.0f) smoothness = 1.0f;
    const std::size_t n = arrayToCurve.size();
    // nearbyint rounds halves to even in the default rounding mode.
    const auto per = static_cast<std::size_t>(std::nearbyint(smoothness));
    const std::size_t m = n * per;
    result.clear();
    if (n == 0) return;
    const float last = static_cast<float>(m) - 1.0f;
    // De Casteljau: for every output point a working copy of the input, blended down to one
    // point. Here the copies of four output points, one coordinate after the other.
    work.resize(3 * n * kLanes);
    float* const x = work.data();
    float* const y = x + n * kLanes;
    float* const z = y + n * kLanes;
    for (std::size_t k0 = 0; k0 < m; k0 += kLanes) {
        Lanes t;
        for (std::size_t l = 0; l < kLanes; ++l) {
            const std::size_t k = std::min(k0 + l, m - 1);
            t[l] = last > 0 ? std::clamp(static_cast<float>(k) / last, 0.0f, 1.0f) : 0.0f;
        }
        const Lanes u = 1.0f - t;
        for (std::size_t i = 0; i < n; ++i) {
            const engine::Vec3 p = arrayToCurve[i];
            for (std::size_t l = 0; l < kLanes; ++l) {
                x[i * kLanes + l] = p.x;
                y[i * kLanes + l] = p.y;
                z[i * kLanes + l] = p.z;
            }
        }
        for (std::size_t j = n - 1; j >= 1; --j) {
            for (std::size_t i = 0; i < j; ++i) {
                float* const c[] = {x + i * kLanes, y + i * kLanes, z + i * kLanes};
                for (float* p : c) Store(p, Load(p) * u + Load(p + kLanes) * t);
            }
        }
        for (std::size_t l = 0; l < kLanes && k0 + l < m; ++l) result.push_back({x[l], y[l], z[l]});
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
