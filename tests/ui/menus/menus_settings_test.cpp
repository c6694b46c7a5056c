// The settings dialog: every switch writes its setting and takes effect, the ball style asks
// for a new field, the battery saver sets the frame rate, and a new language reaches every
// label, on screens that are up and on screens that are not.
#include "engine/audio/audio_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_sprite.h"
#include "gun/balls_gun.h"
#include "platform/local_game_services.h"
#include "tests/ui/menus/menus_fixture.h"
#include "ui/switch_button.h"
#include "ui/text_localizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace menus_test {
namespace {

class SettingsTest : public MenusTest {
  protected:
    void SetUp() override {
        Launch l;
        l.pictures = pictures;
        Start(l);
        settings = ui()->Settings.Get();
        Click("SettingsButton");
        ASSERT_TRUE(UntilShown(settings));
    }
    // The lock over the switch called `name` is up (its setting is off).
    static bool Locked(const std::string& name) {
        engine::Button* b = engine::Canvas::FindButton(name);
        if (!b) return false;
        const SwitchButton* s = b->Object().GetComponent<SwitchButton>();
        return s && s->LockObj && s->LockObj->ActiveSelf() &&
               s->LockObj->GetTransform().LocalScale().x > 0.0f;
    }
    // The words beside the switch called `name`: "On", "Off", or "" when neither or both show.
    static std::string StateWords(const std::string& name) {
        engine::Button* b = engine::Canvas::FindButton(name);
        const SwitchButton* s = b ? b->Object().GetComponent<SwitchButton>() : nullptr;
        if (!s || !s->OnText || !s->OffText) return "";
        const bool on = s->OnText->ActiveInHierarchy(), off = s->OffText->ActiveInHierarchy();
        if (on == off) return "";
        const engine::Label* l = (on ? s->OnText : s->OffText)->GetComponent<engine::Label>();
        return l ? l->Text() : "";
    }

    SettingsMenu* settings = nullptr;
    bool pictures = false;
};

// With the art: the flags are told apart by their sprites.
class SettingsLanguageTest : public SettingsTest {
  protected:
    SettingsLanguageTest() { pictures = true; }
};

TEST_F(SettingsTest, EachSwitchFlipsItsSettingShowsItAndTakesEffect) {
    struct Case {
        const char* button;
        std::function<bool()> setting;  // the stored value, read back
        std::function<bool()> effect;   // what the game runs with, true when "on"
    };
    auto bus = [](engine::AudioBus b) { return engine::AudioSystem::Current()->BusVolume(b); };
    const Case cases[] = {
        {"MusicSwitch", [] { return GameData::MusicOn(); },
         [bus] { return bus(engine::AudioBus::Music) > 0.5f; }},
        {"EffectsSwitch", [] { return GameData::EffectsOn(); },
         [bus] { return bus(engine::AudioBus::Effects) > 0.5f; }},
        {"VibroSwitch", [] { return GameData::VibroEnabled(); },
         [] { return GameData::VibroEnabled(); }},
        {"AimSwitch", [] { return GameData::AimActive(); }, [] { return BallsGun::LaserEnabled; }},
        {"TiltSwitch", [] { return GameData::AccelActive(); }, [] { return Balls::AccelActive(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(c.setting()) << "on by default";
        EXPECT_FALSE(Locked(c.button));
        EXPECT_EQ(StateWords(c.button), "On");
        Click(c.button);
        EXPECT_FALSE(c.setting());
        EXPECT_FALSE(c.effect());
        EXPECT_EQ(StateWords(c.button), "Off") << "the words change with the press";
        Seconds(0.5);
        EXPECT_TRUE(Locked(c.button));
        Click(c.button);
        EXPECT_TRUE(c.setting());
        EXPECT_TRUE(c.effect());
        EXPECT_EQ(StateWords(c.button), "On");
        Seconds(0.5);
        EXPECT_FALSE(Locked(c.button));
    }
}

// The volume steps by a tenth, stays within 0..100, shows its value and reaches the mixer at
// once; the main menu's sound switch silences everything without touching the rest.
TEST_F(SettingsTest, TheVolumeStepsTheMixerAndTheCornerSwitchSilencesEverything) {
    auto* audio = engine::AudioSystem::Current();
    auto shown = [this] {
        const auto* control = engine_->GetScene().FindObjectOfType<VolumeControl>();
        return control && control->ValueText ? control->ValueText->Text() : std::string("?");
    };
    EXPECT_EQ(shown(), "100%");
    for (int i = 0; i < 3; ++i) Click("VolumeDownButton");
    EXPECT_EQ(GameData::Volume(), 70);
    EXPECT_FLOAT_EQ(audio->MasterVolume(), 0.7f);
    EXPECT_EQ(shown(), "70%");
    for (int i = 0; i < 5; ++i) Click("VolumeUpButton");
    EXPECT_EQ(GameData::Volume(), 100) << "never past full";
    for (int i = 0; i < 12; ++i) Click("VolumeDownButton");
    EXPECT_EQ(GameData::Volume(), 0) << "nor below nothing";
    EXPECT_EQ(audio->MasterVolume(), 0.0f);
    Click("VolumeUpButton");
    Click("VolumeUpButton");
    Click("MusicSwitch");

    settings->Hide();
    ASSERT_TRUE(Until([this] { return !settings->Active(); }));
    Click("MainSoundSwitch");
    EXPECT_TRUE(GameData::Muted());
    EXPECT_EQ(audio->MasterVolume(), 0.0f);
    Click("MainSoundSwitch");
    EXPECT_FALSE(GameData::Muted());
    EXPECT_FLOAT_EQ(audio->MasterVolume(), 0.2f) << "back at the volume set";
    EXPECT_EQ(audio->BusVolume(engine::AudioBus::Music), 0.0f) << "music stays off";
    EXPECT_EQ(audio->BusVolume(engine::AudioBus::Effects), 1.0f);
}

TEST_F(SettingsTest, TheBatterySaverSetsTheFrameRateWithinAFrame) {
    engine::Renderer& renderer = engine_->GetRenderer();
    EXPECT_EQ(renderer.TargetFrameRate(), 60);
    EXPECT_FALSE(renderer.VSync()) << "the frame loop paces itself";
    engine::Button* button = engine::Canvas::FindButton("SaveBatteryButton");
    ASSERT_NE(button, nullptr);
    const auto* saver = button->Object().GetComponent<SaveBattteryButton>();
    ASSERT_NE(saver, nullptr);
    // Its state in words, as every switch above it: the two battery icons alone leave a
    // player guessing which one means the saver is on.
    auto words = [saver] {
        if (!saver->OnText || !saver->OffText) return std::string();
        const bool on = saver->OnText->ActiveInHierarchy();
        if (on == saver->OffText->ActiveInHierarchy()) return std::string();
        const engine::Label* l = (on ? saver->OnText : saver->OffText)->GetComponent<engine::Label>();
        return l ? l->Text() : std::string();
    };
    EXPECT_TRUE(saver->Icon60fps->ActiveSelf());
    EXPECT_FALSE(saver->Icon30fps->ActiveSelf());
    EXPECT_EQ(words(), "Off");

    Click("SaveBatteryButton");
    EXPECT_TRUE(GameData::SaveBattery());
    EXPECT_EQ(renderer.TargetFrameRate(), 30);
    EXPECT_TRUE(saver->Icon30fps->ActiveSelf());
    EXPECT_FALSE(saver->Icon60fps->ActiveSelf());
    EXPECT_EQ(words(), "On");

    Click("SaveBatteryButton");
    EXPECT_FALSE(GameData::SaveBattery());
    EXPECT_EQ(renderer.TargetFrameRate(), 60);
    EXPECT_EQ(words(), "Off");
}

TEST_F(SettingsTest, TheBallStyleSwapsTheFacesAndAsksForANewField) {
    ASSERT_TRUE(settings->SimpleBallStyle && settings->ColorBlindStyle);
    EXPECT_TRUE(settings->SimpleBallStyle->ActiveSelf());
    EXPECT_FALSE(settings->ColorBlindStyle->ActiveSelf());
    Balls::Playing = true;  // a field kept from an earlier game
    Click("BallStyleButton");
    EXPECT_EQ(GameData::BallStyle(), BallStyle::ColorBlind);
    EXPECT_FALSE(settings->SimpleBallStyle->ActiveSelf());
    EXPECT_TRUE(settings->ColorBlindStyle->ActiveSelf());
    EXPECT_FALSE(Balls::Playing) << "the next load builds the field in the new style";
    Click("BallStyleButton");
    EXPECT_EQ(GameData::BallStyle(), BallStyle::Simple);
    EXPECT_TRUE(settings->SimpleBallStyle->ActiveSelf());

    // A style changed elsewhere shows the next time the dialog opens.
    settings->Hide();
    ASSERT_TRUE(Until([this] { return !settings->Active(); }));
    GameData::SetBallStyle(BallStyle::ColorBlind);
    Click("SettingsButton");
    EXPECT_TRUE(settings->ColorBlindStyle->ActiveSelf());
}

TEST_F(SettingsTest, TheBackKeyClosesTheDialogButOnlyTheChooserWhenThatIsUp) {
    LanguageMenu* chooser = ui()->LanguageMenu.Get();
    Click("LanguageButton");
    ASSERT_TRUE(UntilShown(chooser));
    Back();
    ASSERT_TRUE(Until([chooser] { return !chooser->Active(); }));
    EXPECT_TRUE(Shown(settings)) << "the dialog under the chooser stays";
    EXPECT_EQ(GameData::Language(), kLanguageEnglish);
    Back();
    ASSERT_TRUE(Until([this] { return !settings->Active(); }));
    EXPECT_TRUE(Shown(ui()->Main.Get()));
    EXPECT_FALSE(ui()->Main->QuitDialog->Active());
}

// Every localised label of these screens, shown or hidden.
std::vector<TextLocalizer*> Localizers(const UIManager& ui) {
    std::vector<TextLocalizer*> all;
    const Menu* screens[] = {ui.Main.Get(),         ui.Pause.Get(),     ui.Settings.Get(),
                             ui.LanguageMenu.Get(), ui.LoginMenu.Get(), ui.Info.Get()};
    for (const Menu* m : screens) m->Object().GetComponentsInChildren(all, true);
    return all;
}

const std::string& TextOf(const TextLocalizer& t, int language) {
    switch (language) {
        case kLanguageRussian:
            return t.Russian;
        case kLanguageGerman:
            return t.German;
        case kLanguageFrench:
            return t.French;
        case kLanguageSpanish:
            return t.Spanish;
        case kLanguageItalian:
            return t.Italian;
        default:
            return t.English;
    }
}

TEST_F(SettingsLanguageTest, ANewLanguageReachesEveryLabelShownOrHidden) {
    // The quit question has been up once and is hidden now; the pause dialog never was.
    QuitMenu* quit = ui()->Main->QuitDialog.Get();
    quit->SetActive(true);
    Frame();
    quit->SetActive(false);
    std::vector<TextLocalizer*> quitTexts;
    quit->Object().GetComponentsInChildren(quitTexts, true);
    ASSERT_FALSE(quitTexts.empty());

    LanguageMenu* chooser = ui()->LanguageMenu.Get();
    Click("LanguageButton");
    ASSERT_TRUE(UntilShown(chooser));
    ASSERT_EQ(chooser->Marks.size(), 6u);
    for (const LanguageMenu::Mark& m : chooser->Marks) {
        EXPECT_EQ(m.object->ActiveSelf(), m.language == kLanguageEnglish) << m.language;
    }

    for (const auto& [button, language, flag] :
         {std::tuple{"LanguageRussian", kLanguageRussian, "Russia"},
          std::tuple{"LanguageGerman", kLanguageGerman, "Deutschland"}}) {
        SCOPED_TRACE(button);
        if (!chooser->Active()) {
            Click("LanguageButton");
            ASSERT_TRUE(UntilShown(chooser));
        }
        Click(button);
        EXPECT_EQ(GameData::Language(), language);
        EXPECT_TRUE(chooser->InProcess) << "the choice closes the chooser";
        EXPECT_EQ(settings->LanguageBtn->FlagSprite->GetSprite(), ui()->FindSprite(flag));
        const std::string font = language == kLanguageRussian ? ui()->FontRus : ui()->Font;
        // Every label that has been up, on screen now or not, is in the new language; one
        // that never came up fills itself when its screen first does (below).
        for (TextLocalizer* t : Localizers(*ui())) {
            const engine::Label* label = t->label.Get();
            ASSERT_NE(label, nullptr) << t->Object().Name();
            if (label->Text().empty()) continue;
            EXPECT_EQ(label->Text(), TextOf(*t, language)) << t->Object().Name();
            EXPECT_EQ(label->Font(), font) << t->Object().Name();
        }
        for (TextLocalizer* t : quitTexts) {
            EXPECT_EQ(t->label->Text(), TextOf(*t, language)) << "hidden: " << t->Object().Name();
        }
        ASSERT_TRUE(Until([chooser] { return !chooser->Active(); }));
    }

    // A language the interface does not speak: English texts in the Latin face, the flag as it
    // was, and the chooser marks English.
    GameData::SetLanguage(22);
    EXPECT_EQ(settings->LanguageBtn->FlagSprite->GetSprite(), ui()->FindSprite("Deutschland"));
    for (TextLocalizer* t : quitTexts) {
        EXPECT_EQ(t->label->Text(), t->English);
        EXPECT_EQ(t->label->Font(), ui()->Font);
    }
    Click("LanguageButton");
    ASSERT_TRUE(UntilShown(chooser));
    for (const LanguageMenu::Mark& m : chooser->Marks) {
        EXPECT_EQ(m.object->ActiveSelf(), m.language == kLanguageEnglish) << m.language;
    }
    Click("LanguageGerman");
    ASSERT_TRUE(Until([chooser] { return !chooser->Active(); }));

    // A screen never shown before comes up in the language chosen while it was hidden.
    settings->Hide();
    ASSERT_TRUE(Until([this] { return !settings->Active(); }));
    Play(GameMode::Endless);
    ASSERT_TRUE(ui()->Pause->Show());
    ASSERT_TRUE(UntilShown(ui()->Pause.Get()));
    std::vector<engine::Canvas::VisibleText> shown;
    engine::Canvas::CollectVisibleLabels(shown);
    bool sawResume = false;
    for (const auto& v : shown) sawResume = sawResume || v.text == "Weiter";
    EXPECT_TRUE(sawResume);
}

TEST(BallsStylesIconTest, StepsThroughItsStylesAndRemembersWhere) {
    engine::EngineConfig c;
    c.headless = true;
    c.memoryPreferences = true;
    c.audio = engine::AudioOutput::Silent;
    c.drawEveryFrame = false;
    engine::Engine engine(c);
    auto& icon = engine.GetScene().CreateObject("Styles").AddComponent<BallsStylesIcon>();
    icon.Styles = {BallStyle::Simple, BallStyle::ColorBlind, BallStyle::Simple};
    std::vector<int> seen;
    for (int k = 0; k < 4; ++k) {
        icon.Next();
        seen.push_back(BallsStylesIcon::currStyleIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(icon.Style, BallStyle::ColorBlind);

    BallsStylesIcon::SetCurrStyleIndex(0);
    icon.Prev();
    EXPECT_EQ(BallsStylesIcon::currStyleIndex(), 2) << "from the first back to the last";
    EXPECT_EQ(GameData::BallStyle(), BallStyle::Simple) << "the widget's style is its own";

    engine::LogCapture log;
    BallsStylesIcon::SetCurrStyleIndex(99);
    icon.Next();
    EXPECT_TRUE(log.Contains("99"));
    EXPECT_EQ(BallsStylesIcon::currStyleIndex(), 1) << "a damaged index counts as the first";
}

// The board tabs are the game's words too: a language picked after the start retitles the boards
// the leaderboard screen builds its tabs from each time it opens.
TEST_F(SettingsTest, TheBoardTabsFollowALanguageChosenAfterTheStart) {
    scene::PlatformServices* platform = Platform();
    ASSERT_NE(platform, nullptr);
    engine::platform::LocalGameServices* games = platform->Games();
    ASSERT_NE(games, nullptr);
    const auto titles = [games] {
        std::vector<std::string> t;
        for (const auto& b : games->Boards()) t.push_back(b.title);
        return t;
    };
    EXPECT_EQ(titles(), (std::vector<std::string>{"Endless", "Adventure", "Highest level"}));

    GameData::SetLanguage(kLanguageGerman);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Endlos", "Abenteuer", "Höchstes Level"}));

    GameData::SetLanguage(kLanguageEnglish);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Endless", "Adventure", "Highest level"}));
}

}  // namespace
}  // namespace menus_test
