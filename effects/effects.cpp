#include "effects/effects.h"

#include "effects/lightning.h"
#include "engine/base/log.h"
#include "field/ball.h"
#include "field/balls.h"

namespace Tundrix_Engine {

namespace {

// An empty template slot is a scene mistake; refusing it here keeps one missing effect from
// taking the whole game down.
bool Usable(const engine::Template<Effect>& effectTemplate, const char* what) {
    if (effectTemplate) return true;
    engine::Debug::LogErrorf("[Effects] %s: the effect template is not set", what);
    return false;
}

// Clones a bolt template under the pool's object, leaving the template's own local placement
// in force: the clone starts at the parent's placement and its builder may then place it.
Lightning* CloneBolt(Effects& pool, const engine::Template<Effect>& boltTemplate,
                     const char* what) {
    if (!Usable(boltTemplate, what)) return nullptr;
    engine::Transform& parent = pool.GetTransform();
    Effect* clone = boltTemplate.Instantiate(parent.Position(), parent.Rotation(), &parent);
    auto* bolt = dynamic_cast<Lightning*>(clone);
    if (!bolt) {
        engine::Debug::LogErrorf("[Effects] %s: \"%s\" carries no Lightning", what,
                                 boltTemplate.Name().c_str());
        pool.GetScene().Destroy(clone->Object());
    }
    return bolt;
}

}  // namespace

Effect* Effects::EmitEffect(const engine::Template<Effect>& effectTemplate, engine::Vec3 pos,
                            engine::Transform* parent) {
    if (!Usable(effectTemplate, "EmitEffect")) return nullptr;
    // The offset is the pool's: with the pool at the origin `pos` is a world position.
    engine::Vec3 origin;
    if (Effects* pool = i()) origin = pool->GetTransform().Position();
    return effectTemplate.Instantiate(origin + pos, engine::Quat{}, parent);
}

Effect* Effects::EmitEffect(const engine::Template<Effect>& effectTemplate, engine::Vec3 pos) {
    Balls* field = Balls::i();
    return EmitEffect(effectTemplate, pos, field ? &field->GetTransform() : nullptr);
}

Lightning* Effects::EmitLightning() {
    return CloneBolt(*this, LightningEffect, "EmitLightning");
}

Lightning* Effects::EmitChainSegment() {
    return CloneBolt(*this, ChainSegment, "EmitChainSegment");
}

Lightning* Effects::EmitJointLightning() {
    return CloneBolt(*this, JointLightning, "EmitJointLightning");
}

void Effects::EmitCoin(Ball& ball) {
    if (!Usable(Coin, "EmitCoin")) return;
    engine::Vec2 at = ball.Pos();
    Effect* coin = Coin.Instantiate({at.x, at.y, 0}, engine::Quat{}, &GetTransform());
    coin->Emit(&ball);
}

}  // namespace Tundrix_Engine
