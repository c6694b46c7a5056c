// The services as the scene builds them: the facades over the real desktop stand-ins (our
// house advertisements, the local game service with its SQLite boards, the desktop device),
// pumped by the frame loop. These are the paths a player takes.
#include "scene/services_scene.h"

#include "art/catalog.h"
#include "art/names.h"
#include "data/game_data.h"
#include "engine/audio/audio_source.h"
#include "engine/base/class_state.h"
#include "engine/base/clock.h"
#include "engine/base/time.h"
#include "engine/prefs/preferences.h"
#include "levels/game_manager.h"
#include "platform/desktop_device.h"
#include "platform/house_ads.h"
#include "platform/local_game_services.h"
#include "platform/platform_text.h"
#include "scene/services_config.h"
#include "services/ad_manager.h"
#include "services/play_game_service_manager.h"
#include "services/sound_manager.h"
#include "tests/support/services_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Tundrix_Engine {
namespace {

// Builds the services in the fixture's scene and records the rewards they pay. A test sets
// preferences, language, clock or catalog first, then calls Build, then runs frames until the
// answer arrives.
class ServicesSceneTest : public services_test::EngineTest {
  protected:
    // The engine goes before the class state is reset, so objects torn down with the scene still
    // find their statics as they left them. A test may have reset engine_ already; a second reset
    // does nothing.
    ~ServicesSceneTest() override {
        engine_.reset();
        engine::ClassState::ResetAll();
    }

    // Keeps a run apart from its machine: the boards live in SQLite's memory, so no score outlasts
    // a test, and environment variables are not read. Ads take a short time to load, so tests wait
    // for them.
    scene::Services Build() {
        scene::ServicesOptions options;
        options.present = false;
        options.leaderboardsPath = ":memory:";
        options.playerName = "Tester";
        options.adLoadDelaySeconds = 0.1;
        options.readEnvironment = false;
        scene::Services s = scene::BuildServices(Scene(), options);
        AdManager::AdRewarded.Add([this](RewardType t) { rewards.push_back(t); }, this);
        return s;
    }
    // Frames until `done` holds, at most `limit`; whether it came to hold.
    bool FramesUntil(const std::function<bool()>& done, int limit = 600) {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds costs no frame, and one met by the final frame still counts.
        for (int i = 0; i < limit && !done(); ++i) Frames(1);
        return done();
    }

    std::vector<RewardType> rewards;
};

TEST_F(ServicesSceneTest, ARewardedVideoWatchedToTheEndPaysItsReward) {
    scene::Services s = Build();
    ASSERT_TRUE(FramesUntil([] { return AdManager::IsRewardReady(); }));
    engine::platform::HouseAds* ads = s.platform->Ads();

    AdManager::ShowRewarded(RewardType::GetBalls);
    Frames(2);
    ASSERT_NE(ads->ShownCard(), nullptr);
    EXPECT_EQ(ads->ShownCard()->kind, engine::platform::AdKind::RewardedVideo);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the game waits behind the card";

    // The time scale is 0 here and yet the countdown has to move on, so it cannot be running on
    // scaled game time.
    Seconds(4);
    EXPECT_TRUE(rewards.empty()) << "not before the countdown ends";
    ASSERT_TRUE(FramesUntil([&] { return !rewards.empty(); }, 120));
    EXPECT_EQ(rewards, std::vector<RewardType>{RewardType::GetBalls});
    EXPECT_EQ(ads->ShownCard(), nullptr);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(s.ads->RewardedAdShowed);
    EXPECT_TRUE(FramesUntil([] { return AdManager::IsRewardReady(); }))
        << "the next video loads after the close";
}

TEST_F(ServicesSceneTest, AVideoClosedEarlyPaysNothing) {
    scene::Services s = Build();
    ASSERT_TRUE(FramesUntil([] { return AdManager::IsRewardReady(); }));
    AdManager::ShowRewarded(RewardType::SkipLevel);
    Seconds(1);
    // Asserted, because a press that was not taken would leave the video to run on, and the checks
    // below would speak of a different case.
    ASSERT_TRUE(s.platform->Ads()->PressClose());
    Seconds(6);
    EXPECT_TRUE(rewards.empty());
    EXPECT_FALSE(s.ads->RewardedAdShowed);
}

TEST_F(ServicesSceneTest, InterstitialsComeAtRestartsAfterTheConfiguredPause) {
    const engine::DateTime start = *engine::DateTime::FromParts(2024, 5, 1, 12, 0, 0);
    // The clock is fixed before the services are built, so that any start time they note is this
    // one and the pause can be counted from it.
    engine::DateTime::SetNowOverride(start);
    scene::Services s = Build();
    // An ad must be loaded first; otherwise the missing card below could be due to the load and
    // not to the pause.
    ASSERT_TRUE(FramesUntil([&] { return s.platform->Ads()->Interstitial().IsLoaded(); }));
    const int pause = services_config::Ads{}.maxDeltaTimeSec;

    // One second short of the pause, and further down one second over it: a pause of 60 would be
    // tried at 59 and 61.
    engine::DateTime::SetNowOverride(start + engine::TimeSpan::FromSeconds(pause - 1));
    AdManager::ShowInterstitial(0);
    Frames(3);
    EXPECT_EQ(s.platform->Ads()->ShownCard(), nullptr);

    engine::DateTime::SetNowOverride(start + engine::TimeSpan::FromSeconds(pause + 1));
    AdManager::ShowInterstitial(0);
    Frames(3);
    ASSERT_NE(s.platform->Ads()->ShownCard(), nullptr);
    EXPECT_EQ(s.platform->Ads()->ShownCard()->kind, engine::platform::AdKind::Interstitial);
}

TEST_F(ServicesSceneTest, AReportedScoreComesBackWithItsRank) {
    // Set before Build, since no sign-in is asked for below: the services must find this
    // preference and sign in alone.
    engine_->Prefs().SetInt("IsSignetIn", 1);
    scene::Services s = Build();
    bool signedIn = false;
    s.games->SignetIn.Add([&] { signedIn = true; });
    ASSERT_TRUE(FramesUntil([&] { return signedIn; })) << "signed in by itself";

    std::vector<bool> reported;
    s.games->EndlessScoreReported.Add([&](bool ok) {
        reported.push_back(ok);
        // Asked for only from inside the report's answer, so the score is already on the board
        // when it is read; a load sent alongside the report could overtake it.
        if (ok) s.games->LoadBestAllTime(GameMode::Endless);
    });
    int best = -1, rank = -1;
    s.games->BestAllTimeScoreLoaded.Add([&](int v, int r) {
        best = v;
        rank = r;
    });
    s.games->ReportBestEndlessScore(123456);
    ASSERT_TRUE(FramesUntil([&] { return best >= 0; }));
    EXPECT_EQ(reported, std::vector<bool>{true}) << "the scene's board identifiers are known";
    EXPECT_EQ(best, 123456);
    EXPECT_EQ(rank, 1) << "above every made-up rival";

    int level = -1;
    s.games->MaxLevelLoaded.Add([&](int v) { level = v; });
    s.games->ReportLevel(17);
    // No answer to the level report is listened for, so these frames give it time to be stored
    // before it is read back.
    Frames(10);
    s.games->GetMaxLevel();
    ASSERT_TRUE(FramesUntil([&] { return level >= 0; }));
    EXPECT_EQ(level, 17);
}

TEST_F(ServicesSceneTest, TheStandInsSpeakTheGamesLanguage) {
    // Chosen before Build, so the boards are set up with this language in force and their titles
    // can be checked in it.
    GameData::SetLanguage(30);
    scene::Services s = Build();
    Frames(1);
    const std::vector<engine::platform::LeaderboardInfo>& boards = s.platform->Games()->Boards();
    ASSERT_EQ(boards.size(), 3u);
    EXPECT_EQ(boards[0].id, services_config::kEndlessBoard.id);
    EXPECT_EQ(boards[0].title, "Бесконечный");
    EXPECT_TRUE(engine::platform::TextLanguageIsCyrillic());

    GameData::SetLanguage(15);
    EXPECT_EQ(engine::platform::TextLanguage(), 15);
    GameData::SetLanguage(7);  // a language without texts of its own reads English
    // The language before was 15, so 10 shows a real fall back to English, not the last choice
    // left standing.
    EXPECT_EQ(engine::platform::TextLanguage(), 10);
}

TEST_F(ServicesSceneTest, SharingTheGameReachesTheDesktopClipboard) {
    scene::Services s = Build();
    GameManager& gm = Scene().CreateObject("game").AddComponent<GameManager>();
    scene::SetDeviceServiceValues(gm);
    Frames(1);
    gm.ShareGame();
    EXPECT_EQ(s.platform->Device()->NoticeText(),
              engine::platform::Text(engine::platform::TextId::CopiedToClipboard));
}

TEST_F(ServicesSceneTest, TheMenuMusicStartsOnceTheCatalogHasMadeIt) {
    art::CatalogOptions options;
    options.pictures = false;
    options.threads = -1;  // nothing is made until asked for
    // Stands before Build, which picks the music names by what the catalog offers; the next test
    // has one that offers none.
    art::Catalog catalog(options);
    scene::Services s = Build();
    EXPECT_EQ(s.sound->StartMusic, art::clip::kMusicMenu);
    EXPECT_EQ(s.sound->MusicNames.size(), 3u);
    Frames(3);
    ASSERT_TRUE(s.sound->musicSource);
    EXPECT_FALSE(s.sound->musicSource->IsPlaying()) << "not made yet, and never waited for";

    const auto loop = catalog.Clip(art::clip::kMusicMenu);  // as a worker would make it
    Frames(1);
    EXPECT_TRUE(s.sound->musicSource->IsPlaying());
    EXPECT_EQ(s.sound->musicSource->Clip(), loop);
    EXPECT_TRUE(s.sound->musicSource->Loop());
    EXPECT_EQ(s.sound->Music.size(), 1u);
}

TEST_F(ServicesSceneTest, ACatalogWithoutMusicLeavesNothingToWaitFor) {
    art::CatalogOptions options;
    options.pictures = false;
    options.music = false;
    options.threads = -1;
    art::Catalog catalog(options);
    scene::Services s = Build();
    EXPECT_TRUE(s.sound->StartMusic.empty());
    EXPECT_TRUE(s.sound->MusicNames.empty());
}

// Everything at once when the game ends: a card on screen, a banner up, a sign-in on its way.
TEST_F(ServicesSceneTest, TheSceneCanEndWhileServicesAreBusy) {
    engine_->Prefs().SetInt("IsSignetIn", 1);
    Build();
    ASSERT_TRUE(FramesUntil([] { return AdManager::IsRewardReady(); }));
    AdManager::ShowBanner();
    AdManager::ShowRewarded(RewardType::GetBalls);
    Frames(2);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // Ends the scene in mid-video, with time stopped. The checks below want each static pointer
    // back at null, since one left behind would point into destroyed objects.
    engine_.reset();
    EXPECT_EQ(engine::platform::AdsSdk::Current(), nullptr);
    EXPECT_EQ(engine::platform::GameServicesClient::Current(), nullptr);
    EXPECT_EQ(engine::platform::DeviceBridge::Current(), nullptr);
    EXPECT_EQ(AdManager::i(), nullptr);
}

}  // namespace
}  // namespace Tundrix_Engine
