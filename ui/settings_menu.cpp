/*
 * Runs the settings dialog and its controls for language, ball style and battery saving. The
 * choices live in GameData or the preferences, not in the widgets, so a press on the style or
 * battery button writes the stored value first and then redraws from it. GameData's events carry
 * changes to listeners, which are added once in Start and removed in OnDestroy. The frame rate
 * takes a longer way: the click updates the shared Target, and TargetFramerate::LateUpdate hands
 * it to the renderer.
 */
#include "ui/settings_menu.h"

#include "data/game_data.h"
#include "engine/base/log.h"
#include "engine/prefs/preferences.h"
#include "engine/render/renderer.h"
#include "field/balls.h"
#include "ui/text_localizer.h"
#include "ui/ui_manager.h"

namespace Tundrix_Engine {

// ---------------------------------------------------------------- SettingsMenu

void SettingsMenu::Start() {
    // The flag keeps a repeated Start from adding a second listener, and tells OnDestroy whether
    // there is one to remove. The listener captures this, so it must not outlive the menu.
    if (listening_) return;
    listening_ = true;
    GameData::LanguageChanged.Add(
        [this](int language) {
            if (LanguageButton* b = LanguageBtn.Get()) b->Refresh(language);
        },
        this);
}

void SettingsMenu::OnDestroy() {
    if (listening_) GameData::LanguageChanged.RemoveOwner(this);
}

bool SettingsMenu::Show() {
    Menu::Show();
    // Read again at each opening, so the icons match a style that was changed while the dialog was
    // hidden.
    RefreshBallStyle();
    return true;
}

void SettingsMenu::OnBackPressed() {
    if (const UIManager* ui = UIManager::Existing()) {
        // The language chooser opens over this dialog, so while it is active the back key is left
        // to it; otherwise one press would close the settings beneath it.
        if (const LanguageMenu* chooser = ui->LanguageMenu.Get(); chooser && chooser->Active()) {
            return;
        }
    }
    Hide();
}

void SettingsMenu::OnLanguagePressed() {
    if (UIManager* ui = UIManager::i()) {
        if (LanguageMenu* chooser = ui->LanguageMenu.Get()) chooser->Show();
    }
}

void SettingsMenu::OnBallsStylePressed() {
    GameData::SetBallStyle(GameData::BallStyle() != BallStyle::ColorBlind ? BallStyle::ColorBlind
                                                                          : BallStyle::Simple);
    RefreshBallStyle();
}

void SettingsMenu::RefreshBallStyle() {
    const bool figures = GameData::BallStyle() == BallStyle::ColorBlind;
    if (engine::SceneObject* plain = SimpleBallStyle.Get()) plain->SetActive(!figures);
    if (engine::SceneObject* blind = ColorBlindStyle.Get()) blind->SetActive(figures);
}

// ---------------------------------------------------------------- battery and frame rate

void SaveBattteryButton::Start() {
    Refresh();
}

void SaveBattteryButton::Refresh() {
    const bool saving = GameData::SaveBattery();
    if (engine::SceneObject* slow = Icon30fps.Get()) slow->SetActive(saving);
    if (engine::SceneObject* fast = Icon60fps.Get()) fast->SetActive(!saving);
    if (engine::SceneObject* on = OnText.Get()) on->SetActive(saving);
    if (engine::SceneObject* off = OffText.Get()) off->SetActive(!saving);
}

void SaveBattteryButton::OnClick() {
    GameData::SetSaveBattery(!GameData::SaveBattery());
    // UpdateState and Refresh both read the stored setting, so they have to follow the write
    // above.
    TargetFramerate::UpdateState();
    Refresh();
}

void TargetFramerate::UpdateState() {
    Target = GameData::SaveBattery() ? kBatteryFrameRate : kNormalFrameRate;
}

void TargetFramerate::Start() {
    UpdateState();
    // Vertical sync would pace frames by the display's refresh instead of by Target.
    if (engine::Renderer* r = engine::Renderer::Current()) r->SetVSync(false);
}

void TargetFramerate::LateUpdate() {
    engine::Renderer* r = engine::Renderer::Current();
    // Checked every frame, so a new Target, or a renderer that was not there at Start, is picked
    // up without a notification; the setter is called only on a difference.
    if (r && r->TargetFrameRate() != Target) r->SetTargetFrameRate(Target);
}

// ---------------------------------------------------------------- ball style

void BallStyleButton::Start() {
    if (listening_) return;
    listening_ = true;
    // A field no longer in play is loaded afresh when the play screen next comes up, which is how
    // the new style reaches the balls.
    GameData::BallStyleChanged.Add([](BallStyle) { Balls::Playing = false; }, this);
}

void BallStyleButton::OnDestroy() {
    if (listening_) GameData::BallStyleChanged.RemoveOwner(this);
}

namespace {
constexpr const char* kStyleIndexKey = "currStyleIndex";
}  // namespace

int BallsStylesIcon::currStyleIndex() {
    engine::Preferences* prefs = engine::Preferences::Current();
    return prefs ? prefs->GetInt(kStyleIndexKey, 0) : 0;
}

void BallsStylesIcon::SetCurrStyleIndex(int value) {
    if (engine::Preferences* prefs = engine::Preferences::Current()) {
        prefs->SetInt(kStyleIndexKey, value);
    }
}

// A stored index can fall outside Styles, for instance when the list has become shorter. It then
// counts as 0 without being rewritten here; 0 is a valid entry only if Styles is not empty, which
// callers check first.
int BallsStylesIcon::CheckedIndex() const {
    const int stored = currStyleIndex();
    if (stored >= 0 && stored < static_cast<int>(Styles.size())) return stored;
    engine::Debug::LogWarningf("[BallsStylesIcon] stored style index %d is not one of %zu styles",
                               stored, Styles.size());
    return 0;
}

void BallsStylesIcon::Next() {
    if (Styles.empty()) {
        engine::Debug::LogWarning("[BallsStylesIcon] no styles to step through");
        return;
    }
    int i = CheckedIndex() + 1;
    // Wraps past the end: with 3 styles, 2 steps to 3 and becomes 0. A stored 7 counts as 0 and so
    // steps to 1.
    if (i >= static_cast<int>(Styles.size())) i = 0;
    SetCurrStyleIndex(i);
    Style = Styles[static_cast<std::size_t>(i)];
}

void BallsStylesIcon::Prev() {
    if (Styles.empty()) {
        engine::Debug::LogWarning("[BallsStylesIcon] no styles to step through");
        return;
    }
    const int current = CheckedIndex();
    // Wraps the other way: with 3 styles, 0 steps back to 2.
    const int i = current == 0 ? static_cast<int>(Styles.size()) - 1 : current - 1;
    SetCurrStyleIndex(i);
    Style = Styles[static_cast<std::size_t>(i)];
}

void BallsStylesIcon::Init(BallStyle) {}

}  // namespace Tundrix_Engine
