// Localised labels. There is no central text table: each localised label carries a
// TextLocalizer holding its text in the six languages of the interface, shows the one of
// GameData::Language (English when the language is none of the six), draws Russian in the
// Cyrillic font, and re-localises itself when the language changes, hidden or not.
// LanguageButton shows the flag of a language.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/routine.h"
#include "engine/base/scene.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {
class Label;
class UISprite;
}  // namespace engine

namespace Tundrix_Engine {

// The language codes of the interface (GameData::Language numbering).
inline constexpr int kLanguageEnglish = 10;
inline constexpr int kLanguageFrench = 14;
inline constexpr int kLanguageGerman = 15;
inline constexpr int kLanguageItalian = 21;
inline constexpr int kLanguageRussian = 30;
inline constexpr int kLanguageSpanish = 34;

class TextLocalizer : public engine::Component {
  public:
    // Seconds Animate() waits before the pop-in, the pop-in itself, and the hold after it
    // was started.
    static constexpr float kPopDelay = 0.5f;
    static constexpr float kPopSeconds = 0.5f;
    static constexpr float kHoldSeconds = 2.0f;
    // The shrink closes in by this share of the remaining scale per second.
    static constexpr float kShrinkRate = 5.0f;

    // Language code -> text, built from the six text fields on first use.
    std::map<int, std::string> localesDic;
    // The label to fill; the label on this object when not set.
    engine::Ref<engine::Label> label;
    // The text of the current language with its placeholders unfilled.
    std::string FormatedText;
    // FormatedText and the label are up to date for the current language.
    bool Localized = false;
    // The label's text per language (scene values). "{0}" is where SetText puts its number.
    std::string English, French, German, Russian, Spanish, Italian;
    // The table has been built.
    bool inited = false;

    // The label's current text (empty without a label); setting it changes the label only.
    std::string LabelText() const;
    void SetLabelText(std::string_view text);

    // Builds the table if needed, then LocalizeText(). Safe to call repeatedly.
    void Init();
    // Builds the table again from the six text fields (after they were changed) and shows
    // the current language's text.
    void Rebuild();
    // Shows the current language's text unless already Localized; sets the font.
    void LocalizeText();
    // Shows the current language's text with "{0}" replaced by `num`.
    void SetText(std::int32_t num);
    // FormatedText with every "{0}" replaced by `num` in decimal; empty when FormatedText is.
    std::string GetFormatedText(std::int32_t num) const;
    // The message display: pops the label in from nothing after a short delay, holds it,
    // then shrinks it away and deactivates it. Calling it again starts over from nothing.
    void Animate();
    // Deactivates the label's object.
    void Hide();

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Label* Target();
    void GameData_LanguageChanged(int language);
    engine::Routine AnimateRoutine();

    engine::RoutineHandle animation_;
    bool listening_ = false;
    bool warnedEmpty_ = false;
    // The language FormatedText was taken for. A component first comes to life (and starts
    // listening for changes) only when its screen is first shown, so a label given its text
    // on a hidden screen can miss a change of language made meanwhile in the settings.
    int localizedLanguage_ = -1;
};

class LanguageButton : public engine::Component {
  public:
    // The language this button stands for (scene value).
    int Language = kLanguageEnglish;
    // The sprite that shows the flag (scene value, may be empty).
    engine::Ref<engine::UISprite> FlagSprite;
    // Language code -> flag sprite name, built on first use.
    std::map<int, std::string> flagsDic;

    // Builds the flag table if needed.
    void Init();
    // Shows the flag of `language`; a code without a flag leaves the sprite as it is.
    void Refresh(int language);

  protected:
    // Shows the flag of GameData::Language.
    void OnEnable() override;
};

}  // namespace Tundrix_Engine
