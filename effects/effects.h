// Effects: the pool of effect templates. It holds one template per effect (set in the scene)
// and clones them; callers then Emit the clone for the ball concerned.
#pragma once

#include "core/singleton.h"
#include "effects/effect.h"
#include "engine/base/scene.h"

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
    Lightning* EmitLightning();
    Lightning* EmitChainSegment();
    Lightning* EmitJointLightning();
    void EmitCoin(Ball& ball);
};

}  // namespace Tundrix_Engine
