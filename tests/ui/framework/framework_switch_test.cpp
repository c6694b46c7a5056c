// The settings switches: the lock's tween running or paused, and what each switch stores.
#include "engine/audio/audio_system.h"
#include "engine/base/tween.h"
#include "engine/ui/button.h"
#include "tests/ui/framework/framework_fixture.h"
#include "ui/switch_button.h"

#include <gtest/gtest.h>

namespace framework_test {
namespace {

class SwitchTest : public FrameworkTest {
  public:
    // A button with switch S and its lock, under a shown screen.
    template <class S>
    S& MakeSwitch(const std::string& name) {
        const engine::Vec2 at{100.0f + 100.0f * static_cast<float>(made_++), 500};
        engine::SceneObject& b =
            engine::CreateUIObject(name, screen().GetTransform(), {80, 80}, at);
        engine::EnsureRect(b).SetPointerTarget(true);
        b.AddComponent<engine::Button>();
        engine::SceneObject& lock = engine::CreateUIObject("Lock", b.GetTransform(), {60, 60});
        S& s = b.AddComponent<S>();
        s.LockObj = lock;
        s.OnInit();
        return s;
    }
    engine::SceneObject& screen() {
        if (!screen_) {
            screen_ = &scene->CreateObject("Settings", &root->GetTransform());
            engine::EnsureRect(*screen_).Stretch();
        }
        return *screen_;
    }
    static bool LockShown(const SwitchButton& s) {
        return s.LockObj->ActiveSelf() && s.LockObj->GetTransform().LocalScale().x > 0.99f;
    }
    engine::SceneObject* screen_ = nullptr;
    int made_ = 0;
};

TEST_F(SwitchTest, LockTweensWhileRunningAndJumpsWhilePaused) {
    auto& s = MakeSwitch<SwitchButton>("Plain");
    engine::SceneObject& lock = *s.LockObj;
    s.Init(false);
    EXPECT_TRUE(LockShown(s));
    s.Init(true);
    EXPECT_FALSE(lock.ActiveSelf());
    EXPECT_EQ(Scale(lock), 0.0f);

    // Off, running: the lock springs in from nothing over 0.4 s, past full size and back.
    s.Animate(false);
    EXPECT_TRUE(lock.ActiveSelf());
    EXPECT_EQ(Scale(lock), 0.0f);
    float highest = 0;
    for (int k = 0; k < 24; ++k) {
        Frame();
        highest = std::max(highest, Scale(lock));
    }
    EXPECT_GT(highest, 1.0f);
    EXPECT_FLOAT_EQ(Scale(lock), 1.0f);
    // On, running: it shrinks away but stays active.
    s.Animate(true);
    Frames(3);
    EXPECT_GT(Scale(lock), 0.0f);
    EXPECT_LT(Scale(lock), 1.0f);
    Seconds(0.4);
    EXPECT_EQ(Scale(lock), 0.0f);
    EXPECT_TRUE(lock.ActiveSelf());

    // Paused: tweens stand still, so both directions land at once, and a tween started just
    // before the pause must not finish the old direction once play resumes.
    for (const bool state : {true, false}) {
        s.Animate(!state);
        Frames(2);
        engine::Time::SetTimeScale(0);
        s.Animate(state);
        const float shown = state ? 0.0f : 1.0f;
        EXPECT_EQ(Scale(lock), shown);
        Frames(5);
        engine::Time::SetTimeScale(1);
        Seconds(0.5);
        EXPECT_EQ(Scale(lock), shown) << (state ? "on" : "off") << " pressed while paused";
    }
}

TEST_F(SwitchTest, EachSwitchFlipsItsSettingAndShowsTheNewValue) {
    GameData::SetAccelActive(true);
    GameData::SetAimActive(false);
    GameData::SetVibroEnabled(true);
    auto& accel = MakeSwitch<AccelerometerButton>("Tilt");
    auto& aim = MakeSwitch<AimButton>("Aim");
    auto& vibro = MakeSwitch<VibroButton>("Vibro");
    EXPECT_FALSE(LockShown(accel));
    EXPECT_TRUE(LockShown(aim));
    EXPECT_FALSE(LockShown(vibro));

    // Pressed through the interface, as a finger would.
    ASSERT_EQ(engine::Canvas::Click("Tilt"), engine::Canvas::ClickResult::Clicked);
    ASSERT_EQ(engine::Canvas::Click("Aim"), engine::Canvas::ClickResult::Clicked);
    ASSERT_EQ(engine::Canvas::Click("Vibro"), engine::Canvas::ClickResult::Clicked);
    Seconds(0.5);
    EXPECT_FALSE(GameData::AccelActive());
    EXPECT_TRUE(GameData::AimActive());
    EXPECT_FALSE(GameData::VibroEnabled());
    EXPECT_TRUE(LockShown(accel));
    EXPECT_EQ(Scale(*aim.LockObj), 0.0f);
    EXPECT_TRUE(LockShown(vibro));

    // Shown again, a switch reads the stored value, whatever changed it meanwhile.
    screen().SetActive(false);
    GameData::SetAccelActive(true);
    screen().SetActive(true);
    EXPECT_FALSE(accel.LockObj->ActiveSelf());
}

TEST_F(SwitchTest, SoundSwitchesStoreMutedAndSetTheVolume) {
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    ASSERT_NE(audio, nullptr);
    GameData::SetMuted(false);
    auto& sound = MakeSwitch<SoundButton>("Sound");
    EXPECT_FALSE(LockShown(sound));
    engine::Time::SetTimeScale(0);  // pressed in the pause dialog
    sound.OnClick();
    EXPECT_TRUE(GameData::Muted());
    EXPECT_TRUE(LockShown(sound)) << "paused: the lock is in place at once";
    EXPECT_EQ(audio->MasterVolume(), 0.0f);
    sound.OnClick();
    EXPECT_FALSE(GameData::Muted());
    EXPECT_EQ(audio->MasterVolume(), 1.0f);
    engine::Time::SetTimeScale(1);

    // The two-object variant.
    engine::SceneObject& b =
        engine::CreateUIObject("Mute", screen().GetTransform(), {80, 80}, {400, 200});
    engine::EnsureRect(b).SetPointerTarget(true);
    b.AddComponent<engine::Button>();
    engine::SceneObject& on = engine::CreateUIObject("On", b.GetTransform(), {60, 60});
    engine::SceneObject& off = engine::CreateUIObject("Off", b.GetTransform(), {60, 60});
    auto& state = b.AddComponent<SwitchSoundButton>();
    state.On = on;
    state.Off = off;
    state.OnInit();
    EXPECT_TRUE(on.ActiveSelf());
    EXPECT_FALSE(off.ActiveSelf());
    ASSERT_EQ(engine::Canvas::Click("Mute"), engine::Canvas::ClickResult::Clicked);
    EXPECT_TRUE(GameData::Muted());
    EXPECT_FALSE(on.ActiveSelf());
    EXPECT_TRUE(off.ActiveSelf());
    EXPECT_EQ(audio->MasterVolume(), 0.0f);
}

}  // namespace
}  // namespace framework_test
