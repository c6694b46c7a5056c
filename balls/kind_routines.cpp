#include "balls/kind_routines.h"

#include "effects/effects.h"
#include "engine/render/sprite_renderer.h"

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

engine::Routine FreezeRoutine(Ball& ball, Sprites::SpriteRef Sprites::*sprite, FrozenHook hook) {
    co_await engine::WaitSeconds(0.5);
    if (Effects* pool = Effects::i()) ball.DestroyEffectTemplate = pool->FrozenBallEffect;
    if (Sprites* sprites = Sprites::i()) {
        const Sprites::SpriteRef& look = sprites->*sprite;
        if (engine::SpriteRenderer* r = ball.Renderer(); r && look) r->SetSprite(look);
    }
    ball.SetFrozen(true);
    if (hook) hook(ball);
}

}  // namespace

void StartPlainKill(Ball& ball, float delay, bool push) {
    if (ball.Destroying()) return;
    ball.SetDestroying(true);
    ball.StartRoutine(PlainKillRoutine(ball, delay, push));
}

void StartFreezeRoutine(Ball& ball, Sprites::SpriteRef Sprites::*sprite, FrozenHook hook) {
    ball.StartRoutine(FreezeRoutine(ball, sprite, hook));
}

}  // namespace Tundrix_Engine
