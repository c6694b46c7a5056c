// The platform services of the game scene: the desktop stand-ins for a phone's services (our
// house-ad provider, the local game service with its three leaderboards, the desktop device),
// the pump that delivers their callbacks, and the game's facades over them with their scene
// values (scene/services_config.h).
#pragma once

#include "engine/base/scene.h"

#include <memory>
#include <optional>
#include <string>

namespace engine::platform {
class HouseAds;
class LocalGameServices;
class DesktopDevice;
}  // namespace engine::platform

namespace Tundrix_Engine {
class AdManager;
class GameManager;
class PlayGameServiceManager;
class ScreenshotManager;
class SoundManager;
}  // namespace Tundrix_Engine

namespace scene {

struct ServicesOptions {
    // The stand-ins draw their own screens (advertisement cards and banners, the leaderboard
    // screen, the "copied" notice) and read the pointer for them. Off: rules only.
    bool present = true;
    // The leaderboards' database; empty: the file of services_config in the persistent data
    // folder. ":memory:" keeps it in memory.
    std::string leaderboardsPath;
    // The local player's name on the leaderboards; empty: the stored or the system's name.
    std::string playerName;
    // Replaces the house provider's delays (initialisation and loads), in real seconds.
    std::optional<double> adLoadDelaySeconds;
    // The environment may change the stand-ins' delays and failures (runs of the whole game).
    bool readEnvironment = true;
    // The device rumbles game controllers (off where the engine reads none).
    bool controllers = true;
};

// Owns the platform stand-ins for the scene's lifetime and keeps their screens in the
// player's language. Lives on the persistent object "Platform", next to the PlatformPump.
class PlatformServices : public engine::Component {
  public:
    engine::platform::HouseAds* Ads() const { return ads_.get(); }
    engine::platform::LocalGameServices* Games() const { return games_.get(); }
    engine::platform::DesktopDevice* Device() const { return device_.get(); }

    // Made by BuildServices.
    void Make(const ServicesOptions& options);

  protected:
    // The stand-ins' texts follow the game's language from here on.
    void Start() override;
    void OnDestroy() override;

  private:
    std::unique_ptr<engine::platform::DesktopDevice> device_;
    std::unique_ptr<engine::platform::LocalGameServices> games_;
    std::unique_ptr<engine::platform::HouseAds> ads_;
};

struct Services {
    PlatformServices* platform = nullptr;
    Tundrix_Engine::AdManager* ads = nullptr;
    Tundrix_Engine::PlayGameServiceManager* games = nullptr;
    Tundrix_Engine::ScreenshotManager* screenshots = nullptr;
    Tundrix_Engine::SoundManager* sound = nullptr;
};

// Builds the platform object (stand-ins and pump) and the "Services" object with AdManager,
// PlayGameServiceManager, ScreenshotManager and SoundManager. Call it first when building the
// scene, so that the pump's Update runs before every component that calls the services. Also
// forgets the class-wide state a previous scene left in the facades.
Services BuildServices(engine::Scene& scene, const ServicesOptions& options = {});

// Gives the game manager the values of its sharing and link operations.
void SetDeviceServiceValues(Tundrix_Engine::GameManager& gameManager);

}  // namespace scene
