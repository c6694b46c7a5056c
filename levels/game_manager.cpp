#include "levels/game_manager.h"

#include "data/game_data.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "services/play_game_service_manager.h"
#include "ui/ui_manager.h"

#include <cmath>

namespace Tundrix_Engine {

namespace {

void GameData_AccelStateChanged(bool value) { Balls::SetAccelActive(value); }

void GameData_AimStateChanged(bool value) {
    BallsGun::LaserEnabled = value;
}

}  // namespace

void GameManager::ApplyVolume() {
    if (engine::AudioSystem* audio = engine::AudioSystem::Current()) {
        audio->SetMasterVolume(GameData::Muted() ? 0.0f : 1.0f);
    }
}

void GameManager::Start() {
    ApplyVolume();

    GameData::AccelStateChanged.Add(&GameData_AccelStateChanged, this);
    GameData::AimStateChanged.Add(&GameData_AimStateChanged, this);
    BallsGun::LaserEnabled = GameData::AimActive();

    if (PlayGameServiceManager* services = PlayGameServiceManager::i()) {
        services_ = services;
        services->SignetIn.Add([this] { SignetIn(); }, this);
        services->MaxLevelLoaded.Add([this](int maxLevel) { MaxLevelInited(maxLevel); }, this);
        services->TotalScoreInited.Add([this](int total) { TotalScoreInited(total); }, this);
    }

    // Again, now that the other managers have been looked up (and possibly made): one of them
    // may have touched the volume while starting.
    ApplyVolume();
    if (UIManager* ui = UIManager::i(); ui && ui->Main) ui->Main->Show();
}

void GameManager::OnDestroy() {
    GameData::AccelStateChanged.RemoveOwner(this);
    GameData::AimStateChanged.RemoveOwner(this);
    if (PlayGameServiceManager* services = services_.Get()) {
        services->SignetIn.RemoveOwner(this);
        services->MaxLevelLoaded.RemoveOwner(this);
        services->TotalScoreInited.RemoveOwner(this);
    }
    services_.Reset();
    Singleton<GameManager>::OnDestroy();
}

void GameManager::SignetIn() {
    PlayGameServiceManager* services = services_ ? services_.Get() : PlayGameServiceManager::i();
    if (!services) return;
    services->GetBestScore(GameMode::Adventure);
    services->GetBestScore(GameMode::Endless);
    services->GetMaxLevel();
}

void GameManager::MaxLevelInited(int maxLevel) {
    if (GameData::MaxLevel() < maxLevel) GameData::SetMaxLevel(maxLevel);
}

void GameManager::TotalScoreInited(int totalScore) {
    if (GameData::LastTotalScore() < totalScore) GameData::SetLastTotalScore(totalScore);
}

void GameManager::setTimeScale(float timeScale) {
    if (!std::isfinite(timeScale)) {
        engine::Debug::LogErrorf("[GameManager] time scale %f ignored",
                                 static_cast<double>(timeScale));
        return;
    }
    // The engine's setter moves the physics step with the scale (scale × 0.02 s).
    engine::Time::SetTimeScale(timeScale);
}

void GameManager::SetTimeScale(float scale, float duration, float delay) {
    StartRoutine(SetTimeScaleRoutine(scale, duration, delay));
}

engine::Routine GameManager::SetTimeScaleRoutine(float scale, float duration, float delay) {
    co_await engine::WaitSeconds(delay);
    setTimeScale(scale);
    co_await engine::WaitSeconds(duration);
    setTimeScale(1);
}

void GameManager::Vibrate(int millisecods) {
    if (millisecods <= 0 || !GameData::VibroEnabled()) return;
    // The vibrator itself is reached through the platform layer, which desktop builds lack:
    // there the request ends here.
}

}  // namespace Tundrix_Engine
