// The language chooser: one button per interface language. Choosing one stores it (every
// localised label follows at once, hidden screens too) and closes the chooser.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/scene.h"
#include "ui/menu.h"

#include <vector>

namespace Tundrix_Engine {

class LanguageButton;

class LanguageMenu : public Menu {
  public:
    // A mark shown on the button of the language in use.
    struct Mark {
        int language = 0;
        engine::Ref<engine::SceneObject> object;
    };
    // Scene values; refreshed each time the chooser comes up and at every choice. With a
    // language the chooser does not offer, English (the texts it falls back to) is marked.
    std::vector<Mark> Marks;

    // GameData::Language = `lb`'s language, then Hide(). A missing button is logged and
    // changes nothing.
    void OnLanguageSelectPressed(LanguageButton* lb);
    // Hide(): the back key closes the chooser and keeps the language.
    void OnBackPressed() override;

  protected:
    void OnEnable() override;

  private:
    void RefreshMarks();
};

}  // namespace Tundrix_Engine
