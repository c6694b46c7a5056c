// Scripted input: what tests and the headless runner drive the game with.
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "tests/engine/input/printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Builds an event with the common fields. Anything else, such as z for a tilt or the action, keeps
// its default and is set by the caller.
InputEvent At(std::int64_t frame, InputEventKind kind, float x = 0, float y = 0) {
    InputEvent e;
    e.frame = frame;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

// What one frame should report. The flags are independent: a press and release within one frame
// sets down and up while held stays false.
struct PointerState {
    bool down, held, up;
    Vec2 position;
};

void ExpectPointer(const PointerState& want, std::int64_t frame) {
    EXPECT_EQ(Input::PointerDown(), want.down) << "frame " << frame;
    EXPECT_EQ(Input::PointerHeld(), want.held) << "frame " << frame;
    EXPECT_EQ(Input::PointerUp(), want.up) << "frame " << frame;
    EXPECT_EQ(Input::PointerPosition(), want.position) << "frame " << frame;
}

TEST(ScriptedInput, PointerSequencesFrameByFrame) {
    Input input(false);
    using K = InputEventKind;
    // Injected out of order on purpose: each frame applies its own events in the order given.
    input.Inject(At(6, K::PointerDown, 10, 20));
    input.Inject(At(1, K::PointerDown, 100, 200));
    input.Inject(At(2, K::PointerMove, 110, 220));
    // The coordinates of a release are ignored. The expected position for frame 4 is still the
    // last drag point, (110, 220).
    input.Inject(At(4, K::PointerUp, 999, 999));
    input.Inject(At(6, K::PointerUp));
    input.Inject(At(7, K::PointerDown, 50, 60));
    input.Inject(At(7, K::PointerMove, 55, 66));
    input.Inject(At(7, K::PointerUp));
    input.Inject(At(8, K::PointerMove, 1, 2));

    // Entry i describes frame i + 1, because the loop calls BeginFrame, which advances the frame
    // number from 0, before it compares.
    const PointerState want[] = {
        {true, true, false, {100, 200}},    // 1: pressed
        {false, true, false, {110, 220}},   // 2: dragged
        {false, true, false, {110, 220}},   // 3: still held
        {false, false, true, {110, 220}},   // 4: released where it was
        {false, false, false, {110, 220}},  // 5: nothing
        {true, false, true, {10, 20}},      // 6: press and release in one frame
        {true, false, true, {55, 66}},      // 7: press, drag, release in one frame
        {false, false, false, {1, 2}},      // 8: hovering
    };
    for (const PointerState& w : want) {
        input.BeginFrame(kDt);
        ExpectPointer(w, input.Frame());
        if (input.Frame() == 7) {
            // The press position stays at the point of the press, although the drag in the same
            // frame has already moved the pointer to (55, 66).
            EXPECT_EQ(Input::PointerPressPosition(), Vec2(50, 60));
        }
    }
    EXPECT_EQ(input.PendingEvents(), 0);
}

TEST(ScriptedInput, EventsApplyAtTheStartOfTheirFrame) {
    Input input(false);
    using K = InputEventKind;
    input.BeginFrame(kDt);
    input.BeginFrame(kDt);
    ASSERT_EQ(input.Frame(), 2);

    // This event and the late one below both fall due in frame 3. They apply in the order
    // injected, so the position ends at (2, 2) and not (1, 1).
    input.Inject(At(InputEvent::kNextFrame, K::PointerMove, 1, 1));
    input.Inject(At(1, K::PointerMove, 2, 2));  // already past: applies next frame, after...
    input.Inject(At(5, K::PointerMove, 5, 5));
    EXPECT_EQ(Input::PointerPosition(), Vec2(0, 0)) << "nothing applies before its frame";

    input.BeginFrame(kDt);
    EXPECT_EQ(Input::PointerPosition(), Vec2(2, 2))
        << "the late event and the next-frame one, in order";
    // Frame 4 has no events: the position holds, and the one for frame 5 is still pending.
    input.BeginFrame(kDt);
    EXPECT_EQ(Input::PointerPosition(), Vec2(2, 2));
    EXPECT_EQ(input.PendingEvents(), 1);
    input.BeginFrame(kDt);
    EXPECT_EQ(Input::PointerPosition(), Vec2(5, 5));
}

TEST(ScriptedInput, BackIsPressedForOneFrame) {
    Input input(false);
    input.Inject(At(2, InputEventKind::Back));
    std::vector<bool> seen;
    // Collects three frames before comparing, so the flag is seen to be off before the press, on
    // for frame 2, and off again without any release event.
    for (int i = 0; i < 3; ++i) {
        input.BeginFrame(kDt);
        seen.push_back(Input::BackPressed());
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
}

TEST(ScriptedInput, ScriptedTiltHoldsUntilCleared) {
    Input input(false);
    input.BeginFrame(kDt);
    EXPECT_EQ(Input::Acceleration(), Vec3(0, -1, 0)) << "upright without keys or sensor";

    InputEvent tilt = At(InputEvent::kNextFrame, InputEventKind::SetTilt, 0.5f, -0.8f);
    // The helper takes x and y alone, so the third component is filled in here.
    tilt.z = -0.3f;
    input.Inject(tilt);
    for (int i = 0; i < 3; ++i) {
        input.BeginFrame(kDt);
        EXPECT_EQ(Input::Acceleration(), Vec3(0.5f, -0.8f, -0.3f));
    }

    LogCapture log;
    // The whole event is rejected, not just its bad component: y is a valid 0 here, yet the tilt
    // keeps all three earlier values.
    input.Inject(At(InputEvent::kNextFrame, InputEventKind::SetTilt, std::nanf(""), 0));
    input.BeginFrame(kDt);
    EXPECT_EQ(Input::Acceleration(), Vec3(0.5f, -0.8f, -0.3f));
    EXPECT_TRUE(log.Contains("non-finite"));

    input.Inject(At(InputEvent::kNextFrame, InputEventKind::ClearTilt));
    input.BeginFrame(kDt);
    EXPECT_EQ(Input::Acceleration(), Vec3(0, -1, 0));
}

// The static accessors read the current Input. With none alive they return resting values,
// including an upright gravity of (0, -1, 0), so callers need no check of their own. The inner
// block shows that construction and destruction set and clear the current one.
TEST(ScriptedInput, AccessorsWithoutInputAreNeutral) {
    ASSERT_EQ(Input::Current(), nullptr);
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_FALSE(Input::PointerUp());
    EXPECT_FALSE(Input::BackPressed());
    EXPECT_EQ(Input::PointerPosition(), Vec2());
    EXPECT_EQ(Input::Acceleration(), Vec3(0, -1, 0));
    {
        Input input(false);
        EXPECT_EQ(Input::Current(), &input);
    }
    EXPECT_EQ(Input::Current(), nullptr);
}

TEST(ScriptedInput, ScriptPointsAreTopLeftPixels) {
    // The y axis turns over: screen y is the height minus script y, with 960 as the default
    // height. With a height of 200, a script y of 100 gives 200 - 100 = 100; x passes through.
    EXPECT_EQ(ScriptPointToScreen({0, 0}), Vec2(0, 960));
    EXPECT_EQ(ScriptPointToScreen({270, 960}), Vec2(270, 0));
    EXPECT_EQ(ScriptPointToScreen({10, 100}, 200), Vec2(10, 100));
}

}  // namespace
