// Effects: the pool of effect templates. It holds one template per effect (set in the scene)
// and clones them; callers then Emit the clone for the ball concerned.
#pragma once

#include "core/singleton.h"
#include "effects/effect.h"
#include "engine/base/scene.h"

#include <cstdint>
#include <vector>

namespace Tundrix_Engine {

class Lightning;

class Effects : public Singleton<Effects> {
  public:
    // ---- templates, in declaration order (scene)
    engine::Template<Effect> SimpleBallEffect, AnchoredBallEffect, AnchorBallEffect, BombBallEffect,
        BrushBallEffect, BubbleBallEffect, FreezeBallEffect, FrozenBallEffect, CrashedBallEffect,
        ExplodedBallEffect, HammerBallEffect, LigthningBallEffect, RocketBallEffect, RustBallEffect,
        FreezeProcessEffect, BrushProcessEffect, LightningEffect, JointLightning, ChainSegment,
        Coin, BallCollisionEffect, JoinEffect, WallCollisionEffect, HammerCollisionEffect,
        BonusEffect, DistanceJoinEffect, NigtogenBallEffect;

    // Clones `effectTemplate` at the pool object's world position plus `pos`, unrotated, as a
    // child of `parent`. Does not Emit.
    static Effect* EmitEffect(const engine::Template<Effect>& effectTemplate, engine::Vec3 pos,
                              engine::Transform* parent);
    // The same under the field manager's object.
    static Effect* EmitEffect(const engine::Template<Effect>& effectTemplate, engine::Vec3 pos);
    // Makes `count` clones of `effectTemplate` now, put away under the pool, so that emitting
    // it in play takes one of them instead of building a new object: a chain reaction that
    // emits dozens of effects then touches the heap only when it outruns the pool. A clone
    // handed out comes back after its lifetime, or when the ball it is attached to goes
    // (Reclaim), or when the field is cleared.
    void Prewarm(const engine::Template<Effect>& effectTemplate, int count);
    // Clones of `effectTemplate` waiting to be handed out.
    int Waiting(const engine::Template<Effect>& effectTemplate) const;
    // Puts a pooled effect away at once; false for an effect that is not pooled.
    static bool Park(Effect& effect);
    // Puts a pooled effect away `seconds` from now, unless it has been put away and handed out
    // again by then; false for an effect that is not pooled.
    static bool ParkAfter(Effect& effect, float seconds);
    // Puts away every pooled effect under `parent` (a ball about to be destroyed).
    static void Reclaim(engine::Transform& parent);

    Lightning* EmitLightning();
    Lightning* EmitChainSegment();
    Lightning* EmitJointLightning();
    void EmitCoin(Ball& ball);

  protected:
    void LateUpdate() override;

  private:
    struct PendingPark {
        engine::Ref<Effect> effect;
        double due;          // game time
        std::uint32_t use;   // the hand-out it belongs to
    };
    std::vector<PendingPark> pendingParks;
    struct Shelf {
        engine::Template<Effect> effectTemplate;
        std::vector<engine::Ref<Effect>> waiting;
    };
    Shelf* FindShelf(const engine::Template<Effect>& effectTemplate);
    Effect* TakeWaiting(const engine::Template<Effect>& effectTemplate, engine::Vec3 pos,
                        engine::Transform* parent);
    std::vector<Shelf> shelves;
};

}  // namespace Tundrix_Engine
