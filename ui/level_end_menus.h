// The screens that end or interrupt play: level completed (the score count-up, the stars, the
// shots left turned into points, the level's best, the unlock of the next level), level failed
// (the game over of Endless and Adventure with its record, the lost campaign level with its
// skip offer), and the offer of more shots with its countdown.
#pragma once

#include "core/enums.h"
#include "engine/base/handle.h"
#include "engine/base/routine.h"
#include "engine/base/scene.h"
#include "ui/menu.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class AudioClip;
class Button;
class Label;
}  // namespace engine

namespace Tundrix_Engine {

class CircleTimer;
class Level;
class PlayGameServiceManager;
class TextLocalizer;

using ClipRef = std::shared_ptr<engine::AudioClip>;

// Whether a full-screen advertisement covers the screen in this frame. The back key closes
// such a card, and the card may close before or after the dialogs under it hear the same
// key; a dialog that looked in its Update knows the key was the card's either way.
class AdCoverWatch {
  public:
    // Notes the frame when a card is up now; called every frame before the back key is read.
    void Look();
    // A card is up now, or was when Look() ran in this frame.
    bool Covered() const;

  private:
    std::uint64_t frame_ = UINT64_MAX;
};

// The star row of the level-completed screen. Stars only ever grow: at most one is added per
// rated score, none is taken away.
class LevelStars : public engine::Component {
  public:
    // Seconds a star takes to spring up from nothing.
    static constexpr float kStarPopSeconds = 0.5f;
    // How long a new star vibrates the phone, milliseconds.
    static constexpr std::int64_t kStarVibration = 30;

    // The three star images, in the order they light up (scene values).
    std::array<engine::Ref<engine::SceneObject>, 3> Stars;
    // The thresholds the scores are rated against (Show replaces them).
    int scoreStar1 = 100;
    int scoreStar2 = 200;
    int scoreStar3 = 300;
    // Played as each star comes up, by its number (scene values, may be empty).
    std::array<ClipRef, 3> StarClips;

    // Stars shown so far, 0..3.
    int StarsCount() const { return starsCount_; }

    // Starts over with no star shown and the thresholds `s1`, `s2`, `s3`.
    void Show(int s1, int s2, int s3);
    // Rates `scoreValue`; when the rating is above StarsCount, shows the next star with a
    // spring and a short vibration. Nothing otherwise (a rating of 0 changes nothing).
    void UpdateState(int scoreValue);
    // The rating of `levelScore`: 1 from 0 up to below the first threshold, 2 from the first
    // up to below the second, 3 above the third; 0 for a negative score and from the second
    // threshold up to the third, both included.
    int GetStarsCount(int levelScore) const;

  private:
    int starsCount_ = 0;
};

class LevelCompletedMenu : public Menu {
  public:
    // Points each shot left is worth when the level is completed.
    static constexpr int SHOT_SCORE = 30;
    // Seconds the parts of the screen take to spring or grow in.
    static constexpr float kPopSeconds = 0.5f;

    // The level just completed (set when the score sequence starts).
    std::shared_ptr<Level> completedLevelProfile;
    // The new-record badge (scene value).
    engine::Ref<engine::SceneObject> NewBest;
    // The star row (scene value).
    engine::Ref<LevelStars> Stars;
    // The level's best score before this completion.
    std::int32_t levelBestScore = 0;
    // The three buttons, revealed one after another once everything is stored (scene values).
    engine::Ref<engine::SceneObject> MainMenuBtn;
    engine::Ref<engine::SceneObject> RestartBtn;
    engine::Ref<engine::SceneObject> NextLevelBtn;
    // Level number, score, best score, points from the shots left, shots left; each shows
    // its own text with one number (scene values).
    engine::Ref<TextLocalizer> LevelNumText;
    engine::Ref<TextLocalizer> ScoreText;
    engine::Ref<TextLocalizer> BestScoreText;
    engine::Ref<TextLocalizer> AddedScoreText;
    engine::Ref<TextLocalizer> BallsText;
    // The score sequence runs; restart and next level are refused meanwhile.
    bool processing = false;
    // Played when the screen comes up and when the badge shows (scene values, may be empty).
    ClipRef CompletedClip;
    ClipRef NewBestClip;

    // Shows the banner, stops the pause and no-more-balls dialogs at once and, when the show
    // transition starts, hides the play screen, darkens the field and starts the score
    // sequence. Always true.
    bool Show() override;
    // Lifts the field's darkening, hides the banner, then the base Hide().
    bool Hide() override;
    // The back key leads to the main menu once the buttons are out (everything is stored by
    // then, and not while an advertisement covers the screen); before that it does nothing,
    // so a completion is always recorded.
    void OnBackPressed() override;

    // ---- buttons
    // Back to the main menu.
    void MainMenuPressed();
    // The same level again; refused while the score sequence runs.
    void RestartPressed();
    // The level after the completed one, through the black; refused while the score
    // sequence runs and when there is no next level.
    void NextLevelPressed();

    // Raises GameData::MaxLevel to the level after `currLevel` when it is lower, then reports
    // MaxLevel to the game service in every case.
    void UnlockNextLevel(const Level& currLevel);

  protected:
    // Localises the five labels.
    void Start() override;
    void Update() override;
    void OnDisable() override;
    engine::Routine ScoreSequenceRoutine();

  private:
    // Shows a button that was hidden, growing it from nothing.
    static void RevealButton(engine::SceneObject* button);

    AdCoverWatch adCover_;
};

class LevelFailedMenu : public Menu {
  public:
    // The subject of the share sheet and the body's format ({0} the score, {1} the word
    // "points" in the number's form) in English; the other languages of the interface have
    // their own (ShareSubject, ShareBody).
    static constexpr const char* kShareSubject = "Try to beat my record";
    static constexpr const char* kShareText = "I scored {0} {1} in Tundrix Gold";
    // The subject in the language of the interface (GameData::Language).
    static std::string ShareSubject();

    // The campaign's title, shown only when a campaign level is lost (scene value).
    engine::Ref<TextLocalizer> LevelFailedText;
    // The score the lost campaign level reached, under its title (scene value).
    engine::Ref<TextLocalizer> LevelScoreText;
    // The final score and the mode's best (scene values).
    engine::Ref<engine::Label> ScoreText;
    engine::Ref<engine::Label> BestScoreText;
    // The new-record badge (scene value).
    engine::Ref<engine::SceneObject> NewBest;
    // The offer to skip the lost campaign level for a rewarded video (scene value).
    engine::Ref<engine::SceneObject> WatchAdsBtn;
    // The titles of the two kinds of end: Endless and Adventure, and the campaign's, which
    // shows the level number (scene values, may be empty).
    engine::Ref<engine::SceneObject> GameOverTitle;
    engine::Ref<TextLocalizer> LevelTitle;
    // Played when the screen comes up and when the badge shows (scene values, may be empty).
    ClipRef FailedClip;
    ClipRef NewBestClip;

    // Shows the banner and, unless refused, asks for a fresh field in Endless and Adventure,
    // stops play, darkens the field and starts the routine of the mode. Refused (false) while
    // a transition runs, while the menu is up, and while the level-completed screen is.
    bool Show() override;
    // Hides the banner, lifts the field's darkening, then the base Hide().
    bool Hide() override;
    // The back key: the main menu, as the home button (not while an advertisement covers the
    // screen).
    void OnBackPressed() override;

    // ---- buttons; each does nothing while a transition runs, except share
    void OnMainMenuPressed();
    // A new game (or the same level) under the menu, then maybe an interstitial.
    void OnRestartPressed();
    // Asks for a rewarded video that skips the level.
    void OnWatchAdsPressed();
    // Shares the player's record with the store page of the game.
    void OnSharePressed();

    // Raises GameData::MaxLevel to the level after `currLevel` and reports it, only when it
    // is lower.
    void UnlockNextLevel(const Level& currLevel);

    // The share sheet's body for `score` and the store page `storePage`.
    // The share text in the language of the interface, then a line break, a space and the
    // store page.
    static std::string ShareBody(std::int32_t score, const std::string& storePage);
    // Whether the skip offer applies now: a campaign level at the frontier (its number is
    // GameData::MaxLevel) with a rewarded video ready.
    static bool SkipOffered();

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Endless and Adventure: the score, the best, the record, the report. `score` is the
    // game's final score and `bestBefore` the best stored before it (a record is stored at
    // once, when the dialog comes up, so that closing the game on the dialog keeps it).
    engine::Routine GameOverRoutine(GameMode mode, int score, int bestBefore);
    // Levels: the title and the skip offer.
    engine::Routine LevelFailedRoutine();

  private:
    void AdManager_RewardedAdLoaded();
    void AdManager_AdRewarded(RewardType rewardType);
    void PlayGameServiceManager_EndlessScoreReported(bool success);
    void PlayGameServiceManager_AdventureScoreReported(bool success);

    engine::Ref<PlayGameServiceManager> services_;
    AdCoverWatch adCover_;
};

class NoMoreBallsMenu : public Menu {
  public:
    // Shots the offer gives.
    static constexpr int EXTRA_BALLS = 7;

    // The countdown of the offer (scene value).
    engine::Ref<CircleTimer> Timer;
    // The price shown on the coins button and charged for its shots.
    std::int32_t BallsPrice = 10;
    // The coins button's caption, which shows BallsPrice (scene value, may be empty).
    engine::Ref<TextLocalizer> PriceText;
    // The coins button (scene value, may be empty): dimmed, with its caption in red, while
    // the balance does not cover BallsPrice.
    engine::Ref<engine::Button> GetBallsForCoinsBtn;
    // The offer's text and its button (scene values).
    engine::Ref<engine::SceneObject> adsCaption;
    engine::Ref<engine::SceneObject> GetBallsForAdBtn;
    // The player took the extra shots: play resumes when the hide transition completes.
    bool getBalls = false;
    // Ticks once a second while the countdown runs (scene value, may be empty).
    ClipRef TickClip;
    // Played when the offer comes up (scene value, may be empty).
    ClipRef ShowClip;

    // A rewarded video is ready.
    static bool CanShow();

    // Refused (false) while the level-completed screen is up, while a transition runs and
    // while the menu is up; otherwise stops the gun and starts the countdown.
    bool Show() override;
    // Stops the countdown; while the gun has no shot left (and the level was not completed)
    // shows the level-failed menu; then the base Hide().
    bool Hide() override;
    void OnClosePressed() override;
    // The back key turns the offer down, as the no-thanks button (not while the video it
    // asked for covers the screen: the key closes the video then).
    void OnBackPressed() override;

    // ---- buttons
    // A rewarded video for the extra shots (OnOkPressed: not during a transition).
    void OnOkPressed();
    void OnGetMoreBallsForAds();
    // The extra shots at once, for BallsPrice coins; nothing when the balance does not cover
    // it.
    void OnGetMoreBallsForCoins();
    // Shows BallsPrice on the coins button and whether the balance covers it (at every show
    // and every change of the balance).
    void RefreshPrice();
    // Gives up: the level is lost.
    void OnCancelPressed();
    void OnMainMenuPressed();
    void OnRestartPressed();

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // Seven more shots, the gun reloaded, and away.
    void GiveBalls();
    void Timer_OnFinished();
    void AdManager_AdRewarded(RewardType rewardType);
    void NoMoreBallsMenu_HideCompleted();

    engine::Ref<CircleTimer> listenedTimer_;
    bool listeningCoins_ = false;
    // The caption's own colour, taken before the first red.
    std::optional<engine::Color> priceColor_;
    // Game seconds since the countdown's last tick.
    float tickClock_ = 0;
    AdCoverWatch adCover_;
};

}  // namespace Tundrix_Engine
