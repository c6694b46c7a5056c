// UIManager: holds every screen and moves between two of them through a black cross-fade.
#pragma once

#include "core/singleton.h"
#include "engine/base/handle.h"
#include "engine/base/routine.h"
#include "ui/menus.h"

namespace Tundrix_Engine {

class UIManager : public Singleton<UIManager> {
public:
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

    // Cross-fades from one screen to another; returns at once.
    void ShowPanel(Menu* fromPanel, Menu* toPanel);

protected:
    engine::Routine ShowPanelRoutine(engine::Ref<Menu> from, engine::Ref<Menu> to);
};

}  // namespace Tundrix_Engine
