// The screens' answers to what the game reports. Game code (field, gun, levels, services)
// never opens a screen: it raises class-wide events in the past tense (a level lost, cleared,
// out of moves, the game started, the login offered...) and this component, on the interface
// root next to UIManager, turns each one into the screen it brings up. Every handler finds
// the screens through UIManager when it runs, so a scene that lacks a screen just goes
// without it.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/scene.h"

namespace Tundrix_Engine {
class Menu;
class PlayGameServiceManager;
}  // namespace Tundrix_Engine

namespace scene {

class ScreenWiring : public engine::Component {
  protected:
    // Subscribes to every event below; OnDestroy takes it all back, so a scene built after
    // this one starts with none of these handlers.
    void OnCreate() override;
    void OnDestroy() override;

  private:
    void Balls_LevelCleared();
    void Balls_LevelLost();
    void Balls_ScoreReset(int score);
    void Balls_ScoreChanged(int previous, int score);
    void Balls_ComboContinued(int comboNum);
    void Balls_AdventureLevelStarted(int levelNum);
    void Balls_LevelLoaded();
    void BallsGun_MovesRanOut();
    void BallsGun_TutorialDismissed();
    void GameManager_GameStarted();
    void PlayGameServiceManager_LoginOffered(Tundrix_Engine::PlayGameServiceManager& services);
    // Shows the login offer if its turn has come, else waits for the screen in its way.
    // `settled`: the screen whose show or hide has just ended (it says so while it runs).
    void OfferLoginWhenFree(const Tundrix_Engine::Menu* settled);
    void StopWaitingForMenu();

    // The login offer is one dialog at a time: it waits for the main menu to stand and for
    // every other screen over it (the closing daily bonus) to be gone. The manager that made
    // it, while it waits, and the screen it waits for.
    engine::Ref<Tundrix_Engine::PlayGameServiceManager> loginOfferedBy_;
    engine::Ref<Tundrix_Engine::Menu> waitedMenu_;
    bool waitingForMenu_ = false;
};

}  // namespace scene
