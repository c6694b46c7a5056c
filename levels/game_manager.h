// GameManager: wires the settings and the game service's results into the game at start-up,
// and owns the time-scale operations and the device services (vibration, sharing, links,
// screenshots).
#pragma once

#include "core/singleton.h"
#include "engine/base/routine.h"

namespace Tundrix_Engine {

class Background;
class PlayGameServiceManager;

class GameManager : public Singleton<GameManager> {
  public:
    engine::Ref<Tundrix_Engine::Background> Background;  // scene
    bool UnlockLevels = false;                           // scene
  protected:
    bool shareProcessing = false;

  public:
    // The game service signed the player in: asks for the Adventure best score, the Endless
    // best score and the highest level, which come back through the handlers below.
    void SignetIn();
    // A highest level reported by the game service; only ever raises GameData::MaxLevel.
    void MaxLevelInited(int maxLevel);
    // A total score reported by the game service; only ever raises GameData::LastTotalScore.
    void TotalScoreInited(int totalScore);
    // After `delay` game seconds runs at `scale` for `duration` (scaled) seconds, then back
    // at 1.
    void SetTimeScale(float scale, float duration, float delay);
    // The time scale becomes `timeScale` (a negative one is 0) and the physics step
    // `timeScale` × 0.02 s. A non-finite value is logged and ignored.
    static void setTimeScale(float timeScale);
    // Vibrates for `millisecods` when vibration is on (GameData::VibroEnabled); the device
    // call belongs to the platform layer.
    static void Vibrate(int millisecods);

  protected:
    // Wires the settings and the game service into the game, then shows the main menu.
    void Start() override;
    // Drops every subscription made in Start.
    void OnDestroy() override;
    engine::Routine SetTimeScaleRoutine(float scale, float duration, float delay);

  private:
    // Master volume from GameData::Muted.
    static void ApplyVolume();
    // The game-service manager subscribed to in Start, so the handlers can be removed
    // without a singleton lookup during teardown.
    engine::Ref<PlayGameServiceManager> services_;
};

}  // namespace Tundrix_Engine
