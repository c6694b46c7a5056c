// The scripted session a maintainer can replay with tundrix-sim: from a first start at the
// main menu through campaign levels, each won (with seven more shots from a rewarded video if
// it runs out) or lost and skipped with a rewarded video, and an Endless game played until the
// field reached the gun, whose score lands on the local leaderboard. Its clicks wait for their
// dialogs, so the story holds when the built-in player's game changes.
#include "engine/base/clock.h"
#include "engine/prefs/preferences.h"
#include "platform/leaderboard_store.h"
#include "scene/services_config.h"
#include "tools/sim/lib/json_text.h"
#include "tools/sim/lib/options.h"
#include "tools/sim/lib/runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

// Reads the bytes unchanged. A file that cannot be opened gives an empty string rather than an
// error, so callers have to check what they make of it.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One level-ending event from the saved state. For these events a is the level number, with 0 for
// Endless, and b is read as the score of the Endless game.
struct Ended {
    std::string type;
    int a = 0, b = 0;
};

TEST(Session, FromTheMainMenuThroughTheCampaignAndAnEndlessGameOver) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tundrix-session-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern;

    auto script = tundrix_sim::ParseScript(ReadAll(TUNDRIX_SESSIONS_DIR "/main-menu-session.json"));
    ASSERT_TRUE((std::holds_alternative<std::vector<tundrix_sim::ScriptEntry>>(script)));
    tundrix_sim::Options o;
    o.frames = 30000;  // an upper bound: the script ends the run
    o.autoplay = 400;
    o.quick = true;
    o.homeDir = dir + "/home";
    o.statePath = dir + "/state.json";
    ASSERT_EQ(tundrix_sim::Run(o, std::get<std::vector<tundrix_sim::ScriptEntry>>(script)), 0)
        << "every click found its button";

    auto parsed = tundrix_sim::ParseJson(ReadAll(o.statePath));
    ASSERT_TRUE(std::holds_alternative<tundrix_sim::Json>(parsed));
    const tundrix_sim::Json& state = std::get<tundrix_sim::Json>(parsed);
    std::vector<Ended> ends;
    for (const tundrix_sim::Json& e : state.at("game").at("events")) {
        const std::string type = e.at("type").get<std::string>();
        if (type != "level_completed" && type != "level_failed") continue;
        ends.push_back({type, static_cast<int>(e.at("a").get<double>()),
                        static_cast<int>(e.at("b").get<double>())});
    }
    // Each campaign level ends won, or lost (after the seven more shots) and skipped with a
    // video, as the built-in player's game goes: the script answers either way. Two levels are
    // played to their end, or one when the first is lost and the second only begun.
    ASSERT_GE(ends.size(), 2u);
    ASSERT_LE(ends.size(), 3u);
    const Ended& endless = ends.back();
    EXPECT_EQ(endless.type, "level_failed");
    EXPECT_EQ(endless.a, 0) << "in Endless";
    const bool firstWon = ends[0].type == "level_completed";
    if (firstWon) {
        EXPECT_EQ(ends[0].a, 1) << "the first campaign level";
    } else {
        EXPECT_EQ(ends[0].a, 2) << "lost in the campaign";
    }
    if (ends.size() == 3) {
        EXPECT_TRUE(firstWon) << "a first level lost is skipped and the second only begun";
        EXPECT_TRUE(ends[1].type == "level_completed" || ends[1].a == 2) << "in the campaign";
    }
    const int endlessScore = endless.b;
    EXPECT_GT(endlessScore, 0);

    {
        engine::Preferences prefs(o.homeDir + "/prefs.db");
        if (firstWon) {
            EXPECT_GT(prefs.GetInt("level_stars_1"), 0) << "the won level keeps its stars";
        }
        EXPECT_EQ(prefs.GetInt("max_level"), static_cast<int>(ends.size()))
            << "every level played to its end was won or skipped";
        EXPECT_EQ(prefs.GetInt("best"), endlessScore) << "a first Endless game is a record";
        EXPECT_EQ(prefs.GetInt("IsSignetIn"), 1) << "signed in from the offer";
    }
    engine::platform::LeaderboardStore store(o.homeDir + "/" +
                                             std::string(services_config::kLeaderboardsFile));
    const std::string me = store.LocalPlayerId("unused: the profile exists");
    engine::platform::ScoreQuery q;
    q.leaderboardId = std::string(services_config::kEndlessBoard.id);
    const auto board = store.Query(q, me, engine::DateTime::Now());
    ASSERT_TRUE(board.success);
    ASSERT_TRUE(board.playerEntry.has_value()) << "the Endless score reached the leaderboard";
    EXPECT_EQ(board.playerEntry->value, endlessScore);
    EXPECT_GT(board.playerEntry->rank, 0);

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
