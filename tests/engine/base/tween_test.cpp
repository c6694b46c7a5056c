/*
 * Checks the tween engine from the ease curves up to whole scenes. Most cases start a tween,
 * advance a scene with StepFrame or StepFrames, then read the transform, the values handed to a
 * callback, or the TweenHandle. The starting call moves no target except in ScaleFrom, so progress
 * comes from stepping the scene that owns the tween. Frame counts are chosen so that count times
 * step equals delay plus duration, which lets a case look at the frame before the end and at the
 * end itself. End values are compared exactly, in-between values with a tolerance.
 */
#include "engine/base/tween.h"

#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "tests/support/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;
using testing_support::StepFrame;
using testing_support::StepFrames;

namespace {

// Kept in double so that sixty steps add up to one second of game time with very little rounding
// error; the tests that expect an end on an exact frame depend on this.
constexpr double kFrame = 1.0 / 60.0;

// Gives each test a fresh scene holding one unparented object. The members must stay in this
// order: obj is created by scene, and tr is taken from obj, so each initializer uses the member
// declared above it.
class TweenTest : public ::testing::Test {
  protected:
    Scene scene;
    SceneObject& obj = scene.CreateObject("box");
    Transform& tr = obj.GetTransform();
};

}  // namespace

// Checks the curves in three passes: clamping at and beyond the ends, known values at chosen
// points, then the shape over a fine sweep. The exact comparisons at 0 and 1 matter because a
// tween has to start and land without a residue.
TEST(Ease, EndsAreExactAndShapesHaveTheirSigns) {
    const Ease all[] = {Ease::Linear,     Ease::EaseOutExpo,      Ease::Spring,
                        Ease::EaseInBack, Ease::EaseInOutElastic, Ease::Default};
    for (Ease e : all) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f);
        EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 3.0f), 1.0f);
        // NaN compares false with everything, so a plain range check lets it through; here it must
        // count as the start of the curve.
        EXPECT_EQ(EvaluateEase(e, std::nanf("")), 0.0f);
        // Close to the ends the curves approach them continuously.
        EXPECT_NEAR(EvaluateEase(e, 1e-4f), 0.0f, 0.01f);
        EXPECT_NEAR(EvaluateEase(e, 1.0f - 1e-4f), 1.0f, 0.01f);
    }
    // Default is the same enumerator value as EaseOutExpo, so a change of default has to be made
    // here as well.
    EXPECT_EQ(Ease::Default, Ease::EaseOutExpo);

    struct Case {
        Ease ease;
        float t, expected;
    };
    const Case values[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::EaseOutExpo, 0.5f, 0.96875f},    // 1 - 2^-5
        {Ease::EaseInBack, 0.5f, -0.0876975f},  // 2.70158/8 - 1.70158/4
        {Ease::EaseInOutElastic, 0.5f, 0.5f},
        {Ease::Spring, 0.5f, 1.0510f},
        {Ease::Spring, 0.8f, 0.9724f},
    };
    for (const Case& c : values) {
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-4f)
            << static_cast<int>(c.ease) << " at " << c.t;
    }

    // Sign properties over a fine sweep.
    float backMin = 1, springMax = 0, elasticMin = 1, elasticMax = 0, expoPrev = 0;
    // Starts true and is combined with &=, so a single sample that fails to rise leaves it false
    // for the rest of the sweep.
    bool expoRises = true;
    // Runs over 0.001 to 0.999 and leaves out the ends, where the clamped values 0 and 1 would
    // hide nothing but also prove nothing about the shape.
    for (int i = 1; i < 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        backMin = std::min(backMin, EvaluateEase(Ease::EaseInBack, t));
        springMax = std::max(springMax, EvaluateEase(Ease::Spring, t));
        elasticMin = std::min(elasticMin, EvaluateEase(Ease::EaseInOutElastic, t));
        elasticMax = std::max(elasticMax, EvaluateEase(Ease::EaseInOutElastic, t));
        const float expo = EvaluateEase(Ease::EaseOutExpo, t);
        // The comparison is strict. Even near the end, where the curve is flattest, neighbouring
        // samples differ by about 7e-6, well above float spacing there.
        expoRises &= expo > expoPrev;
        expoPrev = expo;
    }
    // The cubic 2.70158 t^3 - 1.70158 t^2 is lowest near t = 0.42, at about -0.100, so the bound
    // leaves a small margin.
    EXPECT_LT(backMin, -0.09f);   // dips below the start first
    EXPECT_GT(springMax, 1.05f);  // overshoots the target
    EXPECT_LT(elasticMin, 0.0f);
    EXPECT_GT(elasticMax, 1.0f);
    EXPECT_TRUE(expoRises);
    // That cubic crosses zero at 1.70158 / 2.70158, about 0.63: t = 0.3 gives about -0.08 and t =
    // 0.9 about 0.59.
    EXPECT_LT(EvaluateEase(Ease::EaseInBack, 0.3f), 0.0f);
    EXPECT_GT(EvaluateEase(Ease::EaseInBack, 0.9f), 0.0f);
}

TEST_F(TweenTest, ScaleReachesTheTargetExactlyOnTheLastFrame) {
    bool completed = false;
    TweenHandle h =
        Tween::ScaleTo(obj, {2, 3, 0.5f}, 1.0f, 0, Ease::Linear, [&] { completed = true; });
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(tr.LocalScale(), Vec3::One());  // nothing moves inside the starting call

    // Half the duration: x goes from 1 towards 2 and reaches 1.5, z goes from 1 towards 0.5 and
    // reaches 0.75.
    StepFrames(scene, 30, kFrame);
    EXPECT_NEAR(tr.LocalScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(tr.LocalScale().z, 0.75f, 1e-4f);
    // Frame 59 is one step short of the second, so the tween must still run and the callback must
    // not have fired.
    StepFrames(scene, 29, kFrame);
    EXPECT_TRUE(h.IsRunning());
    EXPECT_FALSE(completed);
    EXPECT_NE(tr.LocalScale(), Vec3(2, 3, 0.5f));

    StepFrame(scene, kFrame);  // frame 60: one second of game time
    // Exact equality: rounding in sixty added steps may neither delay the end to frame 61 nor
    // leave the scale slightly off the target.
    EXPECT_EQ(tr.LocalScale(), Vec3(2, 3, 0.5f));
    EXPECT_TRUE(completed);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(TweenTest, OvershootingEasesStillLandOnTheTarget) {
    // Pairs where from + (to - from) * 1 rounds away from `to` in float arithmetic.
    const Vec3 from{2.9f, -3.3f, 0.3f}, to{0.7f, 0.9f, -0.1f};
    // 0.37 s is 22.2 frames, so the tween ends on frame 23, past its nominal end, and the
    // remaining steps check that the value stays put.
    for (Ease e : {Ease::Spring, Ease::EaseInBack, Ease::EaseInOutElastic, Ease::Default}) {
        // The previous pass left both values at the target, so they are put back before the next
        // ease starts from them.
        tr.SetLocalScale(from);
        tr.SetLocalPosition(from);
        Tween::ScaleTo(obj, to, 0.37f, 0, e);
        Tween::MoveTo(obj, to, 0.37f, 0, e, true);
        StepFrames(scene, 30, kFrame);
        EXPECT_EQ(tr.LocalScale(), to) << static_cast<int>(e);
        EXPECT_EQ(tr.LocalPosition(), to) << static_cast<int>(e);
    }
}

TEST_F(TweenTest, DelayIsRespectedAndStartValueReadWhenItEnds) {
    TweenHandle h = Tween::MoveTo(obj, {10, 0, 0}, 0.5f, 0.5f, Ease::Linear);
    StepFrames(scene, 20, kFrame);
    // Something else moves the object during the delay: the tween starts from there.
    tr.SetPosition({4, 0, 0});
    // Frame 29 of a 30-frame delay. The position must be exactly what was set by hand, which shows
    // that a waiting tween writes nothing.
    StepFrames(scene, 9, kFrame);
    EXPECT_EQ(tr.Position(), Vec3(4, 0, 0));
    EXPECT_TRUE(h.IsRunning());
    // Frame 45 is halfway through the motion from 4 to 10, so x is about 7; starting from the
    // original 0 would give 5. One frame moves 0.2, so the 0.15 tolerance also catches a start
    // that is a frame off.
    StepFrames(scene, 16, kFrame);  // a quarter second into the motion
    EXPECT_NEAR(tr.Position().x, 7.0f, 0.15f);
    StepFrames(scene, 14, kFrame);
    EXPECT_TRUE(h.IsRunning());
    StepFrame(scene, kFrame);  // 60 frames = delay + duration
    EXPECT_EQ(tr.Position(), Vec3(10, 0, 0));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(TweenTest, TimeScaleZeroHaltsTweensAndTheirDelays) {
    TweenHandle moving = Tween::ScaleTo(obj, {3, 3, 3}, 1.0f, 0, Ease::Linear);
    std::vector<float> values;
    TweenHandle waiting =
        Tween::ValueTo(0, 1, 0.2f, 0.25f, Ease::Linear, [&](float v) { values.push_back(v); });
    // Six steps make 0.3 s, which takes the linear scale from 1 to about 1.6.
    StepFrames(scene, 6, 0.05);
    const Vec3 paused = tr.LocalScale();
    EXPECT_GT(paused.x, 1.0f);

    scene.Clock().SetTimeScale(0);
    StepFrames(scene, 100, 0.05);
    EXPECT_EQ(tr.LocalScale(), paused);
    EXPECT_TRUE(moving.IsRunning());
    EXPECT_TRUE(waiting.IsRunning());
    const std::size_t seen = values.size();

    scene.Clock().SetTimeScale(1);
    // 0.7 s more completes the scale's one second. The 5 s stepped at time scale 0 must not count,
    // and the value tween, due at 0.45 s, has ended by now too.
    StepFrames(scene, 14, 0.05);
    EXPECT_EQ(tr.LocalScale(), Vec3(3, 3, 3));
    EXPECT_FALSE(waiting.IsRunning());
    EXPECT_GT(values.size(), seen);
    EXPECT_EQ(values.back(), 1.0f);
}

TEST_F(TweenTest, NewTweenOfTheSameKindReplacesTheRunningOne) {
    int firstDone = 0, secondDone = 0;
    TweenHandle first = Tween::ScaleTo(obj, {2, 2, 2}, 1.0f, 0, Ease::Linear, [&] { ++firstDone; });
    TweenHandle move = Tween::MoveTo(obj, {0, 5, 0}, 0.5f, 0, Ease::Linear, true);
    StepFrames(scene, 10, kFrame);
    TweenHandle second =
        Tween::ScaleTo(obj, {0.5f, 0.5f, 0.5f}, 0.25f, 0, Ease::Linear, [&] { ++secondDone; });
    // Replacement takes effect inside the starting call; no frame has been stepped since.
    EXPECT_FALSE(first.IsRunning());
    EXPECT_TRUE(second.IsRunning());
    EXPECT_TRUE(move.IsRunning());  // a move is another kind: it keeps running

    // Runs to frame 70, beyond the 60 frames the first tween would have needed, so firstDone
    // staying 0 shows that a replaced tween does not complete later.
    StepFrames(scene, 60, kFrame);
    EXPECT_EQ(tr.LocalScale(), Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(tr.LocalPosition(), Vec3(0, 5, 0));
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);

    // Local and world moves are the same kind.
    TweenHandle local = Tween::MoveTo(obj, {1, 1, 0}, 1.0f, 0, Ease::Linear, true);
    TweenHandle world = Tween::MoveTo(obj, {-1, -1, 0}, 0.1f, 0, Ease::Linear, false);
    EXPECT_FALSE(local.IsRunning());
    StepFrames(scene, 10, kFrame);
    EXPECT_EQ(tr.Position(), Vec3(-1, -1, 0));
    EXPECT_FALSE(world.IsRunning());
}

// Destroys the object while one tween is moving and another is still in its delay (3 frames of 6).
// Both must end without calling back, and the running count must return to its value before the
// test.
TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    int done = 0;
    const std::size_t before = Tween::RunningCount();
    TweenHandle h = Tween::ScaleTo(obj, {2, 2, 2}, 0.5f, 0, Ease::Spring, [&] { ++done; });
    TweenHandle m = Tween::MoveTo(obj, {2, 2, 0}, 0.5f, 0.1f);
    StepFrames(scene, 3, kFrame);
    // obj and tr refer to a destroyed object after this, so the rest of the test reads handles and
    // counters alone.
    scene.Destroy(obj);
    StepFrames(scene, 60, kFrame);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(m.IsRunning());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tween::RunningCount(), before);
}

TEST_F(TweenTest, ScaleFromJumpsAndReturns) {
    tr.SetLocalScale({2, 2, 2});
    // The current scale, 2, becomes the target and the argument becomes the start. 15 frames of
    // delay and 30 of motion end on frame 45, which is the 10 + 35 stepped below.
    Tween::ScaleFrom(obj, {0, 0, 0}, 0.5f, 0.25f, Ease::Spring);
    EXPECT_EQ(tr.LocalScale(), Vec3(0, 0, 0));  // at once, even with a delay
    StepFrames(scene, 10, kFrame);
    EXPECT_EQ(tr.LocalScale(), Vec3(0, 0, 0));  // still waiting
    StepFrames(scene, 35, kFrame);
    EXPECT_EQ(tr.LocalScale(), Vec3(2, 2, 2));
}

TEST_F(TweenTest, WorldMoveUnderAScaledParent) {
    SceneObject& parent = scene.CreateObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    tr.SetParent(&parent.GetTransform(), false);
    Tween::MoveTo(obj, {14, 6, 0}, 0.2f, 0, Ease::EaseInOutElastic);
    StepFrames(scene, 12, kFrame);
    EXPECT_EQ(tr.Position(), Vec3(14, 6, 0));
    // The world target is converted through the parent: (14 - 10) / 2 = 2 and 6 / 2 = 3.
    EXPECT_EQ(tr.LocalPosition(), Vec3(2, 3, 0));
}

TEST_F(TweenTest, ValueTweenFeedsEveryFrameAndEndsOnTheTarget) {
    std::vector<float> values;
    int done = 0;
    std::size_t valuesAtDone = 0;
    TweenHandle h = Tween::ValueTo(
        1.0f, 0.25f, 0.1f, 0, Ease::Linear, [&](float v) { values.push_back(v); },
        [&] {
            ++done;
            valuesAtDone = values.size();
        });
    EXPECT_TRUE(values.empty());
    // Twice the frames needed: 0.1 s at 0.02 s is five updates, and the further five must add no
    // values and no second completion.
    StepFrames(scene, 10, 0.02);
    ASSERT_EQ(values.size(), 5u);
    // One fifth of the way from 1 to 0.25: 1 - 0.75 * 0.2 = 0.85. The start value itself is not
    // delivered.
    EXPECT_NEAR(values[0], 0.85f, 1e-4f);
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_LT(values[i], values[i - 1]);
    EXPECT_EQ(values.back(), 0.25f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(valuesAtDone, values.size());  // the callback comes after the last value
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(TweenTest, ZeroDurationLandsInTheFirstUpdate) {
    float last = -1;
    TweenHandle h = Tween::ValueTo(0, 7, 0, 0, Ease::Spring, [&](float v) { last = v; });
    EXPECT_EQ(last, -1.0f);
    StepFrame(scene, kFrame);
    EXPECT_EQ(last, 7.0f);
    EXPECT_FALSE(h.IsRunning());

    LogCapture log;
    // A negative duration and a NaN delay are reported in the log and then treated as zero, so the
    // object still lands on its target in the next update.
    Tween::ScaleTo(obj, {4, 4, 4}, -1.0f, std::nanf(""));
    EXPECT_TRUE(log.Contains("invalid"));
    StepFrame(scene, kFrame);
    EXPECT_EQ(tr.LocalScale(), Vec3(4, 4, 4));
}

TEST_F(TweenTest, StoppingEndsWithoutCompletion) {
    int done = 0;
    TweenHandle scale = Tween::ScaleTo(obj, {2, 2, 2}, 1, 0, Ease::Linear, [&] { ++done; });
    TweenHandle move = Tween::MoveTo(obj, {5, 0, 0}, 1, 0, Ease::Linear, false, [&] { ++done; });
    StepFrames(scene, 15, kFrame);
    // Stopping through the handle ends this one tween and leaves the scale where it is; the move
    // on the same object goes on until Tween::Stop(obj) ends what is left.
    scale.Stop();
    const Vec3 held = tr.LocalScale();
    EXPECT_FALSE(scale.IsRunning());
    EXPECT_TRUE(Tween::IsTweening(obj));
    Tween::Stop(obj);
    EXPECT_FALSE(move.IsRunning());
    EXPECT_FALSE(Tween::IsTweening(obj));
    const Vec3 at = tr.Position();
    // Longer than the full second both tweens were given, so a stopped tween that still moved or
    // completed would show up.
    StepFrames(scene, 80, kFrame);
    EXPECT_EQ(tr.LocalScale(), held);
    EXPECT_EQ(tr.Position(), at);
    EXPECT_EQ(done, 0);
    scale.Stop();  // harmless once ended
    TweenHandle empty;
    EXPECT_FALSE(empty.IsRunning());
    empty.Stop();
}

TEST_F(TweenTest, CallbacksMayStartAndStopTweens) {
    // A chain: each completion starts the next step on the same object, reusing the record
    // just freed.
    int steps = 0;
    // A std::function because the body refers to itself by name. It is captured by reference, so
    // it must outlive the chain. The calls scale to 2, 3 and 4 in turn; the fourth starts nothing.
    std::function<void()> next = [&] {
        if (++steps < 4)
            Tween::ScaleTo(obj, Vec3::One() * static_cast<float>(steps + 1), 0.05f, 0, Ease::Linear,
                           next);
    };
    Tween::ScaleTo(obj, {1, 1, 1}, 0.05f, 0, Ease::Linear, next);
    // A value tween that stops itself from its own update callback.
    TweenHandle self;
    int calls = 0;
    // self is captured by reference and read when the callback runs. That is in a later frame,
    // after the assignment, because the starting call delivers no value.
    self = Tween::ValueTo(0, 1, 1, 0, Ease::Linear, [&](float) {
        ++calls;
        self.Stop();
    });
    StepFrames(scene, 40, kFrame);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(tr.LocalScale(), Vec3(4, 4, 4));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(self.IsRunning());
}

// Uses plain TEST, as the fixture's own scene would get in the way. A value tween has no object to
// tell its scene by, so it joins the scene that is current when it starts.
TEST(Tween, EachSceneRunsItsOwnTweensAndDropsThemWhenItGoes) {
    const std::size_t before = Tween::RunningCount();
    Scene outer;
    float outerValue = 0;
    Tween::ValueTo(0, 1, 1, 0, Ease::Linear, [&](float v) { outerValue = v; });
    {
        Scene inner;  // now the current scene
        float innerValue = 0;
        Tween::ValueTo(0, 1, 1, 0, Ease::Linear, [&](float v) { innerValue = v; });
        SceneObject& o = inner.CreateObject("o");
        Tween::ScaleTo(o, {2, 2, 2}, 1);
        EXPECT_EQ(Tween::RunningCount(), before + 3);
        StepFrames(inner, 10, kFrame);
        EXPECT_GT(innerValue, 0.0f);
        EXPECT_EQ(outerValue, 0.0f);  // the other scene's clock did not run
    }
    // Leaving the block destroyed inner and dropped its two tweens unfinished; the outer one is
    // untouched and can still run its full second.
    EXPECT_EQ(Tween::RunningCount(), before + 1);
    StepFrames(outer, 60, kFrame);
    EXPECT_EQ(outerValue, 1.0f);
    EXPECT_EQ(Tween::RunningCount(), before);
}

TEST(Tween, ValueTweenNeedsAScene) {
    // A scene left alive by an earlier test would make the call succeed, so its absence is checked
    // first.
    ASSERT_EQ(Scene::Current(), nullptr);
    LogCapture log;
    TweenHandle h = Tween::ValueTo(0, 1, 1, 0, Ease::Linear, [](float) {});
    EXPECT_FALSE(h);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log.Contains("no scene"));
}
