// The settings dialog and its widgets: the ball-style switch, the language button, the
// battery saver (which lowers the frame rate) and the frame-rate keeper itself. The on/off
// switches (sound, vibration, aim line, tilt) are the SwitchButton family of
// ui/switch_button.h.
#pragma once

#include "core/enums.h"
#include "engine/base/class_state.h"
#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/base/scene.h"
#include "ui/menu.h"

#include <vector>

namespace engine {
class Label;
class UISprite;
}  // namespace engine

namespace Tundrix_Engine {

class LanguageButton;
class TextLocalizer;

class SettingsMenu : public Menu {
  public:
    // The two faces of the ball-style switch (scene values).
    engine::Ref<engine::SceneObject> SimpleBallStyle;
    engine::Ref<engine::SceneObject> ColorBlindStyle;
    // Shows the flag of the language in use (scene value).
    engine::Ref<LanguageButton> LanguageBtn;

    // The base show (refused or not), then RefreshBallStyle(); true.
    bool Show() override;
    // Hide(), unless the language chooser is up over the dialog: the key is the chooser's
    // then, and the dialog stays.
    void OnBackPressed() override;

    // Opens the language chooser.
    void OnLanguagePressed();
    // Switches GameData::BallStyle between the colour-blind figures and the plain balls.
    void OnBallsStylePressed();
    // ColorBlindStyle shown exactly when GameData::BallStyle is ColorBlind, SimpleBallStyle
    // otherwise.
    void RefreshBallStyle();

  protected:
    // The language button follows every language change from here on.
    void Start() override;
    void OnDestroy() override;

  private:
    bool listening_ = false;
};

// The battery saver: runs the game at 30 frames a second instead of 60.
class SaveBattteryButton : public engine::Component {
  public:
    // The caption (scene data that no operation uses).
    engine::Ref<TextLocalizer> LabelText;
    // The icons of the two rates (scene values).
    engine::Ref<engine::SceneObject> Icon60fps;
    engine::Ref<engine::SceneObject> Icon30fps;
    // The state in words, as the switches beside it show theirs (scene values, may be empty):
    // the icons alone do not say which of the two is the saver.
    engine::Ref<engine::SceneObject> OnText;
    engine::Ref<engine::SceneObject> OffText;

    // Icon30fps and OnText shown exactly when GameData::SaveBattery, Icon60fps and OffText
    // exactly when not.
    void Refresh();
    // Flips GameData::SaveBattery, updates TargetFramerate::Target, then Refresh().
    void OnClick();

  protected:
    void Start() override;
};

// Keeps the renderer's target frame rate at Target: 30 while saving battery, 60 otherwise.
class TargetFramerate : public engine::Component {
  public:
    // The frame rate the application should run at.
    TUNDRIX_CLASS_VALUE(int, Target, 60);
    static constexpr int kNormalFrameRate = 60;
    static constexpr int kBatteryFrameRate = 30;

    // Target = 30 with GameData::SaveBattery, else 60.
    static void UpdateState();

  protected:
    // UpdateState(), and vertical sync off: the frame loop paces itself to Target.
    void Start() override;
    // After every other per-frame stage: the renderer's target becomes Target when it
    // differs.
    void LateUpdate() override;
};

// Clears Balls::Playing whenever the ball style changes, so that the next level load
// rebuilds the field in the new style (the field on screen keeps its balls until then).
class BallStyleButton : public engine::Component {
  public:
    // Scene data that no operation uses.
    engine::Ref<engine::SceneObject> Normal;
    engine::Ref<engine::SceneObject> ColorFigured;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    bool listening_ = false;
};

// Steps through a list of ball styles, remembering the position in the preference
// "currStyleIndex". The chosen Style is this widget's only; it is not GameData::BallStyle.
class BallsStylesIcon : public engine::Component {
  public:
    // Scene data that no operation uses.
    engine::Ref<engine::UISprite> White, Red, Blue, Green, Violet, Yellow, Aqua;
    engine::Color WhiteColor, RedColor, BlueColor, GreenColor, VioletColor, YellowColor, AquaColor;
    // The styles stepped through (scene value).
    std::vector<BallStyle> Styles;
    // The style at the stored position after the last step.
    BallStyle Style = BallStyle::Simple;

    // The preference "currStyleIndex", default 0.
    static int currStyleIndex();
    static void SetCurrStyleIndex(int value);

    // One step on, from the last style back to the first.
    void Next();
    // One step back, from the first style to the last.
    void Prev();
    // Nothing.
    void Init(BallStyle style);

  private:
    // The stored position, or 0 (logged) when it lies outside Styles.
    int CheckedIndex() const;
};

// A frame-rate read-out for development builds; it has no behaviour of its own.
class DebugMenu : public engine::Component {
  public:
    engine::Ref<engine::Label> FrameRateLabel;
};

}  // namespace Tundrix_Engine
