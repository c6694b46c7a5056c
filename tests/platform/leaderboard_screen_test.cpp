// The desktop service's leaderboard screen: every board in tabs, the spans, the player's row,
// modal while up, closed with its button or the back key.
#include "platform/leaderboard_screen.h"

#include "engine/base/clock.h"
#include "platform/local_game_services.h"
#include "tests/platform/platform_screens_fixture.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine::platform {
namespace {

// Plays a local game service through its own leaderboard screen, from reported scores to the rows
// and tabs a player sees. SetUp fixes the current time before creating the service, then signs in
// and runs three frames, one more than the two that signing in takes. Report and Open also run
// frames after their calls, since replies and drawing come later than the call itself. Tests
// switch boards and spans by clicking tabs by index, boards being numbered in the order of the
// settings. TearDown removes the service first and then the time override, which would otherwise
// carry over into later tests.
class LeaderboardScreenTest : public PlatformScreensTest {
  protected:
    void SetUp() override {
        PlatformScreensTest::SetUp();
        DateTime::SetNowOverride(*DateTime::FromParts(2024, 3, 17, 15));
        LocalGameServicesSettings s;
        s.databasePath = ":memory:";
        s.playerName = "Tester";
        s.boards = {{"endless", "Endless", 1000, 90000},
                    {"adventure", "Adventure", 500, 40000},
                    {"level", "Campaign", 5, 400}};
        s.signInFrames = 2;
        s.replyFrames = 1;
        services_ = std::make_unique<LocalGameServices>(s);
        services_->Activate();
        services_->Authenticate(nullptr);
        Frames(3);
        ASSERT_TRUE(services_->IsAuthenticated());
    }
    void TearDown() override {
        services_.reset();
        DateTime::SetNowOverride(std::nullopt);
        PlatformScreensTest::TearDown();
    }
    void Report(std::int64_t value, const std::string& board) {
        services_->ReportScore(value, board, nullptr);
        Frames(2);
    }
    void Open() {
        services_->ShowLeaderboardUI();
        Frames();
        ASSERT_TRUE(services_->ShowingLeaderboardUI());
    }

    std::unique_ptr<LocalGameServices> services_;
};

TEST_F(LeaderboardScreenTest, ListsTheBestOfEachBoardWithThePlayersRow) {
    Report(35000, "endless");  // among the seeded players
    Report(3, "level");        // below all of them
    Open();
    EXPECT_TRUE(Shows("Leaderboards"));
    EXPECT_TRUE(Shows("Endless"));
    EXPECT_TRUE(Shows("Adventure"));
    EXPECT_TRUE(Shows("Campaign"));
    EXPECT_TRUE(Shows("All time"));
    EXPECT_TRUE(Shows("Tester"));
    EXPECT_TRUE(Shows("35 000")) << "values are grouped";
    EXPECT_TRUE(Shows("Playing as Tester"));
    EXPECT_TRUE(Canvas::ModalOpen());
    Tap(gameButton_);
    EXPECT_EQ(gameClicks_, 0);
    SaveShot("leaderboards");

    // Index 2 is the third board in the settings, "level", where the player reported only 3.
    ASSERT_EQ(Canvas::Click(LeaderboardScreen::BoardTabName(2)), Canvas::ClickResult::Clicked);
    Frames();
    // Below every seeded player: the top rows, a gap, and the player's own row.
    const auto& rows = services_->Screen()->ListedRows();
    // The player's own row comes on top of the kTopRows leading ones. Rank 13 means twelve players
    // stand above, so the place is the true one on the board and not the row's position in the
    // list.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(LeaderboardScreen::kTopRows) + 1);
    EXPECT_EQ(rows.back().playerId, services_->LocalUserId());
    EXPECT_EQ(rows.back().value, 3);
    EXPECT_EQ(rows.back().rank, 13);
    EXPECT_TRUE(Shows("···"));
    EXPECT_TRUE(Shows("13"));
    SaveShot("leaderboards-level");

    ASSERT_EQ(Canvas::Click(LeaderboardScreen::BoardTabName(1)), Canvas::ClickResult::Clicked);
    Frames();
    EXPECT_EQ(services_->Screen()->SelectedBoard(), 1);
    // Nothing was reported to "adventure", so the player gets no row there, not even one with a
    // zero.
    EXPECT_FALSE(Shows("Tester")) << "no entry on this board";
}

TEST_F(LeaderboardScreenTest, SpanTabsShowTheirBests) {
    Report(30000, "endless");
    // The clock moves on nine days between the reports, so 30000 falls outside today's span while
    // it remains the all-time best over the later 2000.
    DateTime::SetNowOverride(*DateTime::FromParts(2024, 3, 26, 10));
    Report(2000, "endless");
    Open();
    EXPECT_TRUE(Shows("30 000"));
    ASSERT_EQ(Canvas::Click(LeaderboardScreen::SpanTabName(2)), Canvas::ClickResult::Clicked);
    Frames();
    EXPECT_TRUE(Shows("Today"));
    EXPECT_TRUE(Shows("2 000"));
    EXPECT_FALSE(Shows("30 000"));
    SaveShot("leaderboards-today");
}

TEST_F(LeaderboardScreenTest, ClosesWithItsButtonOrTheBackKey) {
    Open();
    ASSERT_EQ(Canvas::Click(LeaderboardScreen::kCloseButton), Canvas::ClickResult::Clicked);
    Frames(2);
    EXPECT_FALSE(services_->ShowingLeaderboardUI());
    EXPECT_FALSE(Shows("Leaderboards"));
    EXPECT_FALSE(Canvas::ModalOpen());

    // Opening again after a close must work, and it gives the back key a screen of its own to
    // close.
    Open();
    Back();
    Frames();
    EXPECT_FALSE(services_->ShowingLeaderboardUI());
    Tap(gameButton_);
    // This is the test's first tap on the game, so a count of 1 shows that the closed screen no
    // longer takes input.
    EXPECT_EQ(gameClicks_, 1);
}

TEST(LeaderboardDigits, AreGroupedByThrees) {
    struct Case {
        std::int64_t v;
        const char* text;
    };
    // 999 and 1000 sit on either side of the first separator. In negative numbers the sign is not
    // counted as a digit, so -45000 splits after 45. INT64_MIN has no positive counterpart in 64
    // signed bits, so simply negating the value before grouping would overflow.
    const Case cases[] = {{0, "0"},
                          {999, "999"},
                          {1000, "1 000"},
                          {1234567, "1 234 567"},
                          {-45000, "-45 000"},
                          {INT64_MIN, "-9 223 372 036 854 775 808"}};
    for (const Case& c : cases) EXPECT_EQ(GroupDigits(c.v), c.text);
}

}  // namespace
}  // namespace engine::platform
