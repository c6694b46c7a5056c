// The play display: the running score with its count-up and "+points" popups, the best score
// of the mode or the shots left, the level number and the mode's title, the buttons pause,
// restart and get-bonus; the star bar of Levels mode; and a coin count label.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/base/routine.h"
#include "engine/base/scene.h"
#include "ui/bonus_panel.h"
#include "ui/menu.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class Label;
class ProgressBar;
class UISprite;
}  // namespace engine

namespace Tundrix_Engine {

class AddScoreEffect;
class BallsGun;
class TextLocalizer;

// The shots-left label's colours: yellow while shots are plenty, red from 7 on.
inline constexpr engine::Color kShotsYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr engine::Color kShotsRed{1.0f, 0.0f, 0.0f, 1.0f};
// The shots-left count at and below which the label turns red.
inline constexpr int kFewShots = 7;

// The vertical star bar of Levels mode: it fills with the score, and its three star markers
// stand at the level's thresholds and light one at a time.
class StarsProgress : public engine::Component {
  public:
    // The bar (value 0..1); the height of its rectangle is the bar's length (scene value).
    engine::Ref<engine::ProgressBar> ProgressBar;
    // The three markers, siblings of the bar under this object (scene values).
    engine::Ref<engine::SceneObject> Star1, Star2, Star3;
    int starScore1 = 0, starScore2 = 0, starScore3 = 0;
    bool score1Achieved = false, score2Achieved = false, score3Achieved = false;
    float maxScore = 0;
    // Local y of the bar's bottom.
    float fromPosY = 0;
    bool inited = false;
    // The markers' pictures: dim white until lit, then yellow (scene values).
    engine::Ref<engine::UISprite> Star1Sprite, Star2Sprite, Star3Sprite;
    // Played as each star lights (scene values).
    engine::Ref<engine::AudioSource> Star1Sound, Star2Sound, Star3Sound;
    // The bar's value as last set (also without a bar in the scene).
    float Value = 0;

    // Takes the level's thresholds, places the markers along the bar (the third 2 units
    // above its top) and empties the bar. A third threshold that is not positive is logged
    // and the markers then stand at the top.
    void Init(int starScore1, int starScore2, int starScore3);
    // Nothing before Init. Lights at most one star a call, the first unlit one whose
    // threshold the score has reached, then fills the bar with score / maxScore.
    void UpdateScore(int score);
    // The markers dim (white at a quarter opacity), no star achieved, the bar empty.
    void Clear();
    // The number of stars lit.
    int StarsLit() const;

  private:
    void SetBar(float value);
};

// Shows the coin balance: the stored one each time it comes into view, and every change
// while it is up, with a pulse.
class CoinsCountLabel : public engine::Component {
  public:
    // Seconds of the pulse: the swell, the hold, the way back.
    static constexpr float kSwellSeconds = 0.5f;
    static constexpr float kHoldSeconds = 0.7f;
    static constexpr float kBackSeconds = 0.3f;
    static constexpr float kSwellScale = 1.5f;

    // The label that shows the count (scene value).
    engine::Ref<engine::Label> CountText;
    // Shown with the count (scene value, may be empty).
    engine::Ref<engine::SceneObject> Pill;

    // CountText shows `count`; a label up on the screen pulses.
    void Refresh(int count);

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    engine::Routine PulseRoutine();
    engine::RoutineHandle pulse_;
    bool listening_ = false;
};

class GameplayMenu : public Menu {
  public:
    // Frames a count-up takes: f runs 0, 0.1, ... past 1.
    static constexpr float kCountUpStep = 0.1f;

    // ---- scene values, in declared order
    engine::Ref<engine::Label> ScoreText;
    engine::Ref<engine::Label> BestScoreText;
    engine::Ref<engine::Label> BallsCountText;
    // Holds the shots-left label; up only in Levels mode.
    engine::Ref<engine::SceneObject> BallsTextObj;
    // Holds the best-score label; up in the other modes.
    engine::Ref<engine::SceneObject> BestTextObj;
    // The score ScoreText shows now (the count-up's position).
    int currScore = 0;
    engine::Ref<TextLocalizer> EndlessModeText;
    engine::Ref<TextLocalizer> LevelNumText;
    engine::Ref<TextLocalizer> AdventureModeText;
    engine::Ref<engine::AudioSource> SoundSource;
    std::shared_ptr<engine::AudioClip> ComboClip;
    engine::Ref<Tundrix_Engine::BonusPanel> BonusPanel;
    // The coin balance on the band (scene value, may be empty).
    engine::Ref<CoinsCountLabel> CoinsLabel;
    // The "+points" popup, cloned under ScoreText for each scoring event.
    engine::Template<AddScoreEffect> AddScoreEffectTemplate;
    // At most this many score popups show at once (scene); past it the oldest is shown anew
    // with the newest points. A chain reaction scores ball by ball, and a hundred popups
    // piled on one spot read as nothing.
    int MaxScorePopups = 12;
    // Where a popup starts, relative to ScoreText (it rises from there).
    engine::Vec3 PopupOffset{0, 0, 0};
    bool TestAllLevels = false;

    // The number ShowLevelNum last showed, and the combo ShowCombo was last told.
    int LastLevelNum = 0;
    int LastCombo = 0;

    // Brings the screen up (banner hidden, the bonus panel closed, the mode's labels and
    // title), resets the score and loads the level, the first campaign level with its hint.
    // Loads the level also when the screen was up already; always true.
    bool Show() override;
    // The back key: nothing while the bonus panel is up; the pause dialog during play; and
    // the hint closes.
    void OnBackPressed() override;

    // The score shows `currScore` at once and becomes the field's score; the mode's best
    // score or the shots left (yellow again) are shown.
    void ResetScore(int currScore);
    // Pops up the level number message.
    void ShowLevelNum(int levelNum);
    // Told after each destroyed chain; shows nothing.
    void ShowCombo(int comboNum);

    // ---- the buttons
    // Closes the hint; unless paused, opens the bonus panel (play holds) or closes it (play
    // goes on).
    void OnGetBonusPressed();
    // Opens or closes the pause dialog; nothing while the bonus panel is up.
    void OnPausePressed();
    // The pause key (P, a controller's Start): the pause dialog during play, as the back key
    // opens it, and closed again by the same key; nothing while another dialog holds the
    // screen.
    void OnPauseKeyPressed();
    // Starts the level over: a fresh field in Endless, the first level in Adventure, the same
    // level in Levels.
    void OnRestartPressed();

    // Makes the score popups (MaxScorePopups of them) now, hidden, so that scoring in play
    // makes none.
    void PrewarmScorePopups();

  protected:
    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;
    // The back key, then the pause key.
    void LateUpdate() override;

  private:
    // Subscribes to the scoring event and to the gun's shot count, once each (again for a
    // new gun).
    void Listen();
    void Balls_ScoreAdded(int score, int combo);
    void BallsGun_BallsCountChanged(int count);
    void ShowScore(int value);
    engine::Routine CountUpRoutine(int from, int to, std::uint64_t serial);

    // The newest count-up's number; only it writes the score.
    std::uint64_t countUpSerial_ = 0;
    // The score popups made so far, hidden when their life is over and shown again for the
    // next score: a chain reaction scores a ball at a time, and a popup each.
    std::vector<engine::Ref<AddScoreEffect>> popups_;
    std::size_t nextPopup_ = 0;  // the oldest popup, taken when every one is showing
    // A hidden popup, a new one while fewer than MaxScorePopups exist, else the oldest.
    AddScoreEffect* TakeScorePopup();
    bool listeningScore_ = false;
    engine::Ref<BallsGun> listenedGun_;
};

}  // namespace Tundrix_Engine
