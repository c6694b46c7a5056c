#include "engine/base/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/scene.h"
#include "tests/support/frame.h"

using namespace engine;
using testing_support::StepFrame;
using testing_support::StepFrames;

namespace {

// A component whose routines write what they reach, tagged with the frame number.
class Runner : public Component {
public:
    std::vector<std::string> log;
    void Mark(const std::string& s) {
        log.push_back(s + "@" + std::to_string(Time::FrameCount()));
    }

    Routine Steps() {
        Mark("first");
        co_await NextFrame();
        Mark("second");
        co_await WaitSeconds(0.5);
        Mark("after-0.5s");
        co_await EndOfFrame();
        Mark("eof");
    }
    Routine Child(int n) {
        for (int i = 0; i < n; ++i) co_await NextFrame();
        Mark("child-done");
    }
    Routine Parent() {
        Mark("parent-start");
        co_await Child(2);
        Mark("parent-resumed");
        co_await Child(0);  // finishes in its first step: no wait at all
        Mark("parent-end");
    }
    Routine Real(double s) {
        co_await WaitRealSeconds(s);
        Mark("real");
    }
    Routine Game(double s) {
        co_await WaitSeconds(s);
        Mark("game");
    }
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            Mark("tick");
        }
    }
    Routine DeactivateSelf() {
        Mark("before");
        Object().SetActive(false);
        Mark("rest-of-step-runs");
        co_await NextFrame();
        Mark("never");
    }
    Routine EofTwice() {
        co_await EndOfFrame();
        Mark("eof1");
        co_await EndOfFrame();
        Mark("eof2");
    }
};

struct Fixture : ::testing::Test {
    Scene scene;
    SceneObject& obj = scene.CreateObject("runner");
    Runner& r = obj.AddComponent<Runner>();
};

using RoutineTest = Fixture;

}  // namespace

TEST_F(RoutineTest, FirstStepAtOnceThenWaitsInOrder) {
    StepFrame(scene);  // frame 1
    RoutineHandle h = r.StartRoutine(r.Steps());
    EXPECT_EQ(r.log, std::vector<std::string>{"first@1"});
    EXPECT_TRUE(scene.Routines().Running(h));
    StepFrame(scene);  // frame 2
    EXPECT_EQ(r.log.back(), "second@2");
    StepFrames(scene, 29);  // frames 3..31: 29/60 s < 0.5 s
    EXPECT_EQ(r.log.back(), "second@2");
    StepFrame(scene);  // frame 32: exactly 30 frames = 0.5 s later (tolerance)
    ASSERT_EQ(r.log.size(), 4u);
    EXPECT_EQ(r.log[2], "after-0.5s@32");
    EXPECT_EQ(r.log[3], "eof@32") << "end-of-frame wait resumes in the same frame";
    EXPECT_FALSE(scene.Routines().Running(h));
}

TEST_F(RoutineTest, NestedRoutineIsAwaitedAndZeroLengthChildDoesNotSuspend) {
    StepFrame(scene);
    r.StartRoutine(r.Parent());
    StepFrames(scene, 3);
    EXPECT_EQ(r.log, (std::vector<std::string>{"parent-start@1", "child-done@3",
                                               "parent-resumed@3", "child-done@3",
                                               "parent-end@3"}));
}

TEST_F(RoutineTest, TimeScaleZeroHaltsGameWaitsButNotRealWaits) {
    StepFrame(scene);
    r.StartRoutine(r.Game(0.1));
    r.StartRoutine(r.Real(0.1));
    scene.Clock().SetTimeScale(0);
    EXPECT_FLOAT_EQ(scene.Clock().fixedDeltaTime, 0.0f);
    StepFrames(scene, 10);
    EXPECT_EQ(r.log, std::vector<std::string>{"real@7"});
    scene.Clock().SetTimeScale(0.5f);
    EXPECT_FLOAT_EQ(scene.Clock().fixedDeltaTime, 0.01f);
    StepFrames(scene, 11);
    EXPECT_EQ(r.log.size(), 1u) << "0.1 s of game time at half speed takes 12 frames";
    StepFrame(scene);
    EXPECT_EQ(r.log.back(), "game@23");
}

TEST_F(RoutineTest, EndsSilentlyWhenOwnerDestroyedOrDeactivated) {
    StepFrame(scene);
    r.StartRoutine(r.Forever());
    StepFrames(scene, 2);
    EXPECT_EQ(r.log.size(), 2u);
    obj.SetActive(false);
    EXPECT_EQ(scene.Routines().Count(), 0u);
    obj.SetActive(true);
    StepFrames(scene, 2);
    EXPECT_EQ(r.log.size(), 2u) << "reactivation does not bring the routine back";

    r.StartRoutine(r.Forever());
    EXPECT_EQ(scene.Routines().Count(), 1u);
    scene.Destroy(obj);
    StepFrame(scene);
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectFinishesItsStepOnly) {
    StepFrame(scene);
    r.StartRoutine(r.DeactivateSelf());
    EXPECT_EQ(r.log, (std::vector<std::string>{"before@1", "rest-of-step-runs@1"}));
    EXPECT_EQ(scene.Routines().Count(), 0u);
    obj.SetActive(true);
    StepFrames(scene, 2);
    EXPECT_EQ(r.log.size(), 2u);
}

TEST_F(RoutineTest, StartOnInactiveObjectDoesNothing) {
    obj.SetActive(false);
    RoutineHandle h = r.StartRoutine(r.Forever());
    EXPECT_FALSE(h);
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineTest, StopOneAndStopAllAndDisabledComponentKeepsRunning) {
    StepFrame(scene);
    RoutineHandle a = r.StartRoutine(r.Forever());
    r.StartRoutine(r.Forever());
    r.StopRoutine(a);
    EXPECT_EQ(scene.Routines().Count(), 1u);
    r.SetEnabled(false);
    StepFrame(scene);
    EXPECT_EQ(r.log.size(), 1u) << "disabling a component does not stop its routines";
    r.StopAllRoutines();
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineTest, EndOfFrameAwaitedAtEndOfFrameMeansNextFrame) {
    StepFrame(scene);
    r.StartRoutine(r.EofTwice());  // between frames: the first end of frame is frame 2's
    StepFrames(scene, 3);
    EXPECT_EQ(r.log, (std::vector<std::string>{"eof1@2", "eof2@3"}));
}

TEST_F(RoutineTest, WaitingOnAnotherRoutineByHandle) {
    struct Waiter : Component {
        std::vector<int> order;
        Routine Wait(RoutineHandle h) {
            co_await h;
            order.push_back(static_cast<int>(Time::FrameCount()));
        }
    };
    auto& w = scene.CreateObject("w").AddComponent<Waiter>();
    StepFrame(scene);
    RoutineHandle g = r.StartRoutine(r.Game(0.05));  // 3 frames
    w.StartRoutine(w.Wait(g));
    w.StartRoutine(w.Wait(RoutineHandle{}));  // nothing to wait for
    EXPECT_EQ(w.order, std::vector<int>{1});
    StepFrames(scene, 3);
    EXPECT_EQ(w.order, (std::vector<int>{1, 4}));

    // Stopping the awaited routine wakes the waiter at the next routine stage.
    RoutineHandle f = r.StartRoutine(r.Forever());
    w.StartRoutine(w.Wait(f));
    r.StopRoutine(f);
    StepFrame(scene);
    EXPECT_EQ(w.order.back(), 5);
}

TEST_F(RoutineTest, InvokeCallsAfterDelay) {
    StepFrame(scene);
    int called = 0;
    r.Invoke([&called] { ++called; }, 0.1f);
    StepFrames(scene, 5);
    EXPECT_EQ(called, 0);
    StepFrame(scene);
    EXPECT_EQ(called, 1);
}

TEST_F(RoutineTest, ManyShortRoutinesRecycleFramesAndSlots) {
    StepFrame(scene);
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 100; ++i) r.StartRoutine(r.Child(1));
        StepFrame(scene);
    }
    EXPECT_EQ(scene.Routines().Count(), 0u);
    EXPECT_EQ(r.log.size(), 5000u);
}

TEST_F(RoutineTest, AStoppedWaiterLeavesNoTraceOnWhatItWaitedFor) {
    struct Waiter : Component {
        std::vector<std::string> log;
        Routine Wait(RoutineHandle h, std::string name) {
            co_await h;
            log.push_back(name);
        }
    };
    auto& w = scene.CreateObject("w").AddComponent<Waiter>();
    StepFrame(scene);
    RoutineHandle a = r.StartRoutine(r.Forever());
    RoutineHandle b = r.StartRoutine(r.Game(0.05));
    // The first waiter is stopped while it waits; the next one reuses its slot and waits for
    // another routine: the end of the first one's target must not wake it.
    RoutineHandle first = w.StartRoutine(w.Wait(a, "first"));
    w.StopRoutine(first);
    w.StartRoutine(w.Wait(b, "second"));
    w.StartRoutine(w.Wait(a, "third"));
    r.StopRoutine(a);
    StepFrame(scene);
    EXPECT_EQ(w.log, std::vector<std::string>{"third"});
    StepFrames(scene, 3);
    EXPECT_EQ(w.log, (std::vector<std::string>{"third", "second"}));
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

// A field of a thousand balls ends its routines one ball at a time when it is torn down; each
// owner's stop must cost its own routines, not a walk over everyone's. With a scan of every
// slot per owner this takes minutes (2 × 10^10 slot visits); indexed, a moment.
TEST(RoutineScale, StoppingEachOfManyOwnersVisitsOnlyItsOwnRoutines) {
    TimeState time;
    RoutineScheduler routines(time);
    struct Owner : Component {
        Routine Forever() {
            for (;;) co_await NextFrame();
        }
    };
    constexpr int kOwners = 200000;
    std::vector<char> owners(kOwners);
    Owner body;
    std::vector<RoutineHandle> handles;
    for (int i = 0; i < kOwners; ++i) {
        handles.push_back(routines.Start(body.Forever(), &owners[static_cast<std::size_t>(i)]));
    }
    ASSERT_EQ(routines.Count(), static_cast<std::size_t>(kOwners));
    for (int i = 0; i < kOwners; i += 2) routines.StopOwner(&owners[static_cast<std::size_t>(i)]);
    EXPECT_EQ(routines.Count(), static_cast<std::size_t>(kOwners / 2));
    EXPECT_FALSE(routines.Running(handles[0]));
    EXPECT_TRUE(routines.Running(handles[1]));
    // Slots are reused by new routines; the old handles stay dead.
    RoutineHandle again = routines.Start(body.Forever(), &owners[0]);
    EXPECT_TRUE(routines.Running(again));
    EXPECT_FALSE(routines.Running(handles[0]));
    for (int i = 1; i < kOwners; i += 2) routines.StopOwner(&owners[static_cast<std::size_t>(i)]);
    routines.StopOwner(&owners[0]);
    EXPECT_EQ(routines.Count(), 0u);
}

// Room made before play (slots, the owner table and its pooled nodes, frames of every size)
// changes nothing a routine sees: owners past the reserve, stops by owner and by handle, and
// reuse after a stop work as on a bare scheduler, and nothing of the reserve lingers as an
// owner.
TEST(RoutineReserve, AReservedSchedulerRunsAndStopsAsABareOne) {
    TimeState time;
    RoutineScheduler routines(time);
    routines.Reserve(64, 32);
    Routine::ReserveFrames(8, 256);
    Routine::ReserveFrames(8, 256);  // topped up, not doubled: a second call finds them waiting
    EXPECT_EQ(routines.Count(), 0u);
    struct Owner : Component {
        int ticks = 0;
        Routine Tick() {
            for (;;) {
                ++ticks;
                co_await NextFrame();
            }
        }
    };
    constexpr int kOwners = 48;  // more than reserved
    std::vector<Owner> owners(kOwners);
    std::vector<RoutineHandle> first;
    for (Owner& o : owners) {
        first.push_back(routines.Start(o.Tick(), &o));
        routines.Start(o.Tick(), &o);
    }
    EXPECT_EQ(routines.Count(), static_cast<std::size_t>(2 * kOwners));
    for (int i = 0; i < kOwners; i += 2) routines.StopOwner(&owners[static_cast<std::size_t>(i)]);
    routines.Stop(first[1]);
    EXPECT_EQ(routines.Count(), static_cast<std::size_t>(kOwners - 1));
    EXPECT_FALSE(routines.Running(first[0]));
    EXPECT_FALSE(routines.Running(first[1]));
    EXPECT_TRUE(routines.Running(first[3]));
    routines.Start(owners[0].Tick(), &owners[0]);
    EXPECT_EQ(owners[0].ticks, 3) << "two before its stop, one now";
    for (Owner& o : owners) routines.StopOwner(&o);
    EXPECT_EQ(routines.Count(), 0u);
}
