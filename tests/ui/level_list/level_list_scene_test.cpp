// The level list in the whole game: opened over the game's backdrop, moved on a pack with its
// arrow, and a level chosen from it is the level that is played. With TUNDRIX_UI_SHOT_DIR
// set, the list is saved there as the player sees it.
#include "data/game_data.h"
#include "effects/camera_controller.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_sprite.h"
#include "field/balls.h"
#include "levels/level.h"
#include "scene/game_scene.h"
#include "tests/support/services_fixture.h"
#include "tests/ui/framework/framework_fixture.h"
#include "ui/level_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace framework_test {
namespace {

void RunUntil(engine::Engine& engine, const std::function<bool()>& done, int limit = 600) {
    for (int k = 0; k < limit && !done(); ++k) engine.RunFrame();
}

void RunSeconds(engine::Engine& engine, double seconds) {
    for (int k = 0; k < static_cast<int>(seconds * 60.0 + 0.5); ++k) engine.RunFrame();
}

TEST(LevelListScene, TheLevelChosenOnTheListIsTheLevelPlayed) {
    // The leaderboards and saved fields go to a folder of the test's own.
    services_test::TempHome home;
    engine::EngineConfig config = Headless();
    config.persistentDataPath = home.Path();
    engine::Engine engine(config);
    scene::SceneOptions options;
    options.art.threads = -1;
    options.art.sounds = false;
    options.art.music = false;
    scene::GameScene game(engine, options);
    RunSeconds(engine, 0.1);

    UIManager* ui = UIManager::i();
    Levels* levels = Levels::i();
    Balls* balls = Balls::i();
    ASSERT_TRUE(ui && levels && balls);
    ASSERT_TRUE(ui->LevelList);
    // The files are read on a worker; whoever needs them asks, as the level list does.
    levels->Ready();
    ASSERT_GE(levels->levels.size(), 16u) << "the campaign's level files";
    LevelListMenu& list = *ui->LevelList;
    ASSERT_TRUE(list.GameplayBackground) << "the scene gives the list the game's backdrop";
    Background& backdrop = *list.GameplayBackground;

    // Whatever came up at the start (the main menu, offers) makes way.
    std::vector<Menu*> menus;
    engine.GetScene().FindObjectsOfType(menus);
    for (Menu* m : menus) m->SetActive(false);
    GameData::SetMaxLevel(16);
    ui->ShowPanel(nullptr, &list);
    RunUntil(engine, [&] { return !ui->Switching(); });
    ASSERT_TRUE(list.Active());
    EXPECT_EQ(list.CurrentPack(), 0);
    EXPECT_EQ(backdrop.TargetColor(), backdrop.BackColors[0]);

    ASSERT_EQ(engine::Canvas::Click("NextPackButton"), engine::Canvas::ClickResult::Clicked);
    RunSeconds(engine, 1.0);
    EXPECT_EQ(list.CurrentPack(), 1);
    EXPECT_EQ(backdrop.TargetColor(), backdrop.BackColors[1]);
    // The list's own backdrop, which hides the field, shows the colour the game's eased to.
    ASSERT_TRUE(list.Backdrop);
    RunSeconds(engine, 1.0);
    const engine::Color shown = list.Backdrop->GetColor();
    const engine::Color wanted = backdrop.BackColors[1];
    EXPECT_NEAR(shown.r, wanted.r, 0.01f);
    EXPECT_NEAR(shown.g, wanted.g, 0.01f);
    EXPECT_NEAR(shown.b, wanted.b, 0.01f);
    if (const char* dir = std::getenv("TUNDRIX_UI_SHOT_DIR"); dir && *dir) {
        engine.Draw();
        EXPECT_TRUE(
            engine.GetRenderer().SaveScreenshotPNG(std::string(dir) + "/level_list_game.png"));
    }

    ASSERT_EQ(engine::Canvas::Click("Level17"), engine::Canvas::ClickResult::Clicked);
    RunSeconds(engine, 0.3);
    EXPECT_FALSE(ui->Switching()) << "a locked level opens nothing";
    ASSERT_EQ(engine::Canvas::Click("Level16"), engine::Canvas::ClickResult::Clicked);
    RunUntil(
        engine, [&] { return ui->Switching(); }, 60);
    RunUntil(engine, [&] { return !ui->Switching(); });
    RunSeconds(engine, 0.2);
    EXPECT_FALSE(list.Active());
    ASSERT_TRUE(ui->Gameplay);
    EXPECT_TRUE(ui->Gameplay->Active());
    EXPECT_EQ(Balls::Mode, GameMode::Levels);
    ASSERT_TRUE(balls->CurrLevelProfile);
    EXPECT_EQ(balls->CurrLevelProfile, levels->levels[15]);
    EXPECT_EQ(balls->CurrLevelProfile->Num, 16);
    EXPECT_TRUE(Balls::Playing) << "the play screen loaded the level";
    EXPECT_EQ(GameData::CurrLevelPack(), 1);
}

}  // namespace
}  // namespace framework_test
