// tundrix: the game in a window (or offscreen when there is no display).
#include <cstdio>

#include "app/scene/sample_scene.h"
#include "engine/base/log.h"
#include "engine/runtime/engine.h"

int main() {
    engine::EngineConfig config;
    engine::Engine engine(config);
    app::BuildSampleScene(engine);
    return engine.Run();
}
