// tundrix: the game in a window (or offscreen when there is no display).
#include "engine/runtime/engine.h"
#include "scene/game_scene.h"

int main() {
    engine::Engine engine(engine::EngineConfig{});
    scene::GameScene game(engine, scene::SceneOptions{});
    engine.RunFrame();
    game.AfterFirstFrame();
    return engine.Run();
}
