// Lightning: a flickering bolt between two balls. It follows both every frame while they exist
// and fades out and destroys itself when either is gone.
#pragma once

#include "effects/effect.h"
#include "engine/base/routine.h"

#include <vector>

namespace engine {
class LineRenderer;
}

namespace Tundrix_Engine {

// Started with Emit(start, end, minBend) after the pool cloned it; not through Emit(ball) and
// LifeTime. Paused (time scale 0), it keeps its shape.
class Lightning : public Effect {
  public:
    // ---- template settings
    // Jitter radius per unit of bolt length (capped at 0.5 units).
    float Amplitude = 0.3f;
    // Fraction (0..1) by which each jitter offset moves toward its target per update.
    float Frequency = 0.5f;
    // Widths per second; 0 or less: no fade-in / no fade-out.
    float FadeInSpeed = 8;
    float FadeOutSpeed = 8;
    // Full widths of the line at its start and its end.
    float StartWidth = 0.15f;
    float EndWidth = 0.15f;
    // Draws the bolt (world-space points).
    engine::Ref<engine::LineRenderer> Line;

  protected:
    std::vector<engine::Vec3> points;
    std::vector<engine::Vec3> offsets;
    std::vector<engine::Vec3> offsetsTargets;
    engine::Ref<Ball> start;
    engine::Ref<Ball> end;
    bool fadeIn = false;
    bool fadeOut = false;
    engine::Vec3 targetPos;

  public:
    // The line's colour at its start and at its end (the template's unless a caller sets them).
    engine::Color StartColor() const;
    void SetStartColor(engine::Color c);
    engine::Color EndColor() const;
    void SetEndColor(engine::Color c);
    // The line's drawing order.
    void SetSortingOrder(int order);
    // The vertex count fixed at Emit (0 before it).
    int VertexCount() const { return static_cast<int>(points.size()); }
    // The polyline handed to the line at the last update.
    const std::vector<engine::Vec3>& Points() const { return points; }
    // A fade-out is running: the bolt no longer follows its balls.
    bool FadingOut() const { return fadeOut; }

    // The bolt is started with the two balls it joins, not with Emit(ball).
    using Effect::Emit;
    // Starts the bolt from `start` to `end` with 2 vertices per unit of distance, at least
    // `minBend` and at most 16; below one vertex the bolt is not started.
    void Emit(Ball& start, Ball& end, int minBend);
    // Follows both balls for one frame; starts the fade-out once either is gone.
    void UpdatePoints();

  protected:
    void LateUpdate() override;
    engine::Routine FadeInRoutine();
    engine::Routine FadeOutRoutine();
    // Line, or the line on the bolt's own object when the template left Line unset.
    engine::LineRenderer* BoltLine() const;
    // Sets both line widths (nothing without a line).
    void SetWidths(float startWidth, float endWidth);

  private:
    // The running fade-in, stopped when the fade-out takes over the widths.
    engine::RoutineHandle fadeInRoutine_;
};

}  // namespace Tundrix_Engine
