// The level-failed screen: the game over of Endless and Adventure (the record, the report and
// what follows it, the Adventure run reset), the lost campaign level with its skip offer at
// the frontier and the skip itself through a real rewarded video, the buttons and the share.
#include "levels/game_manager.h"
#include "platform/desktop_device.h"
#include "tests/support/platform_fakes.h"
#include "tests/ui/level_end/level_end_fixture.h"
#include "ui/plural.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace level_end_test {
namespace {

using Failed = LevelEndWorld;

// What the game service said after a game over.
struct Reports {
    std::vector<bool> endless, adventure;
    std::vector<std::pair<int, int>> allTime;  // value, rank

    explicit Reports(PlayGameServiceManager& gs) {
        gs.EndlessScoreReported.Add([this](bool ok) { endless.push_back(ok); });
        gs.AdventureScoreReported.Add([this](bool ok) { adventure.push_back(ok); });
        gs.BestAllTimeScoreLoaded.Add([this](int v, int r) { allTime.emplace_back(v, r); });
    }
};

TEST_F(Failed, AdventureGameOverWithNothingScoredStillReportsAndStartsTheRunOver) {
    ASSERT_TRUE(SignIn());
    Reports reports(*PlayGameServiceManager::i());
    PlayMode(GameMode::Adventure);
    GameData::SetCurrAdventureLevelNum(4);
    GameData::SetCurrAdventureScore(520);
    Balls::SetScore(0);

    ASSERT_TRUE(failed->Show());
    EXPECT_TRUE(balls->CreateNewAdventureBalls) << "the next game starts fresh";
    EXPECT_FALSE(balls->CreateNewRandomBalls);
    EXPECT_FALSE(Balls::Playing);
    EXPECT_FALSE(Balls::Active);
    EXPECT_TRUE(Up(failed->GameOverTitle));
    EXPECT_FALSE(Up(engine::Ref<engine::SceneObject>(&failed->LevelTitle->Object())));
    Seconds(2);

    EXPECT_EQ(TextOf(failed->ScoreText), "0");
    EXPECT_EQ(TextOf(failed->BestScoreText), "0");
    EXPECT_FLOAT_EQ(Scale(&failed->ScoreText->Object()), 1.0f);
    EXPECT_FLOAT_EQ(Scale(&failed->BestScoreText->Object()), 1.0f);
    EXPECT_FALSE(Up(failed->NewBest)) << "0 is no record";
    EXPECT_FALSE(failed->LevelFailedText->Object().ActiveSelf());
    EXPECT_FALSE(failed->LevelScoreText->Object().ActiveSelf()) << "the campaign's line";
    EXPECT_FALSE(Up(failed->WatchAdsBtn));
    EXPECT_EQ(GameData::BestAdventureScore(), 0);
    EXPECT_EQ(GameData::CurrAdventureLevelNum(), 1);
    EXPECT_EQ(GameData::CurrAdventureScore(), 0);
    // Reported all the same; a report that went through asks for the all-time entry.
    EXPECT_EQ(reports.adventure, (std::vector<bool>{true}));
    EXPECT_TRUE(reports.endless.empty());
    ASSERT_EQ(reports.allTime.size(), 1u);
    EXPECT_EQ(reports.allTime[0].first, 0);
    EXPECT_GE(reports.allTime[0].second, 1);
    ASSERT_EQ(Journal::Count("level_failed"), 1);
}

TEST_F(Failed, EndlessGameOverKeepsTheBestAndShowsTheBadgeOnlyForARecord) {
    struct Case {
        int best;
        int score;
        int bestAfter;
        bool badge;
    };
    for (const Case& k :
         {Case{300, 450, 450, true}, Case{300, 200, 300, false}, Case{300, 300, 300, false}}) {
        SCOPED_TRACE(k.score);
        GameData::SetBestEndlessScore(k.best);
        PlayMode(GameMode::Endless);
        balls->CreateNewRandomBalls = false;
        Balls::SetScore(k.score);
        ASSERT_TRUE(failed->Show());
        EXPECT_TRUE(balls->CreateNewRandomBalls);
        // The best shows what was stored before the record replaces it.
        Seconds(0.5);
        EXPECT_EQ(TextOf(failed->BestScoreText), std::to_string(k.best));
        Seconds(1);
        EXPECT_EQ(GameData::BestEndlessScore(), k.bestAfter);
        EXPECT_EQ(TextOf(failed->BestScoreText), std::to_string(k.bestAfter));
        EXPECT_EQ(Up(failed->NewBest), k.badge);
        Seconds(0.6);
        if (k.badge) {
            EXPECT_FLOAT_EQ(Scale(failed->NewBest.Get()), 1.0f);
        }
        failed->SetActive(false);
    }
}

TEST_F(Failed, TheSkipIsOfferedOnlyAtTheFrontierWithAVideoReadyAndALevelToGoTo) {
    ASSERT_TRUE(RewardReady());
    struct Case {
        int level;
        int maxLevel;
        bool offered;
    };
    for (const Case& k :
         {Case{1, 1, true}, Case{2, 2, true}, Case{1, 3, false}, Case{3, 3, false}}) {
        SCOPED_TRACE(testing::Message() << "level " << k.level << " max " << k.maxLevel);
        engine::Preferences::Current()->DeleteKey("max_level");
        GameData::SetMaxLevel(k.maxLevel);
        PlayLevel(k.level);
        EndPlay(40 + k.level, 0);
        ASSERT_TRUE(failed->Show());
        EXPECT_FALSE(Up(failed->GameOverTitle));
        EXPECT_EQ(TextOf(failed->LevelTitle), "Level " + std::to_string(k.level));
        EXPECT_FALSE(balls->CreateNewRandomBalls || balls->CreateNewAdventureBalls);
        Seconds(0.8);
        EXPECT_TRUE(failed->LevelFailedText->Object().ActiveSelf());
        EXPECT_FLOAT_EQ(Scale(&failed->LevelFailedText->Object()), 1.0f);
        // The score the level reached, in its own line; the game over's score and best stay
        // away.
        EXPECT_TRUE(failed->LevelScoreText->Object().ActiveInHierarchy());
        EXPECT_FLOAT_EQ(Scale(&failed->LevelScoreText->Object()), 1.0f);
        EXPECT_EQ(TextOf(failed->LevelScoreText), "Score: " + std::to_string(40 + k.level));
        EXPECT_FLOAT_EQ(Scale(&failed->ScoreText->Object()), 0.0f);
        EXPECT_FLOAT_EQ(Scale(&failed->BestScoreText->Object()), 0.0f);
        EXPECT_EQ(Up(failed->WatchAdsBtn), k.offered);
        // A video that finishes loading now changes nothing where the offer does not apply.
        AdManager::RewardedAdLoaded.Raise();
        EXPECT_EQ(Up(failed->WatchAdsBtn), k.offered);
        failed->SetActive(false);
    }
}

TEST_F(Failed, AVideoThatLoadsLateBringsTheOfferButNeverOverAGameOver) {
    PlayMode(GameMode::Endless);
    Balls::SetScore(30);
    failed->Show();
    Seconds(1.5);
    AdManager::RewardedAdLoaded.Raise();
    EXPECT_FALSE(Up(failed->WatchAdsBtn));
    failed->SetActive(false);

    PlayLevel(1);
    EndPlay(40, 0);
    AdManager* ads = AdManager::i();
    ASSERT_NE(ads, nullptr);
    ads->ShowRewardedAd = false;  // nothing ready as far as the offer knows
    failed->Show();
    Seconds(0.5);
    EXPECT_FALSE(Up(failed->WatchAdsBtn));
    ads->ShowRewardedAd = true;
    ASSERT_TRUE(RewardReady());
    AdManager::RewardedAdLoaded.Raise();
    EXPECT_TRUE(Up(failed->WatchAdsBtn));
    // Every holder that reaches the gun calls the level lost again: the offer stays.
    EXPECT_FALSE(failed->Show());
    EXPECT_TRUE(Up(failed->WatchAdsBtn));
}

TEST_F(Failed, AWatchedVideoSkipsToTheNextLevel) {
    ASSERT_TRUE(RewardReady());
    PlayLevel(1);
    EndPlay(40, 0);
    failed->Show();
    Seconds(0.8);
    ASSERT_TRUE(Up(failed->WatchAdsBtn));
    ASSERT_EQ(Click("SkipLevelButton"), engine::Canvas::ClickResult::Clicked);
    ASSERT_NE(Ads()->ShownCard(), nullptr);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f) << "the card holds the game";
    EXPECT_TRUE(failed->Active()) << "nothing happens before the video has paid";
    WatchToTheEnd();

    EXPECT_EQ(GameData::MaxLevel(), 2);
    FramesUntil([this] { return !ui->Switching(); }, 300);
    SettleInPlay();
    EXPECT_FALSE(failed->Active());
    EXPECT_TRUE(ui->Gameplay->Active());
    EXPECT_EQ(balls->CurrLevelProfile->Num, 2);
    EXPECT_TRUE(Balls::Playing);
    EXPECT_TRUE(Balls::Active);
    EXPECT_FALSE(moreShots->Active());
}

// With the advertisement cards on screen, as in the game.
class FailedOnScreen : public LevelEndWorld {
  public:
    FailedOnScreen() : LevelEndWorld(WorldOptions{.present = true}) {}
};

// Closed early, by its close control or by the back key: no skip, and the key that closed
// the video does not also leave the screen under it.
TEST_F(FailedOnScreen, AVideoClosedEarlySkipsNothing) {
    ASSERT_TRUE(RewardReady());
    PlayLevel(1);
    EndPlay(40, 0);
    failed->Show();
    Seconds(0.8);
    for (const bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "close control");
        ASSERT_TRUE(RewardReady());
        failed->OnWatchAdsPressed();
        ASSERT_NE(Ads()->ShownCard(), nullptr);
        Frames(30);
        if (byBackKey) {
            Back();
        } else {
            ASSERT_TRUE(Ads()->PressClose());
        }
        EXPECT_EQ(Ads()->ShownCard(), nullptr);
        Frames(10);
        EXPECT_TRUE(failed->Active());
        EXPECT_FALSE(failed->InProcess);
        EXPECT_FALSE(ui->Main->Active());
        EXPECT_EQ(GameData::MaxLevel(), 1);
        EXPECT_EQ(balls->CurrLevelProfile->Num, 1);
    }
}

TEST_F(Failed, TheBackKeyLeadsHomeOnceTheScreenHasComeIn) {
    PlayMode(GameMode::Endless);
    Balls::SetScore(50);
    failed->Show();
    Back();
    EXPECT_TRUE(failed->Active());
    EXPECT_FALSE(ui->Main->Active());
    Seconds(2);
    Back();
    Seconds(0.6);
    EXPECT_FALSE(failed->Active());
    EXPECT_TRUE(ui->Main->Active());
    EXPECT_FALSE(ui->Gameplay->Active());
    EXPECT_FALSE(ui->Pause->Active()) << "the play screen under it took no pause from the key";
    EXPECT_FALSE(Balls::Playing);
}

TEST_F(Failed, TheButtonsWaitForTheTransitionAndThenLeadOn) {
    PlayMode(GameMode::Endless);
    Balls::SetScore(70);
    failed->Show();
    ASSERT_TRUE(failed->InProcess);
    failed->OnMainMenuPressed();
    failed->OnRestartPressed();
    Frame();
    EXPECT_TRUE(failed->Active());
    EXPECT_FALSE(ui->Main->Active());
    EXPECT_FALSE(Balls::Playing);

    // Restart: a fresh field under the menu as it goes.
    Seconds(2);
    ASSERT_EQ(Click("FailedRestartButton"), engine::Canvas::ClickResult::Clicked);
    EXPECT_TRUE(Balls::Playing);
    EXPECT_FALSE(balls->CreateNewRandomBalls) << "the fresh field was made";
    EXPECT_EQ(Balls::Score(), 0);
    SettleInPlay();
    Seconds(0.6);
    EXPECT_FALSE(failed->Active());
    EXPECT_TRUE(ui->Gameplay->Active());

    // Home: out of play to the main menu.
    Balls::SetScore(20);
    failed->Show();
    Seconds(2);
    ASSERT_EQ(Click("FailedHomeButton"), engine::Canvas::ClickResult::Clicked);
    Seconds(0.6);
    EXPECT_FALSE(failed->Active());
    EXPECT_FALSE(ui->Gameplay->Active());
    EXPECT_TRUE(ui->Main->Active());
    EXPECT_FALSE(Balls::Playing);
}

TEST_F(Failed, ShareSendsTheRecordWithTheStorePage) {
    EXPECT_EQ(LevelFailedMenu::ShareBody(450, "https://store.example/app?id=x"),
              "I scored 450 points in Tundrix Gold\n https://store.example/app?id=x");
    GameManager* gm = GameManager::i();
    ASSERT_NE(gm, nullptr);
    const std::string page = gm->StorePageAddress(engine::Application::Identifier());
    EXPECT_EQ(page.rfind("https://", 0), 0u) << page;
    EXPECT_NE(page.find("/store/apps/details?id="), std::string::npos) << page;

    // Share works even while the screen comes in, and tells the player what it did.
    PlayMode(GameMode::Endless);
    GameData::SetBestEndlessScore(900);
    Balls::SetScore(120);
    failed->Show();
    Seconds(0.25);
    ASSERT_TRUE(failed->InProcess);
    auto* device = engine::platform::DesktopDevice::Current();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(Click("FailedShareButton"), engine::Canvas::ClickResult::Clicked);
    EXPECT_FALSE(device->NoticeText().empty());

    // What goes out: the subject, and the best of the mode (900, not the 120 just scored)
    // with the store page.
    testing_support::FakeDeviceBridge sheet;
    ASSERT_EQ(Click("FailedShareButton"), engine::Canvas::ClickResult::Clicked);
    EXPECT_EQ(sheet.calls, (std::vector<std::string>{"ShareText Try to beat my record|I scored "
                                                     "900 points in Tundrix Gold\n " +
                                                     page}));

    // Every other language of the interface shares in its own words, with the same record
    // and page.
    const std::pair<int, std::string> words[] = {
        {kLanguageFrench, "Essaie de battre mon record|J'ai marqué 900 points dans Tundrix Gold"},
        {kLanguageGerman,
         "Versuch, meinen Rekord zu schlagen|Ich habe 900 Punkte in Tundrix Gold erzielt"},
        {kLanguageItalian, "Prova a battere il mio record|Ho fatto 900 punti in Tundrix Gold"},
        {kLanguageRussian, "Попробуй побить мой рекорд|Мой рекорд в Tundrix Gold: 900 очков"},
        {kLanguageSpanish, "Intenta superar mi récord|He conseguido 900 puntos en Tundrix Gold"},
    };
    for (const auto& [language, shared] : words) {
        GameData::SetLanguage(language);
        sheet.calls.clear();
        ASSERT_EQ(Click("FailedShareButton"), engine::Canvas::ClickResult::Clicked);
        EXPECT_EQ(sheet.calls, (std::vector<std::string>{"ShareText " + shared + "\n " + page}))
            << language;
    }
}

// Wherever the share text puts a number before "points", the word takes the number's form in
// each language: one and many, French's 0 and 1, Russian's three forms by the last digits.
TEST_F(Failed, TheSharedScoreSaysPointInTheFormItsNumberAsks) {
    struct Case {
        int language;
        std::int32_t score;
        const char* text;
    };
    const Case cases[] = {
        {kLanguageEnglish, 1, "I scored 1 point in Tundrix Gold"},
        {kLanguageEnglish, 0, "I scored 0 points in Tundrix Gold"},
        {kLanguageEnglish, 21, "I scored 21 points in Tundrix Gold"},
        {kLanguageFrench, 1, "J'ai marqué 1 point dans Tundrix Gold"},
        {kLanguageFrench, 0, "J'ai marqué 0 point dans Tundrix Gold"},
        {kLanguageFrench, 2, "J'ai marqué 2 points dans Tundrix Gold"},
        {kLanguageGerman, 1, "Ich habe 1 Punkt in Tundrix Gold erzielt"},
        {kLanguageGerman, 5, "Ich habe 5 Punkte in Tundrix Gold erzielt"},
        {kLanguageItalian, 1, "Ho fatto 1 punto in Tundrix Gold"},
        {kLanguageItalian, 0, "Ho fatto 0 punti in Tundrix Gold"},
        {kLanguageSpanish, 1, "He conseguido 1 punto en Tundrix Gold"},
        {kLanguageSpanish, 2, "He conseguido 2 puntos en Tundrix Gold"},
        {kLanguageRussian, 1, "Мой рекорд в Tundrix Gold: 1 очко"},
        {kLanguageRussian, 2, "Мой рекорд в Tundrix Gold: 2 очка"},
        {kLanguageRussian, 5, "Мой рекорд в Tundrix Gold: 5 очков"},
        {kLanguageRussian, 21, "Мой рекорд в Tundrix Gold: 21 очко"},
        {kLanguageRussian, 0, "Мой рекорд в Tundrix Gold: 0 очков"},
        {kLanguageRussian, 11, "Мой рекорд в Tundrix Gold: 11 очков"},
        {kLanguageRussian, 12, "Мой рекорд в Tundrix Gold: 12 очков"},
        {kLanguageRussian, 24, "Мой рекорд в Tundrix Gold: 24 очка"},
        {kLanguageRussian, 111, "Мой рекорд в Tundrix Gold: 111 очков"},
        {kLanguageRussian, 1001, "Мой рекорд в Tundrix Gold: 1001 очко"},
    };
    for (const Case& c : cases) {
        GameData::SetLanguage(c.language);
        EXPECT_EQ(LevelFailedMenu::ShareBody(c.score, "p"), std::string(c.text) + "\n p")
            << c.language << " " << c.score;
    }
    // A number that cannot be a score still takes a form, from its size.
    EXPECT_EQ(PluralFormOf(kLanguageRussian, -22), PluralForm::Few);
    EXPECT_EQ(PluralFormOf(kLanguageRussian, std::numeric_limits<std::int64_t>::min()),
              PluralForm::Many);
    EXPECT_EQ(PluralFormOf(kLanguageEnglish, -1), PluralForm::One);
    EXPECT_EQ(PluralFormOf(99, 1), PluralForm::One) << "an unknown language counts as English";
}

}  // namespace
}  // namespace level_end_test
