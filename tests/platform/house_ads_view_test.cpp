// The house cards on screen: they take all input while up, their close control and the back
// key follow the card's rules, and the rewarded card counts down where the player sees it.
#include "platform/house_ads_view.h"

#include "engine/base/log.h"
#include "platform/house_ads.h"
#include "tests/platform/platform_screens_fixture.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace engine::platform {
namespace {

// Runs the provider inside a real canvas and checks what a player can see and press while a house
// card or banner is up. SetUp builds on the base fixture, attaches journal handlers and runs a
// frame so that initialisation is answered; TearDown goes in reverse, removing the provider before
// the base fixture. ShowCard then takes one kind from load to visible card. From there, tests
// press the close control, the back key or the game's own button, let time pass, and compare the
// canvas with the provider's state and the order of callbacks. An advertisement is spent once
// shown, so another card needs another ShowCard.
class HouseCardTest : public PlatformScreensTest {
  protected:
    void SetUp() override {
        PlatformScreensTest::SetUp();
        HouseAdsSettings s;
        s.initDelaySeconds = 0;
        s.loadDelaySeconds = 0;
        ads_ = std::make_unique<HouseAds>(s);
        ads_->RewardedVideo().Earned.Add([this](const AdReward&) { journal_.push_back("earned"); });
        for (AdKind k : {AdKind::Interstitial, AdKind::RewardedVideo}) {
            ads_->Ad(k).Closed.Add([this] { journal_.push_back("closed"); });
            ads_->Ad(k).Opened.Add([this] { journal_.push_back("opened"); });
        }
        ads_->Initialize();
        Frames();
    }
    void TearDown() override {
        ads_.reset();
        PlatformScreensTest::TearDown();
    }
    // Loads and shows `kind`; the card is drawn in the frame after.
    void ShowCard(AdKind kind) {
        ads_->Ad(kind).Load();
        // The load is answered in this frame; calling Show without it would be refused, as nothing
        // would be loaded yet. The second Frames call gives the card a frame to be drawn.
        Frames();
        ASSERT_TRUE(ads_->Ad(kind).IsLoaded());
        ads_->Ad(kind).Show();
        Frames();
        ASSERT_TRUE(ads_->ShowingFullScreen());
    }
    std::unique_ptr<HouseAds> ads_;
    std::vector<std::string> journal_;
};

TEST_F(HouseCardTest, NoPressReachesTheGameWhileACardIsUp) {
    Tap(gameButton_);
    ASSERT_EQ(gameClicks_, 1) << "the game's button works before";
    ShowCard(AdKind::Interstitial);
    Tap(gameButton_);
    EXPECT_EQ(gameClicks_, 1);
    EXPECT_TRUE(Canvas::ModalOpen());
    EXPECT_TRUE(Canvas::PointerOverInterface()) << "the game's field must not act either";
    // Covered means the button was found but something lies over it, unlike NotFound, which the
    // close button tests below expect for a control that is not there.
    EXPECT_EQ(Canvas::Click("GameButton"), Canvas::ClickResult::Covered);
    // An interstitial refuses to close during its first two seconds, so an earlier PressClose
    // would fail the assertion.
    Seconds(2.1);
    ASSERT_TRUE(ads_->PressClose());
    Frames(2);
    EXPECT_FALSE(Canvas::ModalOpen());
    Tap(gameButton_);
    EXPECT_EQ(gameClicks_, 2) << "and works again after";
}

TEST_F(HouseCardTest, TheInterstitialsCloseButtonAppearsAfterTwoSeconds) {
    ShowCard(AdKind::Interstitial);
    EXPECT_EQ(Canvas::Click(HouseAdsPresenter::kCloseButton), Canvas::ClickResult::NotFound);
    // The number is rounded up. A frame after Show slightly less than 2 s remain and the ring
    // still says 2; a second later slightly less than 1 s remains and it says 1.
    EXPECT_TRUE(Shows("2")) << "the ring shows the seconds until the close control";
    EXPECT_TRUE(Shows("Tundrix Gold"));
    EXPECT_TRUE(Shows("AD"));
    Seconds(1.0);
    EXPECT_TRUE(Shows("1"));
    EXPECT_EQ(Canvas::Click(HouseAdsPresenter::kCloseButton), Canvas::ClickResult::NotFound);
    Seconds(1.0);
    ASSERT_EQ(Canvas::Click(HouseAdsPresenter::kCloseButton), Canvas::ClickResult::Clicked);
    // The click closes the card at once, but the closed callback comes with a later frame, so the
    // journal is compared only after more frames have run.
    EXPECT_FALSE(ads_->ShowingFullScreen());
    Frames(2);
    EXPECT_EQ(journal_, (std::vector<std::string>{"opened", "closed"}));
    EXPECT_FALSE(Shows("Tundrix Gold")) << "the card is gone";
}

TEST_F(HouseCardTest, TheBackKeyClosesAnInterstitialOnlyOnceAllowed) {
    ShowCard(AdKind::Interstitial);
    Back();
    EXPECT_TRUE(ads_->ShowingFullScreen()) << "too early";
    Seconds(2.0);
    Back();
    EXPECT_FALSE(ads_->ShowingFullScreen());
    Frames();
    EXPECT_EQ(journal_.back(), "closed");
}

TEST_F(HouseCardTest, TheBackKeyLeavesARewardedCardEarlyWithoutTheReward) {
    ShowCard(AdKind::RewardedVideo);
    Seconds(1.0);
    Back();
    EXPECT_FALSE(ads_->ShowingFullScreen());
    // Together with the second before the back key this passes the full five-second countdown, so
    // a reward still pending would have been paid by now.
    Seconds(5.0);
    EXPECT_EQ(journal_, (std::vector<std::string>{"opened", "closed"}));
}

TEST_F(HouseCardTest, TheRewardedCardCountsDownAndPaysAtTheEnd) {
    ShowCard(AdKind::RewardedVideo);
    EXPECT_TRUE(Shows("Reward in 5 s"));
    // A rewarded card can be left from its first frame, while an interstitial has no close button
    // yet at that point. Leaving this early brings no earned line.
    EXPECT_EQ(Canvas::Click(HouseAdsPresenter::kCloseButton), Canvas::ClickResult::Clicked)
        << "offered from the start";
    EXPECT_FALSE(ads_->ShowingFullScreen());
    Frames(2);
    EXPECT_EQ(journal_, (std::vector<std::string>{"opened", "closed"}));

    journal_.clear();
    // The first card's advertisement is spent, so a new one is loaded, and its countdown starts
    // again from five seconds.
    ShowCard(AdKind::RewardedVideo);
    Seconds(2.5);
    // About 2.5 s remain, and the label rounds up to 3. The 2.6 s that follow bring the total to
    // 5.1 s, just past the end of the countdown.
    EXPECT_TRUE(Shows("Reward in 3 s"));
    EXPECT_TRUE(Shows("3"));
    SaveShot("rewarded-card");
    Seconds(2.6);
    EXPECT_EQ(journal_, (std::vector<std::string>{"opened", "earned", "closed"}));
    Frames();
    EXPECT_FALSE(Canvas::ModalOpen());
}

TEST_F(HouseCardTest, TheCardCoversTheWholeScreen) {
    ShowCard(AdKind::Interstitial);
    Seconds(0.5);
    const Image frame = engine_.GetRenderer().Capture();
    ASSERT_FALSE(frame.Empty());
    SaveShot("interstitial-card");
    // The game's green button is hidden, and no part of the screen is left uncovered.
    auto near = [](Color32 c, Color32 k) {
        // A channel may differ by at most 2, which absorbs small rounding differences: 51 against
        // 53 matches, 51 against 54 does not.
        return std::abs(c.r - k.r) < 3 && std::abs(c.g - k.g) < 3 && std::abs(c.b - k.b) < 3;
    };
    const Color32 button = Color32::From({0.2f, 0.6f, 0.3f, 1});
    int green = 0, black = 0;
    // Samples every eighth pixel in both directions. The card's own artwork must also avoid
    // near-black and this green at the sampled points, because the counts cannot tell artwork from
    // a gap.
    for (int y = 0; y < frame.Height(); y += 8) {
        for (int x = 0; x < frame.Width(); x += 8) {
            const Color32 c = frame.GetPixel(x, y);
            green += near(c, button);
            black += near(c, Color32{0, 0, 0, 255});
        }
    }
    EXPECT_EQ(green, 0);
    EXPECT_EQ(black, 0);
}

TEST_F(HouseCardTest, CardsReadInEveryLanguageWithoutOverflow) {
    std::set<int> shot;
    for (SystemLanguage lang :
         {SystemLanguage::English, SystemLanguage::French, SystemLanguage::German,
          SystemLanguage::Italian, SystemLanguage::Russian, SystemLanguage::Spanish}) {
        SetTextLanguage(static_cast<int>(lang));
        for (AdKind kind : {AdKind::Interstitial, AdKind::RewardedVideo}) {
            ShowCard(kind);
            // After 2.2 s the interstitial may be closed and the rewarded card is still counting
            // down towards five, so both are on screen for the checks and both accept the
            // PressClose below.
            Seconds(2.2);
            std::vector<Canvas::VisibleText> labels;
            Canvas::CollectVisibleLabels(labels);
            const float w = static_cast<float>(engine_.GetRenderer().ScreenWidth());
            for (const auto& l : labels) {
                EXPECT_GE(l.bounds.x, 0) << l.text;
                // Only the left and right edges are checked, with half a pixel allowed on the
                // right for rounding. A translation that is too long shows up here with its text
                // in the message.
                EXPECT_LE(l.bounds.x + l.bounds.width, w + 0.5f) << l.text;
            }
            // One picture of each promotion, in whichever language it came up first.
            if (shot.insert(ads_->ShownCard()->creative).second) {
                SaveShot("card-" + std::to_string(ads_->ShownCard()->creative));
            }
            if (lang == SystemLanguage::German && kind == AdKind::RewardedVideo) {
                SaveShot("rewarded-card-de");
            }
            if (lang == SystemLanguage::Russian && kind == AdKind::Interstitial) {
                SaveShot("interstitial-card-ru");
            }
            // The card must be gone before the next pass, because a second card is refused while
            // one is up.
            ads_->PressClose();
            Frames(2);
        }
    }
}

TEST_F(HouseCardTest, ABannerStripSitsOnItsEdge) {
    std::unique_ptr<BannerView> banner = ads_->CreateBanner(AdPosition::Top);
    banner->Load();
    banner->Show();
    Frames(2);
    std::vector<Canvas::VisibleText> labels;
    Canvas::CollectVisibleLabels(labels);
    // Without this flag the loop would pass even if the brand label were missing altogether.
    bool brand = false;
    const float h = static_cast<float>(engine_.GetRenderer().ScreenHeight());
    const float strip =
        static_cast<float>(HouseAds::BannerHeight(engine_.GetRenderer().ScreenWidth()));
    for (const auto& l : labels) {
        if (l.text != "Tundrix Gold") continue;
        brand = true;
        // The y coordinate grows upwards from the bottom of the screen. With a height of 1000 and
        // a strip of 100, the label's lower edge must be at 899.5 or above.
        EXPECT_GE(l.bounds.y, h - strip - 0.5f) << "inside the strip at the top";
    }
    EXPECT_TRUE(brand);
    EXPECT_FALSE(Canvas::ModalOpen()) << "a banner is not modal";
    Tap(gameButton_);
    EXPECT_EQ(gameClicks_, 1) << "the game below the strip still works";
    SaveShot("banner");
    banner->Hide();
    Frames(2);
    EXPECT_FALSE(Shows("Tundrix Gold"));
}

}  // namespace
}  // namespace engine::platform
