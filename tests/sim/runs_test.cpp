// Whole runs of the game through the headless runner: the same seed and input give the same
// game, and an Endless game closed and started again comes back as it was saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/enums.h"
#include "tools/sim/lib/json_text.h"
#include "tools/sim/lib/options.h"
#include "tools/sim/lib/runner.h"

namespace {

using tundrix_sim::Json;
using tundrix_sim::Options;
using tundrix_sim::StartMode;

std::string TempDir(const char* what) {
    std::string pattern = (std::filesystem::temp_directory_path() / what).string() + "-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Json Game(const std::string& path) {
    auto parsed = tundrix_sim::ParseJson(ReadAll(path));
    EXPECT_TRUE(std::holds_alternative<Json>(parsed)) << path;
    if (!std::holds_alternative<Json>(parsed)) return {};
    return std::get<Json>(parsed).value("game", Json());
}

Options Quick(StartMode mode, int frames, const std::string& state) {
    Options o;
    o.mode = mode;
    o.frames = frames;
    o.statePath = state;
    o.quick = true;
    return o;
}

struct Runs : ::testing::Test {
    std::string dir = TempDir("tundrix-runs");
    ~Runs() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

TEST_F(Runs, TheSameSeedAndInputGiveTheSameGame) {
    Options o = Quick(StartMode::Endless, 900, dir + "/a.json");
    o.seed = 11;
    o.autoplay = 12;
    ASSERT_EQ(tundrix_sim::Run(o, {}), 0);
    o.statePath = dir + "/b.json";
    ASSERT_EQ(tundrix_sim::Run(o, {}), 0);
    const std::string a = ReadAll(dir + "/a.json");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, ReadAll(dir + "/b.json")) << "two runs of one seed and input differ";

    const Json game = Game(dir + "/a.json");
    EXPECT_GT(game.at("events").size(), 0u) << "the run played: shots burst chains";
    o.seed = 12;
    o.statePath = dir + "/c.json";
    ASSERT_EQ(tundrix_sim::Run(o, {}), 0);
    EXPECT_NE(a, ReadAll(dir + "/c.json")) << "another seed, another field";
}

// The game always lets the player shoot or ends: a built-in player that fires whenever the
// gun is ready never waits long while play is live. This seed once let the field sink beside
// the gun with the row empty, where nothing ended the game, and boxed the gun in so that the
// player found nothing to aim at.
TEST_F(Runs, AnAutoplayedEndlessGameShootsOrEnds) {
    Options o = Quick(StartMode::Endless, 4000, dir + "/stall.json");
    o.seed = 3;
    o.autoplay = 1000;
    ASSERT_EQ(tundrix_sim::Run(o, {}), 0);
    const Json game = Game(dir + "/stall.json");
    int lastShot = 0;
    int shots = 0;
    int failedAt = -1;
    for (const Json& e : game.at("events")) {
        const std::string type = e.at("type").get<std::string>();
        const int frame = static_cast<int>(e.at("frame").get<double>());
        if (type == "level_failed" && failedAt < 0) failedAt = frame;
        if (type != "shot" || failedAt >= 0) continue;
        // A shot comes every 50 frames when the gun is ready; a refill adds a second.
        EXPECT_LE(frame - lastShot, 200) << "no shot for a while before frame " << frame;
        lastShot = frame;
        ++shots;
    }
    EXPECT_GT(shots, 20);
    if (failedAt < 0) {
        EXPECT_TRUE(game.at("playing").get<bool>());
        EXPECT_LE(4000 - lastShot, 200) << "the game neither ended nor shot after " << lastShot;
    }
}

// Pictures during a run land after the frame asked for, and they do not change the run.
TEST_F(Runs, ScreenshotsDuringARunAreSavedAndLeaveTheGameAsItWas) {
    Options o = Quick(StartMode::Endless, 90, dir + "/plain.json");
    o.autoplay = 1;
    ASSERT_EQ(tundrix_sim::Run(o, {}), 0);
    o.statePath = dir + "/shots.json";
    o.screenshotsAt = {{30, dir + "/30.png"}, {90, dir + "/90.png"}};
    ASSERT_EQ(tundrix_sim::Run(o, {}), 0);
    for (const char* name : {"/30.png", "/90.png"}) {
        EXPECT_EQ(ReadAll(dir + name).rfind("\x89PNG", 0), 0u) << name;
    }
    EXPECT_EQ(ReadAll(dir + "/plain.json"), ReadAll(dir + "/shots.json"));
    o.screenshotsAt = {{10, dir + "/no/such/folder/10.png"}};
    EXPECT_EQ(tundrix_sim::Run(o, {}), 1) << "a picture that cannot be written fails the run";
}

// An Endless game saves its field whenever the gun's row is refilled; closing after such a
// save and starting Endless again brings back every saved ball where it was, the fixed top
// line fixed, with the score and the camera's row.
TEST_F(Runs, AnEndlessGameResumesWhereItWasSaved) {
    // A probe run finds the frame of the refill's save; the same seed and script played to
    // just after it close the game with the field as it was saved (the last shot still in
    // the air, which a save leaves out).
    // The player waits for the field to settle between shots, so seven take a while.
    Options probe = Quick(StartMode::Endless, 1800, dir + "/probe.json");
    probe.homeDir = dir + "/probe-home";
    probe.autoplay = 7;  // the seventh shot empties the row: a new line, a save
    ASSERT_EQ(tundrix_sim::Run(probe, {}), 0);
    int saves = 0;
    int lastSave = 0;
    const Json probed = Game(dir + "/probe.json");
    for (const Json& e : probed.at("events")) {
        if (e.at("type").get<std::string>() != "field_saved") continue;
        ++saves;
        lastSave = static_cast<int>(e.at("frame").get<double>());
    }
    ASSERT_GE(saves, 2) << "the fresh field and the refill were saved";

    const std::string home = dir + "/home";
    Options first = Quick(StartMode::Endless, lastSave + 1, dir + "/first.json");
    first.homeDir = home;
    first.autoplay = 7;
    ASSERT_EQ(tundrix_sim::Run(first, {}), 0);
    const Json before = Game(dir + "/first.json");

    Options second = Quick(StartMode::Endless, 3, dir + "/second.json");
    second.homeDir = home;
    ASSERT_EQ(tundrix_sim::Run(second, {}), 0);
    const Json after = Game(dir + "/second.json");
    EXPECT_EQ(after.at("cameraRow").get<double>(), 1) << "one refill: one row up";
    for (const Json& e : after.at("events")) {
        EXPECT_NE(e.at("type").get<std::string>(), "new_line") << "restored, not generated afresh";
    }

    // Every restored ball stands where it stood when the first run ended.
    const auto& was = before.at("balls");
    const auto& now = after.at("balls");
    int matched = 0;
    for (const Json& b : now) {
        const auto& p = b.at("position");
        for (const Json& w : was) {
            const auto& q = w.at("position");
            if (w.at("colour").get<std::string>() == b.at("colour").get<std::string>() &&
                std::abs(p[0].get<double>() - q[0].get<double>()) < 0.15 &&
                std::abs(p[1].get<double>() - q[1].get<double>()) < 0.15) {
                ++matched;
                EXPECT_EQ(w.at("base").get<bool>(), b.at("base").get<bool>());
                break;
            }
        }
    }
    EXPECT_GE(matched, static_cast<int>(now.size()) - 1)
        << "restored balls stand where the first run left them";
    EXPECT_GT(now.size(), 20u);
}

// The first start puts the daily bonus up, then the sign-in offer: a click that waits goes in
// once the offer has been up a moment, one that waits in vain fails the run, and "unless"
// gives way when the game goes the other way.
TEST_F(Runs, ScriptClicksWaitForTheirButtonsAndTheScriptEndsTheRun) {
    struct Case {
        const char* script;
        int status;
        bool signedIn;
        int minFrame, maxFrame;
    } cases[] = {
        {R"([{"after": 0, "click": "LoginOkButton", "wait": 900}, {"after": 0, "end": true}])", 0,
         true, 200, 400},
        {R"([{"after": 0, "click": "NoSuchButton", "wait": 20}, {"after": 0, "end": true}])", 1,
         false, 20, 21},
        {R"([{"after": 0, "click": "NoSuchButton", "wait": 900, "unless": "LoginOkButton"},
             {"after": 60, "end": true}])",
         0, false, 230, 400},
    };
    for (const Case& c : cases) {
        auto script = tundrix_sim::ParseScript(c.script);
        ASSERT_TRUE((std::holds_alternative<std::vector<tundrix_sim::ScriptEntry>>(script)));
        Options o = Quick(StartMode::Menu, 5000, dir + "/wait.json");
        o.homeDir = dir + "/home-" + std::to_string(&c - cases);
        EXPECT_EQ(tundrix_sim::Run(o, std::get<std::vector<tundrix_sim::ScriptEntry>>(script)),
                  c.status)
            << c.script;
        auto parsed = tundrix_sim::ParseJson(ReadAll(o.statePath));
        ASSERT_TRUE(std::holds_alternative<Json>(parsed));
        const Json& state = std::get<Json>(parsed);
        const int frame = state.at("frame").get<int>();
        EXPECT_GE(frame, c.minFrame) << c.script;
        EXPECT_LE(frame, c.maxFrame) << c.script << ": the script's end stops the run";
        bool offerUp = false;
        for (const Json& screen : state.at("interface").at("screens"))
            offerUp = offerUp || (screen.at("name") == "LoginMenu" && screen.at("state") == "shown");
        EXPECT_EQ(offerUp, !c.signedIn && c.minFrame > 200) << c.script;
    }
}

}  // namespace
