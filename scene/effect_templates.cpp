// The effect pool's templates. What each effect looks and sounds like (its particle layers,
// clip and lifetime) is the art's recipe (art/effect_looks.h); the scene chooses which
// component runs it and adds what is not particles: the coin's body, the anchor that falls
// away, the bolts' lines.
#include <string>
#include <vector>

#include "art/catalog.h"
#include "art/effect_looks.h"
#include "art/names.h"
#include "balls/anchors.h"
#include "effects/effects.h"
#include "effects/lightning.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/rigidbody3d.h"
#include "engine/render/sprite_renderer.h"
#include "scene/templates.h"

namespace scene {
namespace {

using namespace Tundrix_Engine;
namespace sprite = art::sprite;

// Effects draw over the field's balls.
constexpr int kEffectOrder = 5;

// An empty name means a silent effect, and then no audio source is added at all. The clip is only
// set here, not started.
void AddSound(engine::SceneObject& o, const art::Catalog& art, std::string_view name) {
    if (name.empty()) return;
    auto& s = o.AddComponent<engine::AudioSource>();
    s.SetClip(art.Clip(name));
    s.SetVolume(0.8f);
}

// The particle layers of a recipe: the first on the effect's own object (the effect's PS),
// the others on children; the layers that take the ball's colour go in Particles.
void AddLayers(engine::SceneObject& o, const art::Catalog& art, const art::EffectLook& look,
               Effect& effect) {
    // A recipe with three layers gives one particle system on `o` and two on child objects named
    // after their sprites. A recipe without layers adds none.
    for (std::size_t i = 0; i < look.layers.size(); ++i) {
        const art::ParticleLayer& layer = look.layers[i];
        engine::SceneObject& host =
            i == 0 ? o
                   : o.GetScene().CreateObject(std::string(layer.sprite), &o.GetTransform());
        auto& ps = host.AddComponent<engine::ParticleSystem>();
        art::ApplyLayer(layer, ps, art);
        // Set after ApplyLayer so that this order is the one that holds, whatever the recipe did
        // before.
        ps.SetSortingOrder(kEffectOrder);
        // Layers without the flag are not listed, so code that colours Particles leaves them in
        // the recipe's own colours.
        if (layer.ballColor) effect.Particles.emplace_back(ps);
    }
}

// Extra pieces some effects carry besides their particles.
using Extra = void (*)(engine::SceneObject&, const art::Catalog&, Effect&);

// Meant only for a template whose component is Coin, because of the cast at its end.
// SetEffectTemplates makes that pairing.
void CoinBody(engine::SceneObject& o, const art::Catalog& art, Effect& effect) {
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(art.SharedSprite(sprite::kCoin));
    r.SetSize({0.7f, 0.7f});
    // One above the particle layers (6 against 5), so the coin is not hidden by its own sparkle.
    r.SetSortingOrder(kEffectOrder + 1);
    auto& body = o.AddComponent<engine::Rigidbody3D>();
    body.SetMass(1);
    body.SetDrag(0.3f);
    body.SetAngularDrag(0.5f);
    body.SetUseGravity(true);
    // Half the drawn size of 0.7, so the coin turns like a ball of the size it shows.
    // FallingAnchor keeps the same relation with 0.4 and 0.8.
    body.SetInertiaSphere(0.35f);
    static_cast<Tundrix_Engine::Coin&>(effect).Body = body;
}

void FallingAnchor(engine::SceneObject& o, const art::Catalog& art, Effect& effect) {
    // The anchor is a child with a body of its own, so it can drop while the effect's object and
    // its particles stay where they are.
    engine::SceneObject& anchor = o.GetScene().CreateObject("Anchor", &o.GetTransform());
    auto& r = anchor.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(art.SharedSprite(sprite::kBallAnchor));
    r.SetSize({0.8f, 0.8f});
    r.SetSortingOrder(kEffectOrder + 1);
    auto& body = anchor.AddComponent<engine::Rigidbody3D>();
    body.SetUseGravity(true);
    body.SetDrag(0.2f);
    body.SetInertiaSphere(0.4f);
    // Unchecked cast: this extra may only be passed with FromLook<AnchoredBallEffect>. With
    // another component it would write into memory that is not an AnchorBody.
    static_cast<AnchoredBallEffect&>(effect).AnchorBody = body;
}

// Makes a template from the recipe found under `name`. If there is none, a warning is logged and
// the template is still usable: it carries the component and any extra, but no sound or particles,
// and its lifetime keeps the component's default.
template <class T>
engine::Template<Effect> FromLook(const char* name, const art::Catalog& art,
                                  Extra extra = nullptr) {
    const art::EffectLook* look = art::FindEffectLook(name);
    if (!look) engine::Debug::LogWarningf("scene: no look for the effect %s", name);
    // The builder keeps this pointer and reads clips and sprites through it each time it runs, so
    // the catalog has to outlive the template. GameScene holds it in art_ for that reason.
    const art::Catalog* a = &art;
    return engine::Template<Effect>(name, [look, a, extra](engine::SceneObject& o) {
        // Added before anything else, since AddLayers and the extra piece both write into it.
        auto& e = o.AddComponent<T>();
        if (look) {
            e.LifeTime = look->lifeTime;
            AddSound(o, *a, look->clip);
            AddLayers(o, *a, *look, e);
        }
        if (extra) extra(o, *a, e);
    });
}

// Bolts have a recipe type of their own and are drawn as a line, so they do not go through
// FromLook. The pointer captured here has the same lifetime rule as there.
engine::Template<Effect> Bolt(const char* name, const art::Catalog& art) {
    const art::BoltLook* look = art::FindBoltLook(name);
    if (!look) engine::Debug::LogWarningf("scene: no look for the bolt %s", name);
    const art::Catalog* a = &art;
    return engine::Template<Effect>(name, [look, a](engine::SceneObject& o) {
        auto& line = o.AddComponent<engine::LineRenderer>();
        line.SetSortingOrder(kEffectOrder + 1);
        auto& bolt = o.AddComponent<Lightning>();
        bolt.Line = line;
        // The line is already linked at this point, so a bolt without a recipe is complete but
        // keeps the default look and has no sound.
        if (!look) return;
        line.SetTexture(a->Texture(look->texture));
        if (look->tile) {
            line.SetTextureMode(engine::LineTextureMode::Tile);
            line.SetTileLength(look->tileLength);
        }
        line.SetColors(look->startColor, look->endColor);
        line.SetWidth(look->startWidth, look->endWidth);
        // The widths go both to the line and to the component, so the two agree from the start.
        // Change them together.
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

// Each string is both the template's name and the key of its recipe, so it has to match the art's
// spelling letter for letter. A mismatch shows up only as a warning in the log and an effect
// without particles.
void SetEffectTemplates(Effects& fx, const art::Catalog& art) {
    fx.SimpleBallEffect = FromLook<Tundrix_Engine::SimpleBallEffect>("SimpleBallEffect", art);
    fx.AnchorBallEffect = FromLook<AnchorBallEffect>("AnchorBallEffect", art);
    // The extra's cast requires exactly this component type; the same holds for Coin and CoinBody
    // below.
    fx.AnchoredBallEffect =
        FromLook<AnchoredBallEffect>("AnchoredBallEffect", art, &FallingAnchor);
    // Effects of kinds still to come run on the base effect until their own classes exist.
    fx.BombBallEffect = FromLook<Effect>("BombBallEffect", art);
    fx.BrushBallEffect = FromLook<Effect>("BrushBallEffect", art);
    fx.BubbleBallEffect = FromLook<Effect>("BubbleBallEffect", art);
    fx.FreezeBallEffect = FromLook<Effect>("FreezeBallEffect", art);
    fx.FrozenBallEffect = FromLook<Effect>("FrozenBallEffect", art);
    fx.CrashedBallEffect = FromLook<Effect>("CrashedBallEffect", art);
    fx.ExplodedBallEffect = FromLook<Effect>("ExplodedBallEffect", art);
    fx.HammerBallEffect = FromLook<Effect>("HammerBallEffect", art);
    fx.LigthningBallEffect = FromLook<ElectricityEffect>("LigthningBallEffect", art);
    fx.RocketBallEffect = FromLook<Effect>("RocketBallEffect", art);
    fx.RustBallEffect = FromLook<Effect>("RustBallEffect", art);
    fx.FreezeProcessEffect =
        FromLook<Tundrix_Engine::FreezeProcessEffect>("FreezeProcessEffect", art);
    fx.BrushProcessEffect =
        FromLook<Tundrix_Engine::BrushProcessEffect>("BrushProcessEffect", art);
    // The three bolts share one builder and differ only in the recipe found under their names.
    fx.LightningEffect = Bolt("LightningEffect", art);
    fx.JointLightning = Bolt("JointLightning", art);
    fx.ChainSegment = Bolt("ChainSegment", art);
    fx.Coin = FromLook<Tundrix_Engine::Coin>("Coin", art, &CoinBody);
    // One component serves several kinds of contact; the recipe alone makes them look and sound
    // different.
    fx.BallCollisionEffect = FromLook<BallCollision>("BallCollisionEffect", art);
    fx.JoinEffect = FromLook<JoinCollision>("JoinEffect", art);
    fx.WallCollisionEffect = FromLook<BallCollision>("WallCollisionEffect", art);
    fx.HammerCollisionEffect = FromLook<BallCollision>("HammerCollisionEffect", art);
    fx.BonusEffect = FromLook<BallCollision>("BonusEffect", art);
    fx.DistanceJoinEffect = FromLook<BallCollision>("DistanceJoinEffect", art);
    fx.NigtogenBallEffect = FromLook<Effect>("NigtogenBallEffect", art);
}

}  // namespace scene
