// The campaign's level list: 40 packs of 15 levels on a wrap-around horizontal list. Only two
// page objects exist; the list moves them along as the player scrolls and hands each page the
// pack it now shows, and the page renumbers its 15 buttons from that. A button shows a lock
// (beyond GameData::MaxLevel), the level's number with its stars, or, for a level the game has
// no profile for yet, its number with a "soon" note; only a button with a profile can be
// chosen. When the list opens it jumps to the pack of the level last opened, and the backdrop
// takes the colour of the pack in the centre.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/routine.h"
#include "engine/base/scene.h"
#include "engine/render/texture.h"
#include "engine/ui/scroll_list.h"
#include "ui/menu.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class Label;
class UISprite;
}  // namespace engine

namespace Tundrix_Engine {

class Background;
class Level;
class LevelPackPanel;

// The stars of one campaign level: the UISprite on the same object shows the sprite named
// "stars0" to "stars3" after the stored star count.
class LevelButtonStars : public engine::Component {
  public:
    // Shows "stars{n}", n = GameData::GetLevelStars(levelNum) (0..3; the store mends damaged
    // counts). A sprite the interface cannot find leaves the picture as it was.
    void Init(int levelNum);
    // The name of the sprite shown since the last Init that found its sprite; empty before.
    const std::string& SpriteName() const { return spriteName_; }

  private:
    std::string spriteName_;
};

// One level's button on a pack page. Its object carries the engine::Button and the face
// sprite, and has two children found by name: "Lock" (the lock image) and "Num" (the number
// group: a label, the "Stars" child and the "Soon" note).
class LevelButton : public engine::Component {
  public:
    // The stars under the number; found under "Num" on the first Init when not set.
    engine::Ref<LevelButtonStars> Stars;
    // Face sprites of a button that can be played, and of one that cannot (locked, or no
    // profile yet) (scene values; an empty one leaves the face as it is).
    engine::SpritePtr OpenFace;
    engine::SpritePtr ClosedFace;

    // The profile the button plays: entry levelNum − 1 of Levels::levels, or none when the
    // list is shorter.
    const std::shared_ptr<Tundrix_Engine::Level>& Level() const { return level; }
    // Not locked: levelNum ≤ GameData::MaxLevel, or GameManager::UnlockLevels is on.
    bool Unlocked() const { return unlocked; }
    // Unlocked and with a profile that has balls in it: a press opens it.
    bool Playable() const;
    // The 1-based level number of the last Init (0 before the first).
    int LevelNum() const { return levelNum_; }

    // Shows level `levelNum`: the lock, or the number with the stars (or the "soon" note),
    // and takes its profile. The object is renamed "Level<n>" so that it can be found by the
    // number it shows.
    void Init(int levelNum);

  protected:
    std::shared_ptr<Tundrix_Engine::Level> level;
    bool unlocked = false;

    // Listens to the engine::Button on the object.
    void OnCreate() override;
    void OnDestroy() override;

  private:
    void Pressed();

    int levelNum_ = 0;
    bool hasBalls_ = false;
    bool listening_ = false;
};

// One page of the list: the buttons of one pack.
class LevelPackPanel : public engine::Component {
  public:
    // The page's level buttons in child order; collected on the first UpdateNum.
    std::vector<engine::Ref<LevelButton>> buttons;

    // The pack (0-based) the page shows, as the list last handed it.
    int PanelNum() const { return panelNum; }
    void SetPanelNum(int value) { panelNum = value; }

    // Renumbers the buttons for PanelNum: button i of n shows level i + PanelNum × n + 1, so
    // with 15 buttons pack p shows levels 15p + 1 to 15p + 15.
    void UpdateNum();
    // A press on `button`: a locked or unplayable button, or a press while the screens are
    // changing, does nothing. Otherwise vibrates for 40 ms, stores the pack to come back to
    // (GameData::SetCurrentLevelPack) and starts the level-load routine.
    void OnClick(LevelButton& button);

  protected:
    int panelNum = 0;

    // The page came into view or the list was shown again: the numbers, locks and stars may
    // have changed since.
    void OnEnable() override;
    // Plays `b`'s profile in Levels mode: a short press of the button, then the cross-fade
    // from the list to the play screen. It runs on the menu, which stays up until the
    // cross-fade, rather than on the page, which a drag may take out of view meanwhile.
    static engine::Routine LevelLoadRoutine(engine::Ref<LevelButton> b);

  private:
    void CollectButtons();
    bool collected_ = false;
};

// The list's scroller: the toolkit's wrap-around list as it is.
class LevelListWrapper : public engine::ScrollList {};

// The level list screen: shown from the main menu, back to it with the back key or its close
// button, on to the play screen when a level is chosen.
class LevelListMenu : public Menu {
  public:
    // Seconds between the start of the show and the jump to the pack last opened.
    static constexpr float kScrollDelay = 0.1f;

    // The pages, found among the menu's children when it first comes up.
    std::vector<engine::Ref<LevelPackPanel>> levelPacks;
    // The game's backdrop, coloured by the pack in view (scene value, may be empty).
    engine::Ref<Tundrix_Engine::Background> GameplayBackground;
    // The screen's own backdrop over the field: it keeps the walls and the gun out of view
    // and shows GameplayBackground's colour as it changes (scene value, may be empty).
    engine::Ref<engine::UISprite> Backdrop;
    // The wrap-around list that moves the pages (scene value).
    engine::Ref<LevelListWrapper> Wrapper;
    // Snaps the list to a page and reports the page in the centre (scene value, on the
    // list's object).
    engine::Ref<engine::CenterOnChild> centerOnChild;
    // Shows "pack / packs" for the pack nearest the centre (scene value, may be empty).
    engine::Ref<engine::Label> PackCounter;
    // Played when a level, an arrow or the back button is pressed (scene value, may be empty).
    std::shared_ptr<engine::AudioClip> ClickClip;

    // The preference "LevelPanelNum" (default 0), read and written straight through.
    int CurrPanelNum() const;
    void SetCurrPanelNum(int value);
    // The pack last centred.
    int CurrentPack() const { return currPanelNum; }
    // The packs the list offers: those that hold at least one level of the campaign (one at
    // least, at most the campaign's 40). Pages of levels that do not exist are not offered.
    static int OfferedPacks();

    // The base show; when it starts, also shows the banner and starts the jump to the pack
    // last opened.
    bool Show() override;
    // Back to the main menu (the back key and the close button).
    void OnBackPressed() override;
    void Close();

    // The list's item callback: `page` now shows pack `itemIndex`.
    void SetItemData(engine::SceneObject& page, int itemIndex);
    // The snap's callback: `centeredObject` is in the centre, showing pack `itemIndex`.
    void CenterFinished(engine::SceneObject& centeredObject, int itemIndex);
    // Colours the backdrop for pack `panelNum`; the palette repeats when it has fewer colours
    // than there are packs.
    void RefreshUI(int panelNum);
    // Scrolls to the next (+1) or previous (−1) pack, wrapping around.
    void ShowNeighbourPack(int step);

    // A level was chosen: the list ignores presses until it is shown again.
    bool LevelChosen() const { return levelChosen_; }
    void SetLevelChosen() { levelChosen_ = true; }
    // Whether presses may act now: shown, not switching screens, no level chosen yet.
    bool TakesPresses() const;
    // ClickClip on the sound manager's effects source.
    void PlayClick() const;

  protected:
    int currPanelNum = 0;

    void OnDestroy() override;
    // The back key, the pack counter and the backdrop's colour.
    void LateUpdate() override;
    engine::Routine ScrollToPackRoutine();

  private:
    // Wires the list and the snap to this menu and collects the pages, once.
    void Setup();
    // Shrinks the pages to the list's height on screens shorter than the pages (a tablet's
    // 4:3), and back to full size on taller ones.
    void FitPages();
    bool setUp_ = false;
    bool levelChosen_ = false;
    int counterShown_ = -1;
    float fittedHeight_ = -1.0f;
};

}  // namespace Tundrix_Engine
