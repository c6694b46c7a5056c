/*
 * Runs the shared kill as a timed routine on the ball itself.
 */
#include "balls/kind_routines.h"

namespace Tundrix_Engine {
namespace {

engine::Routine PlainKillRoutine(Ball& ball, float delay, bool push) {
    co_await engine::WaitSeconds(delay);
    ball.ClearJoints();
    co_await engine::NextFrame();
    if (push) ball.ForceBodies(1, 5);
    ball.EmitDestroyEffect();
    ball.Destroy();
}

}  // namespace

void StartPlainKill(Ball& ball, float delay, bool push) {
    if (ball.Destroying()) return;
    // Set here and not inside the routine, so a second call during the delay already finds it.
    ball.SetDestroying(true);
    ball.StartRoutine(PlainKillRoutine(ball, delay, push));
}

}  // namespace Tundrix_Engine
