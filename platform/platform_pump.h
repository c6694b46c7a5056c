// Delivers the platform services' callbacks on the game thread, once per frame. Put one
// PlatformPump on a persistent object created before the objects whose components call the
// services (its Update then runs first in the frame), or call PumpPlatformServices from the
// frame loop.
#pragma once

#include "engine/base/scene.h"

namespace engine::platform {

// Pumps the live advertising SDK, game-services client and device bridge (those that exist)
// with `realDeltaSeconds` of real time.
void PumpPlatformServices(float realDeltaSeconds);

class PlatformPump : public Component {
  protected:
    // Real time: the services keep running while the game's time scale is 0.
    void Update() override;
};

}  // namespace engine::platform
