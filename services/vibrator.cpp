#include "services/vibrator.h"

#include "platform/device_bridge.h"

namespace Tundrix_Engine {

// The bridge is looked up at every call rather than kept: a bridge may be replaced (tests make
// and drop them), and a kept pointer would outlive it.
void Vibrator::Vibrate(std::int64_t milliseconds) {
    if (milliseconds <= 0) return;
    if (engine::platform::DeviceBridge* device = engine::platform::DeviceBridge::Current()) {
        device->Vibrate(milliseconds);
    }
}

}  // namespace Tundrix_Engine
