// The sign-in offer in the game scene: it comes over the main menu, never together with the
// daily bonus that stands in the main menu's place at a first start.
#include "engine/base/clock.h"
#include "scene/game_scene.h"
#include "tests/ui/framework/framework_fixture.h"
#include "ui/daily_bonus.h"
#include "ui/login_menu.h"
#include "ui/main_menu.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <memory>

namespace login_offer_test {
namespace {

using namespace Tundrix_Engine;

TEST(LoginOfferScene, WaitsForTheDailyBonusToCloseThenComesOverTheMainMenuOnce) {
    engine::DateTime::SetNowOverride(engine::DateTime::FromParts(2025, 1, 31, 20, 0));
    {
        engine::Engine engine(framework_test::Headless());
        scene::SceneOptions options;
        options.art.threads = -1;
        options.art.sounds = false;
        options.art.music = false;
        scene::GameScene game(engine, options);
        engine.RunFrame();
        game.AfterFirstFrame();
        for (int k = 0; k < 30; ++k) engine.RunFrame();

        UIManager* ui = UIManager::i();
        ASSERT_NE(ui, nullptr);
        DailyBonus* bonus = engine.GetScene().FindObjectOfType<DailyBonus>(true);
        ASSERT_NE(bonus, nullptr);
        ASSERT_TRUE(bonus->Active()) << "a first start greets with the bonus";
        EXPECT_FALSE(ui->LoginMenu->Active()) << "one dialog at a time";

        // The bonus closes as a player would close it; through its closing and the main
        // menu's coming, the offer never shows with it (not even while it shrinks away).
        bonus->Hide();
        int frames = 0;
        while (!ui->LoginMenu->Active() && frames < 900) {
            engine.RunFrame();
            ++frames;
            ASSERT_FALSE(bonus->Active() && ui->LoginMenu->Active())
                << "frame " << frames << ": the offer came while the bonus was still up";
        }
        EXPECT_TRUE(ui->LoginMenu->Active()) << "the offer follows, over the main menu";
        EXPECT_TRUE(ui->Main->Active());
        EXPECT_FALSE(bonus->Active());

        // Declined, it does not come back when the main menu shows again.
        for (int k = 0; k < 60; ++k) engine.RunFrame();
        ui->LoginMenu->Hide();
        for (int k = 0; k < 60; ++k) engine.RunFrame();
        ASSERT_FALSE(ui->LoginMenu->Active());
        ui->Main->Hide();
        for (int k = 0; k < 60; ++k) engine.RunFrame();
        ui->Main->Show();
        for (int k = 0; k < 60; ++k) engine.RunFrame();
        EXPECT_FALSE(ui->LoginMenu->Active());
    }
    engine::DateTime::SetNowOverride(std::nullopt);
}

}  // namespace
}  // namespace login_offer_test
