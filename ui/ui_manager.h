// UIManager: holds every screen and moves between two of them through a full-screen black
// cross-fade; also the interface's shared resources (the two label fonts, the sprites by name).
#pragma once

#include "core/singleton.h"
#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/base/routine.h"
#include "engine/render/texture.h"
#include "ui/menus.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Camera;
class Canvas;
class UISprite;
}  // namespace engine

namespace Tundrix_Engine {

class UIManager : public Singleton<UIManager> {
  public:
    // Speed of the black fade, per second of game time: each half of a cross-fade lasts
    // about 1 / BlackSpeed seconds.
    float BlackSpeed = 1.5f;
    engine::Ref<MainMenu> Main;
    engine::Ref<InfoMenu> Info;
    engine::Ref<GameplayMenu> Gameplay;
    engine::Ref<PauseMenu> Pause;
    engine::Ref<LevelCompletedMenu> LevelCompleted;
    engine::Ref<LevelListMenu> LevelList;
    engine::Ref<LevelFailedMenu> LevelFailed;
    engine::Ref<SettingsMenu> Settings;
    engine::Ref<NoMoreBallsMenu> NoMoreBalls;
    engine::Ref<Tundrix_Engine::LanguageMenu> LanguageMenu;
    engine::Ref<Tundrix_Engine::LoginMenu> LoginMenu;
    // The world camera, for screens that relate a touch to the field. The interface itself
    // is laid out by RootCanvas and needs no camera (scene value, may be empty).
    engine::Ref<engine::Camera> uiCamera;
    // The canvas that lays out and draws every screen (scene value).
    engine::Ref<engine::Canvas> RootCanvas;
    // The full-screen black of the cross-fade; inactive when not in use (scene value).
    engine::Ref<engine::UISprite> Black;
    // Font file of every localised label, and the one used instead while the language is
    // Russian (scene values). Empty means the toolkit's fallback face.
    std::string Font;
    std::string FontRus;
    // Finds an interface sprite by the name the game's data gives it ("Deutschland"); set by
    // the scene. Without it every lookup answers nullptr.
    std::function<engine::SpritePtr(std::string_view)> SpriteNamed;

    // The instance of the current scene, without creating one when there is none (labels and
    // buttons ask for the fonts and sprites during teardown and in bare test scenes).
    static UIManager* Existing();

    // Cross-fades with BlackSpeed: black in, fromPanel->Hide(), toPanel->Show(), black out.
    // Returns at once; the transition runs over the following frames. A cross-fade asked for
    // while another runs starts once that one has ended. Either menu may be null.
    void ShowPanel(Menu* fromPanel, Menu* toPanel);
    // The black fade in, or out, alone, at `speed` per second (a speed that is not positive
    // is logged and BlackSpeed is used).
    void ShowBlack(float speed);
    void HideBlack(float speed);
    // A cross-fade started by ShowPanel is waiting or running.
    bool Switching() const;

    // A screen point (pixels, bottom-left origin) in canvas units; the point itself without a
    // canvas.
    engine::Vec2 ScreenToInterface(engine::Vec2 screen) const;
    // The sprite of `name` through SpriteNamed; nullptr (with a log line) when unknown.
    engine::SpritePtr FindSprite(std::string_view name) const;

  protected:
    void OnCreate() override;
    void OnDestroy() override;

    engine::Routine ShowPanelRoutine(engine::Ref<Menu> from, engine::Ref<Menu> to,
                                     engine::RoutineHandle after);
    // Step 1 and step 4 of the cross-fade.
    engine::Routine BlackInRoutine(float speed);
    engine::Routine BlackOutRoutine(float speed);

  private:
    float CheckedSpeed(float speed) const;

    static inline engine::Ref<UIManager> live_;
    engine::RoutineHandle lastSwitch_;
};

}  // namespace Tundrix_Engine
