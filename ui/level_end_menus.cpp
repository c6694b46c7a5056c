#include "ui/level_end_menus.h"

#include "core/journal.h"
#include "data/game_data.h"
#include "effects/camera_controller.h"
#include "engine/base/app.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/base/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "levels/game_manager.h"
#include "levels/level.h"
#include "platform/ads_sdk.h"
#include "services/ad_manager.h"
#include "services/play_game_service_manager.h"
#include "services/sound_manager.h"
#include "ui/bonus_panel.h"
#include "ui/plural.h"
#include "ui/text_localizer.h"
#include "ui/timer.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <string>

namespace Tundrix_Engine {

namespace {

constexpr engine::Vec3 kZero{0, 0, 0};
constexpr engine::Vec3 kOne{1, 1, 1};
// How dark the field gets behind the level-end screens.
constexpr float kShadowAlpha = 0.5f;

void Play(const ClipRef& clip) {
    if (!clip) return;
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySingle(clip);
}

engine::SceneObject* ObjectOf(const engine::Ref<TextLocalizer>& text) {
    TextLocalizer* t = text.Get();
    return t ? &t->Object() : nullptr;
}

engine::SceneObject* ObjectOf(const engine::Ref<engine::Label>& label) {
    engine::Label* l = label.Get();
    return l ? &l->Object() : nullptr;
}

void SetScale(engine::SceneObject* o, const engine::Vec3& scale) {
    if (!o) return;
    engine::Tween::Stop(*o);
    o->GetTransform().SetLocalScale(scale);
}

// Grows `o` from nothing to full size. A part left at scale 0 by an earlier showing must
// still end at full size, so the tween always runs back to 1, not to where it stood.
void PopIn(engine::SceneObject* o, float seconds, engine::Ease ease) {
    if (!o) return;
    SetScale(o, kOne);
    engine::Tween::ScaleFrom(*o, kZero, seconds, 0, ease);
}

void ScaleTo(engine::SceneObject* o, const engine::Vec3& scale, float seconds, float delay,
             engine::Ease ease) {
    if (o) engine::Tween::ScaleTo(*o, scale, seconds, delay, ease);
}

void SetNumber(const engine::Ref<TextLocalizer>& text, int value) {
    if (TextLocalizer* t = text.Get()) t->SetText(value);
}

void SetNumber(const engine::Ref<engine::Label>& label, int value) {
    if (engine::Label* l = label.Get()) l->SetText(std::to_string(value));
}

void Switch(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* obj = o.Get()) obj->SetActive(active);
}

bool FullScreenAdUp() {
    const engine::platform::AdsSdk* sdk = engine::platform::AdsSdk::Current();
    return sdk && sdk->ShowingFullScreen();
}

int MovesLeft() {
    const BallsGun* gun = Balls::Gun();
    return gun ? gun->Moves() : 0;
}

// The campaign level after the one numbered `levelNum` (the list's entry at that number; a
// damaged slot is passed over, never played), or none at the end of the list.
std::shared_ptr<Level> LevelAfter(int levelNum) {
    Levels* levels = Levels::i();
    if (!levels || levelNum < 0) return nullptr;
    levels->Ready();
    return levels->PlayableAfter(levelNum);
}

int LevelsCount() {
    Levels* levels = Levels::i();
    if (levels) levels->Ready();
    return levels ? static_cast<int>(levels->levels.size()) : 0;
}

bool LevelCompletedUp() {
    const UIManager* ui = UIManager::i();
    const LevelCompletedMenu* done = ui ? ui->LevelCompleted.Get() : nullptr;
    return done && done->Active();
}

void ShowLevelFailed() {
    UIManager* ui = UIManager::i();
    if (LevelFailedMenu* failed = ui ? ui->LevelFailed.Get() : nullptr) failed->Show();
}

// Leaves play for the main menu, once the level-end screen has started to hide.
void BackToMainMenu() {
    Balls::Playing = false;
    Balls::Active = false;
    UIManager* ui = UIManager::i();
    if (!ui) return;
    if (GameplayMenu* play = ui->Gameplay.Get()) play->Hide();
    if (MainMenu* main = ui->Main.Get()) main->Show();
}

}  // namespace

// ---------------------------------------------------------------- AdCoverWatch

void AdCoverWatch::Look() {
    if (FullScreenAdUp()) frame_ = engine::Time::FrameCount();
}

bool AdCoverWatch::Covered() const {
    return FullScreenAdUp() || frame_ == engine::Time::FrameCount();
}

// ---------------------------------------------------------------- LevelStars

int LevelStars::GetStarsCount(int levelScore) const {
    // The design's rating: a score between the second and the third threshold rates 0, so it
    // adds no star, and the stars already shown stay.
    if (levelScore >= 0 && levelScore < scoreStar1) return 1;
    if (levelScore >= scoreStar1 && levelScore < scoreStar2) return 2;
    if (levelScore > scoreStar3) return 3;
    return 0;
}

void LevelStars::Show(int s1, int s2, int s3) {
    starsCount_ = 0;
    for (const engine::Ref<engine::SceneObject>& star : Stars) {
        if (engine::SceneObject* o = star.Get()) {
            SetScale(o, kOne);
            o->SetActive(false);
        }
    }
    scoreStar1 = s1;
    scoreStar2 = s2;
    scoreStar3 = s3;
}

void LevelStars::UpdateState(int scoreValue) {
    const int rating = GetStarsCount(scoreValue);
    if (starsCount_ >= rating) return;
    const auto index = static_cast<std::size_t>(starsCount_);
    if (index < Stars.size()) {
        if (engine::SceneObject* o = Stars[index].Get()) {
            o->SetActive(true);
            PopIn(o, kStarPopSeconds, engine::Ease::Spring);
        }
        Play(StarClips[index]);
    }
    ++starsCount_;
    GameManager::Vibrate(kStarVibration);
}

// ---------------------------------------------------------------- LevelCompletedMenu

void LevelCompletedMenu::Start() {
    for (const engine::Ref<TextLocalizer>* t :
         {&LevelNumText, &ScoreText, &BestScoreText, &AddedScoreText, &BallsText}) {
        if (TextLocalizer* text = t->Get()) text->Init();
    }
}

bool LevelCompletedMenu::Show() {
    AdManager::ShowBanner();
    GameManager::setTimeScale(1);
    UIManager* ui = UIManager::i();
    if (ui) {
        if (PauseMenu* pause = ui->Pause.Get(); pause && pause->Active()) pause->SetActive(false);
        if (NoMoreBallsMenu* more = ui->NoMoreBalls.Get(); more && more->Active()) {
            more->SetActive(false);
        }
        // The last shot may clear the field after the gun has already called the level lost
        // (it flies on while the dialog comes up): the completion wins, and no two level-end
        // screens stand at once.
        if (LevelFailedMenu* failed = ui->LevelFailed.Get(); failed && failed->Active()) {
            failed->SetActive(false);
        }
    }
    if (Menu::Show()) {
        // Only a show that goes ahead starts over: a repeated call must not take away the
        // badge of the screen that is up.
        Switch(NewBest, false);
        if (ui) {
            if (GameplayMenu* play = ui->Gameplay.Get()) play->Hide();
        }
        if (CameraController* cam = CameraController::i()) cam->ShowShadow(kShadowAlpha);
        Play(CompletedClip);
        const Balls* balls = Balls::i();
        const int levelNum = balls && balls->CurrLevelProfile ? balls->CurrLevelProfile->Num : 0;
        // The score the sequence will end on: every shot left turns into points.
        Journal::Record("level_completed", levelNum,
                        Balls::Score() + SHOT_SCORE * std::max(0, MovesLeft()));
        StartRoutine(ScoreSequenceRoutine());
    }
    return true;
}

bool LevelCompletedMenu::Hide() {
    if (CameraController* cam = CameraController::i()) cam->HideShadow();
    AdManager::HideBanner();
    return Menu::Hide();
}

void LevelCompletedMenu::Update() {
    adCover_.Look();
}

void LevelCompletedMenu::OnBackPressed() {
    if (processing || InProcess || adCover_.Covered()) return;
    const engine::SceneObject* home = MainMenuBtn.Get();
    if (!home || !home->ActiveSelf()) return;
    MainMenuPressed();
}

void LevelCompletedMenu::OnDisable() {
    Menu::OnDisable();
    // The sequence ends with the object; a screen stopped half-way must not refuse its
    // buttons the next time.
    processing = false;
}

void LevelCompletedMenu::RevealButton(engine::SceneObject* button) {
    if (!button) return;
    button->SetActive(true);
    PopIn(button, kPopSeconds, engine::Ease::Default);
}

engine::Routine LevelCompletedMenu::ScoreSequenceRoutine() {
    // 1. Everything back to the start, the level's values in.
    SetNumber(ScoreText, 0);
    processing = true;
    const Balls* balls = Balls::i();
    completedLevelProfile = balls ? balls->CurrLevelProfile : nullptr;
    // Held here: the next level may replace the field's profile while this runs.
    const std::shared_ptr<Level> level = completedLevelProfile;
    for (const engine::Ref<engine::SceneObject>* b : {&MainMenuBtn, &RestartBtn, &NextLevelBtn}) {
        Switch(*b, false);
    }
    if (!level) {
        engine::Debug::LogWarning(
            "LevelCompletedMenu: no level is being played; only the way back is offered");
        RevealButton(MainMenuBtn.Get());
        processing = false;
        co_return;
    }
    const int levelNum = level->Num;
    if (LevelStars* stars = Stars.Get()) {
        stars->Show(level->FirstStarScore, level->SecondStarScore, level->ThirdStarScore);
    }
    PopIn(ObjectOf(LevelNumText), kPopSeconds, engine::Ease::Spring);
    Switch(NewBest, false);
    levelBestScore = GameData::GetLevelBestScore(levelNum);
    SetScale(ObjectOf(AddedScoreText), kZero);
    SetScale(ObjectOf(BallsText), kZero);
    SetNumber(LevelNumText, levelNum);
    SetNumber(BestScoreText, levelBestScore);
    const int target = Balls::Score();
    Balls::Active = false;
    co_await engine::WaitSeconds(1.0);

    // 2. The count-up: ten frames of tenths, each rated, then the score itself, unrated.
    for (int k = 0; k < 10; ++k) {
        const int v = static_cast<int>(static_cast<long long>(target) * k / 10);
        if (LevelStars* stars = Stars.Get()) stars->UpdateState(v);
        SetNumber(ScoreText, v);
        co_await engine::NextFrame();
    }
    SetNumber(ScoreText, target);
    co_await engine::WaitSeconds(0.5);

    // 3.-4. The shots left and the bonus they bring come in.
    int added = 0;
    if (MovesLeft() <= 0) {
        co_await engine::WaitSeconds(0.5);
    } else {
        SetNumber(BallsText, MovesLeft());
        SetNumber(AddedScoreText, 0);
        ScaleTo(ObjectOf(AddedScoreText), kOne, kPopSeconds, 0, engine::Ease::Spring);
        co_await engine::WaitSeconds(0.25);
        ScaleTo(ObjectOf(BallsText), kOne, kPopSeconds, 0, engine::Ease::Spring);
        co_await engine::WaitSeconds(0.5);
    }

    // 5. One shot a frame turns into points, each new score rated.
    for (;;) {
        BallsGun* gun = Balls::Gun();
        if (!gun || gun->Moves() <= 0) break;
        gun->SetMoves(gun->Moves() - 1);
        Balls::SetScore(Balls::Score() + SHOT_SCORE);
        if (LevelStars* stars = Stars.Get()) stars->UpdateState(Balls::Score());
        SetNumber(ScoreText, Balls::Score());
        added += SHOT_SCORE;
        SetNumber(BallsText, gun->Moves());
        SetNumber(AddedScoreText, added);
        co_await engine::NextFrame();
    }
    const LevelStars* stars = Stars.Get();
    GameData::SetLevelStars(levelNum, stars ? stars->StarsCount() : 0);
    SetNumber(ScoreText, Balls::Score());
    co_await engine::WaitSeconds(0.2);

    // 6.
    ScaleTo(ObjectOf(BallsText), kZero, kPopSeconds, 0, engine::Ease::Default);
    co_await engine::WaitSeconds(0.2);

    // 7. A new best for the level.
    const int score = Balls::Score();
    if (levelBestScore < score) {
        if (engine::SceneObject* badge = NewBest.Get()) badge->GetTransform().SetLocalScale(kOne);
        co_await engine::WaitSeconds(0.1);
        GameData::SetLevelBestScore(levelNum, score);
        Switch(NewBest, true);
        PopIn(NewBest.Get(), kPopSeconds, engine::Ease::Spring);
        Play(NewBestClip);
        SetNumber(BestScoreText, score);
    }
    co_await engine::EndOfFrame();

    // 8.
    UnlockNextLevel(*level);
    co_await engine::WaitSeconds(0.1);

    // 9.-10. The ways on, one after another; the next level only when there is one.
    RevealButton(MainMenuBtn.Get());
    co_await engine::WaitSeconds(0.1);
    RevealButton(RestartBtn.Get());
    if (levelNum < LevelsCount()) {
        co_await engine::WaitSeconds(0.1);
        RevealButton(NextLevelBtn.Get());
    }
    processing = false;
}

void LevelCompletedMenu::UnlockNextLevel(const Level& currLevel) {
    if (GameData::MaxLevel() < currLevel.Num + 1) GameData::SetMaxLevel(currLevel.Num + 1);
    if (PlayGameServiceManager* gs = PlayGameServiceManager::i()) {
        gs->ReportLevel(GameData::MaxLevel());
    }
}

void LevelCompletedMenu::MainMenuPressed() {
    Hide();
    BackToMainMenu();
}

void LevelCompletedMenu::RestartPressed() {
    if (processing) return;
    if (!Hide()) return;
    UIManager* ui = UIManager::i();
    if (GameplayMenu* play = ui ? ui->Gameplay.Get() : nullptr) play->Show();
}

void LevelCompletedMenu::NextLevelPressed() {
    if (processing) return;
    const int levelNum = completedLevelProfile ? completedLevelProfile->Num : -1;
    std::shared_ptr<Level> next = LevelAfter(levelNum);
    // Without a next level there is nowhere to go: the screen stays rather than leave the
    // player in front of an empty field.
    if (!next) return;
    if (!Hide()) return;
    Balls* balls = Balls::i();
    UIManager* ui = UIManager::i();
    if (!balls || !ui) return;
    balls->CurrLevelProfile = std::move(next);
    ui->ShowPanel(this, ui->Gameplay.Get());
}

// ---------------------------------------------------------------- LevelFailedMenu

void LevelFailedMenu::Start() {
    if (TextLocalizer* t = LevelFailedText.Get()) t->Init();
    if (TextLocalizer* t = LevelScoreText.Get()) t->Init();
    AdManager::RewardedAdLoaded.Add([this] { AdManager_RewardedAdLoaded(); }, this);
    AdManager::AdRewarded.Add([this](RewardType t) { AdManager_AdRewarded(t); }, this);
    if (PlayGameServiceManager* gs = PlayGameServiceManager::i()) {
        services_ = engine::Ref<PlayGameServiceManager>(gs);
        gs->EndlessScoreReported.Add(
            [this](bool ok) { PlayGameServiceManager_EndlessScoreReported(ok); }, this);
        gs->AdventureScoreReported.Add(
            [this](bool ok) { PlayGameServiceManager_AdventureScoreReported(ok); }, this);
    }
}

void LevelFailedMenu::OnDestroy() {
    AdManager::RewardedAdLoaded.RemoveOwner(this);
    AdManager::AdRewarded.RemoveOwner(this);
    if (PlayGameServiceManager* gs = services_.Get()) {
        gs->EndlessScoreReported.RemoveOwner(this);
        gs->AdventureScoreReported.RemoveOwner(this);
    }
}

bool LevelFailedMenu::SkipOffered() {
    if (Balls::Mode != GameMode::Levels) return false;
    const Balls* balls = Balls::i();
    if (!balls || !balls->CurrLevelProfile) return false;
    const int levelNum = balls->CurrLevelProfile->Num;
    // Only at the frontier, and only when there is a level to skip to: skipping the last
    // level would close the screen onto an empty field.
    return levelNum == GameData::MaxLevel() && LevelAfter(levelNum) && AdManager::IsRewardReady();
}

bool LevelFailedMenu::Show() {
    AdManager::ShowBanner();
    // A completed level is not lost afterwards (a ball still falling into the gun).
    if (LevelCompletedUp() || Balls::Outcome == Balls::LevelOutcome::Cleared) return false;
    if (!Menu::Show()) return false;
    // Shown by the field's loss or by the campaign's last shot: either way the level is over
    // now, for good.
    Balls::EndLevel(Balls::LevelOutcome::Lost);
    // Only now: a repeated call (every holder that reaches the gun makes one) must not take
    // the offer away from the screen that is up.
    Switch(WatchAdsBtn, false);
    const GameMode mode = Balls::Mode;
    if (Balls* balls = Balls::i()) {
        if (mode == GameMode::Endless) balls->CreateNewRandomBalls = true;
        if (mode == GameMode::Adventure) balls->CreateNewAdventureBalls = true;
    }
    Balls::Playing = false;
    Balls::Active = false;
    if (CameraController* cam = CameraController::i()) cam->ShowShadow(kShadowAlpha);
    for (engine::SceneObject* o :
         {ObjectOf(LevelFailedText), ObjectOf(LevelScoreText), ObjectOf(ScoreText),
          ObjectOf(BestScoreText), NewBest.Get()}) {
        SetScale(o, kZero);
    }
    Switch(NewBest, false);

    const bool campaign = mode == GameMode::Levels;
    Switch(GameOverTitle, !campaign);
    if (engine::SceneObject* title = ObjectOf(LevelTitle)) title->SetActive(campaign);
    if (campaign) {
        const Balls* balls = Balls::i();
        SetNumber(LevelTitle, balls && balls->CurrLevelProfile ? balls->CurrLevelProfile->Num : 0);
    }
    Play(FailedClip);
    Journal::Record("level_failed", static_cast<int>(mode), Balls::Score());
    if (campaign) {
        StartRoutine(LevelFailedRoutine());
        return true;
    }
    const bool adventure = mode == GameMode::Adventure;
    const int score = Balls::Score();
    const int best = adventure ? GameData::BestAdventureScore() : GameData::BestEndlessScore();
    if (score > best) {
        if (adventure) {
            GameData::SetBestAdventureScore(score);
        } else {
            GameData::SetBestEndlessScore(score);
        }
    }
    StartRoutine(GameOverRoutine(mode, score, best));
    return true;
}

bool LevelFailedMenu::Hide() {
    AdManager::HideBanner();
    if (CameraController* cam = CameraController::i()) cam->HideShadow();
    return Menu::Hide();
}

engine::Routine LevelFailedMenu::GameOverRoutine(GameMode mode, int score, int best) {
    if (engine::SceneObject* title = ObjectOf(LevelFailedText)) title->SetActive(false);
    if (engine::SceneObject* line = ObjectOf(LevelScoreText)) line->SetActive(false);
    co_await engine::NextFrame();

    const bool adventure = mode == GameMode::Adventure;
    SetNumber(ScoreText, score);
    ScaleTo(ObjectOf(ScoreText), kOne, 0.5f, 0.5f, engine::Ease::EaseInOutElastic);
    SetNumber(BestScoreText, best);
    ScaleTo(ObjectOf(BestScoreText), kOne, 0.5f, 1.0f, engine::Ease::EaseInOutElastic);
    co_await engine::WaitSeconds(1.0);

    if (score > best) {
        Switch(NewBest, true);
        ScaleTo(NewBest.Get(), kOne, 0.5f, 0, engine::Ease::Spring);
        Play(NewBestClip);
        SetNumber(BestScoreText, score);
    }
    // Reported in every case: the service keeps the best, and a 0 still counts as a game.
    if (PlayGameServiceManager* gs = PlayGameServiceManager::i()) {
        if (adventure) {
            gs->ReportBestAdventureScore(score);
        } else {
            gs->ReportBestEndlessScore(score);
        }
    }
    co_await engine::NextFrame();

    if (adventure) {
        GameData::SetCurrAdventureLevelNum(1);
        GameData::SetCurrAdventureScore(0);
    }
}

engine::Routine LevelFailedMenu::LevelFailedRoutine() {
    if (engine::SceneObject* title = ObjectOf(LevelFailedText)) title->SetActive(true);
    // The score reached, so that a lost level still says how close it came.
    if (engine::SceneObject* line = ObjectOf(LevelScoreText)) line->SetActive(true);
    SetNumber(LevelScoreText, Balls::Score());
    co_await engine::NextFrame();
    ScaleTo(ObjectOf(LevelFailedText), kOne, 0.5f, 0.1f, engine::Ease::EaseInOutElastic);
    ScaleTo(ObjectOf(LevelScoreText), kOne, 0.5f, 0.25f, engine::Ease::EaseInOutElastic);
    co_await engine::NextFrame();
    if (SkipOffered()) Switch(WatchAdsBtn, true);
}

void LevelFailedMenu::UnlockNextLevel(const Level& currLevel) {
    if (GameData::MaxLevel() < currLevel.Num + 1) {
        GameData::SetMaxLevel(currLevel.Num + 1);
        if (PlayGameServiceManager* gs = PlayGameServiceManager::i()) {
            gs->ReportLevel(GameData::MaxLevel());
        }
    }
}

void LevelFailedMenu::AdManager_RewardedAdLoaded() {
    // A video that loads while the screen is up brings the offer, where the offer applies:
    // not over a game over, not below the frontier.
    if (Active() && SkipOffered()) Switch(WatchAdsBtn, true);
}

void LevelFailedMenu::AdManager_AdRewarded(RewardType rewardType) {
    if (rewardType != RewardType::SkipLevel) return;
    if (!Active() || Balls::Mode != GameMode::Levels) return;
    Balls* balls = Balls::i();
    if (!balls || !balls->CurrLevelProfile) return;
    const std::shared_ptr<Level> current = balls->CurrLevelProfile;
    UnlockNextLevel(*current);
    Hide();
    std::shared_ptr<Level> next = LevelAfter(current->Num);
    UIManager* ui = UIManager::i();
    if (!next || !ui) return;
    balls->CurrLevelProfile = std::move(next);
    ui->ShowPanel(this, ui->Gameplay.Get());
}

void LevelFailedMenu::PlayGameServiceManager_EndlessScoreReported(bool success) {
    if (!success) return;
    if (PlayGameServiceManager* gs = services_.Get()) gs->LoadBestAllTime(GameMode::Endless);
}

void LevelFailedMenu::PlayGameServiceManager_AdventureScoreReported(bool success) {
    if (!success) return;
    if (PlayGameServiceManager* gs = services_.Get()) gs->LoadBestAllTime(GameMode::Adventure);
}

void LevelFailedMenu::OnMainMenuPressed() {
    if (InProcess) return;
    Hide();
    BackToMainMenu();
}

void LevelFailedMenu::Update() {
    adCover_.Look();
}

void LevelFailedMenu::OnBackPressed() {
    if (adCover_.Covered()) return;
    OnMainMenuPressed();
}

void LevelFailedMenu::OnRestartPressed() {
    if (InProcess) return;
    if (!Hide()) return;
    Balls::Playing = false;
    if (Balls* balls = Balls::i()) balls->LoadLevel();
    AdManager::ShowInterstitial(0);
}

void LevelFailedMenu::OnWatchAdsPressed() {
    if (InProcess) return;
    AdManager::ShowRewarded(RewardType::SkipLevel);
}

namespace {

// A share's subject and text in one language; the text's {0} takes the score and {1} the
// word for points in the form that number asks for ("1 point", "21 очко"). Russian names the
// record without a verb, whose ending would need the player's gender.
struct ShareWords {
    int language;
    const char* subject;
    const char* text;
    CountedWord points;
};
constexpr ShareWords kShareWords[] = {
    {kLanguageEnglish, LevelFailedMenu::kShareSubject, LevelFailedMenu::kShareText,
     {"point", "points", "points"}},
    {kLanguageFrench, "Essaie de battre mon record", "J'ai marqué {0} {1} dans Tundrix Gold",
     {"point", "points", "points"}},
    {kLanguageGerman, "Versuch, meinen Rekord zu schlagen",
     "Ich habe {0} {1} in Tundrix Gold erzielt", {"Punkt", "Punkte", "Punkte"}},
    {kLanguageItalian, "Prova a battere il mio record", "Ho fatto {0} {1} in Tundrix Gold",
     {"punto", "punti", "punti"}},
    {kLanguageRussian, "Попробуй побить мой рекорд", "Мой рекорд в Tundrix Gold: {0} {1}",
     {"очко", "очка", "очков"}},
    {kLanguageSpanish, "Intenta superar mi récord", "He conseguido {0} {1} en Tundrix Gold",
     {"punto", "puntos", "puntos"}},
};

const ShareWords& ShareWordsNow() {
    const int language = GameData::Language();
    for (const ShareWords& w : kShareWords) {
        if (w.language == language) return w;
    }
    return kShareWords[0];
}

}  // namespace

std::string LevelFailedMenu::ShareSubject() {
    return ShareWordsNow().subject;
}

std::string LevelFailedMenu::ShareBody(std::int32_t score, const std::string& storePage) {
    const ShareWords& words = ShareWordsNow();
    std::string body = words.text;
    const std::size_t word = body.find("{1}");
    if (word != std::string::npos) {
        body.replace(word, 3, WordFor(words.language, score, words.points));
    }
    const std::size_t at = body.find("{0}");
    if (at != std::string::npos) body.replace(at, 3, std::to_string(score));
    return body + "\n " + storePage;
}

void LevelFailedMenu::OnSharePressed() {
    GameManager* gm = GameManager::i();
    if (!gm) return;
    // The record the subject speaks of: the mode's best (the level's best in the campaign),
    // and at least the game just played, whose record may not be stored yet.
    int score = Balls::Score();
    switch (Balls::Mode) {
        case GameMode::Endless:
            score = std::max(score, GameData::BestEndlessScore());
            break;
        case GameMode::Adventure:
            score = std::max(score, GameData::BestAdventureScore());
            break;
        case GameMode::Levels:
            if (const Balls* balls = Balls::i(); balls && balls->CurrLevelProfile) {
                score = std::max(score, GameData::GetLevelBestScore(balls->CurrLevelProfile->Num));
            }
            break;
    }
    score = std::max(score, GameData::OverallBest());
    gm->ShareText(ShareSubject(),
                  ShareBody(score, gm->StorePageAddress(engine::Application::Identifier())));
}

// ---------------------------------------------------------------- NoMoreBallsMenu

bool NoMoreBallsMenu::CanShow() {
    return AdManager::IsRewardReady();
}

void NoMoreBallsMenu::Start() {
    if (CircleTimer* timer = Timer.Get()) {
        listenedTimer_ = Timer;
        timer->OnFinished.Add([this] { Timer_OnFinished(); }, this);
    }
    AdManager::AdRewarded.Add([this](RewardType t) { AdManager_AdRewarded(t); }, this);
    HideCompleted.Add([this] { NoMoreBallsMenu_HideCompleted(); }, this);
    if (!listeningCoins_) {
        // Loose balls of the last shot may still be landing while the offer is up.
        GameData::CoinsCountChanged.Add([this](int, int) { RefreshPrice(); }, this);
        listeningCoins_ = true;
    }
}

void NoMoreBallsMenu::OnDestroy() {
    AdManager::AdRewarded.RemoveOwner(this);
    if (listeningCoins_) GameData::CoinsCountChanged.RemoveOwner(this);
    listeningCoins_ = false;
    if (CircleTimer* timer = listenedTimer_.Get()) timer->OnFinished.RemoveOwner(this);
}

bool NoMoreBallsMenu::Show() {
    if (LevelCompletedUp()) return false;
    // A refused show leaves everything as it is: clearing getBalls while the screen hides
    // after a reward would keep play from resuming.
    if (!Menu::Show()) return false;
    getBalls = false;
    Balls::Active = false;
    tickClock_ = 0;
    RefreshPrice();
    if (CircleTimer* timer = Timer.Get()) timer->StartTimer();
    Switch(adsCaption, true);
    Switch(GetBallsForAdBtn, true);
    Play(ShowClip);
    return true;
}

bool NoMoreBallsMenu::Hide() {
    // Refused before anything happens: a countdown that runs out while the screen hides
    // must not call the level lost over a level that was restarted meanwhile.
    if (InProcess || !Active()) return false;
    if (CircleTimer* timer = Timer.Get()) timer->StopTimer();
    if (!LevelCompletedUp() && MovesLeft() == 0) ShowLevelFailed();
    return Menu::Hide();
}

void NoMoreBallsMenu::OnClosePressed() {
    Hide();
}

void NoMoreBallsMenu::OnBackPressed() {
    if (adCover_.Covered()) return;
    OnCancelPressed();
}

void NoMoreBallsMenu::Update() {
    adCover_.Look();
    const CircleTimer* timer = Timer.Get();
    if (!TickClip || !timer || timer->stoped || InProcess) return;
    tickClock_ += engine::Time::DeltaTime();
    if (tickClock_ >= 1.0f) {
        tickClock_ -= 1.0f;
        Play(TickClip);
    }
}

void NoMoreBallsMenu::GiveBalls() {
    getBalls = true;
    if (BallsGun* gun = Balls::Gun()) {
        gun->SetMoves(EXTRA_BALLS);
        gun->Charge(false);
    }
    Hide();
}

void NoMoreBallsMenu::OnOkPressed() {
    if (InProcess) return;
    AdManager::ShowRewarded(RewardType::GetBalls);
}

void NoMoreBallsMenu::OnGetMoreBallsForAds() {
    AdManager::ShowRewarded(RewardType::GetBalls);
}

void NoMoreBallsMenu::RefreshPrice() {
    // Set at every show: a label re-localised while hidden shows its bare format.
    SetNumber(PriceText, BallsPrice);
    const bool affordable = GameData::CanAfford(BallsPrice);
    if (const TextLocalizer* text = PriceText.Get()) {
        engine::Label* label = text->label.Get();
        if (!label) label = text->Object().GetComponent<engine::Label>();
        if (label) {
            if (!priceColor_) priceColor_ = label->GetColor();
            label->SetColor(affordable ? *priceColor_ : BonusButton::kUnaffordableColor);
        }
    }
    if (engine::Button* b = GetBallsForCoinsBtn.Get()) b->SetInteractable(affordable);
}

void NoMoreBallsMenu::OnGetMoreBallsForCoins() {
    // A second press while the screen goes would charge the gun twice.
    if (InProcess) return;
    if (!GameData::SpendCoins(BallsPrice)) {
        RefreshPrice();
        return;
    }
    GiveBalls();
}

void NoMoreBallsMenu::OnCancelPressed() {
    if (InProcess) return;
    getBalls = false;
    if (CircleTimer* timer = Timer.Get()) timer->StopTimer();
    Hide();
    ShowLevelFailed();
}

void NoMoreBallsMenu::OnMainMenuPressed() {
    Balls::Playing = false;
    Balls::Active = false;
    Menu::Hide();
    UIManager* ui = UIManager::i();
    if (ui) ui->ShowPanel(ui->Gameplay.Get(), ui->Main.Get());
}

void NoMoreBallsMenu::OnRestartPressed() {
    if (!Menu::Hide()) return;
    Balls::Playing = false;
    if (Balls* balls = Balls::i()) balls->LoadLevel();
    AdManager::ShowInterstitial(0);
}

void NoMoreBallsMenu::Timer_OnFinished() {
    if (Hide()) ShowLevelFailed();
}

void NoMoreBallsMenu::AdManager_AdRewarded(RewardType rewardType) {
    if (rewardType != RewardType::GetBalls) return;
    // The reward belongs to the offer on screen; none is up, none is granted here.
    if (!Active()) return;
    GiveBalls();
}

void NoMoreBallsMenu::NoMoreBallsMenu_HideCompleted() {
    // Extra shots resume play, unless the field was lost meanwhile under the offer.
    if (!getBalls || Balls::LevelOver()) return;
    Balls::Playing = true;
    Balls::Active = true;
}

}  // namespace Tundrix_Engine
