// The game's class-wide values and static events across builds of the scene: play changes
// them, and once the scene and its engine are gone every one of them is back where a fresh
// process starts, so a second build starts as the first one did.
#include "core/enums.h"
#include "data/game_data.h"
#include "engine/base/class_state.h"
#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "scene/game_scene.h"
#include "tests/support/headless_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace Tundrix_Engine;

// Each registered member's state, by where it is declared.
std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> out;
    for (const engine::ClassStateEntry* e : engine::ClassState::Entries()) {
        // The key is the place of declaration, so two snapshots compare equal whatever order the
        // entries are walked in, and a difference names the member that changed.
        out[e->Where()] = e->Describe();
    }
    return out;
}

// Lists the members that have left their start value, each as its place and its state in brackets.
// Comparing the result with an empty string therefore prints the offenders when a check fails.
std::string NotAtStart() {
    std::string out;
    for (const engine::ClassStateEntry* e : engine::ClassState::Entries()) {
        if (!e->AtStart()) out += e->Where() + " (" + e->Describe() + ") ";
    }
    return out;
}

// The header is matched as a substring of the entry's place, so a path relative to the source root
// is enough.
int DeclaredIn(const std::string& header) {
    int n = 0;
    for (const engine::ClassStateEntry* e : engine::ClassState::Entries()) {
        n += e->Where().find(header) != std::string::npos ? 1 : 0;
    }
    return n;
}

// One run of the game, from construction to destruction. The statics outlive it, so the test wraps
// each run in its own block and inspects them after the block has closed.
class Game {
  public:
    Game() : engine_(std::make_unique<engine::Engine>(testing_support::HeadlessEngine(11))) {
        scene::SceneOptions o;
        o.startInPlay = true;
        o.mode = GameMode::Endless;
        o.art.pictures = false;
        o.art.sounds = false;
        o.art.music = false;
        o.art.threads = -1;
        o.services.present = false;
        o.services.readEnvironment = false;
        o.services.leaderboardsPath = ":memory:";
        game_ = std::make_unique<scene::GameScene>(*engine_, o);
    }
    ~Game() {
        // The scene was built on a reference to the engine, so it has to go first.
        game_.reset();
        engine_.reset();
    }

    void FirstFrame() {
        engine_->RunFrame();
        game_->AfterFirstFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->RunFrame();
    }
    // A shot `degrees` from straight up, pressed, moved and released as a player does.
    void Shoot(float degrees) {
        const engine::Vec2 at = game_->AimPoint(degrees);
        // Press, move and release all use the same point and get a frame each, so the input of one
        // step is handled before the next is injected.
        for (auto kind : {engine::InputEventKind::PointerDown, engine::InputEventKind::PointerMove,
                          engine::InputEventKind::PointerUp}) {
            engine::InputEvent e;
            e.kind = kind;
            e.x = at.x;
            e.y = at.y;
            engine_->GetInput().Inject(e);
            engine_->RunFrame();
        }
    }

  private:
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<scene::GameScene> game_;
};

TEST(GameClassState, IsBackAtItsStartOnceTheGameIsGoneAndTheNextBuildStartsAlike) {
    // The game's statics are registered where they are declared.
    EXPECT_GE(DeclaredIn("field/balls.h"), 6);
    // These are lower bounds, so a header may gain statics without breaking the test, while one
    // that lost its registration is noticed.
    EXPECT_GE(DeclaredIn("gun/balls_gun.h"), 1);
    EXPECT_GE(DeclaredIn("data/game_data.h"), 7);
    EXPECT_GE(DeclaredIn("services/ad_manager.h"), 6);
    EXPECT_GE(DeclaredIn("effects/camera_controller.h"), 1);
    EXPECT_GE(DeclaredIn("ui/settings_menu.h"), 1);

    std::map<std::string, std::string> firstBuild;
    {
        Game game;
        // Taken before any frame has run, so it holds what building the scene alone sets. The
        // second build is compared at the same moment.
        firstBuild = Snapshot();
        game.FirstFrame();
        game.Frames(90);
        ASSERT_TRUE(Balls::Active) << "play did not start";
        const std::size_t before = Balls::i()->AllBalls().size();
        for (float degrees : {-30.0f, 20.0f, 0.0f, 35.0f, -10.0f}) {
            game.Shoot(degrees);
            game.Frames(60);
        }
        EXPECT_TRUE(Balls::Playing);
        // Without this the check after the block would prove nothing: statics that never moved are
        // at their start as well.
        EXPECT_FALSE(NotAtStart().empty()) << "play left every class-wide value at its start";
        EXPECT_GT(GameData::LanguageChanged.Count(), 0u);
        EXPECT_GT(Balls::i()->AllBalls().size(), before) << "no shot reached the field";
    }
    EXPECT_EQ(NotAtStart(), "");
    EXPECT_FALSE(Balls::Active);
    EXPECT_EQ(Balls::Mode, GameMode::Endless);
    EXPECT_EQ(GameData::LanguageChanged.Count(), 0u);

    {
        Game again;
        // A value that leaked from the first run and changed how the scene is built would show
        // here as a differing entry.
        EXPECT_EQ(Snapshot(), firstBuild) << "the second build starts unlike the first";
        again.FirstFrame();
        again.Frames(90);
        EXPECT_TRUE(Balls::Active) << "the second game does not start play";
    }
    EXPECT_EQ(NotAtStart(), "");
}

}  // namespace
