// The engine sample shown until the game's own scene takes over: a row of fixed balls with
// balls hanging from them on spring joints, and a ball fired toward each click that joins
// whatever it touches, with a click sound. It exercises every engine module at once.
#pragma once

#include "engine/base/math.h"

namespace engine {
class Engine;
}

namespace app {

void BuildSampleScene(engine::Engine& engine);

// The screen point shots start from (pixels, origin bottom-left): scripted aims are measured
// from it.
engine::Vec2 AimOrigin(engine::Engine& engine);

}  // namespace app
