// The headless run itself, kept apart from main() so tests can drive it.
#pragma once

#include <vector>

#include "tools/sim/lib/json_text.h"
#include "tools/sim/lib/options.h"

namespace engine {
class Engine;
}

namespace tundrix_sim {

// Runs the scene for the options' frames with the script; writes the screenshot and state
// files asked for. Returns the process exit status (0 on success).
int Run(const Options& options, const std::vector<ScriptEntry>& script);

// The state dump: the frame count and every object's name, tag and position.
Json DumpState(engine::Engine& engine);

}  // namespace tundrix_sim
