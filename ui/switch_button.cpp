/*
 * Binds the settings switches to their buttons and keeps what they show in step with GameData. A
 * component subscribes to the Button on its own object at creation or on becoming active, then
 * reads its setting in OnInit. A press runs OnPressed, which flips the stored value first and
 * displays it afterwards. The sound, music, effects and volume controls also pass the new value on
 * to the mixer, so storing has to come before applying.
 */
#include "ui/switch_button.h"

#include "data/game_data.h"
#include "engine/audio/audio_system.h"
#include "engine/base/time.h"
#include "engine/base/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "levels/game_manager.h"

#include <algorithm>
#include <string>

namespace Tundrix_Engine {

namespace {
constexpr engine::Vec3 kZero{0, 0, 0};
constexpr engine::Vec3 kOne{1, 1, 1};
}  // namespace

void ApplyMutedVolume(bool muted) {
    GameManager::ApplyVolume();
    // `muted` decides over the stored switch: a caller may apply before it stores.
    if (engine::AudioSystem* audio = engine::AudioSystem::Current()) {
        // The casts keep the division in floating point: a volume of 70 out of 100 gives 0.7,
        // where whole numbers would give 0 for anything below the maximum.
        audio->SetMasterVolume(muted ? 0.0f
                                     : static_cast<float>(GameData::Volume()) /
                                           static_cast<float>(GameData::kMaxVolume));
    }
}

// ---------------------------------------------------------------- SwitchButton

void SwitchButton::Bind() {
    // OnCreate and OnEnable both come here. A second subscription would flip the setting twice per
    // press and so leave it unchanged.
    if (boundButton_) return;
    if (engine::Button* b = Object().GetComponent<engine::Button>()) {
        // Passing `this` as the owner lets OnDestroy take the handler off again.
        b->OnClick.Add([this] { OnClick(); }, this);
        boundButton_ = engine::Ref<engine::Button>(b);
    }
}

void SwitchButton::OnCreate() {
    Bind();
}

void SwitchButton::OnDestroy() {
    // The handler holds a bare `this`, so it must not outlive the component. The button may have
    // gone first, hence the check.
    if (engine::Button* b = boundButton_.Get()) b->OnClick.RemoveOwner(this);
}

void SwitchButton::OnEnable() {
    // Catches a button that was not there yet at creation.
    Bind();
    // The setting may have changed elsewhere while this object was inactive, so it is read afresh.
    OnInit();
}

void SwitchButton::OnClick() {
    OnPressed();
}

void SwitchButton::ShowStateText(bool state) {
    if (engine::SceneObject* on = OnText.Get()) on->SetActive(state);
    if (engine::SceneObject* off = OffText.Get()) off->SetActive(!state);
}

void SwitchButton::Init(bool state) {
    ShowStateText(state);
    engine::SceneObject* lock = LockObj.Get();
    // The lock is optional. The words are set before this point, so a switch without a lock still
    // shows its state.
    if (!lock) return;
    // A tween still running from an earlier press would undo the state shown here.
    engine::Tween::Stop(*lock);
    lock->SetActive(!state);
    lock->GetTransform().SetLocalScale(state ? kZero : kOne);
}

void SwitchButton::Animate(bool state) {
    ShowStateText(state);
    engine::SceneObject* lock = LockObj.Get();
    if (!lock) return;
    // Both branches below set the starting scale first, then either tween from it or, when paused,
    // jump to the end.
    const bool running = engine::Time::TimeScale() > 0.0f;
    if (state) {
        lock->GetTransform().SetLocalScale(kOne);
        if (running) {
            engine::Tween::ScaleTo(*lock, kZero, kLockTweenSeconds, 0, engine::Ease::Default);
        } else {
            // A tween left from before the pause would carry on once time runs again and overwrite
            // the final scale.
            engine::Tween::Stop(*lock);
            lock->GetTransform().SetLocalScale(kZero);
        }
    } else {
        // Init(true) leaves the lock inactive, so it must be activated before its growth can be
        // seen.
        lock->SetActive(true);
        lock->GetTransform().SetLocalScale(kZero);
        if (running) {
            engine::Tween::ScaleTo(*lock, kOne, kLockTweenSeconds, 0, engine::Ease::Spring);
        } else {
            engine::Tween::Stop(*lock);
            lock->GetTransform().SetLocalScale(kOne);
        }
    }
}

// ---------------------------------------------------------------- the switches

void AccelerometerButton::OnInit() {
    Init(GameData::AccelActive());
}

void AccelerometerButton::OnPressed() {
    GameData::SetAccelActive(!GameData::AccelActive());
    Animate(GameData::AccelActive());
}

void AimButton::OnInit() {
    Init(GameData::AimActive());
}

void AimButton::OnPressed() {
    GameData::SetAimActive(!GameData::AimActive());
    Animate(GameData::AimActive());
}

void MusicButton::OnInit() {
    Init(GameData::MusicOn());
}

void MusicButton::OnPressed() {
    GameData::SetMusicOn(!GameData::MusicOn());
    Animate(GameData::MusicOn());
    // Comes after the store because the mixer groups are set from the stored switches.
    GameManager::ApplyVolume();
}

void EffectsButton::OnInit() {
    Init(GameData::EffectsOn());
}

void EffectsButton::OnPressed() {
    GameData::SetEffectsOn(!GameData::EffectsOn());
    Animate(GameData::EffectsOn());
    GameManager::ApplyVolume();
}

// ---------------------------------------------------------------- VolumeControl

void VolumeControl::Change(int steps) {
    const int now = GameData::Volume();
    // Back onto the steps first, should the stored value lie between two.
    const int onStep = (now + (steps < 0 ? kStep - 1 : 0)) / kStep * kStep;
    // A stored 75 going down is first rounded up to 80 and lands on 70; going up it is rounded
    // down to 70 and lands on 80. At 100 a step up gives 110, which is clamped back to 100, so
    // nothing is stored.
    const int next = std::clamp(onStep + steps * kStep, 0, GameData::kMaxVolume);
    if (next != now) GameData::SetVolume(next);
    GameManager::ApplyVolume();
    Refresh();
}

void VolumeControl::Refresh() {
    if (engine::Label* l = ValueText.Get()) l->SetText(std::to_string(GameData::Volume()) + "%");
}

void VolumeControl::OnEnable() {
    Refresh();
}

void SoundButton::OnInit() {
    // The switch shows "sound on", the opposite of the stored Muted, hence the negation here and
    // in OnPressed.
    Init(!GameData::Muted());
}

void SoundButton::OnPressed() {
    GameData::SetMuted(!GameData::Muted());
    Animate(!GameData::Muted());
    ApplyMutedVolume(GameData::Muted());
}

void VibroButton::OnInit() {
    Init(GameData::VibroEnabled());
}

void VibroButton::OnPressed() {
    GameData::SetVibroEnabled(!GameData::VibroEnabled());
    Animate(GameData::VibroEnabled());
}

}  // namespace Tundrix_Engine

// ---------------------------------------------------------------- StateButton

void StateButton::Bind() {
    if (boundButton_) return;
    if (engine::Button* b = Object().GetComponent<engine::Button>()) {
        // OnPressed is virtual, so the press reaches the subclass's override.
        b->OnClick.Add([this] { OnPressed(); }, this);
        boundButton_ = engine::Ref<engine::Button>(b);
    }
}

void StateButton::OnCreate() {
    Bind();
}

void StateButton::OnDestroy() {
    if (engine::Button* b = boundButton_.Get()) b->OnClick.RemoveOwner(this);
}

void StateButton::OnEnable() {
    Bind();
    OnInit();
}

void StateButton::Init(bool active) {
    if (engine::SceneObject* on = On.Get()) on->SetActive(active);
    if (engine::SceneObject* off = Off.Get()) off->SetActive(!active);
}

void SwitchSoundButton::OnInit() {
    Init(!Tundrix_Engine::GameData::Muted());
}

void SwitchSoundButton::OnPressed() {
    using Tundrix_Engine::GameData;
    // SoundButton works on the same flag; a switch that was inactive during this press picks the
    // change up in its next OnEnable.
    GameData::SetMuted(!GameData::Muted());
    Tundrix_Engine::ApplyMutedVolume(GameData::Muted());
    Init(!GameData::Muted());
}
