#include "engine/runtime/engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/base/app.h"
#include "engine/base/random.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/prefs/preferences.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/runtime/quit_signals.h"

using namespace engine;

namespace {

EngineConfig Headless() {
    EngineConfig c;
    c.headless = true;
    c.fixedFrameTime = 1.0 / 60.0;
    c.seed = 5;
    c.memoryPreferences = true;
    c.audio = AudioOutput::Silent;
    c.tiltSensor = false;
    c.gameControllers = false;
    return c;
}

// Writes every stage it sees, so the order of one frame can be read back.
class StageLog : public Component {
public:
    std::vector<std::string>* log = nullptr;
    Routine Waits() {
        for (;;) {
            co_await NextFrame();
            log->push_back("routine");
            co_await EndOfFrame();
            log->push_back("end-of-frame");
        }
    }

protected:
    void Start() override { StartRoutine(Waits()); }
    void FixedUpdate() override { log->push_back("fixed"); }
    void Update() override {
        if (Input::PointerDown()) log->push_back("input");
        log->push_back("update");
    }
    void LateUpdate() override { log->push_back("late"); }
    void OnContactBegin(const Contact&) override { log->push_back("contact"); }
    void OnDestroy() override { log->push_back("destroy"); }
};

}  // namespace

TEST(EngineFrame, StagesRunInOrder) {
    std::vector<std::string> log;
    Engine engine(Headless());
    Scene& scene = engine.GetScene();
    // A ball resting on a floor: its contact begins in the first physics step.
    SceneObject& floor = scene.CreateObject("floor");
    floor.AddComponent<EdgeCollider2D>(std::vector<Vec2>{{-5, 0}, {5, 0}});
    SceneObject& ball = scene.CreateObject("ball");
    ball.GetTransform().SetPosition({0, 0.49f, 0});
    ball.AddComponent<Rigidbody2D>();
    ball.AddComponent<CircleCollider2D>(0.5f);
    ball.AddComponent<StageLog>().log = &log;

    engine.RunFrame();  // frame 1: Start runs; 1/60 s < one 0.02 s step, so no physics yet
    EXPECT_EQ(log, (std::vector<std::string>{"update", "late"}))
        << "the routine's first step waits for the next frame";
    log.clear();
    engine.GetInput().Inject({InputEvent::kNextFrame, InputEventKind::PointerDown, 10, 10});
    engine.RunFrame();  // frame 2: 2/60 s gives the first step
    EXPECT_EQ(log, (std::vector<std::string>{"fixed", "contact", "input", "update", "routine",
                                             "late", "end-of-frame"}));
    log.clear();
    scene.Destroy(ball);
    engine.RunFrame();  // an object queued for destruction hears no more contacts
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "destroy");
}

TEST(EngineFrame, PhysicsStepsFollowGameTime) {
    Engine engine(Headless());
    for (int i = 0; i < 60; ++i) engine.RunFrame();
    EXPECT_NEAR(engine.GetScene().Clock().fixedTime, 1.0, 0.02 + 1e-9)
        << "50 steps a second whatever the frame rate";

    Time::SetTimeScale(0);
    int steps = 0;
    for (int i = 0; i < 30; ++i) {
        engine.RunFrame();
        steps += engine.LastFrame().physicsSteps;
    }
    EXPECT_EQ(steps, 0) << "time scale 0 holds physics";

    Time::SetTimeScale(0.5f);
    steps = 0;
    for (int i = 0; i < 60; ++i) {
        engine.RunFrame();
        steps += engine.LastFrame().physicsSteps;
    }
    EXPECT_NEAR(steps, 50, 1) << "half speed: still 50 steps a real second, each 0.01 s";
}

TEST(EngineFrame, AStallDoesNotBecomeABurst) {
    EngineConfig c = Headless();
    c.fixedFrameTime = 2.0;  // every frame a two-second stall
    Engine engine(c);
    engine.RunFrame();
    EXPECT_LE(engine.LastFrame().physicsSteps, 17) << "capped by the maximum frame time";
}

TEST(EngineFrame, SameSeedSameRandomStream) {
    float a, b;
    {
        Engine engine(Headless());
        engine.RunFrame();
        a = Random::Value();
    }
    {
        Engine engine(Headless());
        engine.RunFrame();
        b = Random::Value();
    }
    EXPECT_EQ(a, b);
}

// Folders given to one engine (a test's temporary home) must not outlive it: the next engine
// would read or write a folder that may already be deleted.
TEST(EngineFolders, GivenFoldersLastAsLongAsTheEngine) {
    const std::string defaultHome = Application::PersistentDataPath();
    const std::string defaultData = Application::DataPath();
    {
        EngineConfig c = Headless();
        c.persistentDataPath = "/nonexistent/home-of-one-engine";
        c.dataPath = "/nonexistent/data-of-one-engine";
        Engine engine(c);
        EXPECT_EQ(Application::PersistentDataPath(), c.persistentDataPath);
        EXPECT_EQ(Application::DataPath(), c.dataPath);
    }
    EXPECT_EQ(Application::PersistentDataPath(), defaultHome);
    EXPECT_EQ(Application::DataPath(), defaultData);
}

// Without a display a game that asked for a window would draw offscreen where nobody sees it:
// the engine says why, so the game can tell the player and end.
TEST(EngineWindow, AWindowAskedForWithoutADisplaySaysWhy) {
    EngineConfig c = Headless();
    c.headless = false;  // the tests run with SDL's dummy video driver
    Engine engine(c);
    EXPECT_TRUE(engine.GetRenderer().Headless());
    EXPECT_NE(engine.WindowProblem(), "");
}

TEST(EngineWindow, HeadlessOnPurposeIsNoProblem) {
    Engine engine(Headless());
    EXPECT_EQ(engine.WindowProblem(), "");
}

// A component whose frame never ends: a stall, or a field that costs minutes a frame.
class Stall : public Component {
public:
    void Update() override { std::this_thread::sleep_for(std::chrono::seconds(60)); }
};

// SIGTERM asks the frame loop to end after the frame, as closing the window does; the
// program then reports the signal as its status.
TEST(QuitSignals, SigtermEndsTheFrameLoopAfterTheFrame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QuitOnSignals(30);
            Engine engine(Headless());
            ::kill(::getpid(), SIGTERM);
            const int status = engine.Run();
            std::fprintf(stderr, "loop ended: %d\n", status);
            std::exit(ExitStatusAfterSignals(status) == 128 + SIGTERM ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "loop ended: 0");
}

// A frame that does not come back cannot keep the game alive: after the grace the process
// ends, killed by the signal it was sent.
TEST(QuitSignals, SigtermEndsTheGameEvenDuringALongFrame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QuitOnSignals(0.5);
            Engine engine(Headless());
            engine.GetScene().CreateObject("stall").AddComponent<Stall>();
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                ::kill(::getpid(), SIGTERM);
            }).detach();
            engine.Run();
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

// A save killed between writing its temporary file and renaming it leaves the temporary
// behind; every kill added one more. The next start clears them and touches nothing else.
TEST(EngineFolders, TemporariesOfInterruptedSavesAreRemovedAtStart) {
    char pattern[] = "/tmp/tundrix-engine-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const std::vector<std::string> stale = {"balls_Endless.tmp-a1B2c3", "balls_Adventure.tmp-ZZZZZZ",
                                            "notes.txt.tmp-000000"};
    const std::vector<std::string> kept = {"balls_Endless", "settings.ini", "balls_Endless.tmp-abc",
                                           "x.tmp-1234567", "tmp-abcdef"};
    for (const std::string& name : stale) std::ofstream(home + "/" + name) << "half a save";
    for (const std::string& name : kept) std::ofstream(home + "/" + name) << "mine";
    std::filesystem::create_directory(home + "/folder.tmp-qwerty");
    {
        EngineConfig c = Headless();
        c.persistentDataPath = home;
        Engine engine(c);
    }
    for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(home + "/" + name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(home + "/" + name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(home + "/folder.tmp-qwerty"));
    std::filesystem::remove_all(home);
}

// F11 and Alt+Enter switch the whole screen on and off; the wish is kept in the preferences,
// so the next start opens the way the player left it. Only a stored 1 means the whole screen.
TEST(EngineWindow, FullScreenSwitchesByItsActionAndIsRememberedForTheNextStart) {
    char pattern[] = "/tmp/tundrix-engine-full-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    EngineConfig c = Headless();
    c.memoryPreferences = false;
    c.persistentDataPath = home;
    auto press = [](Engine& engine) {
        engine.GetInput().Inject({.kind = InputEventKind::ActionDown, .action = InputAction::Fullscreen});
        engine.RunFrame();
        engine.GetInput().Inject({.kind = InputEventKind::ActionUp, .action = InputAction::Fullscreen});
        engine.RunFrame();
    };
    {
        Engine engine(c);
        EXPECT_FALSE(engine.FullscreenWanted()) << "a first start is a window";
        press(engine);
        EXPECT_TRUE(engine.FullscreenWanted());
        engine.RunFrame();
        EXPECT_TRUE(engine.FullscreenWanted()) << "holding or leaving the key changes nothing";
    }
    {
        Engine engine(c);
        EXPECT_TRUE(engine.FullscreenWanted()) << "remembered";
        press(engine);
        EXPECT_FALSE(engine.FullscreenWanted());
    }
    {
        Engine engine(c);
        EXPECT_FALSE(engine.FullscreenWanted()) << "and back";
    }
    for (const char* stored : {"7", "-1", "yes"}) {
        {
            Engine engine(c);
            if (std::string(stored) == "yes") {
                engine.Prefs().SetString(Engine::kFullscreenKey, stored);
            } else {
                engine.Prefs().SetInt(Engine::kFullscreenKey, std::atoi(stored));
            }
        }
        Engine engine(c);
        EXPECT_FALSE(engine.FullscreenWanted()) << "stored " << stored;
    }
    std::filesystem::remove_all(home);
}
