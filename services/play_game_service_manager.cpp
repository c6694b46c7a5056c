#include "services/play_game_service_manager.h"

#include "engine/prefs/preferences.h"

namespace Tundrix_Engine {

bool PlayGameServiceManager::IsSignetIn() {
    auto* p = engine::Preferences::Current();
    return p && p->GetInt("IsSignetIn", 0) > 0;
}

void PlayGameServiceManager::SetIsSignetIn(bool v) {
    if (auto* p = engine::Preferences::Current()) p->SetInt("IsSignetIn", v ? 1 : 0);
}

// Without a signed-in player every request is skipped: the game is fully playable without the
// service and nothing waits for an answer.
void PlayGameServiceManager::GetBestScore(GameMode) {}
void PlayGameServiceManager::GetMaxLevel() {}

void PlayGameServiceManager::ReportBestEndlessScore(int) {
    if (!authenticated) return;
}
void PlayGameServiceManager::ReportBestAdventureScore(int) {
    if (!authenticated) return;
}
void PlayGameServiceManager::ReportLevel(int) {
    if (!authenticated) return;
}

}  // namespace Tundrix_Engine
