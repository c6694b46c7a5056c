// The kill that most kinds share. It is a routine of the ball it is given (started with that
// ball's StartRoutine), so it ends with the ball. (The freeze routine every kind shares is
// Ball::StartFreezeRoutine.)
#pragma once

#include "engine/base/routine.h"
#include "field/ball.h"

namespace Tundrix_Engine {

// The plain kill: the joints go after `delay`, the burst and the removal a frame later. With
// `push` the neighbours within one unit are pushed away first (the links' kill). Ignored while
// a kill is under way.
void StartPlainKill(Ball& ball, float delay, bool push);

}  // namespace Tundrix_Engine
