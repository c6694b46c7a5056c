// The desktop service's leaderboard screen: every board in tabs, the spans, the player's games
// with their dates, the name field, modal while up, closed with its button or the back key.
#include "platform/leaderboard_screen.h"

#include "engine/base/clock.h"
#include "engine/input/input.h"
#include "engine/ui/label.h"
#include "platform/leaderboard_store.h"
#include "platform/local_game_services.h"
#include "tests/platform/platform_screens_fixture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::platform {
namespace {

// Drives the leaderboard screen through a LocalGameServices over an in-memory database and judges
// it by the texts shown and by the screen's own row list. Each test reports scores under a pinned
// clock, opens the screen, taps a tab or types, and lets frames pass before it looks, because
// sign-in and reports are answered some frames after the request. The clock override is shared
// state: tests move it to put games on chosen days, and teardown clears it. The date and digit
// formatting is checked separately, without a screen.
class LeaderboardScreenTest : public PlatformScreensTest {
  protected:
    void SetUp() override {
        PlatformScreensTest::SetUp();
        // Sunday 17 March 2024, 15:00. It has to be set before the first report, since a game is
        // dated by the clock at that moment.
        DateTime::SetNowOverride(*DateTime::FromParts(2024, 3, 17, 15));
        LocalGameServicesSettings s;
        // SQLite keeps a database of this name in memory for one connection, so the boards start
        // empty in each test and no file is left behind.
        s.databasePath = ":memory:";
        s.playerName = "Tester";
        // The order gives the tab numbers: BoardTabName(1) is "adventure" and BoardTabName(2) is
        // "level". On a records board a value that does not beat the best adds no row.
        s.boards = {{"endless", "Endless"},
                    {"adventure", "Adventure"},
                    {"level", "Campaign", LeaderboardKeeps::Records}};
        // The waits in this fixture run one frame longer than these: three frames after
        // Authenticate and two after a report.
        s.signInFrames = 2;
        s.replyFrames = 1;
        services_ = std::make_unique<LocalGameServices>(s);
        services_->Activate();
        services_->Authenticate(nullptr);
        Frames(3);
        ASSERT_TRUE(services_->IsAuthenticated());
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp. Clearing the override keeps the pinned time out of
        // the tests that run next.
        services_.reset();
        DateTime::SetNowOverride(std::nullopt);
        PlatformScreensTest::TearDown();
    }
    void Report(std::int64_t value, const std::string& board) {
        // No callback is passed, so a refused report shows only as a missing row in the checks
        // that follow.
        services_->ReportScore(value, board, nullptr);
        Frames(2);
    }
    void Open() {
        services_->ShowLeaderboardUI();
        Frames();
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_TRUE(services_->ShowingLeaderboardUI());
    }

    std::unique_ptr<LocalGameServices> services_;
};

TEST_F(LeaderboardScreenTest, ListsThePlayersGamesWithTheirDatesAndNobodyElse) {
    Open();
    EXPECT_TRUE(Shows("No entries yet")) << "a fresh install has no made-up rivals";
    services_->CloseLeaderboardUI();
    Frames();

    // The clock moves before each report: 4200 falls on 12 March, 35000 and the level 3 on the
    // 17th at 09:05.
    DateTime::SetNowOverride(*DateTime::FromParts(2024, 3, 12, 18, 30));
    Report(4200, "endless");
    DateTime::SetNowOverride(*DateTime::FromParts(2024, 3, 17, 9, 5));
    Report(35000, "endless");
    Report(3, "level");
    // Back to the afternoon of the 17th, so that 35000 is an earlier game of today and 4200 a game
    // of another day. The two rows then show both forms of the date.
    DateTime::SetNowOverride(*DateTime::FromParts(2024, 3, 17, 15));
    Open();
    EXPECT_TRUE(Shows("Leaderboards"));
    EXPECT_TRUE(Shows("Endless"));
    EXPECT_TRUE(Shows("Adventure"));
    EXPECT_TRUE(Shows("Campaign"));
    EXPECT_TRUE(Shows("All time"));
    EXPECT_TRUE(Shows("35 000")) << "values are grouped";
    EXPECT_TRUE(Shows("4 200"));
    EXPECT_TRUE(Shows("09:05")) << "today's game by its time";
    EXPECT_TRUE(Shows("2024-03-12")) << "an older one by its date";
    EXPECT_TRUE(Shows("Playing as Tester"));
    EXPECT_TRUE(Shows("Change name"));
    // Used only until the tab changes below; after that the rows are asked for again.
    const auto& rows = services_->Screen()->ListedRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rank, 1);
    EXPECT_EQ(rows[1].rank, 2);
    for (const LeaderboardEntry& e : rows) EXPECT_EQ(e.playerName, "Tester");
    EXPECT_TRUE(Canvas::ModalOpen());
    // While the modal screen is up, a tap at the game's own button must not get through to it.
    Tap(gameButton_);
    EXPECT_EQ(gameClicks_, 0);
    SaveShot("leaderboards");

    // The level board got one report, so its list is the single value 3 and nothing carried over
    // from the endless tab.
    ASSERT_EQ(Canvas::Click(LeaderboardScreen::BoardTabName(2)), Canvas::ClickResult::Clicked);
    Frames();
    ASSERT_EQ(services_->Screen()->ListedRows().size(), 1u);
    EXPECT_EQ(services_->Screen()->ListedRows()[0].value, 3);

    ASSERT_EQ(Canvas::Click(LeaderboardScreen::BoardTabName(1)), Canvas::ClickResult::Clicked);
    Frames();
    EXPECT_EQ(services_->Screen()->SelectedBoard(), 1);
    EXPECT_TRUE(Shows("No entries yet")) << "nothing played in this mode";
}

TEST_F(LeaderboardScreenTest, SpanTabsShowTheGamesOfTheirTime) {
    // Made at the SetUp time, 17 March 15:00. Seen from 25 March 10:00 it is 7 days and 19 hours
    // old, while the week reaches back only to 18 March 10:00.
    Report(30000, "endless");
    DateTime::SetNowOverride(*DateTime::FromParts(2024, 3, 24, 10));
    Report(900, "endless");  // yesterday from the 25th: in the week, not today
    DateTime::SetNowOverride(*DateTime::FromParts(2024, 3, 25, 10));
    Report(2000, "endless");
    Open();
    EXPECT_TRUE(Shows("30 000"));
    EXPECT_EQ(services_->Screen()->ListedRows().size(), 3u);
    // The screen opens on all time; tab 1 is the week, which holds 900 and 2000, and tab 2 is
    // today, which starts at midnight and holds 2000 alone.
    ASSERT_EQ(Canvas::Click(LeaderboardScreen::SpanTabName(1)), Canvas::ClickResult::Clicked);
    Frames();
    EXPECT_EQ(services_->Screen()->ListedRows().size(), 2u);
    EXPECT_FALSE(Shows("30 000")) << "eight days old";
    ASSERT_EQ(Canvas::Click(LeaderboardScreen::SpanTabName(2)), Canvas::ClickResult::Clicked);
    Frames();
    EXPECT_TRUE(Shows("Today"));
    EXPECT_TRUE(Shows("2 000"));
    EXPECT_FALSE(Shows("900"));
    EXPECT_EQ(services_->Screen()->ListedRows().size(), 1u);
    SaveShot("leaderboards-today");
}

TEST_F(LeaderboardScreenTest, TheNameFieldTakesATypedNameForEveryEntry) {
    Report(1200, "endless");
    Open();
    LeaderboardScreen& screen = *services_->Screen();
    ASSERT_EQ(Canvas::Click(LeaderboardScreen::kNameButton), Canvas::ClickResult::Clicked);
    Frames();
    ASSERT_TRUE(screen.EditingName());
    EXPECT_EQ(screen.NameDraft(), "Tester") << "it starts from the name in use";
    // The bar marks the typing position. It belongs to the label's text and not to the draft,
    // which is plain "Tester".
    EXPECT_TRUE(Shows("Your name: Tester|"));
    SaveShot("leaderboards-name");

    // Typed through the keyboard's text: erase, UTF-8, a control character dropped.
    const auto type = [this](std::string text) {
        // One call sends one text event. Letters, erase and Enter characters can share an event
        // and are taken in the order they stand in.
        InputEvent e;
        e.kind = InputEventKind::Type;
        e.text = std::move(text);
        engine_.GetInput().Inject(e);
        Frames();
    };
    // Six erases for the six letters of "Tester".
    type(std::string(6, Input::kTypedErase));
    EXPECT_EQ(screen.NameDraft(), "");
    type("Zoë\t");
    type(" K");
    EXPECT_EQ(screen.NameDraft(), "Zoë K");
    // The erases take "K" and then the blank, and "y" follows in the same event: "Zoë K" becomes
    // "Zoë" and then "Zoëy".
    type(std::string(1, Input::kTypedErase) + std::string(1, Input::kTypedErase) + "y");
    EXPECT_EQ(screen.NameDraft(), "Zoëy");
    // The limit counts bytes, not letters. "Zoëy" is 5 bytes, as "ë" takes two in UTF-8, so
    // kMaxNameBytes - 5 of the forty letters fit and the rest are dropped. The same number of
    // erases then brings "Zoëy" back.
    type(std::string(40, 'x'));
    EXPECT_EQ(screen.NameDraft().size(), LeaderboardStore::kMaxNameBytes);
    type(std::string(LeaderboardStore::kMaxNameBytes - 5, Input::kTypedErase));
    EXPECT_EQ(screen.NameDraft(), "Zoëy");

    // The back key gives the typing up and leaves the screen open.
    Back();
    EXPECT_FALSE(screen.EditingName());
    EXPECT_TRUE(services_->ShowingLeaderboardUI());
    EXPECT_EQ(services_->PlayerName(), "Tester");

    // Enter keeps it: the entry already on the board carries the new name.
    ASSERT_EQ(Canvas::Click(LeaderboardScreen::kNameButton), Canvas::ClickResult::Clicked);
    Frames();
    // Six erases again, because a new edit starts from the name in use and not from the draft
    // given up above.
    type(std::string(6, Input::kTypedErase) + "Zoë" + std::string(1, Input::kTypedEnter));
    EXPECT_FALSE(screen.EditingName());
    EXPECT_EQ(services_->PlayerName(), "Zoë");
    EXPECT_TRUE(Shows("Playing as Zoë"));
    // The list is already open and must take up the new name without being closed and opened
    // again.
    ASSERT_EQ(screen.ListedRows().size(), 1u);
    EXPECT_EQ(screen.ListedRows()[0].playerName, "Zoë");

    // An emptied field keeps the old name.
    ASSERT_EQ(Canvas::Click(LeaderboardScreen::kNameButton), Canvas::ClickResult::Clicked);
    Frames();
    // An erase takes a whole letter. "Zoë" is four bytes, so three erases of one byte each would
    // leave "Z" instead of an empty field.
    type(std::string(3, Input::kTypedErase));
    ASSERT_EQ(Canvas::Click(LeaderboardScreen::kNameButton), Canvas::ClickResult::Clicked);
    Frames();
    EXPECT_EQ(services_->PlayerName(), "Zoë");
}

TEST_F(LeaderboardScreenTest, TheNameFieldsTextsFitInEveryLanguage) {
    // A long name of 22 characters, so the texts are measured with a wide filling.
    services_->SetLocalPlayerName("Maximilian Lovelace-Ng");
    Report(1200, "endless");
    const std::pair<SystemLanguage, const char*> languages[] = {
        {SystemLanguage::English, "en"}, {SystemLanguage::French, "fr"},
        {SystemLanguage::German, "de"},  {SystemLanguage::Italian, "it"},
        {SystemLanguage::Russian, "ru"}, {SystemLanguage::Spanish, "es"}};
    for (const auto& [language, code] : languages) {
        // Set before Open, so the screen comes up in this language. The language is shared state
        // too.
        SetTextLanguage(static_cast<int>(language));
        for (const bool editing : {false, true}) {
            const std::string where = std::string(code) + (editing ? " typing" : "");
            Open();
            // Starts the edit directly instead of through a click, as only the layout matters
            // here.
            if (editing) services_->Screen()->BeginNameEdit();
            Frames();
            std::vector<Label*> labels;
            SceneObject* field = engine_.GetScene().Find(LeaderboardScreen::kNameButton);
            ASSERT_NE(field, nullptr) << where;
            field->GetComponentsInChildren(labels);
            // Both states have two labels. The count also keeps the loop below from passing
            // because it found nothing to measure.
            ASSERT_EQ(labels.size(), 2u) << where;
            for (Label* l : labels) {
                // A placeholder still in the text means the name was never put into that
                // translation.
                EXPECT_EQ(l->Text().find("{0}"), std::string::npos) << where;
                const Rect2 text = l->TextBounds();
                const Rect2 box = l->Rect().Placement().rect;
                // Only the width is checked, with 4 units of slack on each side: a box from 100 to
                // 300 accepts text from 96 to 304.
                EXPECT_TRUE(text.min.x >= box.min.x - 4 && text.max.x <= box.max.x + 4)
                    << where << ": '" << l->Text() << "' overflows its box";
                // A label may be shown smaller than its set size to fit, so the width check alone
                // would accept tiny print. At a set size of 30 the floor is 18.
                EXPECT_GE(l->ShownFontSize(), l->FontSize() * 0.6f) << where << ": " << l->Text();
            }
            SaveShot(std::string("leaderboards-name-") + code + (editing ? "-typing" : ""));
            // Closed after each pass, so the next one opens the screen afresh in its own language
            // and state.
            services_->CloseLeaderboardUI();
            Frames(2);
        }
    }
}

// What counts is the calendar day and not the hours gone by: 23:59 the evening before is only 15
// hours and 1 minute before now, yet it shows as a date. Midnight itself already belongs to today.
TEST(LeaderboardDates, ShowTheTimeForTodayAndTheDateBefore) {
    const DateTime now = *DateTime::FromParts(2024, 3, 7, 15, 0);
    EXPECT_EQ(EntryDate(*DateTime::FromParts(2024, 3, 7, 9, 5), now), "09:05");
    EXPECT_EQ(EntryDate(*DateTime::FromParts(2024, 3, 7, 0, 0), now), "00:00");
    EXPECT_EQ(EntryDate(*DateTime::FromParts(2024, 3, 6, 23, 59), now), "2024-03-06");
    EXPECT_EQ(EntryDate(*DateTime::FromParts(2023, 12, 31, 12, 0), now), "2023-12-31");
}

TEST_F(LeaderboardScreenTest, ClosesWithItsButtonOrTheBackKey) {
    Open();
    ASSERT_EQ(Canvas::Click(LeaderboardScreen::kCloseButton), Canvas::ClickResult::Clicked);
    Frames(2);
    EXPECT_FALSE(services_->ShowingLeaderboardUI());
    EXPECT_FALSE(Shows("Leaderboards"));
    // The modal state has to end with the screen, or the game underneath would stay blocked.
    EXPECT_FALSE(Canvas::ModalOpen());

    Open();
    // With no name being typed the back key closes the screen itself; during typing it only ends
    // the typing.
    Back();
    Frames();
    EXPECT_FALSE(services_->ShowingLeaderboardUI());
    // The same tap that was held back under the open screen now reaches the game.
    Tap(gameButton_);
    EXPECT_EQ(gameClicks_, 1);
}

TEST(LeaderboardDigits, AreGroupedByThrees) {
    struct Case {
        std::int64_t v;
        const char* text;
    };
    // Groups are counted from the right and the minus sign stays outside them. INT64_MIN is here
    // because its positive counterpart does not fit in 64 signed bits, so negating the value first
    // would overflow.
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
