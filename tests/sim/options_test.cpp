/*
 * Checks how the runner reads its two inputs, the command line and the JSON script. Both parsers
 * return a variant of a result and a ParseError, so a test asserts which one it got before it
 * takes the value out; std::get throws on the wrong one. Accepted input is compared field by
 * field, while refused input is run from tables. For options it is enough that an error comes
 * back; for scripts the message must also name the mistake. Nothing is played here and the tests
 * share no state.
 */
#include "tools/sim/lib/options.h"

#include <gtest/gtest.h>

using namespace tundrix_sim;

TEST(SimOptions, ParsesAndRefuses) {
    auto ok = ParseOptions({"--seed", "42", "--frames", "10", "--state", "s.json"});
    ASSERT_TRUE(std::holds_alternative<Options>(ok));
    EXPECT_EQ(std::get<Options>(ok).seed, 42u);
    EXPECT_EQ(std::get<Options>(ok).frames, 10);
    EXPECT_EQ(std::get<Options>(ok).statePath, "s.json");
    auto play =
        ParseOptions({"--mode", "levels", "--level", "12", "--home", "h", "--data-dir", "d"});
    ASSERT_TRUE(std::holds_alternative<Options>(play));
    EXPECT_EQ(std::get<Options>(play).mode, StartMode::Levels);
    EXPECT_EQ(std::get<Options>(play).level, 12);
    EXPECT_EQ(std::get<Options>(play).homeDir, "h");
    auto russian = ParseOptions({"--language", "ru"});
    ASSERT_TRUE(std::holds_alternative<Options>(russian));
    EXPECT_EQ(std::get<Options>(russian).language, 30) << "the platform's number for Russian";
    auto shots = ParseOptions({"--screenshot-at", "60:a.png", "--screenshot-at", "120:b:c.png"});
    ASSERT_TRUE(std::holds_alternative<Options>(shots));
    const auto& at = std::get<Options>(shots).screenshotsAt;
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0].frame, 60);
    EXPECT_EQ(at[0].path, "a.png");
    EXPECT_EQ(at[1].frame, 120);
    EXPECT_EQ(at[1].path, "b:c.png") << "only the first colon ends the frame count";

    // A value is refused, not mended: RU fails although ru is accepted above, and 5: fails for
    // want of a path after its colon. The lone --seed is a flag without its value.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames", "0"},    {"--frames", "ten"}, {"--seed"},
        {"--bogus", "1"},     {"stray"},           {"--seed", "-3"},
        {"--mode", "arcade"}, {"--level", "0"},    {"--home", ""},
        {"--size", "540"},    {"--size", "10x10"}, {"--autoplay", "-1"},
        {"--language", "pt"}, {"--language", "RU"}, {"--screenshot-at", "a.png"},
        {"--screenshot-at", "0:a.png"}, {"--screenshot-at", "5:"}, {"--screenshot-at", "x:a.png"}};
    for (const auto& args : bad) {
        // args[0] is read for the failure text, so a row must not be empty.
        EXPECT_TRUE(std::holds_alternative<ParseError>(ParseOptions(args))) << args[0];
    }
}

TEST(SimScript, EntriesAreCheckedAndSortedByFrame) {
    auto ok = ParseScript(R"([{"frame": 5, "key": "back"},
                             {"frame": 2, "pointer": "down", "x": 270, "y": 100},
                             {"frame": 2, "pointer": "up", "x": 270, "y": 100}])");
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptEntry>>(ok));
    const auto& e = std::get<std::vector<ScriptEntry>>(ok);
    // Written as frames 5, 2, 2 and returned as 2, 2, 5. The down and the up share frame 2, so the
    // sort must be stable or the press could end before it began.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].kind, ScriptEntry::Kind::PointerDown);  // same frame keeps file order
    EXPECT_EQ(e[1].kind, ScriptEntry::Kind::PointerUp);
    EXPECT_EQ(e[2].kind, ScriptEntry::Kind::Back);

    // Once an entry counts from the one before, the order written is the order played.
    auto chained = ParseScript(R"([{"frame": 50, "click": "A", "wait": 600},
                                  {"after": 30, "click": "B"},
                                  {"frame": 10, "key": "back"},
                                  {"after": 5, "end": true}])");
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptEntry>>(chained));
    const auto& w = std::get<std::vector<ScriptEntry>>(chained);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0].button, "A");
    EXPECT_EQ(w[0].wait, 600);
    EXPECT_FALSE(w[0].relative);
    EXPECT_EQ(w[1].button, "B");
    EXPECT_TRUE(w[1].relative);
    // Kept as written, not added up to 80: the relative flag is what tells a distance from a frame
    // number.
    EXPECT_EQ(w[1].frame, 30);
    // Its frame 10 is less than the first entry's 50, yet it stays third; sorting by number would
    // tear the chain apart.
    EXPECT_EQ(w[2].kind, ScriptEntry::Kind::Back);
    EXPECT_EQ(w[3].kind, ScriptEntry::Kind::End);

    // message is a part that the error must contain, not its whole text. The limits show in the
    // rows: x = 600 lies outside a width of 540, and an aim of 90 outside -85..85. The last row is
    // not JSON at all, so its error carries a place in the text instead.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{}", "must be an array"},
        {"[{\"pointer\": \"down\", \"x\": 1, \"y\": 1}]", "needs either \"frame\" or \"after\""},
        {"[{\"frame\": 1, \"after\": 1, \"key\": \"back\"}]", "either \"frame\" or \"after\""},
        {"[{\"after\": -3, \"key\": \"back\"}]", "\"after\" must be a whole number"},
        {"[{\"frame\": 1, \"key\": \"back\", \"wait\": 10}]", "only a click can"},
        {"[{\"frame\": 1, \"click\": \"A\", \"wait\": 0}]", "at least 1"},
        {"[{\"frame\": 1, \"end\": false}]", "\"end\" must be true"},
        {"[{\"frame\": 1.5, \"key\": \"back\"}]", "whole number"},
        {"[{\"frame\": 1, \"pointer\": \"tap\", \"x\": 1, \"y\": 1}]",
         "\"down\", \"move\" or \"up\""},
        {"[{\"frame\": 1, \"pointer\": \"down\", \"x\": 1}]", "needs numbers"},
        {"[{\"frame\": 1, \"pointer\": \"down\", \"x\": 600, \"y\": 1}]", "540 x 960"},
        {"[{\"frame\": 1, \"key\": \"home\"}]", "must be \"back\""},
        {"[{\"frame\": 1}]", "needs \"pointer\", \"aim\", \"click\", \"key\" or \"end\""},
        {"[{\"frame\": 1, \"click\": \"\"}]", "must name a button"},
        {"[{\"frame\": 1, \"aim\": 90}]", "-85..85"},
        {"[1,", "line 1"},
    };
    for (const auto& c : cases) {
        auto r = ParseScript(c.text);
        ASSERT_TRUE(std::holds_alternative<ParseError>(r)) << c.text;
        EXPECT_NE(std::get<ParseError>(r).message.find(c.message), std::string::npos)
            << c.text << " -> " << std::get<ParseError>(r).message;
    }
}
