// Who the game is to the engine: the name on its window, the folder of its files, the tag of
// its log lines, its identifier, the prefix of its environment variables and its fallback
// font. Every program of the game (the game, its tools, the tests) sets it first in main(),
// before anything logs, so the engine itself names no product.
#pragma once

#include "engine/base/app.h"

namespace Tundrix_Engine {

engine::AppIdentity GameIdentity();
// engine::Application::SetIdentity(GameIdentity()).
void SetGameIdentity();

}  // namespace Tundrix_Engine
