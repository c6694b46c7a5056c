#include "engine/runtime/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/app.h"
#include "engine/base/random.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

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
