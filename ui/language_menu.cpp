/*
 * Holds no current choice of its own: each refresh derives the marks anew from the language
 * GameData holds.
 */
#include "ui/language_menu.h"

#include "data/game_data.h"
#include "engine/base/log.h"
#include "ui/text_localizer.h"

namespace Tundrix_Engine {

void LanguageMenu::OnEnable() {
    RefreshMarks();
}

void LanguageMenu::RefreshMarks() {
    int language = GameData::Language();
    // A language the interface does not speak reads in English: that one is in use.
    bool offered = false;
    for (const Mark& m : Marks) offered = offered || m.language == language;
    if (!offered) language = kLanguageEnglish;
    // Sets each mark on or off, so the former language's mark goes out; one without an object is
    // skipped.
    for (const Mark& m : Marks) {
        if (engine::SceneObject* o = m.object.Get()) o->SetActive(m.language == language);
    }
}

void LanguageMenu::OnLanguageSelectPressed(LanguageButton* lb) {
    if (!lb) {
        engine::Debug::LogWarning("[LanguageMenu] a language was chosen without its button");
        return;
    }
    // Must precede RefreshMarks, which reads the language back from GameData.
    GameData::SetLanguage(lb->Language);
    RefreshMarks();
    Hide();
}

void LanguageMenu::OnBackPressed() {
    Hide();
}

}  // namespace Tundrix_Engine
