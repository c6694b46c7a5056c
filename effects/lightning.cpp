#include "effects/lightning.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/render/line_renderer.h"
#include "field/ball.h"

#include <cmath>

namespace Tundrix_Engine {

namespace {
constexpr int kMaxVertices = 16;
// Inner vertices never stray further than this from the straight line.
constexpr float kMaxJitter = 0.5f;
// A vertex within 0.1 of its jitter target picks a new one.
constexpr float kRetargetSqrDistance = 0.01f;
}  // namespace

engine::LineRenderer* Lightning::BoltLine() const {
    // A template that left Line unset still draws with the line on its own object.
    return Line ? Line.Get() : GetComponent<engine::LineRenderer>();
}

engine::Color Lightning::StartColor() const {
    engine::LineRenderer* line = BoltLine();
    return line ? line->StartColor() : engine::Color{};
}

void Lightning::SetStartColor(engine::Color c) {
    if (engine::LineRenderer* line = BoltLine()) line->SetColors(c, line->EndColor());
}

engine::Color Lightning::EndColor() const {
    engine::LineRenderer* line = BoltLine();
    return line ? line->EndColor() : engine::Color{};
}

void Lightning::SetEndColor(engine::Color c) {
    if (engine::LineRenderer* line = BoltLine()) line->SetColors(line->StartColor(), c);
}

void Lightning::SetSortingOrder(int order) {
    if (engine::LineRenderer* line = BoltLine()) line->SetSortingOrder(order);
}

void Lightning::SetWidths(float startWidth, float endWidth) {
    if (engine::LineRenderer* line = BoltLine()) line->SetWidth(startWidth, endWidth);
}

void Lightning::Emit(Ball& startBall, Ball& endBall, int minBend) {
    fadeOut = false;
    targetPos = startBall.GetTransform().Position();
    start = startBall;
    end = endBall;
    float distance = engine::Vec2::Distance(startBall.Pos(), endBall.Pos());
    if (!std::isfinite(distance)) {
        // A body that blew up must not turn into an absurd vertex count.
        engine::Debug::LogWarningf("[Lightning] \"%s\": the balls have no valid distance",
                                   Name().c_str());
        distance = 0;
    }
    // One vertex per half unit of bolt.
    int n = static_cast<int>(engine::Clamp(2.0f * distance, static_cast<float>(minBend),
                                           static_cast<float>(kMaxVertices)));
    if (n < 1) return;
    points.assign(static_cast<std::size_t>(n), engine::Vec3{});
    offsets.assign(static_cast<std::size_t>(n), engine::Vec3{});
    offsetsTargets.assign(static_cast<std::size_t>(n), engine::Vec3{});
    if (engine::LineRenderer* line = BoltLine()) {
        line->SetPositionCount(n);
    } else {
        engine::Debug::LogErrorf("[Lightning] \"%s\" has no line; the bolt is invisible",
                                 Name().c_str());
    }
    fadeInRoutine_ = StartRoutine(FadeInRoutine());
    UpdatePoints();
}

void Lightning::UpdatePoints() {
    if (fadeOut) return;
    Ball* startBall = start.Get();
    Ball* endBall = end.Get();
    if (!startBall || !endBall) {
        // The line keeps its last shape while it fades; nothing reads the balls any more.
        // A fade-in still under way would widen the line against the fade-out: it ends here.
        if (!fadeOut) StopRoutine(fadeInRoutine_);
        StartRoutine(FadeOutRoutine());
        return;
    }
    if (points.empty()) return;  // never started
    const std::size_t n = points.size();

    // The far end halves its distance to the end ball each update, trailing a moving ball.
    targetPos = targetPos + (endBall->GetTransform().Position() - targetPos) * 0.5f;
    const engine::Vec3 s = startBall->GetTransform().Position();
    points[0] = s;
    const float t = engine::Clamp01(Frequency);
    const float jitter = engine::Clamp((s - targetPos).Magnitude() * Amplitude, 0.0f, kMaxJitter);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        offsets[i] = offsets[i] + (offsetsTargets[i] - offsets[i]) * t;
        if ((offsets[i] - offsetsTargets[i]).SqrMagnitude() < kRetargetSqrDistance) {
            offsetsTargets[i] = engine::Random::InsideUnitSphere() * jitter;
        }
        // Spaced by 1/n, not 1/(n - 1): the last inner vertex stops short of the far end.
        float f = engine::Clamp01(static_cast<float>(i) / static_cast<float>(n));
        points[i] = s + (targetPos - s) * f + offsets[i];
    }
    points[n - 1] = targetPos;
    if (engine::LineRenderer* line = BoltLine()) line->SetPositions(points);
}

void Lightning::LateUpdate() {
    // Paused, the bolt holds its shape. A bolt on its way out has nothing left to follow.
    if (Object().IsDestroying()) return;
    if (!fadeOut && engine::Time::TimeScale() > 0) UpdatePoints();
}

engine::Routine Lightning::FadeInRoutine() {
    if (fadeIn) co_return;
    fadeIn = true;
    fadeOut = false;
    // Fixed at the start and counted in frames, so a pause does not stop the fade. A zero step
    // (frames of no length) would never end: such a fade goes straight to full width.
    const float step = engine::Time::SmoothDeltaTime() * FadeInSpeed;
    if (FadeInSpeed > 0 && step > 0) {
        float f = 0;
        do {
            SetWidths(StartWidth * f, EndWidth * f);
            co_await engine::EndOfFrame();
            f += step;
        } while (f <= 1);
    }
    SetWidths(StartWidth, EndWidth);
    co_await engine::EndOfFrame();
}

engine::Routine Lightning::FadeOutRoutine() {
    if (fadeOut) co_return;
    fadeIn = false;
    fadeOut = true;
    const float step = engine::Time::SmoothDeltaTime() * FadeOutSpeed;
    // Thin the start first, then the end.
    // A zero step (frames of no length) would never end: such a fade is skipped.
    const bool fading = FadeOutSpeed > 0 && step > 0;
    if (fading) {
        float f = 1;
        do {
            SetWidths(StartWidth * f, EndWidth);
            co_await engine::EndOfFrame();
            f -= step;
        } while (f >= 0);
    }
    SetWidths(0, EndWidth);
    if (fading) {
        float f = 1;
        do {
            SetWidths(0, EndWidth * f);
            co_await engine::EndOfFrame();
            f -= step;
        } while (f >= 0);
    }
    SetWidths(0, 0);
    fadeOut = false;
    GetScene().Destroy(Object());
}

}  // namespace Tundrix_Engine
