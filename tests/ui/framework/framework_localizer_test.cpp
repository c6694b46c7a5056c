// Localised labels: the language's text or English, the Russian face, numbers in "{0}", the
// pop-in message, and the flags of the language buttons.
#include "engine/ui/label.h"
#include "tests/ui/framework/framework_fixture.h"
#include "ui/text_localizer.h"

#include <gtest/gtest.h>

namespace framework_test {
namespace {

// Checks how TextLocalizer picks a label's text and face from the current language, fills numbers
// into the text and plays its pop-in message, and how LanguageButton finds its flag.
// GameData::SetLanguage drives it: the localizer follows the change, keeps the chosen raw text in
// FormatedText and writes it to the label on its own object; SetText then fills that template
// without altering it. Languages are plain numbers: 10 English, 14 French, 15 German, 21 Italian,
// 30 Russian, 34 Spanish. The fixture starts in 10, so a new label begins in English.
class LocalizerTest : public FrameworkTest {
  public:
    // A label with its localizer under a screen; hidden screens are re-localised too.
    TextLocalizer& MakeText(const std::string& name, engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = engine::CreateUIObject(
            name, parent ? parent->GetTransform() : root->GetTransform(), {400, 60});
        // The label goes on first, as the localizer works on the label of its own object.
        o.AddComponent<engine::Label>();
        TextLocalizer& t = o.AddComponent<TextLocalizer>();
        t.English = "Level {0}";
        t.French = "Niveau {0}";
        t.German = "Level {0}";
        t.Russian = "Уровень {0}";
        t.Spanish = "Nivel {0}";
        t.Italian = "Livello {0}";
        // The texts are assigned after the component was added, so Rebuild is needed to take them
        // in.
        t.Rebuild();
        return t;
    }
    static engine::Label& LabelOf(TextLocalizer& t) {
        return *t.Object().GetComponent<engine::Label>();
    }
};

TEST_F(LocalizerTest, EachLanguageShowsItsTextAndOthersFallBackToEnglish) {
    TextLocalizer& t = MakeText("Title");
    struct Case {
        int language;
        const char* text;
    };
    // 22 and 42 have no text of their own here and must give the English one. The raw {0} is
    // expected throughout, as no number has been set.
    const Case cases[] = {{14, "Niveau {0}"},  {15, "Level {0}"}, {21, "Livello {0}"},
                          {30, "Уровень {0}"}, {34, "Nivel {0}"}, {10, "Level {0}"},
                          {22, "Level {0}"},   {42, "Level {0}"}};
    for (const Case& c : cases) {
        GameData::SetLanguage(c.language);
        EXPECT_EQ(LabelOf(t).Text(), c.text) << "language " << c.language;
        EXPECT_EQ(t.FormatedText, c.text);
    }
}

TEST_F(LocalizerTest, RussianUsesTheCyrillicFaceAndOthersTheLatinOne) {
    // The game gives both the same face; a screen that sets another for Russian gets it.
    ui->FontRus = engine::Label::FallbackFont();
    // If both faces were the same file, the checks below could not tell which one was chosen.
    ASSERT_NE(ui->Font, ui->FontRus) << "the machine has both faces";
    TextLocalizer& t = MakeText("Title");
    EXPECT_EQ(LabelOf(t).Font(), ui->Font);
    GameData::SetLanguage(30);
    EXPECT_EQ(LabelOf(t).Font(), ui->FontRus);
    EXPECT_EQ(LabelOf(t).ShownFontPath(), ui->FontRus) << "drawn in it, not a fallback";
    GameData::SetLanguage(15);
    EXPECT_EQ(LabelOf(t).Font(), ui->Font);
    GameData::SetLanguage(22);  // a language the interface does not speak
    EXPECT_EQ(LabelOf(t).Font(), ui->Font);
}

TEST_F(LocalizerTest, NumbersFillThePlaceholderUntilTheLanguageChanges) {
    TextLocalizer& t = MakeText("LevelNum");
    t.SetText(12);
    EXPECT_EQ(LabelOf(t).Text(), "Level 12");
    GameData::SetLanguage(14);
    EXPECT_EQ(LabelOf(t).Text(), "Niveau {0}") << "the raw text until the next SetText";
    t.SetText(7);
    EXPECT_EQ(LabelOf(t).Text(), "Niveau 7");
    // The placeholder is still there after SetText(7), so filling in a number does not use up the
    // template.
    EXPECT_EQ(t.GetFormatedText(-3), "Niveau -3");
    // Both markers must be replaced, here by the largest 32-bit int. An empty template then gives
    // an empty string, not the bare number.
    t.FormatedText = "{0} / {0}";
    EXPECT_EQ(t.GetFormatedText(2147483647), "2147483647 / 2147483647");
    t.FormatedText = "";
    EXPECT_EQ(t.GetFormatedText(5), "");
}

TEST_F(LocalizerTest, HiddenLabelsFollowTheLanguageAndEmptyTextsStayEmpty) {
    engine::SceneObject& screen = engine::CreateUIObject("Screen", root->GetTransform(), {0, 0});
    TextLocalizer& t = MakeText("Caption", &screen);
    Frame();
    screen.SetActive(false);
    GameData::SetLanguage(34);
    EXPECT_EQ(LabelOf(t).Text(), "Nivel {0}") << "re-localised while hidden";
    screen.SetActive(true);
    EXPECT_EQ(LabelOf(t).Text(), "Nivel {0}");

    // Rebuild takes in the emptied text while the language is still Spanish, and the switch to 21
    // then meets it. This differs from a language without a text of its own, such as 22, which
    // falls back to English.
    t.Italian = "";
    t.Rebuild();
    // Starts before the switch, so a report made by the switch itself is caught as well as one
    // made by SetText.
    engine::LogCapture capture;
    GameData::SetLanguage(21);
    EXPECT_EQ(LabelOf(t).Text(), "") << "an empty text is shown empty, not in English";
    t.SetText(3);
    EXPECT_EQ(LabelOf(t).Text(), "");
    EXPECT_TRUE(capture.Contains("Caption")) << "a missing translation is reported";
}

TEST_F(LocalizerTest, LabelTextReadsAndWritesTheLabelOnly) {
    TextLocalizer& t = MakeText("Title");
    EXPECT_EQ(t.LabelText(), "Level {0}");
    t.SetLabelText("Bonus!");
    EXPECT_EQ(LabelOf(t).Text(), "Bonus!");
    // The template outlives a direct write to the label, so a number set later goes into "Level
    // {0}" and not into "Bonus!".
    EXPECT_EQ(t.FormatedText, "Level {0}");
    engine::SceneObject& bare = engine::CreateUIObject("Bare", root->GetTransform(), {10, 10});
    // There is no label on this object, so the write is dropped and the read gives an empty
    // string.
    TextLocalizer& none = bare.AddComponent<TextLocalizer>();
    none.SetLabelText("nothing to write to");
    EXPECT_EQ(none.LabelText(), "");
    none.SetText(3);  // no label: nothing happens
}

TEST_F(LocalizerTest, AnimatePopsInHoldsAndShrinksAway) {
    TextLocalizer& t = MakeText("Message");
    engine::SceneObject& o = t.Object();
    t.Animate();
    EXPECT_TRUE(o.ActiveSelf());
    EXPECT_EQ(Scale(o), 0.0f);
    // The steps stop at the edges of the course: 0.45 s is just short of the 0.5 s wait, 1.05 s is
    // just past the end of the growth, and 1.95 s is just short of the shrink at 2 s.
    Seconds(0.45);
    EXPECT_EQ(Scale(o), 0.0f) << "the pop-in waits half a second";
    Seconds(0.6);
    EXPECT_FLOAT_EQ(Scale(o), 1.0f);
    Seconds(0.9);
    EXPECT_FLOAT_EQ(Scale(o), 1.0f) << "held until 2 s";
    // Then it shrinks away over about 0.2 s and goes.
    int shrinking = 0;
    // The condition also counts the frames seen at a partial scale. At least 8 of the 12 or so
    // frames in 0.2 s must be partial, so a sudden jump to nothing fails.
    const int frames = FramesUntil([&] {
        if (o.ActiveSelf() && Scale(o) > 0.0f && Scale(o) < 1.0f) ++shrinking;
        return !o.ActiveSelf();
    });
    EXPECT_GE(shrinking, 8);
    // Counting began at 1.95 s, so 15 more frames make 2.2 s, with 3 frames allowed either way.
    EXPECT_NEAR(1.95 + frames * kFrame, 2.2, 0.05);
}

TEST_F(LocalizerTest, AnimateAgainStartsOverAndIsNotCutShort) {
    engine::SceneObject& screen = engine::CreateUIObject("Screen", root->GetTransform(), {0, 0});
    TextLocalizer& t = MakeText("Message", &screen);
    engine::SceneObject& o = t.Object();
    t.Animate();
    // 1.5 s falls in the hold, with the first message's shrink still to come when the second
    // starts.
    Seconds(1.5);
    EXPECT_FLOAT_EQ(Scale(o), 1.0f);
    t.Animate();
    EXPECT_EQ(Scale(o), 0.0f) << "the second message pops in from nothing";
    // At 2.0-2.2 s the first message would have shrunk it away; the second runs its own
    // course: up from 1.0 s after its start to 2.0 s.
    Seconds(0.7);
    // 0.7 s into the second message is 2.2 s into the first, so an ending left over from the first
    // would have hidden the object by now.
    EXPECT_TRUE(o.ActiveSelf());
    Seconds(0.8);
    EXPECT_TRUE(o.ActiveSelf());
    EXPECT_FLOAT_EQ(Scale(o), 1.0f);
    // Brings the second message to 0.7 + 0.8 + 0.75 = 2.25 s, just past its own end at about 2.2
    // s.
    Seconds(0.75);
    EXPECT_FALSE(o.ActiveSelf());
    // Hidden by hand mid-message, it stays hidden.
    t.Animate();
    // Hides the message in its hold, then waits to 3.2 s, well past its normal end, so that a
    // leftover step bringing the object back would show.
    Seconds(1.2);
    t.Hide();
    Seconds(2);
    EXPECT_FALSE(o.ActiveSelf());
}

TEST_F(LocalizerTest, LanguageButtonsShowTheirFlagByName) {
    std::vector<std::string> asked;
    const engine::SpritePtr flag = engine::Sprite::FromTexture(
        engine::Texture::Create(engine::Image(6, 4, {255, 255, 255, 255}), "flag"));
    // Takes the place of the sprite lookup: it notes the name asked for and returns the same flag
    // whatever the name, so the choice of flag is checked through asked.
    ui->SpriteNamed = [&](std::string_view name) {
        asked.emplace_back(name);
        return flag;
    };
    engine::SceneObject& o = engine::CreateUIObject("Flag", root->GetTransform(), {72, 48});
    auto& sprite = o.AddComponent<engine::UISprite>();
    auto& button = o.AddComponent<LanguageButton>();
    button.FlagSprite = sprite;
    // The names are lookup keys and do not follow one pattern: 10 asks for English, 15 for
    // Deutschland and 30 for Russia.
    const std::pair<int, const char*> flags[] = {{10, "English"},     {14, "French"},
                                                 {15, "Deutschland"}, {30, "Russia"},
                                                 {34, "Spain"},       {21, "Italy"}};
    for (const auto& [language, name] : flags) {
        asked.clear();
        // Cleared each round, or the flag left by the round before would satisfy the sprite check.
        sprite.SetSprite(nullptr);
        button.Refresh(language);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], name);
        EXPECT_EQ(sprite.GetSprite(), flag);
    }
    asked.clear();
    // Starting from no sprite shows that Refresh(22) neither looks up a flag nor sets one.
    sprite.SetSprite(nullptr);
    button.Refresh(22);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(sprite.GetSprite(), nullptr) << "a language without a flag keeps the sprite";
    // Becoming active shows the current language.
    GameData::SetLanguage(34);
    // Refresh is not called by hand here: going inactive and active again must bring the lookup.
    // The last name is compared, so earlier lookups do not matter.
    o.SetActive(false);
    o.SetActive(true);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "Spain");
}

}  // namespace
}  // namespace framework_test
