// The dialog as the player sees it, in every language at the game's size, on a squarer
// screen and at twice the game's size: every text in the language asked for, fitting its
// box, no two texts meeting, every card inside the panel and the panel on the screen. With
// TUNDRIX_UI_SHOT_DIR set, the pictures are saved there for a look by eye.
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "tests/ui/daily_bonus/daily_bonus_fixture.h"
#include "ui/text_localizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace daily_bonus_test {
namespace {

bool Inside(const engine::ScreenRect& in, const engine::ScreenRect& out, float slack = 0.5f) {
    return in.x >= out.x - slack && in.y >= out.y - slack &&
           in.x + in.width <= out.x + out.width + slack &&
           in.y + in.height <= out.y + out.height + slack;
}

bool Meet(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

class DailyBonusLayoutTest : public DailyBonusTest {
  public:
    // Day 3 of the week: two slots with their ticks, today's card, four cards to come.
    void Open(int width, int height, int language) {
        Build(width, height);
        // The game's backdrop, on a canvas of its own under the dialog's.
        engine::SceneObject& layer = scene->CreateObject("BackLayer");
        layer.AddComponent<engine::Canvas>().SetSortingOrder(-10);
        auto& back = skin->MakeSprite(layer.GetTransform(), "Backdrop", art::sprite::kBackdrop, {});
        back.Rect().Stretch();
        back.SetColor(art::Catalog::DefaultBackdropColor());
        GameData::SetLanguage(language);
        GameData::SetDailyBonusDay(2);
        GameData::SaveDate(DailyBonus::kLastStartDateKey, At(2024, 3, 1));
        ASSERT_EQ(StartOn(At(2024, 3, 2)), 3);
        Seconds(0.7);
    }

    void CheckLayout(const std::string& where, int language, int today) {
        std::vector<engine::Canvas::VisibleText> shown;
        engine::Canvas::CollectVisibleLabels(shown);
        std::vector<engine::Label*> labels;
        bonus->Object().GetComponentsInChildren(labels);
        const engine::ScreenRect panel = engine::EnsureRect(*bonus->Panel).ScreenBounds();
        const engine::ScreenRect screen{0, 0,
                                        static_cast<float>(engine_->GetRenderer().ScreenWidth()),
                                        static_cast<float>(engine_->GetRenderer().ScreenHeight())};
        EXPECT_TRUE(Inside(panel, screen)) << where << ": the panel leaves the screen";

        int localised = 0;
        std::vector<std::pair<std::string, engine::ScreenRect>> boxes;
        for (engine::Label* l : labels) {
            if (!l->Object().ActiveInHierarchy() || l->Text().empty()) continue;
            const std::string& text = l->Text();
            SCOPED_TRACE(where + ": '" + text + "'");
            EXPECT_EQ(text.find('{'), std::string::npos) << "a placeholder shows";
            const engine::UIPlacement place = l->Rect().Placement();
            const engine::Rect2 bounds = l->TextBounds();
            const float slack = 4.0f;  // outline and shadow may reach a little past
            EXPECT_TRUE(bounds.min.x >= place.rect.min.x - slack &&
                        bounds.max.x <= place.rect.max.x + slack &&
                        bounds.min.y >= place.rect.min.y - slack &&
                        bounds.max.y <= place.rect.max.y + slack)
                << "overflows its box";
            EXPECT_GE(l->ShownFontSize(), l->FontSize() * 0.55f - 0.01f);
            const engine::ScreenRect box = l->Rect().ScreenBounds();
            // Inside its card, the title ribbon, or else the panel.
            const engine::Transform* parent = l->GetTransform().Parent();
            if (const auto* day = l->Object().GetComponentInParent<DailyBonusButton>()) {
                EXPECT_TRUE(Inside(box, engine::EnsureRect(day->Object()).ScreenBounds()))
                    << "leaves its card";
            } else if (parent && parent->Object().Name() == "Title") {
                EXPECT_TRUE(Inside(box, engine::EnsureRect(parent->Object()).ScreenBounds()))
                    << "leaves the ribbon";
            } else {
                EXPECT_TRUE(Inside(box, panel)) << "leaves the panel";
            }
            if (const auto* t = l->Object().GetComponent<TextLocalizer>()) {
                ++localised;
                if (language != kLanguageEnglish) {
                    EXPECT_NE(text, t->English) << "English shows";
                }
                EXPECT_EQ(l->ShownFontPath(),
                          language == kLanguageRussian ? ui->FontRus : ui->Font);
            } else {
                EXPECT_EQ(l->ShownFontPath(), ui->Font) << "numbers stay in the Latin face";
            }
            boxes.push_back({text, box});
            bool visible = false;
            for (const auto& v : shown) visible = visible || v.text == text;
            EXPECT_TRUE(visible) << "the canvas does not draw it";
        }
        // The title, the line under it and the bands of the days still on the calendar.
        EXPECT_EQ(localised, 2 + DailyBonus::kCalendarDays - today + 1) << where;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(Meet(boxes[i].second, boxes[j].second))
                    << where << ": '" << boxes[i].first << "' and '" << boxes[j].first
                    << "' overlap";
            }
        }
        // The cards sit inside the panel, side by side.
        std::vector<engine::ScreenRect> cards;
        for (const auto& d : bonus->BonusButtons) {
            cards.push_back(engine::EnsureRect(d->Object()).ScreenBounds());
            EXPECT_TRUE(Inside(cards.back(), panel)) << where << ": a card leaves the panel";
        }
        for (std::size_t i = 0; i < cards.size(); ++i) {
            for (std::size_t j = i + 1; j < cards.size(); ++j) {
                EXPECT_FALSE(Meet(cards[i], cards[j]))
                    << where << ": cards " << i + 1 << " and " << j + 1 << " overlap";
            }
        }
    }

    void MaybeSave(const std::string& name) {
        const char* dir = std::getenv("TUNDRIX_UI_SHOT_DIR");
        if (!dir || !*dir) return;
        engine_->Draw();
        EXPECT_TRUE(engine_->GetRenderer().SaveScreenshotPNG(std::string(dir) + "/" + name));
    }
};

TEST_F(DailyBonusLayoutTest, EveryTextFitsInEveryLanguageAtEverySize) {
    const std::pair<int, const char*> languages[] = {
        {kLanguageEnglish, "en"}, {kLanguageFrench, "fr"},  {kLanguageGerman, "de"},
        {kLanguageItalian, "it"}, {kLanguageRussian, "ru"}, {kLanguageSpanish, "es"}};
    // The game's size, a tablet's squarer screen, and twice the game's size.
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{768, 1024}, std::pair{1080, 1920}}) {
        for (const auto& [language, code] : languages) {
            Open(w, h, language);
            const std::string where = std::string(code) + " " + std::to_string(w);
            CheckLayout(where, language, 3);
            MaybeSave("daily_bonus_" + std::string(code) + "_" + std::to_string(w) + ".png");
        }
    }
}

TEST_F(DailyBonusLayoutTest, AChangeOfLanguageReachesTheHiddenDialog) {
    Open(540, 960, kLanguageEnglish);
    bonus->SetActive(false);
    GameData::SetLanguage(kLanguageRussian);
    ASSERT_EQ(StartOn(At(2024, 3, 3)), 4);
    Seconds(0.7);
    CheckLayout("ru after en", kLanguageRussian, 4);
}

}  // namespace
}  // namespace daily_bonus_test
