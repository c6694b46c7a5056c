// Vibrator: the device's vibration, through the platform's device bridge. Game code asks
// through GameManager::Vibrate, which honours the player's vibration setting.
#pragma once

#include <cstdint>

namespace Tundrix_Engine {

class Vibrator {
  public:
    Vibrator() = delete;

    // Vibrates for `milliseconds`, replacing a running vibration; no pattern, no amplitude.
    // Nothing without a device bridge, on a device that cannot vibrate, or for a duration
    // that is not positive.
    static void Vibrate(std::int64_t milliseconds);
};

}  // namespace Tundrix_Engine
