// GameManager: what it wires at start-up, the values the game service may only raise, and the
// time-scale operations.
#include "levels/game_manager.h"

#include "data/game_data.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/prefs/preferences.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "services/play_game_service_manager.h"
#include "tests/levels/levels_fixture.h"
#include "scene/screen_wiring.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Tundrix_Engine {
namespace {

// Starts a GameManager in a small scene of its own and checks what it does to the audio volume,
// the laser flag, the field, the stored progress and the clock. Most tests write preferences or
// audio state first, then call StartManager, and after that change settings or raise service
// events to see what arrives. Effects are read back through statics and the engine, since the
// manager itself hands out little. The laser flag is static and outlives a test, so the fixture
// sets it to true both before and after each one.
class GameManagerTest : public levels_test::EngineTest {
  protected:
    GameManagerTest() {
        BallsGun::LaserEnabled = true;
        engine::SceneObject& ui = Scene().CreateObject("ui");
        ui_ = &ui.AddComponent<UIManager>();
        ui.AddComponent<scene::ScreenWiring>();
        engine::SceneObject& main = Scene().CreateObject("main", &ui.GetTransform());
        // Hidden on purpose: a menu that is active later shows that start-up opened it.
        main.SetActive(false);
        ui_->Main = &main.AddComponent<MainMenu>();
        services_ = &Scene().CreateObject("services").AddComponent<PlayGameServiceManager>();
        balls_ = &Scene().CreateObject("balls").AddComponent<Balls>();
    }
    ~GameManagerTest() override { BallsGun::LaserEnabled = true; }

    // The one frame lets the new component run its start-up before the caller gets it. Preferences
    // that start-up reads must therefore be written before this call.
    GameManager& StartManager() {
        GameManager& gm = Scene().CreateObject("game").AddComponent<GameManager>();
        Frames(1);
        return gm;
    }
    engine::Preferences& Prefs() { return engine_.Prefs(); }

    engine::Ref<UIManager> ui_;
    engine::Ref<PlayGameServiceManager> services_;
    engine::Ref<Balls> balls_;
};

TEST_F(GameManagerTest, StartAppliesTheSettingsAndShowsTheMainMenu) {
    // Everything starts opposite to what is expected: the volume must fall from 1 to 0, and the
    // laser flag, true from the fixture, must turn false.
    Prefs().SetInt("muted", 1);
    Prefs().SetInt("AimActive", 0);
    engine_.Audio().SetMasterVolume(1);
    StartManager();
    EXPECT_EQ(engine_.Audio().MasterVolume(), 0.0f);
    EXPECT_FALSE(BallsGun::LaserEnabled);
    EXPECT_TRUE(ui_->Main->Active());
}

TEST_F(GameManagerTest, AnUnmutedGameIsHeardAtFullVolume) {
    // No mute setting is written here, so going from 0.3 to 1 shows that start-up sets the volume
    // in the unmuted case too.
    engine_.Audio().SetMasterVolume(0.3f);
    StartManager();
    EXPECT_EQ(engine_.Audio().MasterVolume(), 1.0f);
    EXPECT_TRUE(BallsGun::LaserEnabled) << "the aim line is on by default";
}

TEST_F(GameManagerTest, SettingChangesReachTheGunAndTheField) {
    StartManager();
    // No frame runs between a setter and its check, so the change has to arrive during the call
    // itself.
    GameData::SetAimActive(false);
    EXPECT_FALSE(BallsGun::LaserEnabled);
    GameData::SetAimActive(true);
    EXPECT_TRUE(BallsGun::LaserEnabled);

    GameData::SetAccelActive(true);
    EXPECT_TRUE(Balls::AccelActive());
    GameData::SetAccelActive(false);
    EXPECT_FALSE(Balls::AccelActive());
}

TEST_F(GameManagerTest, ServiceResultsOnlyEverRaiseTheStoredValues) {
    StartManager();
    // Written after start-up, so each raise has to be compared with the value stored at that
    // moment: 5 against 8 keeps 8, then 12 against 8 stores 12.
    Prefs().SetInt("max_level", 8);
    Prefs().SetInt("LastTotalScore", 500);

    services_->MaxLevelLoaded.Raise(5);
    EXPECT_EQ(GameData::MaxLevel(), 8) << "a lower level from the service leaves the stored one";
    services_->MaxLevelLoaded.Raise(12);
    EXPECT_EQ(GameData::MaxLevel(), 12);

    services_->TotalScoreInited.Raise(100);
    EXPECT_EQ(GameData::LastTotalScore(), 500);
    services_->TotalScoreInited.Raise(900);
    EXPECT_EQ(GameData::LastTotalScore(), 900);
}

TEST_F(GameManagerTest, DestroyingTheManagerDropsEverySubscription) {
    // The GameData events are static and may already have handlers, so they are compared with a
    // count taken beforehand. The service object is new for each test, so its counts can be
    // absolute.
    const std::size_t aim = GameData::AimStateChanged.Count();
    const std::size_t accel = GameData::AccelStateChanged.Count();
    GameManager& gm = StartManager();
    EXPECT_EQ(GameData::AimStateChanged.Count(), aim + 1);
    EXPECT_EQ(GameData::AccelStateChanged.Count(), accel + 1);
    EXPECT_EQ(services_->MaxLevelLoaded.Count(), 1u);

    Scene().DestroyImmediate(gm.Object());
    EXPECT_EQ(GameData::AimStateChanged.Count(), aim);
    EXPECT_EQ(GameData::AccelStateChanged.Count(), accel);
    EXPECT_EQ(services_->SignetIn.Count(), 0u);
    EXPECT_EQ(services_->MaxLevelLoaded.Count(), 0u);
    EXPECT_EQ(services_->TotalScoreInited.Count(), 0u);
    // Raising now reaches nobody (the sanitizer would see a dead handler).
    services_->MaxLevelLoaded.Raise(50);
    GameData::SetAimActive(false);
    // This test stores no level, so 1 is the default; 50 would mean a handler still ran.
    EXPECT_EQ(GameData::MaxLevel(), 1);
}

TEST_F(GameManagerTest, TimeScaleMovesThePhysicsStep) {
    struct Case {
        float scale, expectScale, expectStep;
    };
    // The step is 0.02 s times the scale, with negative scales taken as 0. It must not be built
    // from the previous step: after the zero cases, 1.0 still has to give 0.02.
    for (Case k : {Case{0.5f, 0.5f, 0.01f}, Case{2.0f, 2.0f, 0.04f}, Case{0.0f, 0.0f, 0.0f},
                   Case{-1.0f, 0.0f, 0.0f}, Case{1.0f, 1.0f, 0.02f}}) {
        SCOPED_TRACE(k.scale);
        GameManager::setTimeScale(k.scale);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), k.expectScale);
        EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), k.expectStep);
    }
    // A scale other than 1 makes a refusal visible: NaN and infinity must each log one line and
    // leave both 0.5 and its step of 0.01 alone, not reset them.
    GameManager::setTimeScale(0.5f);
    engine::LogCapture log;
    GameManager::setTimeScale(std::numeric_limits<float>::quiet_NaN());
    GameManager::setTimeScale(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.01f);
    EXPECT_EQ(log.Lines(), 2);
}

TEST_F(GameManagerTest, SetTimeScaleWaitsSlowsAndComesBack) {
    GameManager& gm = StartManager();
    // 0.2 s at full speed, then 0.5 game seconds at a quarter speed: 2 real seconds.
    gm.SetTimeScale(0.25f, 0.5f, 0.2f);
    // Frames are 1/60 s. The slow part starts near frame 12 and lasts 0.5 / 0.25 = 2 s, or 120
    // frames, so it ends near frame 132. The checks fall at frames 10, 14, 124 and 139, clear of
    // both edges.
    Frames(10);  // 0.17 s
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    Frames(4);  // 0.23 s
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f);
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.005f);
    Frames(110);  // 1.83 real seconds into the slow part
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f);
    Frames(15);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.02f);
}

}  // namespace
}  // namespace Tundrix_Engine
