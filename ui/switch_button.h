// The on/off switches of the settings screens. A SwitchButton shows its setting's "off" state
// with a lock object over the button; StateButton swaps two objects instead. Both bind
// themselves to the engine::Button on their own object, read their setting each time they
// become active, and flip it when pressed.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/scene.h"

namespace engine {
class Button;
class Label;
}

namespace Tundrix_Engine {

class SwitchButton : public engine::Component {
  public:
    // Seconds the lock takes to grow in or shrink away.
    static constexpr float kLockTweenSeconds = 0.4f;

    // Shown over the button while the switched setting is off (scene value).
    engine::Ref<engine::SceneObject> LockObj;
    // The words beside the switch that say its state, "On" and "Off": one shows at a time
    // (scene values; none is fine).
    engine::Ref<engine::SceneObject> OnText;
    engine::Ref<engine::SceneObject> OffText;

    // Shows `state` at once: on hides the lock (inactive, scale 0), off shows it (active,
    // scale 1). The state words follow at once here and in Animate.
    void Init(bool state);
    // Shows `state` with a tween: on shrinks the lock away (it stays active at scale 0), off
    // grows it from 0 with a spring. With the time scale at 0 (paused), where tweens stand
    // still, the final scale is set at once.
    void Animate(bool state);
    // The button's press: calls OnPressed().
    void OnClick();

    // ---- overridable members, in slot order

    // Shows the setting's state; nothing here.
    virtual void OnInit() {}
    // Flips the setting and shows it; nothing here.
    virtual void OnPressed() {}

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    // Subscribes OnClick to the Button on this object once it has one.
    void Bind();
    void ShowStateText(bool state);
    engine::Ref<engine::Button> boundButton_;
};

// Tilt control (GameData::AccelActive).
class AccelerometerButton : public SwitchButton {
  public:
    void OnInit() override;
    void OnPressed() override;
};

// The aim line (GameData::AimActive).
class AimButton : public SwitchButton {
  public:
    void OnInit() override;
    void OnPressed() override;
};

// Sound (on while GameData::Muted is false); pressing also sets the master volume.
class SoundButton : public SwitchButton {
  public:
    void OnInit() override;
    void OnPressed() override;
};

// Music (GameData::MusicOn); the mixer follows at once.
class MusicButton : public SwitchButton {
  public:
    void OnInit() override;
    void OnPressed() override;
};

// Sound effects (GameData::EffectsOn); the mixer follows at once.
class EffectsButton : public SwitchButton {
  public:
    void OnInit() override;
    void OnPressed() override;
};

// Vibration (GameData::VibroEnabled).
class VibroButton : public SwitchButton {
  public:
    void OnInit() override;
    void OnPressed() override;
};

// The volume of all sound in steps (GameData::Volume): its value shown in percent, turned
// down and up by its two buttons; the mixer follows at once.
class VolumeControl : public engine::Component {
  public:
    static constexpr int kStep = 10;
    // Shows the volume, "70%" (scene value).
    engine::Ref<engine::Label> ValueText;

    // One step down or up (-1 or 1), never past 0 or 100.
    void Change(int steps);
    void Refresh();

  protected:
    void OnEnable() override;
};

// Sets the master volume: 0 when `muted`, the stored volume otherwise, and the music and
// effects groups from their switches (nothing without a sound system).
void ApplyMutedVolume(bool muted);

}  // namespace Tundrix_Engine

// A two-object switch: On is shown while the state holds, Off while it does not. Kept outside
// the game's namespace, as the switch buttons of the settings scene always were.
class StateButton : public engine::Component {
  public:
    // Shown while the state holds, and while it does not (scene values).
    engine::Ref<engine::SceneObject> On;
    engine::Ref<engine::SceneObject> Off;

    // On active exactly when `active`, Off exactly when not.
    void Init(bool active);

    // ---- overridable members, in slot order

    // Shows the state; nothing here.
    virtual void OnInit() {}
    // The button's press; nothing here.
    virtual void OnPressed() {}

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    // Subscribes OnPressed to the Button on this object once it has one.
    void Bind();
    engine::Ref<engine::Button> boundButton_;
};

// Sound on/off as a two-object switch (On while GameData::Muted is false).
class SwitchSoundButton : public StateButton {
  public:
    void OnInit() override;
    void OnPressed() override;
};
