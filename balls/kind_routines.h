// The kill and freeze steps that the fixed kinds and the links share. Each is a routine of the
// ball it is given (started with that ball's StartRoutine), so it ends with the ball.
#pragma once

#include "engine/base/routine.h"
#include "field/ball.h"
#include "field/sprites.h"

namespace Tundrix_Engine {

// The plain kill: the joints go after `delay`, the burst and the removal a frame later. With
// `push` the neighbours within one unit are pushed away first (the links' kill). Ignored while
// a kill is under way.
void StartPlainKill(Ball& ball, float delay, bool push);

// What a freezing kind does to itself once the ice has set, beyond the shared steps.
using FrozenHook = void (*)(Ball&);

// Half a second after the freezing effect: the frozen burst, the frozen look `sprite` (a state
// sprite of Sprites) and Frozen; then `hook`, when given. The caller decides whether the ball
// may freeze at all.
void StartFreezeRoutine(Ball& ball, Sprites::SpriteRef Sprites::*sprite, FrozenHook hook = nullptr);

}  // namespace Tundrix_Engine
