// The effect pool's templates. What each effect looks and sounds like (its particle layers,
// clip and lifetime) is the art's recipe (art/effect_looks.h); the scene chooses which
// component runs it and adds what is not particles: the coin's body, the anchor that falls
// away, the bolts' lines.
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "art/catalog.h"
#include "art/effect_looks.h"
#include "art/names.h"
#include "balls/anchors.h"
#include "balls/bombs.h"
#include "balls/breakers.h"
#include "balls/freeze.h"
#include "balls/lightning_balls.h"
#include "balls/paint.h"
#include "balls/rockets.h"
#include "core/draw_order.h"
#include "effects/effects.h"
#include "effects/lightning.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/rigidbody3d.h"
#include "engine/render/sprite_renderer.h"
#include "scene/templates.h"
#include "scene/values.h"

namespace scene {
namespace {

using namespace Tundrix_Engine;
namespace sprite = art::sprite;

// Effects draw over the field's balls.

void AddSound(engine::SceneObject& o, const art::Catalog& art, std::string_view name) {
    // A look without a clip leaves the object with no AudioSource at all, so a silent effect
    // carries no idle component.
    if (name.empty()) return;
    auto& s = o.AddComponent<engine::AudioSource>();
    s.SetClip(art.Clip(name));
    s.SetVolume(0.8f);
}

// The particle layers of a recipe: the first on the effect's own object (the effect's PS),
// the others on children; the layers that take the ball's colour go in Particles.
void AddLayers(engine::SceneObject& o, const art::Catalog& art, const art::EffectLook& look,
               Effect& effect) {
    // The order of the layers matters. Layer 0 lands on the effect's own object and each later one
    // on a new child, made in turn, so layer 1 becomes child 0 as long as nothing has added a
    // child before. PaintLayers finds its two systems by exactly these places.
    for (std::size_t i = 0; i < look.layers.size(); ++i) {
        const art::ParticleLayer& layer = look.layers[i];
        // A look of three layers gives one system on `o` and two children, each child named after
        // its layer's sprite.
        engine::SceneObject& host =
            i == 0 ? o
                   : o.GetScene().CreateObject(std::string(layer.sprite), &o.GetTransform());
        auto& ps = host.AddComponent<engine::ParticleSystem>();
        art::ApplyLayer(layer, ps, art);
        ps.SetSortingOrder(draw_order::kEffects);
        // Only layers flagged `ballColor` are listed with the effect; the others keep the colours
        // their recipe gave them.
        if (layer.ballColor) effect.Particles.emplace_back(ps);
    }
}

// Extra pieces some effects carry besides their particles.
using Extra = void (*)(engine::SceneObject&, const art::Catalog&, Effect&);

// The body goes on the effect's own object, not on a child, so the sprite and any particle layers
// under it move together as one coin.
void CoinBody(engine::SceneObject& o, const art::Catalog& art, Effect& effect) {
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(art.SharedSprite(sprite::kCoin));
    r.SetSize({0.7f, 0.7f});
    r.SetSortingOrder(draw_order::kEffectsOver);
    auto& body = o.AddComponent<engine::Rigidbody3D>();
    body.SetMass(1);
    body.SetDrag(0.3f);
    body.SetAngularDrag(0.5f);
    body.SetUseGravity(true);
    body.SetInertiaSphere(0.35f);
    // The cast is unchecked. It holds because SetEffectTemplates pairs this function with Coin
    // alone; given to another effect type it would be undefined behaviour.
    static_cast<Tundrix_Engine::Coin&>(effect).Body = body;
}

// Here the body sits on a child, unlike the coin's, so the anchor drops by itself while the
// effect's own object, with its particles and pulse, stays where the ball was held.
void FallingAnchor(engine::SceneObject& o, const art::Catalog& art, Effect& effect) {
    engine::SceneObject& anchor = o.GetScene().CreateObject("Anchor", &o.GetTransform());
    auto& r = anchor.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(art.SharedSprite(sprite::kBallAnchor));
    r.SetSize({0.8f, 0.8f});
    r.SetSortingOrder(draw_order::kEffectsOver);
    auto& body = anchor.AddComponent<engine::Rigidbody3D>();
    body.SetUseGravity(true);
    body.SetDrag(0.2f);
    body.SetInertiaSphere(0.4f);
    static_cast<AnchoredBallEffect&>(effect).AnchorBody = body;
    AddHolderPulse(o, art);
}

// Adapts AddHolderPulse, which takes no effect, to the three-argument shape that Extra asks for.
void Pulse(engine::SceneObject& o, const art::Catalog& art, Effect&) {
    AddHolderPulse(o, art);
}

// The fragments of a shatter: `sprites` in turn round the centre, each a body that flies off
// toward the viewer once the effect throws it; inactive until then.
void AddFragments(engine::SceneObject& o, const art::Catalog& art, Effect& effect,
                  std::initializer_list<std::string_view> sprites) {
    // The effect must be a CrashedBallEffect or derive from it, since the cast below is not
    // checked.
    const scene_values::Shatter v;
    auto& shatter = static_cast<CrashedBallEffect&>(effect);
    // An initializer_list has no indexing, hence the copy into a vector. The list must not be
    // empty, because its size is the divisor when a sprite is picked below.
    const std::vector<std::string_view> names(sprites);
    for (int k = 0; k < v.fragments; ++k) {
        // Splits a full turn evenly among the pieces, starting on the right and going
        // counter-clockwise. With 8 fragments, k = 2 gives a quarter turn, so that piece starts at
        // (0, spread), straight above the centre.
        const float angle = 6.2831853f * static_cast<float>(k) / static_cast<float>(v.fragments);
        engine::SceneObject& piece = o.GetScene().CreateObject("Fragment", &o.GetTransform());
        piece.GetTransform().SetLocalPosition(
            {std::cos(angle) * v.spread, std::sin(angle) * v.spread, 0});
        auto& r = piece.AddComponent<engine::SpriteRenderer>();
        // The sprites repeat once the list runs out: with four names, piece 5 takes names[1].
        r.SetSprite(art.SharedSprite(names[static_cast<std::size_t>(k) % names.size()]));
        r.SetSize({v.fragmentSize, v.fragmentSize});
        r.SetSortingOrder(draw_order::kEffectsOver);
        auto& body = piece.AddComponent<engine::Rigidbody3D>();
        body.SetMass(0.2f);
        body.SetDrag(0.4f);
        body.SetAngularDrag(0.3f);
        body.SetUseGravity(true);
        body.SetInertiaSphere(0.2f);
        piece.SetActive(false);
        // Both lists grow together, so the same index in `renderers` and `bodies` means the same
        // piece. Keep the two pushes side by side.
        shatter.renderers.emplace_back(r);
        shatter.bodies.emplace_back(body);
    }
}

// Extra is a plain function pointer and cannot carry a sprite list of its own, so each kind of
// shatter has a small function that supplies one.
void BallFragments(engine::SceneObject& o, const art::Catalog& art, Effect& effect) {
    AddFragments(o, art, effect, {sprite::kShard1, sprite::kShard2, sprite::kShard3,
                                  sprite::kShard4});
}
void IceFragments(engine::SceneObject& o, const art::Catalog& art, Effect& effect) {
    AddFragments(o, art, effect, {sprite::kIceShard1, sprite::kIceShard2, sprite::kIceShard3});
}
void RustFragments(engine::SceneObject& o, const art::Catalog& art, Effect& effect) {
    AddFragments(o, art, effect, {sprite::kRustShard1, sprite::kRustShard2});
}

// The splash's paint layers (the first two of its look) are its blobs and its brush strokes.
void PaintLayers(engine::SceneObject& o, const art::Catalog&, Effect& effect) {
    // Relies on AddLayers having run first: the blobs' system is the one on the effect's own
    // object, and the strokes' is on child 0. A look with a single layer has no child, and BrushPS
    // is then left unset.
    auto& splash = static_cast<Tundrix_Engine::BrushBallEffect&>(effect);
    splash.BlobsPS = o.GetComponent<engine::ParticleSystem>();
    if (o.GetTransform().ChildCount() > 0) {
        splash.BrushPS =
            o.GetTransform().GetChild(0)->Object().GetComponent<engine::ParticleSystem>();
    }
}

// The debris that rains a beat after a bomb's bang: a second source on a child.
void BombDebris(engine::SceneObject& o, const art::Catalog& art, Effect& effect) {
    // AddSound puts the bang's source on the effect's own object. The debris gets a separate
    // source so that it has its own clip and volume and can be started on its own through
    // `crashBallSound`.
    engine::SceneObject& debris = o.GetScene().CreateObject("CrashBallSound", &o.GetTransform());
    auto& s = debris.AddComponent<engine::AudioSource>();
    s.SetClip(art.Clip(art::clip::kBombDebris));
    s.SetVolume(0.7f);
    static_cast<Tundrix_Engine::BombBallEffect&>(effect).crashBallSound = s;
}

// The look is found once, when the template is made, and the builder keeps plain pointers to it
// and to the catalog, so both must outlive the template. T must derive from Effect, as it is
// passed on and returned as one.
template <class T>
engine::Template<Effect> FromLook(const char* name, const art::Catalog& art,
                                  Extra extra = nullptr) {
    const art::EffectLook* look = art::FindEffectLook(name);
    // A missing look is not fatal: the object still gets its component and its extra pieces, but
    // no sound, no layers and no lifetime from the art.
    if (!look) engine::Debug::LogWarningf("scene: no look for the effect %s", name);
    const art::Catalog* a = &art;
    return engine::Template<Effect>(name, [look, a, extra](engine::SceneObject& o) {
        auto& e = o.AddComponent<T>();
        if (look) {
            e.LifeTime = look->lifeTime;
            AddSound(o, *a, look->clip);
            AddLayers(o, *a, *look, e);
        }
        // Runs last because an extra may read what the layers made, as PaintLayers does.
        if (extra) extra(o, *a, e);
    });
}

// `standing`: a bolt that stays as long as a joint does and flickers all the while; like the
// garland it is scenery in motion, which alone does not keep the window at its full rate.
engine::Template<Effect> Bolt(const char* name, const art::Catalog& art, bool standing) {
    // Bolts have looks of their own kind, with line settings in place of particle layers, so they
    // do not go through FromLook.
    const art::BoltLook* look = art::FindBoltLook(name);
    if (!look) engine::Debug::LogWarningf("scene: no look for the bolt %s", name);
    const art::Catalog* a = &art;
    return engine::Template<Effect>(name, [look, a, standing](engine::SceneObject& o) {
        auto& line = o.AddComponent<engine::LineRenderer>();
        line.SetSortingOrder(draw_order::kEffectsOver);
        line.SetAmbient(standing);
        auto& bolt = o.AddComponent<Lightning>();
        bolt.Line = line;
        // The line and the Lightning are joined before this return, so a bolt without a look still
        // has a line to draw with, only with default settings and no sound.
        if (!look) return;
        line.SetTexture(a->Texture(look->texture));
        if (look->tile) {
            line.SetTextureMode(engine::LineTextureMode::Tile);
            line.SetTileLength(look->tileLength);
        }
        line.SetColors(look->startColor, look->endColor);
        line.SetWidth(look->startWidth, look->endWidth);
        // The widths go to the Lightning as well as to the line, so that both start from the same
        // look.
        bolt.StartWidth = look->startWidth;
        bolt.EndWidth = look->endWidth;
        bolt.Amplitude = look->amplitude;
        bolt.Frequency = look->frequency;
        bolt.FadeInSpeed = look->fadeInSpeed;
        bolt.FadeOutSpeed = look->fadeOutSpeed;
        AddSound(o, *a, look->clip);
    });
}

}  // namespace

// Each name is both the template's name and the key for its look, so it must match the art's
// spelling letter for letter; a mismatch shows only as a logged warning and a bare effect. The
// type and the extra on a line belong together too, because the extras cast to that type without a
// check.
void SetEffectTemplates(Effects& fx, const art::Catalog& art) {
    fx.SimpleBallEffect = FromLook<Tundrix_Engine::SimpleBallEffect>("SimpleBallEffect", art);
    fx.AnchorBallEffect = FromLook<AnchorBallEffect>("AnchorBallEffect", art, &Pulse);
    fx.AnchoredBallEffect =
        FromLook<AnchoredBallEffect>("AnchoredBallEffect", art, &FallingAnchor);
    fx.BombBallEffect =
        FromLook<Tundrix_Engine::BombBallEffect>("BombBallEffect", art, &BombDebris);
    fx.BrushBallEffect =
        FromLook<Tundrix_Engine::BrushBallEffect>("BrushBallEffect", art, &PaintLayers);
    fx.BubbleBallEffect = FromLook<Tundrix_Engine::BubbleBallEffect>("BubbleBallEffect", art);
    fx.FreezeBallEffect = FromLook<Tundrix_Engine::FreezeBallEffect>("FreezeBallEffect", art);
    fx.FrozenBallEffect =
        FromLook<Tundrix_Engine::FrozenBallEffect>("FrozenBallEffect", art, &IceFragments);
    fx.CrashedBallEffect =
        FromLook<Tundrix_Engine::CrashedBallEffect>("CrashedBallEffect", art, &BallFragments);
    fx.ExplodedBallEffect = FromLook<Effect>("ExplodedBallEffect", art);
    fx.HammerBallEffect =
        FromLook<Tundrix_Engine::HammerBallEffect>("HammerBallEffect", art, &BallFragments);
    // The odd spelling is part of the lookup key; correcting it here alone would lose the look.
    fx.LigthningBallEffect = FromLook<LightningBallEffect>("LigthningBallEffect", art);
    fx.RocketBallEffect = FromLook<Tundrix_Engine::RocketBallEffect>("RocketBallEffect", art);
    fx.RustBallEffect =
        FromLook<Tundrix_Engine::RustBallEffect>("RustBallEffect", art, &RustFragments);
    fx.FreezeProcessEffect =
        FromLook<Tundrix_Engine::FreezeProcessEffect>("FreezeProcessEffect", art);
    fx.BrushProcessEffect =
        FromLook<Tundrix_Engine::BrushProcessEffect>("BrushProcessEffect", art);
    fx.LightningEffect = Bolt("LightningEffect", art, false);
    fx.JointLightning = Bolt("JointLightning", art, true);
    fx.ChainSegment = Bolt("ChainSegment", art, true);
    fx.Coin = FromLook<Tundrix_Engine::Coin>("Coin", art, &CoinBody);
    // The contact effects mostly share BallCollision and differ only in the look that their name
    // selects.
    fx.BallCollisionEffect = FromLook<BallCollision>("BallCollisionEffect", art);
    fx.JoinEffect = FromLook<JoinCollision>("JoinEffect", art);
    fx.WallCollisionEffect = FromLook<BallCollision>("WallCollisionEffect", art);
    fx.HammerCollisionEffect = FromLook<BallCollision>("HammerCollisionEffect", art);
    fx.BonusEffect = FromLook<BallCollision>("BonusEffect", art);
    fx.DistanceJoinEffect = FromLook<BallCollision>("DistanceJoinEffect", art);
    fx.NigtogenBallEffect =
        FromLook<Tundrix_Engine::NitrogenBallEffect>("NigtogenBallEffect", art);
}

// Call this after SetEffectTemplates, since it hands the pool the templates stored in `fx`.
// Effects not named here, such as the bolts and BonusEffect, are not prepared ahead.
void PrewarmEffects(Effects& fx) {
    const scene_values::EffectPools v;
    // The lists hold addresses so that Prewarm receives the members of `fx` themselves; a list of
    // values would copy each template.
    for (const auto* t : {&fx.CrashedBallEffect, &fx.FrozenBallEffect}) fx.Prewarm(*t, v.shatter);
    for (const auto* t : {&fx.HammerBallEffect, &fx.RustBallEffect}) fx.Prewarm(*t, v.otherShatter);
    for (const auto* t : {&fx.FreezeBallEffect, &fx.NigtogenBallEffect, &fx.BrushBallEffect,
                          &fx.BubbleBallEffect})
        fx.Prewarm(*t, v.bursts);
    fx.Prewarm(fx.FreezeProcessEffect, v.processes);
    // Brush processes get a quarter of the freeze count: 20 there means 5 here.
    fx.Prewarm(fx.BrushProcessEffect, v.processes / 4);
    for (const auto* t : {&fx.SimpleBallEffect, &fx.ExplodedBallEffect})
        fx.Prewarm(*t, v.plainBursts);
    for (const auto* t : {&fx.BallCollisionEffect, &fx.JoinEffect, &fx.HammerCollisionEffect,
                          &fx.WallCollisionEffect})
        fx.Prewarm(*t, v.contacts);
    fx.Prewarm(fx.Coin, v.coins);
    fx.Prewarm(fx.ExplodedBallEffect, v.blasts);
    fx.Prewarm(fx.BombBallEffect, v.bombs);
    fx.Prewarm(fx.LigthningBallEffect, v.lightning);
    fx.Prewarm(fx.AnchorBallEffect, v.holders);
    fx.Prewarm(fx.AnchoredBallEffect, v.holders);
}

}  // namespace scene
