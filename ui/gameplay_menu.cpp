/*
 * Turns scoring and shot events into what the player sees during play, and button and key presses
 * into pausing, bonuses and restarts. Balls::ScoreAdded and the gun's BallsCountChanged arrive
 * through handlers that Listen registers; it can be called repeatedly. Show subscribes, resets the
 * score and the mode's labels, and only then loads the level, because loading announces shots. A
 * scoring event takes a popup from a reused pool and starts a count-up routine, with a serial
 * number deciding which routine may write the score. The star bar and the coin label stand apart
 * from the menu and keep their own state.
 */
#include "ui/gameplay_menu.h"

#include "data/game_data.h"
#include "effects/add_score_effect.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/base/tween.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_sprite.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "levels/level.h"
#include "services/ad_manager.h"
#include "ui/text_localizer.h"
#include "ui/ui_manager.h"

#include <string>

namespace Tundrix_Engine {

namespace {

constexpr engine::Color kStarDim{1, 1, 1, 0.25f};

// An empty reference is skipped, so a scene may leave the object out.
void SetObjectActive(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* obj = o.Get()) obj->SetActive(active);
}

// The object a localised label stands on (the label's own, else the localizer's).
engine::SceneObject* LabelObject(TextLocalizer* t) {
    if (!t) return nullptr;
    if (engine::Label* l = t->label.Get()) return &l->Object();
    return &t->Object();
}

// Switches the object of the label itself, which need not be the localizer's own object.
void SetLabelActive(const engine::Ref<TextLocalizer>& t, bool active) {
    if (engine::SceneObject* o = LabelObject(t.Get())) o->SetActive(active);
}

// Shows a mode's title: localised for the current language, then popped in and out.
void AnimateTitle(const engine::Ref<TextLocalizer>& t) {
    if (TextLocalizer* title = t.Get()) {
        title->Init();
        title->Animate();
    }
}

}  // namespace

// ---------------------------------------------------------------- StarsProgress

void StarsProgress::Init(int s1, int s2, int s3) {
    starScore1 = s1;
    starScore2 = s2;
    starScore3 = s3;
    // UpdateScore does nothing until this is true again, after the thresholds, markers and bar are
    // all set.
    inited = false;
    Clear();
    maxScore = static_cast<float>(s3);
    if (!(maxScore > 0)) {
        engine::Debug::LogWarningf(
            "StarsProgress: the third star's score %d is not positive; the stars stand at the top",
            s3);
    }
    // Without a bar or its rectangle the length stays 0, and the markers gather at one height.
    float h = 0;
    if (engine::ProgressBar* bar = ProgressBar.Get()) {
        if (const engine::UIRect* r = bar->Object().GetComponent<engine::UIRect>()) h = r->Size().y;
    }
    fromPosY = -0.5f * h;
    // The bar is centred on y 0, so a marker stands at the bottom plus its share of the height
    // plus 2. With h = 300 and thresholds 100, 200 and 400, fromPosY is -150: the first star's
    // share is 0.25, giving -150 + 75 + 2 = -73, and the third stands at 152. The share is not
    // clamped, so the thresholds should rise towards s3.
    const auto place = [this, h](const engine::Ref<engine::SceneObject>& star, int threshold) {
        engine::SceneObject* o = star.Get();
        if (!o) return;
        const float share = maxScore > 0 ? static_cast<float>(threshold) / maxScore : 1.0f;
        engine::Transform& t = o->GetTransform();
        t.SetLocalPosition({t.LocalPosition().x, fromPosY + share * h + 2.0f, 0});
    };
    place(Star1, s1);
    place(Star2, s2);
    place(Star3, s3);
    SetBar(0);
    score1Achieved = score2Achieved = score3Achieved = false;
    inited = true;
}

void StarsProgress::Clear() {
    for (const engine::Ref<engine::UISprite>* s : {&Star1Sprite, &Star2Sprite, &Star3Sprite}) {
        if (engine::UISprite* sprite = s->Get()) sprite->SetColor(kStarDim);
    }
    score1Achieved = score2Achieved = score3Achieved = false;
    SetBar(0);
}

// A star's flag is set even when its sprite or sound is missing, so StarsLit does not depend on
// the scene. Flags stay set if a later score is lower; Clear or Init resets them.
void StarsProgress::UpdateScore(int score) {
    if (!inited) return;
    // One star per score change: a jump across two thresholds lights the second at the next.
    engine::UISprite* lit = nullptr;
    engine::AudioSource* sound = nullptr;
    if (!score1Achieved && score >= starScore1) {
        score1Achieved = true;
        lit = Star1Sprite.Get();
        sound = Star1Sound.Get();
    } else if (!score2Achieved && score >= starScore2) {
        score2Achieved = true;
        lit = Star2Sprite.Get();
        sound = Star2Sound.Get();
    } else if (!score3Achieved && score >= starScore3) {
        score3Achieved = true;
        lit = Star3Sprite.Get();
        sound = Star3Sound.Get();
    }
    if (lit) lit->SetColor(kShotsYellow);
    if (sound) sound->Play();
    // The clamp keeps the bar full once the score passes the third threshold: 500 of 400 gives 1,
    // not 1.25. With no positive maximum the bar stands full, which also avoids a division by
    // zero.
    SetBar(maxScore > 0 ? engine::Clamp01(static_cast<float>(score) / maxScore) : 1.0f);
}

int StarsProgress::StarsLit() const {
    return (score1Achieved ? 1 : 0) + (score2Achieved ? 1 : 0) + (score3Achieved ? 1 : 0);
}

// Init, Clear and UpdateScore set the bar through here, which keeps Value and the bar in step.
void StarsProgress::SetBar(float value) {
    Value = value;
    if (engine::ProgressBar* bar = ProgressBar.Get()) bar->SetValue(value);
}

// ---------------------------------------------------------------- CoinsCountLabel

void CoinsCountLabel::OnCreate() {
    if (listening_) return;
    // The handler captures this, so it is registered with this as owner and OnDestroy can remove
    // it before the object goes. It stays registered while the label is hidden; Refresh then
    // updates the text only.
    GameData::CoinsCountChanged.Add([this](int, int count) { Refresh(count); }, this);
    listening_ = true;
}

void CoinsCountLabel::OnEnable() {
    // Coins earned or spent while the label was out of sight: it comes back with the balance,
    // without a pulse for a change nobody saw.
    engine::Label* label = CountText.Get();
    if (!label) return;
    label->SetText(std::to_string(GameData::Coins()));
    if (engine::SceneObject* pill = Pill.Get()) pill->SetActive(true);
}

void CoinsCountLabel::OnDestroy() {
    if (listening_) GameData::CoinsCountChanged.RemoveOwner(this);
    listening_ = false;
}

void CoinsCountLabel::Refresh(int count) {
    engine::Label* label = CountText.Get();
    if (!label) return;
    label->SetText(std::to_string(count));
    if (engine::SceneObject* pill = Pill.Get()) pill->SetActive(true);
    // The text is already up to date here; only the pulse is skipped when either object is out of
    // sight.
    if (!label->Object().ActiveInHierarchy() || !Object().ActiveInHierarchy()) return;
    // An earlier pulse still waiting would start its way back in the middle of the new swell. With
    // a second change 0.5 s after the first, that would come 0.2 s into the new pulse.
    if (pulse_) StopRoutine(pulse_);
    pulse_ = StartRoutine(PulseRoutine());
}

engine::Routine CoinsCountLabel::PulseRoutine() {
    if (engine::Label* label = CountText.Get()) {
        engine::Tween::ScaleTo(label->Object(), {kSwellScale, kSwellScale, kSwellScale},
                               kSwellSeconds, 0, engine::Ease::Spring);
    }
    co_await engine::WaitSeconds(kHoldSeconds);
    // Looked up again because the label may have gone during the wait.
    if (engine::Label* label = CountText.Get()) {
        engine::Tween::ScaleTo(label->Object(), {1, 1, 1}, kBackSeconds, 0, engine::Ease::Default);
    }
}

// ---------------------------------------------------------------- GameplayMenu

void GameplayMenu::OnCreate() {
    Menu::OnCreate();
    Listen();
}

void GameplayMenu::Start() {
    Menu::Start();
    // Picks up a gun that did not exist yet at creation; what is already subscribed is left alone.
    Listen();
}

// Both handlers capture this and must be removed before the menu goes. The gun is held by
// reference, and one that has gone already is skipped.
void GameplayMenu::OnDestroy() {
    if (listeningScore_) Balls::ScoreAdded.RemoveOwner(this);
    listeningScore_ = false;
    if (BallsGun* gun = listenedGun_.Get()) gun->BallsCountChanged.RemoveOwner(this);
    listenedGun_ = {};
    Menu::OnDestroy();
}

void GameplayMenu::Listen() {
    // The play screen is built hidden, and the level it loads announces its shots before the
    // screen's first frame: it listens from its creation, not from its Start.
    if (!listeningScore_) {
        Balls::ScoreAdded.Add([this](int score, int combo) { Balls_ScoreAdded(score, combo); },
                              this);
        listeningScore_ = true;
    }
    BallsGun* gun = Balls::Gun();
    // The same gun again means the handler is in place; adding it twice would handle each count
    // twice.
    if (!gun || listenedGun_.Get() == gun) return;
    // The old gun is dropped first, so that only the current one drives the shots label.
    if (BallsGun* old = listenedGun_.Get()) old->BallsCountChanged.RemoveOwner(this);
    gun->BallsCountChanged.Add([this](int count) { BallsGun_BallsCountChanged(count); }, this);
    listenedGun_ = engine::Ref<BallsGun>(gun);
}

bool GameplayMenu::Show() {
    Menu::Show();
    Listen();
    // A level starts with the bonus panel closed. The panel can be left up by a level that
    // ended under it (a shot already flying when it opened), and would come back over the
    // next level, with play going on under it.
    if (Tundrix_Engine::BonusPanel* panel = BonusPanel.Get(); panel && panel->Active()) {
        panel->SetActive(false);
    }
    AdManager::HideBanner();
    const GameMode mode = Balls::Mode;
    SetObjectActive(BallsTextObj, mode == GameMode::Levels);
    SetObjectActive(BestTextObj, mode != GameMode::Levels);
    ResetScore(0);
    switch (mode) {
        case GameMode::Levels: {
            SetLabelActive(LevelNumText, true);
            SetLabelActive(AdventureModeText, false);
            SetLabelActive(EndlessModeText, false);
            const Balls* balls = Balls::i();
            if (balls && balls->CurrLevelProfile) {
                const int num = balls->CurrLevelProfile->Num;
                ShowLevelNum(num);
                // Once: a player retrying the first level has read it already.
                if (num == 1 && !InfoMenu::InfoShown()) {
                    if (UIManager* ui = UIManager::Existing()) {
                        // The hint is marked as shown only when Show accepts it; a refused one
                        // gets another chance the next time level 1 comes up.
                        if (InfoMenu* info = ui->Info.Get(); info && info->Show()) {
                            InfoMenu::SetInfoShown(true);
                        }
                    }
                }
            }
            if (engine::Label* shots = BallsCountText.Get()) shots->SetColor(kShotsYellow);
            break;
        }
        case GameMode::Adventure:
            SetLabelActive(LevelNumText, true);
            SetLabelActive(AdventureModeText, true);
            SetLabelActive(EndlessModeText, false);
            ShowLevelNum(GameData::CurrAdventureLevelNum());
            AnimateTitle(AdventureModeText);
            break;
        case GameMode::Endless:
            SetLabelActive(LevelNumText, false);
            SetLabelActive(AdventureModeText, false);
            SetLabelActive(EndlessModeText, true);
            AnimateTitle(EndlessModeText);
            break;
    }
    // Loading comes last: the shot count it announces may turn the label red, and setting yellow
    // afterwards would hide that for a level starting with 7 shots or fewer.
    if (Balls* balls = Balls::i()) balls->LoadLevel();
    return true;
}

void GameplayMenu::ShowScore(int value) {
    if (engine::Label* l = ScoreText.Get()) l->SetText(std::to_string(value));
}

// Sets the shown number, currScore and the field's score together, so the next count-up starts
// from the same value the field has.
void GameplayMenu::ResetScore(int score) {
    ShowScore(score);
    currScore = score;
    Balls::SetScore(score);
    switch (Balls::Mode) {
        case GameMode::Endless:
        case GameMode::Adventure: {
            SetObjectActive(BallsTextObj, false);
            SetObjectActive(BestTextObj, true);
            const int best = Balls::Mode == GameMode::Endless ? GameData::BestEndlessScore()
                                                              : GameData::BestAdventureScore();
            if (engine::Label* l = BestScoreText.Get()) l->SetText(std::to_string(best));
            break;
        }
        case GameMode::Levels:
            if (engine::Label* l = BallsCountText.Get()) l->SetColor(kShotsYellow);
            SetObjectActive(BallsTextObj, true);
            SetObjectActive(BestTextObj, false);
            break;
    }
}

void GameplayMenu::ShowLevelNum(int levelNum) {
    // Recorded even when the scene has no label for it.
    LastLevelNum = levelNum;
    TextLocalizer* t = LevelNumText.Get();
    if (!t) return;
    t->Init();
    t->SetText(levelNum);
    t->Animate();
}

void GameplayMenu::ShowCombo(int comboNum) {
    LastCombo = comboNum;
}

void GameplayMenu::PrewarmScorePopups() {
    engine::Label* label = ScoreText.Get();
    if (!label || !AddScoreEffectTemplate) return;
    // References to destroyed popups go first, so the loop replaces them. With a maximum of 12 and
    // 2 lost, 10 remain and 2 are made; a second call with a full pool makes none.
    std::erase_if(popups_, [](const engine::Ref<AddScoreEffect>& r) { return !r; });
    popups_.reserve(static_cast<std::size_t>(std::max(MaxScorePopups, 1)));
    engine::Transform& parent = label->GetTransform();
    // The pool holds at least one popup even if MaxScorePopups is 0 or negative.
    while (static_cast<int>(popups_.size()) < std::max(MaxScorePopups, 1)) {
        AddScoreEffect* popup =
            AddScoreEffectTemplate.Instantiate(parent.TransformPoint(PopupOffset), &parent);
        if (!popup) return;
        popup->Keep = true;
        // TakeScorePopup recognises a free popup by its being inactive.
        popup->Object().SetActive(false);
        popups_.emplace_back(*popup);
    }
}

// Returns null when there is no score label or the clone fails, so the caller has to check. It
// uses AddScoreEffectTemplate without testing it; Balls_ScoreAdded does that beforehand.
AddScoreEffect* GameplayMenu::TakeScorePopup() {
    for (const engine::Ref<AddScoreEffect>& kept : popups_) {
        AddScoreEffect* p = kept.Get();
        if (p && !p->Object().ActiveSelf() && !p->Object().IsDestroying()) return p;
    }
    // Dead references must not count against the maximum, or lost popups would never be replaced.
    std::erase_if(popups_, [](const engine::Ref<AddScoreEffect>& r) { return !r; });
    if (static_cast<int>(popups_.size()) < std::max(MaxScorePopups, 1)) {
        engine::Label* label = ScoreText.Get();
        if (!label) return nullptr;
        engine::Transform& parent = label->GetTransform();
        AddScoreEffect* popup =
            AddScoreEffectTemplate.Instantiate(parent.TransformPoint(PopupOffset), &parent);
        if (!popup) return nullptr;
        popup->Keep = true;
        popups_.emplace_back(*popup);
        return popup;
    }
    // Every popup is showing: the oldest shows the newest points.
    nextPopup_ %= popups_.size();
    return popups_[nextPopup_++].Get();
}

void GameplayMenu::Balls_ScoreAdded(int score, int combo) {
    if (!Object().ActiveInHierarchy()) return;
    // A combo below 2 shows the points alone: 30 with combo 1 gives "+30", 10 with combo 3 gives
    // "+10 X 3".
    const std::string text = combo < 2
                                 ? "+" + std::to_string(score)
                                 : "+" + std::to_string(score) + " X " + std::to_string(combo);
    if (engine::Label* label = ScoreText.Get(); label && AddScoreEffectTemplate) {
        engine::Transform& parent = label->GetTransform();
        const engine::Vec3 at = parent.TransformPoint(PopupOffset);
        AddScoreEffect* popup = TakeScorePopup();
        if (popup) {
            // A reused popup has risen from its starting place and is put back before it is shown.
            popup->GetTransform().SetPosition(at);
            popup->Object().SetActive(true);
        }
        if (popup) popup->Emit(text);
    }
    // Starts from the number on display and runs to the field's total, so points of an interrupted
    // count-up are not lost. If 40 is showing on the way to 100 and 50 more are scored, the new
    // one runs from 40 to 150.
    StartRoutine(CountUpRoutine(currScore, Balls::Score(), ++countUpSerial_));
}

engine::Routine GameplayMenu::CountUpRoutine(int from, int to, std::uint64_t serial) {
    float f = 0;
    for (;;) {
        // Every count-up would write each frame and the newest last, so the newest is the
        // one that shows; an older one stops once a newer one has started. That way the
        // latest score also wins when two end in the same frame, in whatever order the
        // routines happen to resume.
        if (serial != countUpSerial_) co_return;
        if (f > 1.0f) {
            // Writes the target itself, because a float cannot hold every integer above
            // 16,777,216.
            currScore = to;
            ShowScore(currScore);
            co_return;
        }
        const float k = engine::Clamp01(f);
        // Halfway from 100 to 250, k = 0.5 gives 100 + 75 = 175; fractions are cut off.
        currScore = static_cast<int>(static_cast<float>(from) + k * static_cast<float>(to - from));
        ShowScore(currScore);
        f += kCountUpStep;
        // One step a frame, so the duration follows the frame rate.
        co_await engine::NextFrame();
    }
}

void GameplayMenu::BallsGun_BallsCountChanged(int count) {
    // The other modes keep the shots label hidden, so their counts are ignored.
    if (Balls::Mode != GameMode::Levels) return;
    engine::Label* l = BallsCountText.Get();
    if (!l) return;
    l->SetText(std::to_string(count));
    // Red once the shots run short; only ResetScore and Show make it yellow again.
    if (count <= kFewShots) l->SetColor(kShotsRed);
}

void GameplayMenu::OnGetBonusPressed() {
    UIManager* ui = UIManager::Existing();
    if (ui) {
        // The hint closes even when the pause dialog then stops the press from reaching the bonus
        // panel.
        if (InfoMenu* info = ui->Info.Get(); info && info->Active()) info->Hide();
        if (PauseMenu* pause = ui->Pause.Get(); pause && pause->Active()) return;
    }
    Tundrix_Engine::BonusPanel* panel = BonusPanel.Get();
    if (!panel) return;
    // Play follows the panel only when it really opens or closes: a press during its
    // transition is refused, and play must not go live under a panel that stays up.
    if (panel->Active()) {
        if (panel->Hide()) Balls::Resume();
    } else if (panel->Show()) {
        Balls::Active = false;
    }
}

void GameplayMenu::OnBackPressed() {
    if (const Tundrix_Engine::BonusPanel* panel = BonusPanel.Get(); panel && panel->Active()) {
        return;
    }
    UIManager* ui = UIManager::Existing();
    if (!ui) return;
    if (Balls::Playing) {
        if (PauseMenu* pause = ui->Pause.Get()) pause->Show();
    }
    // Reached whether or not play is on, so one press can open the pause dialog and close the
    // hint.
    if (InfoMenu* info = ui->Info.Get(); info && info->Active()) info->Hide();
}

void GameplayMenu::LateUpdate() {
    Menu::LateUpdate();
    if (engine::Input::ActionPressed(engine::InputAction::Pause)) OnPauseKeyPressed();
}

void GameplayMenu::OnPauseKeyPressed() {
    if (InProcess) return;
    UIManager* ui = UIManager::Existing();
    PauseMenu* pause = ui ? ui->Pause.Get() : nullptr;
    if (!pause) return;
    // Tested before the conditions below, so an open pause dialog can be closed by the key
    // whatever they say.
    if (pause->Active()) {
        pause->Hide();
        return;
    }
    // These conditions restrict opening only: play must be on, with no modal dialog up and no
    // screen change under way.
    if (!Balls::Playing || engine::Canvas::ModalOpen() || ui->Switching()) return;
    if (const Tundrix_Engine::BonusPanel* panel = BonusPanel.Get(); panel && panel->Active()) {
        return;
    }
    pause->Show();
}

void GameplayMenu::OnPausePressed() {
    // Tested first, so this button cannot bring the pause dialog up over the bonus panel.
    if (const Tundrix_Engine::BonusPanel* panel = BonusPanel.Get(); panel && panel->Active()) {
        return;
    }
    UIManager* ui = UIManager::Existing();
    PauseMenu* pause = ui ? ui->Pause.Get() : nullptr;
    if (!pause) return;
    if (pause->Active()) {
        pause->Hide();
    } else {
        pause->Show();
    }
}

// Play stops before anything else, even if there is no field to reload. The mode's flags and the
// adventure level number are set ahead of LoadLevel so that they are in place when it runs; Levels
// mode needs neither and loads its current level again.
void GameplayMenu::OnRestartPressed() {
    Balls::Playing = false;
    Balls* balls = Balls::i();
    if (!balls) return;
    if (Balls::Mode == GameMode::Endless) {
        balls->CreateNewRandomBalls = true;
    } else if (Balls::Mode == GameMode::Adventure) {
        balls->CreateNewAdventureBalls = true;
        GameData::SetCurrAdventureLevelNum(1);
    }
    balls->LoadLevel();
}

}  // namespace Tundrix_Engine
