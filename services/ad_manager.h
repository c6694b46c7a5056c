// AdManager: the one place through which the game shows advertisements.
#pragma once

#include "core/enums.h"
#include "engine/base/scene.h"

namespace Tundrix_Engine {

class AdManager : public engine::Component {
public:
    static bool IsRewardReady();
    static void ShowBanner();
    static void HideBanner();
    static void ShowInterstitial(float delay);
};

}  // namespace Tundrix_Engine
