#include "platform/platform_pump.h"

#include "engine/base/time.h"
#include "platform/ads_sdk.h"
#include "platform/device_bridge.h"
#include "platform/game_services.h"

namespace engine::platform {

void PumpPlatformServices(float realDeltaSeconds) {
    // Looked up one by one: a callback of one service may tear another down.
    if (AdsSdk* ads = AdsSdk::Current()) ads->Pump(realDeltaSeconds);
    if (GameServicesClient* games = GameServicesClient::Current()) games->Pump(realDeltaSeconds);
    if (DeviceBridge* device = DeviceBridge::Current()) device->Pump(realDeltaSeconds);
}

void PlatformPump::Update() {
    PumpPlatformServices(Time::UnscaledDeltaTime());
}

}  // namespace engine::platform
