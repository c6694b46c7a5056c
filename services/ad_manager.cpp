#include "services/ad_manager.h"

namespace Tundrix_Engine {

// No advertising provider is connected yet: nothing is ever ready, so the game takes the paths
// it takes when an advertisement fails to load.
bool AdManager::IsRewardReady() { return false; }
void AdManager::ShowBanner() {}
void AdManager::HideBanner() {}
void AdManager::ShowInterstitial(float) {}

}  // namespace Tundrix_Engine
