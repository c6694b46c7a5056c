// Every screen of the menus in every language, at the game's size and at twice it: each text
// fits its box at a readable size, no two texts or two buttons of a screen meet, everything
// is on the screen, no label shows a placeholder, and Russian is drawn in the Cyrillic face.
// With TUNDRIX_UI_SHOT_DIR set, every picture is saved there for a look by eye.
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_sprite.h"
#include "levels/game_manager.h"
#include "tests/ui/menus/menus_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace menus_test {
namespace {

// Starts the game at three screen sizes and, in each launch, goes through six languages, bringing
// up each menu in turn. Visit opens a screen, waits until it is fully shown, then hands it to
// Check, which measures the visible labels and buttons and compares them pair by pair with Meet.
// Meet uses strict comparisons, so boxes that only share an edge do not count as meeting. The
// screens depend on the order of the loop: the main menu is checked first, the pause and the hint
// need a field in play, and each round ends back at the main menu for the next language.
bool Meet(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

class MenusLayoutTest : public MenusTest {
  protected:
    // The visible labels and buttons of `screen` (its own object and below) meet the rules.
    void Check(const Menu& screen, int language, const std::string& where) {
        const engine::Renderer& r = engine_->GetRenderer();
        const float w = static_cast<float>(r.ScreenWidth());
        const float h = static_cast<float>(r.ScreenHeight());
        // The tolerance grows with the width: 4 pixels at 540, 8 at 1080 and about 5.7 at 768.
        const float slack = 4.0f * w / 540.0f;
        auto onScreen = [&](const engine::ScreenRect& b) {
            return b.x >= -slack && b.y >= -slack && b.x + b.width <= w + slack &&
                   b.y + b.height <= h + slack;
        };

        std::vector<engine::Label*> labels;
        screen.Object().GetComponentsInChildren(labels);
        std::vector<std::pair<std::string, engine::ScreenRect>> boxes;
        int count = 0;
        for (engine::Label* l : labels) {
            if (!l->Object().ActiveInHierarchy()) continue;
            // The quit question belongs to the main menu's object but is a screen of its own.
            if (&screen != ui()->Main->QuitDialog.Get() &&
                l->Object().GetComponentInParent<QuitMenu>()) {
                // Without this skip the question's texts would be counted against the main menu
                // beneath it and reported as overlaps. When the quit menu itself is the screen
                // being checked, the first half of the condition is false and its labels stay in.
                continue;
            }
            // Counted after both filters, so a screen whose labels are all hidden fails the check
            // below instead of passing with nothing measured.
            ++count;
            const std::string text = l->Text();
            EXPECT_FALSE(text.empty()) << where << ": " << l->Object().Name() << " is empty";
            EXPECT_EQ(text.find("{0}"), std::string::npos) << where << ": '" << text << "'";
            const engine::Rect2 box = l->Rect().Placement().rect;
            const engine::Rect2 drawn = l->TextBounds();
            const float s = 4.0f;  // outline and shadow reach a little past the box
            // Compares what is really drawn with the label's own rectangle. This margin is a fixed
            // 4 units and, unlike the screen slack, does not follow the width.
            EXPECT_TRUE(drawn.min.x >= box.min.x - s && drawn.max.x <= box.max.x + s &&
                        drawn.min.y >= box.min.y - s && drawn.max.y <= box.max.y + s)
                << where << ": '" << text << "' overflows its box";
            // A label may shrink to fit, but not below 55% of its set size: one set to 40 may be
            // shown at 22. The 0.01 absorbs float rounding at the limit.
            EXPECT_GE(l->ShownFontSize(), l->FontSize() * 0.55f - 0.01f)
                << where << ": '" << text << "' shrunk past reading";
            const engine::ScreenRect sb = l->Rect().ScreenBounds();
            EXPECT_TRUE(onScreen(sb)) << where << ": '" << text << "' leaves the screen";
            // Only labels with a TextLocalizer on their own object are held to the language's
            // font; the others may use a different face.
            if (l->Object().GetComponent<TextLocalizer>()) {
                const std::string face = language == kLanguageRussian ? ui()->FontRus : ui()->Font;
                EXPECT_EQ(l->ShownFontPath(), face) << where << ": '" << text << "'";
            }
            boxes.push_back({text, sb});
        }
        EXPECT_GT(count, 0) << where << ": no text at all";
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a box with itself; three boxes
            // give 0-1, 0-2 and 1-2.
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(Meet(boxes[i].second, boxes[j].second))
                    << where << ": '" << boxes[i].first << "' and '" << boxes[j].first
                    << "' overlap";
            }
        }

        std::vector<engine::Button*> buttons;
        screen.Object().GetComponentsInChildren(buttons);
        std::vector<std::pair<std::string, engine::ScreenRect>> pads;
        for (engine::Button* b : buttons) {
            if (!b->Object().ActiveInHierarchy()) continue;
            if (&screen != ui()->Main->QuitDialog.Get() &&
                b->Object().GetComponentInParent<QuitMenu>()) {
                continue;
            }
            const engine::ScreenRect sb = b->Rect().ScreenBounds();
            EXPECT_TRUE(onScreen(sb)) << where << ": " << b->Name() << " leaves the screen";
            pads.push_back({b->Name(), sb});
        }
        for (std::size_t i = 0; i < pads.size(); ++i) {
            for (std::size_t j = i + 1; j < pads.size(); ++j) {
                EXPECT_FALSE(Meet(pads[i].second, pads[j].second))
                    << where << ": " << pads[i].first << " and " << pads[j].first << " overlap";
            }
        }
    }

    void MaybeSave(const std::string& name) {
        const char* dir = std::getenv("TUNDRIX_UI_SHOT_DIR");
        // An unset variable and an empty one both mean that no picture is saved, so a normal run
        // writes nothing.
        if (!dir || !*dir) return;
        // Drawn before the save, so that the picture shows the state just checked.
        engine_->Draw();
        EXPECT_TRUE(engine_->GetRenderer().SaveScreenshotPNG(std::string(dir) + "/" + name));
    }

    // Nothing of `screen` but its shade lies under the banner strip at the top of the screen.
    void ClearOfBanner(const Menu& screen, const std::string& where) {
        ASSERT_TRUE(Until([this] { return VisibleBanners() == 1; }, 60)) << where;
        const engine::Renderer& r = engine_->GetRenderer();
        // Screen y grows upwards here, so the strip's lower edge is the height less the banner's:
        // a banner 100 high on a 1920 screen gives 1820. An element's top edge, y plus height,
        // must not pass it.
        const float bannerBottom = static_cast<float>(
            r.ScreenHeight() - engine::platform::HouseAds::BannerHeight(r.ScreenWidth()));
        std::vector<engine::UIElement*> parts;
        screen.Object().GetComponentsInChildren(parts);
        for (engine::UIElement* e : parts) {
            // Only the screen's own object is passed over, by address; its active children are all
            // measured.
            if (&e->Object() == &screen.Object() || !e->Object().ActiveInHierarchy()) continue;
            const engine::ScreenRect b = e->Rect().ScreenBounds();
            EXPECT_LE(b.y + b.height, bannerBottom + 0.5f)
                << where << ": " << e->Object().Name() << " is under the banner";
        }
    }

    // The mark of the language in use, on whichever flag it stands, meets none of the
    // chooser's texts.
    void MarksClearOfNames(LanguageMenu& chooser, const std::string& where) {
        std::vector<engine::Label*> labels;
        chooser.Object().GetComponentsInChildren(labels);
        // Every mark is tried, shown or not, so one call covers each possible choice of language
        // against the names as they are now written.
        for (const LanguageMenu::Mark& m : chooser.Marks) {
            auto* mark = m.object->GetComponent<engine::UISprite>();
            ASSERT_NE(mark, nullptr);
            const engine::ScreenRect mb = mark->Rect().ScreenBounds();
            for (engine::Label* l : labels) {
                EXPECT_FALSE(Meet(mb, l->Rect().ScreenBounds()))
                    << where << ": the mark of " << m.language << " meets '" << l->Text() << "'";
            }
        }
    }

    // Shows `m` (through `open`), checks it and puts it away again.
    void Visit(Menu& m, const std::function<void()>& open, int language, const std::string& where) {
        // The opening step is passed in because some screens need preparation before they show. A
        // failed ASSERT leaves only this helper, so the test goes on to the next screen. The menu
        // is still up on return, which lets the caller check more before switching it off.
        open();
        ASSERT_TRUE(UntilShown(&m)) << where;
        Check(m, language, where);
        MaybeSave("menus_" + where + ".png");
    }
};

TEST_F(MenusLayoutTest, EveryScreenFitsInEveryLanguageAtBothSizes) {
    const std::pair<int, const char*> languages[] = {{10, "en"}, {14, "fr"}, {15, "de"},
                                                     {21, "it"}, {30, "ru"}, {34, "es"}};
    // The first two sizes share the 9:16 shape, while 768 by 1024 is 3:4 and lays the screens out
    // in a squarer space. The three widths differ, so the width alone keeps the picture names
    // apart.
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{768, 1024}}) {
        Launch l;
        l.width = w;
        l.height = h;
        l.pictures = true;
        Start(l);
        UIManager& u = *ui();
        for (const auto& [language, code] : languages) {
            GameData::SetLanguage(language);
            const std::string at = std::string(code) + "_" + std::to_string(w);
            MainMenu& main = *u.Main;

            Check(main, language, "main_" + at);
            MaybeSave("menus_main_" + at + ".png");
            Visit(
                *main.QuitDialog, [&] { main.QuitDialog->Show(); }, language, "quit_" + at);
            // Switched off directly instead of through a hide, so the loop does not wait for the
            // dialog to close.
            main.QuitDialog->SetActive(false);
            Visit(
                *main.HelpDialog, [&] { main.HelpDialog->Show(); }, language, "help_" + at);
            main.HelpDialog->SetActive(false);
            Visit(
                *u.Settings, [&] { u.Settings->Show(); }, language, "settings_" + at);
            Visit(
                *u.LanguageMenu, [&] { u.LanguageMenu->Show(); }, language, "language_" + at);
            MarksClearOfNames(*u.LanguageMenu, "language_" + at);
            u.LanguageMenu->SetActive(false);
            u.Settings->SetActive(false);
            Visit(
                *u.LoginMenu,
                [&] {
                    // Show refuses once the offer has been made, so the flag is cleared again for
                    // each language.
                    LoginMenu::SetLoginSuggested(false);
                    u.LoginMenu->Show();
                },
                language, "login_" + at);
            u.LoginMenu->SetActive(false);

            // Over a live field.
            Play(GameMode::Endless);
            GameManager::i()->UnlockLevels = true;
            // Changed only after the Endless field is running, so it affects what the dialog shows
            // and not which field was started. It is set back to Endless before the resume.
            Balls::Mode = GameMode::Levels;  // the pause dialog shows all its buttons
            Visit(
                *u.Pause, [&] { u.Pause->Show(); }, language, "pause_" + at);
            ClearOfBanner(*u.Pause, "pause_" + at);
            Balls::Mode = GameMode::Endless;
            // Resuming sets the time scale back to 1 after the dialog froze it. The wait that
            // follows lets the dialog go before the hint comes up over the same field.
            u.Pause->OnResumePressed();
            ASSERT_TRUE(Until([&] { return !u.Pause->Active(); }));
            Visit(
                *u.Info, [&] { u.Info->Show(); }, language, "hint_" + at);
            u.Info->SetActive(false);
            ToMainMenu();
        }
    }
}

}  // namespace
}  // namespace menus_test
