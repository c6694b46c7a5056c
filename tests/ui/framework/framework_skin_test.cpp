// A test panel built only with the skin: a dialog with its title ribbon, pill buttons with and
// without icons, round icon buttons, two switches (one locked), a circle timer part way down,
// a localised line with a number and a score popup. In every language, at the game's size and
// at twice it, every text must fit its box and no two texts may meet. With TUNDRIX_UI_SHOT_DIR
// set, the English and Russian pictures are saved there for a look by eye.
#include "art/catalog.h"
#include "art/names.h"
#include "effects/add_score_effect.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "scene/ui_skin.h"
#include "tests/ui/framework/framework_fixture.h"
#include "ui/text_localizer.h"
#include "ui/timer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace framework_test {
namespace {

using scene::ButtonColor;
using scene::LocalTexts;
using scene::TextStyle;
using scene::UiSkin;

// Build puts the dialog together for one window size, Open brings it to a moment where the number,
// the running timer and the popup can be seen together, and CheckLayout compares the rectangles of
// the labels under root. Build has to come before Open, which uses the pointers that Build fills.
// Every Build calls Start and replaces the catalog, the skin and those pointers, so nothing kept
// from an earlier one may be used. The wiring test goes through the same two steps, then clicks a
// switch and reads back the stored setting.
const LocalTexts kTitle{"Paused", "Pause", "Pause", "Пауза", "Pausa", "Pausa"};
// The order is English, French, German, Russian, Spanish, Italian. It differs from the order of
// the languages in the layout test, so a new text must follow this one.
const LocalTexts kResume{"Resume", "Reprendre", "Weiter", "Продолжить", "Continuar", "Riprendi"};
const LocalTexts kRestart{"Restart", "Recommencer", "Neu starten",
                          "Заново",  "Reiniciar",   "Ricomincia"};
const LocalTexts kMenu{"Main menu",    "Menu principal", "Hauptmenü",
                       "Главное меню", "Menú principal", "Menu principale"};
// The {0} is replaced by the number given to SetText: 7 turns the Russian line into "Осталось
// выстрелов: 7".
const LocalTexts kShots{"Shots left: {0}",           "Tirs restants : {0}",
                        "Verbleibende Schüsse: {0}", "Осталось выстрелов: {0}",
                        "Disparos restantes: {0}",   "Colpi rimasti: {0}"};

class SkinTest : public FrameworkTest {
  public:
    void Build(int width, int height) {
        Start(width, height);
        art::CatalogOptions options;
        options.sounds = false;
        options.music = false;
        options.threads = -1;
        catalog = std::make_unique<art::Catalog>(options);
        skin = std::make_unique<UiSkin>(*catalog);
        skin->Apply(*ui, *root);

        // The empty size does not matter, because Stretch makes the sprite cover its parent at
        // either window size.
        auto& back = skin->MakeSprite(root->GetTransform(), "Backdrop", art::sprite::kBackdrop, {});
        back.Rect().Stretch();
        back.SetColor(art::Catalog::DefaultBackdropColor());
        skin->MakeSprite(back.GetTransform(), "Vignette", art::sprite::kVignette, {})
            .Rect()
            .Stretch();

        engine::SceneObject& o = scene->CreateObject("Pause", &root->GetTransform());
        menu = &o.AddComponent<Menu>();
        // Switched off directly, without a transition, so that the menu counts as hidden and the
        // Show in Open is accepted.
        o.SetActive(false);
        scene::DialogParts d = skin->MakeDialog(*menu, {440, 640}, kTitle);
        engine::Transform& p = d.panel->GetTransform();
        // This button and the next are 92 high and their positions are 104 apart (170 and 66),
        // which leaves a gap of 12.
        skin->MakePillButton(p, "Resume", ButtonColor::Green, kResume, {0, 170}, {340, 92},
                             art::sprite::kIconPlay);
        skin->MakePillButton(p, "Restart", ButtonColor::Orange, kRestart, {0, 66}, {340, 92},
                             art::sprite::kIconRestart);
        skin->MakePillButton(p, "MainMenu", ButtonColor::Purple, kMenu, {0, -38});
        // The four buttons of this row are 80 wide and 100 apart, from -150 to 150, which leaves
        // 20 between neighbours.
        aim = &skin->MakeSwitch<AimButton>(p, "Aim", art::sprite::kIconAim, ButtonColor::Blue,
                                           {-150, -150}, 80);
        skin->MakeSwitch<SoundButton>(p, "Sound", art::sprite::kIconSoundOn, ButtonColor::Orange,
                                      {-50, -150}, 80);
        skin->MakeIconButton(p, "Home", art::sprite::kIconHome, ButtonColor::Red, {50, -150}, 80);
        skin->MakeIconButton(p, "Share", art::sprite::kIconShare, ButtonColor::Grey, {150, -150},
                             80);
        scene::CircleTimerParts timer = skin->MakeCircleTimer(p, "Timer", 4, {-140, -250}, 84);
        circle = timer.timer;
        shots =
            skin->MakeLabel(p, "Shots", kShots, {250, 50}, {50, -250}, TextStyle::Dark, 30).texts;
        score = &skin->MakeText(root->GetTransform(), "Score", "1 250", {200, 60}, {270, 900},
                                TextStyle::Accent, 44);
        popupTemplate = skin->ScorePopupTemplate();
        // One setting leaves its switch open and the other locks its switch, so both looks appear.
        // They can be stored after the switches are made, because a switch reads its value again
        // when it is shown.
        GameData::SetAimActive(true);
        GameData::SetMuted(true);
    }

    // Shows the dialog, runs the timer part way down and pops a score.
    void Open(int language) {
        GameData::SetLanguage(language);
        menu->Show();
        // Lets the show finish before the number is set and the timer starts, so the layout is not
        // measured on a panel that is still growing.
        Seconds(0.8);
        shots->SetText(7);
        circle->StartTimer();
        Seconds(1.6);
        engine::Transform& st = score->GetTransform();
        popupTemplate.Instantiate(st.Position() + engine::Vec3{60, 40, 0}, &st)->Emit("+120 X 4");
        // Twelve frames are 0.2 s, well inside the popup's life of about 0.9 s, so it is still
        // there for the picture.
        Frames(12);
    }

    void CheckLayout(const std::string& where) {
        std::vector<engine::Label*> labels;
        root->GetComponentsInChildren(labels);
        std::vector<std::pair<std::string, engine::ScreenRect>> boxes;
        for (engine::Label* l : labels) {
            // An empty label has nothing to overflow, and the popup is meant to float over other
            // things, so neither takes part in the checks.
            if (l->Text().empty() || l->Object().Name() == "ScorePopup") continue;
            const engine::UIPlacement place = l->Rect().Placement();
            // The text and its box are compared in the label's own units. The checks between
            // different labels further down use screen rectangles instead.
            const engine::Rect2 text = l->TextBounds();
            const float slack = 4.0f;  // outline and shadow may reach a little past
            EXPECT_TRUE(
                text.min.x >= place.rect.min.x - slack && text.max.x <= place.rect.max.x + slack &&
                text.min.y >= place.rect.min.y - slack && text.max.y <= place.rect.max.y + slack)
                << where << ": '" << l->Text() << "' overflows its box";
            // Text may be shrunk to fit, so the overflow check alone would accept tiny letters.
            // This sets the floor at 55 percent: a label of size 30 may go down to 16.5, with 0.01
            // for rounding.
            EXPECT_GE(l->ShownFontSize(), l->FontSize() * 0.55f - 0.01f) << where;
            // Whole boxes are kept, not the bounds of the letters, so two labels fail if their
            // boxes meet even where the words do not touch.
            boxes.push_back({l->Text(), l->Rect().ScreenBounds()});
            // A caption stays inside the button (or ribbon) it belongs to.
            const engine::Transform* parent = l->GetTransform().Parent();
            // Looks at the direct parent only, so a label placed deeper inside a button skips this
            // check. Just the left and right edges are compared.
            if (parent && parent->Object().GetComponent<engine::Button>()) {
                const engine::ScreenRect in = l->Rect().ScreenBounds();
                const engine::ScreenRect out = engine::EnsureRect(parent->Object()).ScreenBounds();
                EXPECT_TRUE(in.x >= out.x && in.x + in.width <= out.x + out.width)
                    << where << ": '" << l->Text() << "' leaves its button";
            }
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const engine::ScreenRect& a = boxes[i].second;
                const engine::ScreenRect& b = boxes[j].second;
                // The comparisons are strict, so boxes that share an edge do not meet: one from 0
                // to 100 and one starting at 100 pass.
                const bool meet = a.x < b.x + b.width && b.x < a.x + a.width &&
                                  a.y < b.y + b.height && b.y < a.y + a.height;
                EXPECT_FALSE(meet) << where << ": '" << boxes[i].first << "' and '"
                                   << boxes[j].first << "' overlap";
            }
        }
    }

    void MaybeSave(const std::string& name) {
        const char* dir = std::getenv("TUNDRIX_UI_SHOT_DIR");
        // An unset or empty variable means no picture, and an ordinary run writes no files.
        if (!dir || !*dir) return;
        // Draws the current state first, so that the saved picture shows this language and size.
        engine_->Draw();
        EXPECT_TRUE(engine_->GetRenderer().SaveScreenshotPNG(std::string(dir) + "/" + name));
    }

    std::unique_ptr<art::Catalog> catalog;
    std::unique_ptr<UiSkin> skin;
    // These point at objects inside the scene and own nothing. They are null until Build has run.
    Menu* menu = nullptr;
    AimButton* aim = nullptr;
    CircleTimer* circle = nullptr;
    TextLocalizer* shots = nullptr;
    engine::Label* score = nullptr;
    engine::Template<AddScoreEffect> popupTemplate;
};

TEST_F(SkinTest, EveryTextFitsInEveryLanguageAtBothSizes) {
    // The number goes to GameData::SetLanguage; the code beside it serves the failure messages and
    // the file names.
    const std::pair<int, const char*> languages[] = {{10, "en"}, {14, "fr"}, {15, "de"},
                                                     {21, "it"}, {30, "ru"}, {34, "es"}};
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        for (const auto& [language, code] : languages) {
            // Built anew for each of the 12 combinations. A dialog left up by the previous pass
            // would refuse the next Show.
            Build(w, h);
            Open(language);
            const std::string where = std::string(code) + " " + std::to_string(w);
            CheckLayout(where);
            if (language == 10 || language == 30) {
                // With the variable set this gives four files, such as skin_en_540.png and
                // skin_ru_1080.png.
                MaybeSave("skin_" + std::string(code) + "_" + std::to_string(w) + ".png");
            }
        }
    }
}

TEST_F(SkinTest, TheSkinWiresItsWidgets) {
    Build(540, 960);
    EXPECT_EQ(ui->Font, art::Catalog::FontPath(art::FontRole::Latin));
    EXPECT_EQ(ui->FontRus, art::Catalog::FontPath(art::FontRole::Cyrillic));
    EXPECT_EQ(ui->FontRus, ui->Font) << "Russian in the same shapes and weight as the rest";
    ASSERT_TRUE(ui->Black);
    EXPECT_FALSE(ui->Black->Object().ActiveSelf());
    EXPECT_TRUE(ui->FindSprite("Deutschland")) << "flags by the names the data gives them";
    {
        // Made before the lookup whose message it has to catch, and limited to this block.
        engine::LogCapture capture;
        EXPECT_FALSE(ui->FindSprite("NoSuchFlag"));
        EXPECT_TRUE(capture.Contains("NoSuchFlag"));
    }
    Open(30);
    EXPECT_TRUE(menu->FadeToBlack);
    EXPECT_TRUE(menu->Animate);
    EXPECT_TRUE(menu->Panel);
    EXPECT_TRUE(engine::Canvas::ModalOpen()) << "the dim keeps the pointer off the screens below";
    // The sound switch shows its lock (muted), the aim switch does not.
    engine::Button* sound = engine::Canvas::FindButton("Sound");
    ASSERT_NE(sound, nullptr);
    // Relies on the order of children in the switch: the lock is the second child, at index 1.
    EXPECT_TRUE(sound->GetTransform().GetChild(1)->Object().ActiveSelf());
    EXPECT_FALSE(aim->LockObj->ActiveSelf());
    EXPECT_EQ(engine::Canvas::Click("Aim"), engine::Canvas::ClickResult::Clicked);
    // Build stored true, so this one click must turn it to false.
    EXPECT_FALSE(GameData::AimActive());
    EXPECT_EQ(shots->LabelText(), "Осталось выстрелов: 7");
    EXPECT_EQ(shots->Object().GetComponent<engine::Label>()->ShownFontPath(), ui->FontRus)
        << "the face has the Cyrillic letters: no fallback";
    EXPECT_EQ(score->ShownFontPath(), ui->Font) << "numbers stay in the Latin face";
    // Open waited until the show was over, so this Hide is accepted, and 0.6 s is enough for it to
    // end and switch the object off.
    menu->Hide();
    Seconds(0.6);
    EXPECT_FALSE(menu->Active());
}

}  // namespace
}  // namespace framework_test
