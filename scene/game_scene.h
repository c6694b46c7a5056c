// The game scene as code: every manager, screen and template of the game with its designer
// values (scene/values.h), built once at start-up on an engine. The game never changes scenes;
// this one holds everything.
#pragma once

#include "art/catalog.h"
#include "core/enums.h"
#include "engine/base/math.h"
#include "scene/services_scene.h"

#include <memory>

namespace engine {
class Engine;
}
namespace art {
class Catalog;
}

namespace scene {

struct SceneOptions {
    // Straight into play in this mode (the headless runner); none starts at the main menu.
    bool startInPlay = false;
    Tundrix_Engine::GameMode mode = Tundrix_Engine::GameMode::Endless;
    int level = 1;  // the campaign level when starting in Levels mode
    // What the art catalog makes; runs that only read the game's state leave out pictures
    // and sound.
    art::CatalogOptions art;
    // The platform stand-ins and the game's facades over them.
    ServicesOptions services;
};

// Owns what the scene shares and must outlive it (the art catalog).
class GameScene {
  public:
    // `madeArt`, when given, is a catalog made earlier (painting can start before the engine opens
    // its window and sound device); otherwise one is made here from `options.art`.
    GameScene(engine::Engine& engine, const SceneOptions& options,
              std::unique_ptr<art::Catalog> madeArt = nullptr);
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    // Called after the first frame: starts play when the options ask for it.
    void AfterFirstFrame();
    // Called when the game is closed (the window, a termination signal), before the scene
    // goes: the Endless or Adventure field in play is saved.
    void Close();
    art::Catalog& Art() { return *art_; }

    // The screen point shots start from (pixels, origin bottom-left).
    engine::Vec2 AimOrigin() const;
    // The screen point that aims the gun `degrees` from straight up.
    engine::Vec2 AimPoint(float degrees) const;

  private:
    engine::Engine& engine_;
    SceneOptions options_;
    std::unique_ptr<art::Catalog> art_;
};

}  // namespace scene
