// The main menu: the start screen and the hub of the game. Its three play buttons choose the
// mode and cross-fade to the play screen (or to the level list); the others sign in and out,
// open the leaderboards and the settings, share the game, open its store pages and the social
// page, and quit. The small widgets of its artwork live here too: the version line, the
// title's balls and the promotion banners.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/base/scene.h"
#include "ui/menu.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Label;
class UISprite;
}  // namespace engine

namespace Tundrix_Engine {

class HelpMenu;
class QuitMenu;

class MainMenu : public Menu {
  public:
    // Shown while the player is signed out, and while signed in (scene values).
    engine::Ref<engine::SceneObject> SignInBtn;
    engine::Ref<engine::SceneObject> SignOutBtn;
    // Scene data that no operation uses.
    engine::Ref<engine::Label> SignetInText;
    engine::Ref<engine::SceneObject> Tundrix_Gold_Banner;

    // ---- scene values

    // The store identifier of the game's other edition (the gold button).
    std::string TundrixGoldAppId;
    // The store's page of all the maker's games (the more-games button).
    std::string MoreGamesAddress;
    // Asks before the back key or the power button quits the game; without it they quit at
    // once.
    engine::Ref<QuitMenu> QuitDialog;
    // The "How to play" page (scene value).
    engine::Ref<HelpMenu> HelpDialog;

    // Hides the banner, clears the field, gives the backdrop its default colour, then the
    // base show; its result.
    bool Show() override;
    // The back key on the main menu asks whether to quit (the quit dialog), unless something
    // else holds the screen: a dialog or overlay over the menu, a cross-fade, the menu's own
    // transition. Those take the key for themselves.
    void OnBackPressed() override;
    // SignInBtn active exactly when `signetIn` is false, SignOutBtn exactly when it is true;
    // PlayGameServiceManager::IsSignetIn holds `signetIn` afterwards (it is written only when
    // it changes: the store writes to disk on every write).
    void SetSignInBtnState(bool signetIn);

    // ---- the buttons

    // Adventure, to the play screen.
    void OnPlayPressed();
    // Endless, to the play screen.
    void OnPlayEndlessPressed();
    // Levels, to the level list.
    void OnLevelsPressed();
    // The settings dialog over the menu.
    void OnSettingsPressed();
    // The game service's leaderboards (a sign-in when signed out).
    void OnLeaderboardPressed();
    void OnSignInPressed();
    void OnSignOutPressed();
    // Shares the game's store page.
    void OnSharePressed();
    // This game's own store page.
    void OnLikePressed();
    // The game's page on the social network.
    void OnFacebookPressed();
    // The store's page of the maker's games.
    void OnMoreGamesPressed();
    // The store page of the other edition.
    void OnTundrixGoldPressed();
    // Ends the game after this frame.
    void OnQuitPressed();
    // The power button: asks whether to quit, as the back key does (the quit dialog).
    void OnPowerPressed();
    // The "How to play" page over the menu.
    void OnHelpPressed();

  protected:
    void OnCreate() override;
    void Start() override;
    void OnEnable() override;
    // The back key, then the sign-in buttons from the game service's state, each time it
    // changes (and once each time the menu comes up).
    void LateUpdate() override;

  private:
    // The state SetSignInBtnState last applied while the menu was up; empty until the first.
    // Applying it reads and may write the preferences store, which a menu standing still
    // has no reason to do every frame.
    std::optional<bool> shownSignetIn_;
};

// The question the back key asks on the main menu: quit the game, or stay.
class QuitMenu : public Menu {
  public:
    // The back key again closes the question.
    void OnBackPressed() override;
    // Ends the game after this frame.
    void OnQuitPressed();
    // Closes the question.
    void OnCancelPressed();
};

// Shows the application's version as "v {0}".
class GameVersion : public engine::Component {
  public:
    // The label that shows it (scene value).
    engine::Ref<engine::Label> VersionText;

    // "v " followed by the version text.
    static std::string VersionLine();

  protected:
    void Start() override;
};

// Colours the balls of the title artwork, each from Colors at random, anew at every start.
class BallsGameTitle : public engine::Component {
  public:
    // The balls of the title (scene values).
    std::vector<engine::Ref<engine::UISprite>> Balls;
    // A second picture per ball, coloured with a draw of its own; may be shorter than Balls
    // (entries past its end are skipped).
    std::vector<engine::Ref<engine::UISprite>> Renderers;
    // The colours to draw from; nothing is coloured when empty.
    std::vector<engine::Color> Colors;

  protected:
    void Start() override;
};

// A set of promotion banners of which one is shown.
class GameBanners : public engine::Component {
  public:
    // Scene values.
    std::vector<engine::Ref<engine::SceneObject>> Banners;

    // Deactivates every banner, then activates entry `num`; a number outside the list is
    // logged and leaves every banner hidden.
    void SetActiveBanner(int num);
    // Opens the store page of `appId` (the link form of GameManager::GoToApp).
    void GoToApp(const std::string& appId);
};

}  // namespace Tundrix_Engine
