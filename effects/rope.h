// Rope: a smooth line drawn through a chain of physics bodies that keeps tightening and
// slackening by itself. Curver: the curve smoother it draws with. The bodies, springs and line
// are the scene's; nothing else drives a rope.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/base/routine.h"
#include "engine/base/scene.h"

#include <span>
#include <vector>

namespace engine {
class LineRenderer;
class Rigidbody2D;
class SpringJoint2D;
}  // namespace engine

namespace Tundrix_Engine {

class Curver {
  public:
    // The points of the one Bézier curve whose control points are `arrayToCurve`:
    // n × round(smoothness) points (smoothness below 1 counts as 1, halves round to even),
    // from the first input point to the last, passing near the inner ones.
    static std::vector<engine::Vec3> MakeSmoothCurve(std::span<const engine::Vec3> arrayToCurve,
                                                     float smoothness);
    // The same into `out`, with `work` as the blending buffer: a caller that keeps both across
    // frames draws its curve without touching the heap.
    static void MakeSmoothCurve(std::span<const engine::Vec3> arrayToCurve, float smoothness,
                                std::vector<engine::Vec3>& out, std::vector<float>& work);
};

class Rope : public engine::Component {
  public:
    // ---- scene settings
    engine::Ref<engine::LineRenderer> Line;
    // The links, in order from one end to the other, and the springs between them.
    std::vector<engine::Ref<engine::Rigidbody2D>> Bodies;
    std::vector<engine::Ref<engine::SpringJoint2D>> Joints;

    // Every joint to its short length (0.1), its long length (1), or `distance`. None of them
    // changes where the length cycle stands.
    void Short();
    void Long();
    void SetJointsLength(float distance);

    bool Shorted() const { return shorted; }
    const std::vector<engine::Vec3>& Points() const { return points; }

  protected:
    void Start() override;
    void LateUpdate() override;
    void UpdatePoints();
    // Endless: after 1 to 5 s the joints go short (or long again), and so on.
    engine::Routine LengthRoutine();

    std::vector<engine::Vec3> points;
    bool shorted = false;
    std::vector<engine::Vec3> curve_;
    std::vector<float> work_;
    // The rope's own stream, forked from the game's when it starts: a decoration must not
    // change what the game draws next (a seeded replay plays the same with or without ropes).
    engine::RandomState random_;
};

}  // namespace Tundrix_Engine
