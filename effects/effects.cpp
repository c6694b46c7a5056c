#include "effects/effects.h"

#include "effects/lightning.h"
#include "effects/water_wave.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/render/particle_system.h"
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
    Effects* pool = i();
    if (pool) {
        origin = pool->GetTransform().Position();
        if (Effect* e = pool->TakeWaiting(effectTemplate, origin + pos, parent)) return e;
    }
    return effectTemplate.Instantiate(origin + pos, engine::Quat{}, parent);
}

Effects::Shelf* Effects::FindShelf(const engine::Template<Effect>& effectTemplate) {
    for (Shelf& s : shelves) {
        if (s.effectTemplate == effectTemplate) return &s;
    }
    return nullptr;
}

void Effects::Prewarm(const engine::Template<Effect>& effectTemplate, int count) {
    if (!Usable(effectTemplate, "Prewarm") || count <= 0) return;
    Shelf* shelf = FindShelf(effectTemplate);
    if (!shelf) {
        shelves.push_back({effectTemplate, {}});
        shelf = &shelves.back();
    }
    shelf->waiting.reserve(shelf->waiting.size() + static_cast<std::size_t>(count));
    pendingParks.reserve(pendingParks.capacity() + static_cast<std::size_t>(count));
    engine::Transform& home = GetTransform();
    std::vector<engine::ParticleSystem*> systems;
    std::vector<Wave*> waves;
    for (int k = 0; k < count; ++k) {
        Effect* e = effectTemplate.Instantiate(home.Position(), engine::Quat{}, &home);
        e->pooled = true;
        e->shelf = static_cast<std::size_t>(shelf - shelves.data());
        systems.clear();
        e->Object().GetComponentsInChildren(systems, true);
        for (engine::ParticleSystem* ps : systems) {
            // Room for its particles now, so the clone's first play allocates nothing either.
            ps->Reserve();
            e->pooledSystems.emplace_back(ps);
        }
        waves.clear();
        e->Object().GetComponentsInChildren(waves, true);
        for (Wave* w : waves) e->pooledWaves.emplace_back(w);
        e->parking = true;
        e->Object().SetActive(false);
        e->parking = false;
        shelf->waiting.emplace_back(e);
    }
}

int Effects::Waiting(const engine::Template<Effect>& effectTemplate) const {
    for (const Shelf& s : shelves) {
        if (!(s.effectTemplate == effectTemplate)) continue;
        int n = 0;
        for (const engine::Ref<Effect>& e : s.waiting) n += e ? 1 : 0;
        return n;
    }
    return 0;
}

Effect* Effects::TakeWaiting(const engine::Template<Effect>& effectTemplate, engine::Vec3 pos,
                             engine::Transform* parent) {
    Shelf* shelf = FindShelf(effectTemplate);
    if (!shelf) return nullptr;
    while (!shelf->waiting.empty()) {
        engine::Ref<Effect> ref = shelf->waiting.back();
        shelf->waiting.pop_back();
        Effect* e = ref.Get();
        // A clone lost with what it was attached to is simply gone from the shelf.
        if (!e || e->Object().IsDestroying()) continue;
        engine::Transform& t = e->GetTransform();
        t.SetParent(parent, false);
        t.SetPosition(pos);
        t.SetLocalRotation(engine::Quat{});
        e->destroyed = false;
        ++e->use;
        e->Object().SetActive(true);
        // Every burst starts again from its beginning, as a fresh clone's would.
        for (const auto& p : e->pooledSystems) {
            if (engine::ParticleSystem* ps = p.Get()) {
                ps->Stop();
                ps->Clear();
                if (ps->Main().playOnAwake) ps->Play();
            }
        }
        // A pulse that ran to its end last time switched its object off; on again, it plays
        // from its start (Wave::OnEnable).
        for (const auto& w : e->pooledWaves) {
            if (Wave* wave = w.Get(); wave && !wave->Object().ActiveSelf())
                wave->Object().SetActive(true);
        }
        return e;
    }
    return nullptr;
}

bool Effects::Park(Effect& effect) {
    Effects* pool = i();
    if (!effect.pooled || !pool || effect.shelf >= pool->shelves.size()) return false;
    if (!effect.Object().ActiveSelf()) return true;  // already put away
    effect.parking = true;
    effect.Object().SetActive(false);
    effect.parking = false;
    effect.GetTransform().SetParent(&pool->GetTransform(), false);
    pool->shelves[effect.shelf].waiting.emplace_back(&effect);
    return true;
}

bool Effects::ParkAfter(Effect& effect, float seconds) {
    Effects* pool = i();
    if (!effect.pooled || !pool) return false;
    // Kept as a due time the pool looks at after each frame, not as a routine: a routine per
    // effect would change the order in which the game's own routines resume.
    pool->pendingParks.push_back(
        {engine::Ref<Effect>(effect), engine::Time::GameTime() + static_cast<double>(seconds), effect.use});
    return true;
}

void Effects::LateUpdate() {
    if (pendingParks.empty()) return;
    const double now = engine::Time::GameTime();
    std::erase_if(pendingParks, [now](const PendingPark& p) {
        Effect* e = p.effect.Get();
        if (!e || !e->Object().ActiveSelf() || e->use != p.use) return true;  // gone or reused
        if (p.due > now) return false;
        Park(*e);
        return true;
    });
}

void Effects::Reclaim(engine::Transform& parent) {
    // Backwards: parking an effect takes it out of `parent`'s children.
    for (int k = parent.ChildCount() - 1; k >= 0; --k) {
        engine::SceneObject& child = parent.GetChild(k)->Object();
        if (Effect* e = child.GetComponent<Effect>(); e && e->pooled) Park(*e);
    }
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
    Effect* coin = TakeWaiting(Coin, {at.x, at.y, 0}, &GetTransform());
    if (!coin) coin = Coin.Instantiate({at.x, at.y, 0}, engine::Quat{}, &GetTransform());
    coin->Emit(&ball);
}

}  // namespace Tundrix_Engine
