// The daily bonus as the scene builds it, on the framework's headless engine, with a clock
// the test sets. Each Start() stands for one start of the game: the dialog is dropped as a
// quit would drop it, the clock is set, and the dialog is offered again.
#pragma once

#include "art/catalog.h"
#include "art/names.h"
#include "data/game_data.h"
#include "engine/audio/audio_source.h"
#include "engine/base/clock.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_sprite.h"
#include "scene/ui_screens.h"
#include "scene/ui_skin.h"
#include "tests/ui/framework/framework_fixture.h"
#include "ui/daily_bonus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace daily_bonus_test {

using namespace Tundrix_Engine;
using framework_test::FrameworkTest;

inline engine::DateTime At(int year, int month, int day, int hour = 12, int minute = 0,
                           int second = 0) {
    const auto d = engine::DateTime::FromParts(year, month, day, hour, minute, second);
    EXPECT_TRUE(d.has_value()) << year << "-" << month << "-" << day;
    return d.value_or(engine::DateTime{});
}

// The text the preferences hold for a date.
inline std::string DateText(engine::DateTime d) {
    return std::to_string(d.Year()) + ":" + std::to_string(d.Month()) + ":" +
           std::to_string(d.Day()) + ":" + std::to_string(d.Hour()) + ":" +
           std::to_string(d.Minute()) + ":" + std::to_string(d.Second());
}

class DailyBonusTest : public FrameworkTest {
  public:
    DailyBonusTest() { Build(540, 960); }

    void Build(int width, int height) {
        Start(width, height);
        art::CatalogOptions options;
        options.music = false;
        options.threads = -1;
        catalog = std::make_unique<art::Catalog>(options);
        skin = std::make_unique<scene::UiSkin>(*catalog);
        skin->Apply(*ui, *root);
        const scene::ScreenContext ctx{*scene, *root, *skin, *catalog, *ui};
        scene::BuildDailyBonusScreen(ctx);
        bonus = scene->FindObjectOfType<DailyBonus>(true);
        ASSERT_NE(bonus, nullptr);
        ASSERT_EQ(bonus->BonusButtons.size(), static_cast<std::size_t>(DailyBonus::kCalendarDays));
    }

    // One start of the game at `now`: the day shown, or 0 when the dialog stays away.
    int StartOn(engine::DateTime now) {
        bonus->SetActive(false);
        engine::DateTime::SetNowOverride(now);
        const bool shown = bonus->Show();
        Frame();
        if (!shown) {
            EXPECT_FALSE(bonus->Active()) << "refused, yet up";
            return 0;
        }
        return GameData::DailyBonusDay();
    }

    std::string StoredDate() const {
        return engine::Preferences::Current()->GetString(DailyBonus::kLastStartDateKey, "(none)");
    }
    void StoreDate(std::string_view text) {
        engine::Preferences::Current()->SetString(DailyBonus::kLastStartDateKey, text);
    }

    DailyBonusButton& Day(int number) {
        return *bonus->BonusButtons[static_cast<std::size_t>(number - 1)].Get();
    }
    static engine::Button& ButtonOf(DailyBonusButton& d) {
        return *d.Object().GetComponent<engine::Button>();
    }
    static engine::UISprite& Gift(DailyBonusButton& d) {
        for (int i = 0; i < d.GetTransform().ChildCount(); ++i) {
            engine::SceneObject& c = d.GetTransform().GetChild(i)->Object();
            if (c.Name() == "Bonus") return *c.GetComponent<engine::UISprite>();
        }
        ADD_FAILURE() << "no Bonus child";
        return *d.card.Get();
    }

    // The calendar as a show of `day` leaves it: the days before it hidden, `day` lit and
    // pressable, the days after it dimmed and not pressable.
    void ExpectCalendar(int day) {
        SCOPED_TRACE("calendar of day " + std::to_string(day));
        ASSERT_TRUE(bonus->currentButton);
        EXPECT_EQ(bonus->currentButton.Get(), &Day(day));
        for (int n = 1; n <= DailyBonus::kCalendarDays; ++n) {
            DailyBonusButton& d = Day(n);
            SCOPED_TRACE("day " + std::to_string(n));
            if (n < day) {
                EXPECT_FALSE(d.Object().ActiveSelf()) << "a passed day stays on the calendar";
                continue;
            }
            ASSERT_TRUE(d.Object().ActiveSelf());
            const bool today = n == day;
            const float alpha = today ? 1.0f : DailyBonusButton::kDimmedAlpha;
            EXPECT_EQ(ButtonOf(d).Interactable(), today);
            EXPECT_FLOAT_EQ(d.countLabel->GetColor().a, alpha);
            EXPECT_FLOAT_EQ(Gift(d).Alpha(), alpha);
            EXPECT_EQ(d.bonusIcon.Get(), &Gift(d));
            EXPECT_EQ(d.countLabel->Text(), std::to_string(d.Count));
            EXPECT_EQ(d.card->GetSprite(), today ? d.TodayFace : d.DayFace);
            EXPECT_FLOAT_EQ(Scale(d.Object()), 1.0f);
        }
    }

    std::unique_ptr<art::Catalog> catalog;
    std::unique_ptr<scene::UiSkin> skin;
    DailyBonus* bonus = nullptr;
};

}  // namespace daily_bonus_test
