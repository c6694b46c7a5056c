// The framework as the game scene wires it: one canvas under every screen, the black above
// them on a canvas of its own, the two fonts, and a real switch from the main menu to play.
#include "effects/finger.h"
#include "engine/ui/canvas.h"
#include "field/balls.h"
#include "ui/daily_bonus.h"
#include "scene/game_scene.h"
#include "scene/ui_skin.h"
#include "tests/ui/framework/framework_fixture.h"

#include <gtest/gtest.h>

namespace framework_test {
namespace {

TEST(FrameworkScene, TheGameSceneGivesTheScreensACanvasABlackAndFonts) {
    engine::Engine engine(Headless());
    scene::SceneOptions options;
    options.art.threads = -1;
    options.art.sounds = false;
    options.art.music = false;
    scene::GameScene game(engine, options);
    // A first start greets with the daily bonus; this test starts from the main menu.
    DailyBonus* bonus = engine.GetScene().FindObjectOfType<DailyBonus>(true);
    ASSERT_NE(bonus, nullptr);
    bonus->OfferedAtStartUp = false;
    for (int k = 0; k < 5; ++k) engine.RunFrame();

    UIManager* ui = UIManager::i();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->RootCanvas);
    EXPECT_EQ(&ui->RootCanvas->Object(), &ui->Object());
    EXPECT_FALSE(ui->Font.empty());
    EXPECT_FALSE(ui->FontRus.empty());
    EXPECT_EQ(ui->Font, ui->FontRus) << "one face with both alphabets for every language";
    ASSERT_TRUE(ui->Black);
    EXPECT_FALSE(ui->Black->Object().ActiveSelf()) << "the black is out of the way until used";
    const engine::Canvas* blackCanvas = ui->Black->Object().GetComponentInParent<engine::Canvas>();
    ASSERT_NE(blackCanvas, nullptr);
    EXPECT_GT(blackCanvas->SortingOrder(), ui->RootCanvas->SortingOrder());

    // Every screen covers the whole canvas.
    const Menu* screens[] = {
        ui->Main.Get(),           ui->Info.Get(),         ui->Gameplay.Get(),    ui->Pause.Get(),
        ui->LevelCompleted.Get(), ui->LevelList.Get(),    ui->LevelFailed.Get(), ui->Settings.Get(),
        ui->NoMoreBalls.Get(),    ui->LanguageMenu.Get(), ui->LoginMenu.Get()};
    for (const Menu* m : screens) {
        ASSERT_NE(m, nullptr);
        const engine::UIRect* r = m->Object().GetComponent<engine::UIRect>();
        ASSERT_NE(r, nullptr) << m->Object().Name();
        EXPECT_EQ(r->Size(), ui->RootCanvas->Size()) << m->Object().Name();
    }

    // The touch finger exists but stays off on a desktop.
    engine::Scene& s = engine.GetScene();
    Finger* finger = s.FindObjectOfType<Finger>(true);
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->Object().ActiveInHierarchy(), scene::kShowTouchFinger);

    // From the main menu to play, through the black.
    ASSERT_TRUE(ui->Main->Active());
    Balls::Mode = GameMode::Endless;
    ui->ShowPanel(ui->Main.Get(), ui->Gameplay.Get());
    int frames = 0;
    while (ui->Switching() && frames < 300) {
        engine.RunFrame();
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 1.33, 0.08);
    EXPECT_FALSE(ui->Main->Active());
    EXPECT_TRUE(ui->Gameplay->Active());
    EXPECT_FALSE(ui->Black->Object().ActiveSelf());
}

}  // namespace
}  // namespace framework_test
