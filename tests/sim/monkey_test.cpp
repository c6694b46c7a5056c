// A player who presses anywhere: seeded random taps, drags and back-key presses from the
// first start at the main menu, through whatever screens they open, must never crash the game
// or trip the sanitizers, in any language and on a short screen.
#include "engine/base/random.h"
#include "tools/sim/lib/options.h"
#include "tools/sim/lib/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using tundrix_sim::ScriptEntry;

std::vector<ScriptEntry> RandomPresses(std::uint64_t seed, int frames) {
    engine::RandomState r(seed);
    std::vector<ScriptEntry> script;
    auto add = [&script](int frame, ScriptEntry::Kind kind, float x, float y) {
        ScriptEntry e;
        e.frame = frame;
        e.kind = kind;
        e.x = x;
        e.y = y;
        script.push_back(e);
    };
    for (int f = 30; f < frames;) {
        f += r.Range(5, 60);
        if (r.Value() < 0.1f) {
            add(f, ScriptEntry::Kind::Back, 0, 0);
            continue;
        }
        float x = r.Range(5.0f, 535.0f);
        const float y = r.Range(5.0f, 955.0f);
        add(f, ScriptEntry::Kind::PointerDown, x, y);
        if (r.Value() < 0.3f) {
            f += r.Range(1, 20);
            x = std::min(535.0f, std::max(5.0f, x + r.Range(-200.0f, 200.0f)));
            add(f, ScriptEntry::Kind::PointerMove, x, y);
        }
        f += r.Range(1, 10);
        add(f, ScriptEntry::Kind::PointerUp, x, y);
    }
    return script;
}

TEST(Monkey, RandomPressesFromTheMainMenuNeverBreakTheGame) {
    struct Case {
        std::uint64_t seed;
        int language;  // the platform's language numbers
        int width, height;
    } cases[] = {{3, 10, 540, 960}, {5, 30, 768, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tundrix-monkey-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        tundrix_sim::Options o;
        o.seed = c.seed;
        o.frames = 5000;
        o.quick = true;
        o.language = c.language;
        o.width = c.width;
        o.height = c.height;
        o.homeDir = pattern + "/home";
        o.statePath = pattern + "/state.json";
        EXPECT_EQ(tundrix_sim::Run(o, RandomPresses(c.seed, o.frames)), 0);
        EXPECT_TRUE(std::filesystem::exists(o.statePath)) << "the run reached its end";
        std::error_code ec;
        std::filesystem::remove_all(pattern, ec);
    }
}

}  // namespace
