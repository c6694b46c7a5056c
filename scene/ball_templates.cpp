// Ball templates and the field's other templates.
#include <functional>
#include <vector>

#include "art/catalog.h"
#include "art/effect_looks.h"
#include "art/names.h"
#include "balls/anchors.h"
#include "balls/bombs.h"
#include "balls/breakers.h"
#include "balls/freeze.h"
#include "balls/lightning_balls.h"
#include "balls/links.h"
#include "balls/magnets.h"
#include "balls/paint.h"
#include "balls/rockets.h"
#include "core/ball_kinds.h"
#include "core/draw_order.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particle_system.h"
#include "engine/physics/colliders.h"
#include "engine/physics/force_field.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite_renderer.h"
#include "field/balls.h"
#include "levels/walls.h"
#include "scene/templates.h"
#include "scene/values.h"

namespace scene {
namespace {

using namespace Tundrix_Engine;
namespace sprite = art::sprite;

// What a kind adds to the shared body: its designer values and the parts of its own.
template <class T>
using KindSetup = std::function<void(engine::SceneObject&, T&)>;

// What the holders and links change in the shared body: how a holder is held, how a link
// swings.
using BodySetup = void (*)(engine::Rigidbody2D&);

// Locked on both axes and in rotation: it never moves, yet stays a dynamic body that takes
// contacts with fixed balls too.
void HeldInPlace(engine::Rigidbody2D& body) {
    body.SetConstraints(engine::RigidbodyConstraints::FreezeAll);
}

// Rides its rail: free along x only, braked.
void OnRail(engine::Rigidbody2D& body) {
    const scene_values::HolderBodies h;
    body.SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                        engine::RigidbodyConstraints::FreezeRotation);
    // The setup runs after BallTemplate has filled in the body, so this drag and mass replace the
    // shared ones from BallBody. Rotation is named among the constraints so that the result does
    // not hang on BallBody::freezeRotation.
    body.SetDrag(h.sliderDrag);
    body.SetMass(h.sliderMass);
}

void Floating(engine::Rigidbody2D& body) {
    body.SetGravityScale(scene_values::HolderBodies{}.upperGravityScale);
}

void Light(engine::Rigidbody2D& body) {
    body.SetMass(scene_values::HolderBodies{}.distanceMass);
}

// The fixed end of a distance link: it gets the link's mass as well as the full lock. The two
// calls touch different properties, so their order does not matter.
void HeldAndLight(engine::Rigidbody2D& body) {
    HeldInPlace(body);
    Light(body);
}

// A magnet's field on the loose balls around it (scene_values::MagnetFields). `strength`
// pulls when negative; `flat` acts up and down only.
template <class T>
KindSetup<T> Field(float strength, bool flat) {
    // Both arguments are captured by value because Field has returned by the time the setup runs.
    // A flat field takes its own radius and acts along the y axis, (0, 1); the other keeps the
    // direction the component starts with.
    return [strength, flat](engine::SceneObject& o, T&) {
        const scene_values::MagnetFields v;
        auto& field = o.AddComponent<engine::ForceField2D>();
        field.SetRadius(flat ? v.flatRadius : v.radius);
        field.SetStrength(strength);
        field.SetFalloff(engine::FieldFalloff::Linear);
        if (flat) {
            field.SetDirection(engine::FieldDirection::AlongAxis);
            field.SetAxis({0, 1});
        }
        // The two filters work together: the mask limits the field to the balls' layer, and the
        // next call leaves out those of them that hang on joints. Without the second, chains and
        // links would be dragged about by a magnet as well.
        field.SetMask(engine::LayerMask::Only(scene_values::kBallsLayer));
        field.SetAffectsJoinedBodies(false);
    };
}

template <class T>
KindSetup<T> Body(BodySetup setup) {
    // Wraps a plain body function as a KindSetup, so that one function such as OnRail can serve
    // several kinds whatever their component type. The body is looked up on the object, which
    // works because BallTemplate adds it before it calls the setup; with no body there, nothing is
    // changed.
    return [setup](engine::SceneObject& o, T&) {
        if (auto* body = o.GetComponent<engine::Rigidbody2D>()) setup(*body);
    };
}

// The body, collider and renderer every ball shares; `T` is the kind's component, and the
// kind table gives its sprite.
template <class T>
engine::Template<Ball> BallTemplate(const char* name, BallType kind, const art::Catalog& art,
                                    KindSetup<T> setup = {}, scene_values::BallBody v = {}) {
    // The sprites are looked up once, here, and captured, so the shared part of the builder does
    // not use the catalog later. `kind` serves only to pick the sprite: the builder does not store
    // it on the ball, and two kinds may share one component type, as the bomb and the detonator
    // do.
    engine::SpritePtr look = art.SharedSprite(KindOf(kind).sprite);
    engine::SpritePtr gloss = art.SharedSprite(sprite::kBallGloss);
    return engine::Template<Ball>(name, [v, look, gloss, setup](engine::SceneObject& o) {
        o.SetTag(scene_values::kBallTag);
        o.SetLayer(scene_values::kBallsLayer);
        auto& body = o.AddComponent<engine::Rigidbody2D>();
        body.SetMass(v.mass);
        body.SetGravityScale(v.gravityScale);
        body.SetDrag(v.drag);
        body.SetAngularDrag(v.angularDrag);
        if (v.freezeRotation) body.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        auto& collider = o.AddComponent<engine::CircleCollider2D>(v.radius);
        collider.SetMaterial({v.friction, v.restitution});
        auto& renderer = o.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(look);
        renderer.SetSize({v.drawSize, v.drawSize});
        // A tint only darkens: the white highlight is a second sprite drawn over the ball.
        engine::SceneObject& shine = o.GetScene().CreateObject("Gloss", &o.GetTransform());
        // The gloss has the same draw size as the ball and no offset, so the two sprites cover
        // each other exactly. As a child it follows the ball, and its own sorting order puts it
        // above.
        auto& highlight = shine.AddComponent<engine::SpriteRenderer>();
        highlight.SetSprite(gloss);
        highlight.SetSize({v.drawSize, v.drawSize});
        highlight.SetSortingOrder(draw_order::kBallGloss);
        auto& ball = o.AddComponent<T>();
        ball.BallCollider = collider;
        // The setup comes last on purpose: it finds the body, collider, renderer and component in
        // place, and what it sets wins over the shared values. Kinds with nothing to add pass an
        // empty std::function, which must be tested first because calling it would throw.
        if (setup) setup(o, ball);
    });
}

// The icy trail behind a freeze or nitrogen ball: a looping emitter whose particles stay where
// they were left, so the trail marks the ball's path.
engine::SceneObject& AddTrace(engine::SceneObject& o, const art::Catalog& art) {
    const scene_values::Ice v;
    engine::SceneObject& trace = o.GetScene().CreateObject("Trace", &o.GetTransform());
    auto& ps = trace.AddComponent<engine::ParticleSystem>();
    art::ParticleLayer layer;
    layer.sprite = sprite::kParticleSnowflake;
    layer.color = {0.75f, 0.92f, 1.0f, 0.9f};
    // Lifetimes spread from 60 to 100 percent of the designer value, so a traceLifetime of 2 gives
    // 1.2 to 2 and the trail thins out instead of ending at a hard edge. The sizes are spread the
    // same way.
    layer.lifetime = {v.traceLifetime * 0.6f, v.traceLifetime};
    layer.speed = {0.1f, 0.5f};
    layer.size = {v.traceSize * 0.6f, v.traceSize};
    layer.radius = 0.35f;
    layer.endSize = 0.2f;
    art::ApplyLayer(layer, ps, art);
    // These settings follow ApplyLayer so that they have the last word: the layer's bursts are
    // dropped and a steady rate takes their place. With lifetimes of 1.2 to 2, about 1.6 on
    // average, a rate of 40 would already reach the cap of 64 live particles.
    ps.Main().looping = true;
    ps.Main().maxParticles = 64;
    ps.Emission().bursts.clear();
    ps.Emission().rateOverTime = v.traceRate;
    ps.SetSortingOrder(draw_order::kBehindBall);
    return trace;
}

void SetIceTemplates(Balls& balls, const art::Catalog& art) {
    const scene_values::Ice v;
    // Only a pointer to the catalog goes into the freeze and nitrogen builders, and AddTrace uses
    // it when a ball is built, not now. The catalog must therefore outlive these templates. The
    // designer values are copied, so they carry no such condition.
    const art::Catalog* a = &art;
    balls.FreezeBallTemplate = BallTemplate<FreezeBall>(
        "FreezeBall", BallType::Freeze, art, [v, a](engine::SceneObject& o, FreezeBall& b) {
            b.Radius = v.freezeRadius;
            b.ExplosionForce = v.freezeForce;
            b.Trace = AddTrace(o, *a);
        });
    balls.FreezeColoredBallTemplate = BallTemplate<FreezeColored>(
        "FreezeColoredBall", BallType::FreezeColored, art,
        [v](engine::SceneObject&, FreezeColored& b) {
            b.Radius = v.coloredRadius;
            b.ExplosionForce = v.coloredForce;
        });
    balls.NitrogenBallTemplate = BallTemplate<NitrogenBall>(
        "NitrogenBall", BallType::Nitrogen, art,
        [v, a](engine::SceneObject& o, NitrogenBall& b) {
            b.FreezeRadius = v.nitrogenRadius;
            b.ExplosionForce = v.nitrogenForce;
            b.Trace = AddTrace(o, *a);
        });
    // Only the flag is handed over here. Unlike the anchored ball, this kind gets no body setup,
    // so the template itself leaves its position unlocked.
    balls.FixedFreezeBallTemplate = BallTemplate<FixedFreezeBall>(
        "FixedFreezeBall", BallType::FixedFreeze, art,
        [v](engine::SceneObject&, FixedFreezeBall& b) { b.FixedInPlace = v.fixedFreezePinned; });
    balls.FrozenBallTemplate =
        BallTemplate<FrozenBall>("FrozenBall", BallType::Frozen, art);
}

void SetPaintTemplates(Balls& balls, const art::Catalog& art) {
    const scene_values::Paint v;
    engine::SpritePtr paint = art.SharedSprite(sprite::kBallBrushPaint);
    // As with the ice templates, the brush builder calls ApplyLayer through this pointer at build
    // time, so the catalog has to stay alive. The paint sprite is fetched now and captured on its
    // own.
    const art::Catalog* a = &art;
    balls.BrushBallTemplate = BallTemplate<BrushBall>(
        "BrushBall", BallType::Brush, art,
        [v, paint, a](engine::SceneObject& o, BrushBall& b) {
            b.BrushRadius = v.brushRadius;
            engine::SceneObject& shadow = o.GetScene().CreateObject("Paint", &o.GetTransform());
            auto& r = shadow.AddComponent<engine::SpriteRenderer>();
            r.SetSprite(paint);
            r.SetSize({v.paintSize, v.paintSize});
            r.SetSortingOrder(draw_order::kOverBall);  // over the pot and its gloss
            b.ShadowRenderer = r;
            // Drops of paint that keep falling off the ball, in its colour.
            engine::SceneObject& drips = o.GetScene().CreateObject("Drips", &o.GetTransform());
            auto& ps = drips.AddComponent<engine::ParticleSystem>();
            art::ParticleLayer layer;
            layer.sprite = sprite::kParticleDrop;
            layer.lifetime = {0.4f, 0.7f};
            layer.speed = {0.2f, 0.6f};
            layer.size = {0.1f, 0.18f};
            layer.rotation = {0, 0};
            layer.gravity = 0.3f;
            layer.radius = 0.3f;
            art::ApplyLayer(layer, ps, *a);
            ps.Main().looping = true;
            // At 6 drops a second that live at most 0.7 seconds, about 4 are alive at once, so the
            // cap of 16 leaves room. Raising the rate or the lifetime has to keep the product
            // below the cap, or drops will be missing.
            ps.Main().maxParticles = 16;
            ps.Emission().bursts.clear();
            ps.Emission().rateOverTime = 6;
            ps.SetSortingOrder(draw_order::kOverBallParticles);
            b.PS = ps;
        });
    balls.BrushColoredBallTemplate = BallTemplate<BrushColored>(
        "BrushColoredBall", BallType::BrushColored, art,
        [v](engine::SceneObject&, BrushColored& b) { b.BrushRadius = v.coloredRadius; });
    balls.ChameleonBallTemplate =
        BallTemplate<ChameleonBall>("ChameleonBall", BallType::Chameleon, art);
}

void SetBreakerTemplates(Balls& balls, const art::Catalog& art) {
    const scene_values::Hammer h;
    // A copy of the shared body values with only the mass changed, so the hammer follows later
    // changes to the defaults of BallBody in everything else. It goes in as the last argument of
    // BallTemplate, while the force belongs to the component and goes through the setup.
    scene_values::BallBody steel;
    steel.mass = h.mass;
    balls.HammerBallTemplate = BallTemplate<HammerBall>(
        "HammerBall", BallType::Hammer, art,
        [h](engine::SceneObject&, HammerBall& b) { b.Force = h.force; }, steel);
    balls.CrashedBallTemplate = BallTemplate<CrashedBall>("CrashedBall", BallType::Crashed, art);
    balls.RustBallTemplate = BallTemplate<RustBall>("RustBall", BallType::Rust, art);
    balls.BubbleBallTemplate = BallTemplate<BubbleBall>("BubbleBall", BallType::Bubble, art);
}

// A bomb's fuse: the spark that runs down it (inactive until lit), the point it runs to, and
// the fuse's hiss on the bomb's own object.
template <class Values>
KindSetup<BombBall> Fuse(const art::Catalog& art) {
    // Values is any struct with the radius, force and spark members read below; that is how the
    // bomb and the detonator share one setup. The values, sprite and clip are all captured here,
    // so this builder needs no catalog later.
    const Values v;
    engine::SpritePtr spark = art.SharedSprite(sprite::kBombSpark);
    std::shared_ptr<engine::AudioClip> hiss = art.Clip(art::clip::kBombFuse);
    return [v, spark, hiss](engine::SceneObject& o, BombBall& bomb) {
        bomb.Radius = v.radius;
        bomb.ExplosionForce = v.explosionForce;
        engine::SceneObject& sparks = o.GetScene().CreateObject("Sparks", &o.GetTransform());
        sparks.GetTransform().SetLocalPosition({v.sparksFrom.x, v.sparksFrom.y, -0.01f});
        auto& r = sparks.AddComponent<engine::SpriteRenderer>();
        r.SetSprite(spark);
        r.SetSize({v.sparkSize, v.sparkSize});
        r.SetSortingOrder(draw_order::kOverBall);
        sparks.SetActive(false);
        // This child draws nothing; only its position counts. Both ends of the fuse are given in
        // the bomb's local space, so they move and turn with the ball, and a spark's path between
        // them has to be worked out from where they are at the moment.
        engine::SceneObject& end = o.GetScene().CreateObject("SparksTarget", &o.GetTransform());
        end.GetTransform().SetLocalPosition({v.sparksTo.x, v.sparksTo.y, -0.01f});
        bomb.Sparks = sparks;
        bomb.SparksTarget = end;
        auto& fuse = o.AddComponent<engine::AudioSource>();
        // The source is only prepared here, with its clip and volume; nothing in this setup starts
        // it.
        fuse.SetClip(hiss);
        fuse.SetVolume(0.6f);
    };
}

void SetBlastTemplates(Balls& balls, const art::Catalog& art) {
    balls.BombBallTemplate =
        BallTemplate<BombBall>("BombBall", BallType::Bomb, art, Fuse<scene_values::Bomb>(art));
    // The detonator is a bomb with a bigger charge: lit by its first contact like any bomb,
    // it has no rule of its own, only a wider blast.
    balls.DetonatorBallTemplate = BallTemplate<BombBall>(
        "DetonatorBall", BallType::Detonator, art, Fuse<scene_values::Detonator>(art));
    balls.BombColoredBallTemplate = BallTemplate<BombColored>(
        "BombColored", BallType::BombColored, art, [](engine::SceneObject&, BombColored& b) {
            const scene_values::BombColored v;
            b.Radius = v.radius;
            b.ExplosionForce = v.explosionForce;
        });
    engine::SpritePtr glow = art.SharedSprite(sprite::kBallLightningGlow);
    balls.LightningBallTemplate = BallTemplate<LightningBall>(
        "LightningBall", BallType::Lightning, art,
        [glow](engine::SceneObject& o, LightningBall& b) {
            const scene_values::Lightning v;
            engine::SceneObject& halo = o.GetScene().CreateObject("Shadow", &o.GetTransform());
            // The glow is pushed back by 0.01, opposite to the -0.01 of the bomb's sparks, in line
            // with its sorting order behind the ball. The component gets its renderer through
            // ShadowRenderer.
            halo.GetTransform().SetLocalPosition({0, 0, 0.01f});
            auto& r = halo.AddComponent<engine::SpriteRenderer>();
            r.SetSprite(glow);
            r.SetSize({v.glowSize, v.glowSize});
            r.SetSortingOrder(draw_order::kBehindBall);
            b.ShadowRenderer = r;
        });
    balls.LightningColoredBallTemplate = BallTemplate<LightningColored>(
        "LightningColored", BallType::LightningColored, art);
}

}  // namespace

// Assigns the template of each ball kind, then has Balls build its dictionary from them. The
// groups do not depend on each other, so their order is free, but a new kind must be assigned
// before InitDictionary().
void SetBallTemplates(Balls& balls, const art::Catalog& art) {
    // Every kind the game makes (KindTemplate::Made in core/ball_kinds.h).
    balls.SimpleBallTemplate = BallTemplate<SimpleBall>("SimpleBall", BallType::Simple, art);
    balls.AnchorBallTemplate = BallTemplate<AnchorBall>("AnchorBall", BallType::Anchor, art);
    balls.AnchoredBallTemplate =
        BallTemplate<AnchoredBall>("AnchoredBall", BallType::Anchored, art,
                                   Body<AnchoredBall>(&HeldInPlace));
    SetIceTemplates(balls, art);
    SetPaintTemplates(balls, art);
    SetBreakerTemplates(balls, art);
    // Holders, links and magnets (balls/anchors.h, links.h, magnets.h): how each holder's body
    // is held is its set-up here.
    balls.SliderBallTemplate = BallTemplate<SliderBall>("SliderBall", BallType::Slider, art,
                                                        Body<SliderBall>(&OnRail));
    balls.UpperBallTemplate = BallTemplate<UpperBall>("UpperBall", BallType::Upper, art,
                                                      Body<UpperBall>(&Floating));
    balls.ChainBallTemplate = BallTemplate<ChainBall>("ChainBall", BallType::Chain, art);
    balls.DistanceBallTemplate = BallTemplate<DistanceBall>("DistanceBall", BallType::Distance,
                                                            art, Body<DistanceBall>(&Light));
    balls.FixedDistanceBallTemplate = BallTemplate<FixedDistanceBall>(
        "FixedDistanceBall", BallType::FixedDistance, art, Body<FixedDistanceBall>(&HeldAndLight));
    // This kind shares OnRail with the plain slider, so it takes the slider's mass and drag and
    // not the distanceMass that the other two distance balls get.
    balls.SliderDistanceBallTemplate = BallTemplate<SliderDistanceBall>(
        "SliderDistanceBall", BallType::SliderDistance, art, Body<SliderDistanceBall>(&OnRail));
    // The designer values are written as plain amounts and the sign is given here: a magnetPull of
    // 8 becomes a strength of -8 and draws balls in, while an antimagnetPush of 8 stays positive
    // and drives them off. A negative amount in the values would turn the effect round.
    const scene_values::MagnetFields m;
    balls.MagnetBallTemplate = BallTemplate<MagnetBall>("MagnetBall", BallType::Magnet, art,
                                                        Field<MagnetBall>(-m.magnetPull, false));
    balls.MagnetFlatBallTemplate =
        BallTemplate<MagnetBallFlat>("MagnetBallFlat", BallType::MagnetFlat, art,
                                     Field<MagnetBallFlat>(-m.flatMagnetPull, true));
    balls.AntimagnetBallTemplate =
        BallTemplate<AntimagnetBall>("AntimagnetBall", BallType::Antimagnet, art,
                                     Field<AntimagnetBall>(m.antimagnetPush, false));
    balls.AntimagnetFlatBallTemplate = BallTemplate<AntimagnetBallFlat>(
        "AntimagnetBallFlat", BallType::AntimagnetFlat, art,
        Field<AntimagnetBallFlat>(m.flatAntimagnetPush, true));
    SetBlastTemplates(balls, art);
    // This stays last, so that all the ball templates above are already assigned when it runs.
    balls.InitDictionary();
}

// Sets the templates that do not go through BallTemplate: the slider's rail, the broken wall and
// the platform's hub. They use none of the ball templates and come with no gloss, ball tag or
// shared body values.
void SetFieldTemplates(Balls& balls, const art::Catalog& art) {
    engine::SpritePtr rail = art.SharedSprite(sprite::kSliderRail);
    balls.SliderTemplate = engine::Template<engine::SceneObject>(
        "SliderRail", [rail](engine::SceneObject& o) {
            auto& r = o.AddComponent<engine::SpriteRenderer>();
            r.SetSprite(rail);
            r.SetSize({12.5f, 0.3f});
            r.SetSortingOrder(draw_order::kUnderBalls);
        });

    engine::SpritePtr crack = art.SharedSprite(sprite::kWallCrack);
    engine::SpritePtr hole = art.SharedSprite(sprite::kWallHole);
    std::vector<engine::SpritePtr> backs = {art.SharedSprite(sprite::kWallHoleBack1),
                                            art.SharedSprite(sprite::kWallHoleBack2),
                                            art.SharedSprite(sprite::kWallHoleBack3)};
    // The copy capture takes just the sprites used inside, the crack, the hole and the three
    // backs, so the catalog is not needed when a wall is built.
    balls.BackTemplate = engine::Template<BrokenWall>("BrokenWall", [=](engine::SceneObject& o) {
        auto& mark = o.AddComponent<BrokenWall>();
        // The cracks on the back wall, the hole in their middle, and what shows through it.
        auto& cracks = o.AddComponent<engine::SpriteRenderer>();
        cracks.SetSprite(crack);
        cracks.SetSize({2.6f, 2.6f});
        cracks.SetSortingOrder(draw_order::kWallCracks);
        engine::SceneObject& holeObj = o.GetScene().CreateObject("Hole", &o.GetTransform());
        auto& holeLook = holeObj.AddComponent<engine::SpriteRenderer>();
        holeLook.SetSprite(hole);
        holeLook.SetSize({1.5f, 1.5f});
        holeLook.SetSortingOrder(draw_order::kWallHole);
        // The back hangs under the hole, not under the wall, so moving or scaling the hole through
        // HoleTransform carries the back along. At 1.2 across it stays within the hole's 1.5, with
        // 0.15 to spare on each side.
        engine::SceneObject& backObj = o.GetScene().CreateObject("Back", &holeObj.GetTransform());
        auto& back = backObj.AddComponent<engine::SpriteRenderer>();
        // No sprite is set on this renderer here; the component receives the renderer and the
        // three candidates in BG_Sprites.
        back.SetSize({1.2f, 1.2f});
        back.SetSortingOrder(draw_order::kWallHoleBack);
        mark.SpriteRenderer = cracks;
        mark.BackgroundRenderer = back;
        mark.HoleTransform = holeObj;
        mark.BG_Sprites = backs;
    });

    engine::SpritePtr hub = art.SharedSprite(sprite::kPlatformBall);
    balls.PlatformBallTemplate =
        engine::Template<PlatformBall>("PlatformBall", [hub](engine::SceneObject& o) {
            o.SetLayer(scene_values::kBallsLayer);
            auto& body = o.AddComponent<engine::Rigidbody2D>();
            // A kinematic body is not moved by gravity or by balls that hit it, so the hub stays
            // on its course whatever is attached to it.
            body.SetIsKinematic(true);
            auto& col = o.AddComponent<engine::CircleCollider2D>(0.5f);
            o.AddComponent<engine::SpriteRenderer>().SetSprite(hub);
            auto& p = o.AddComponent<PlatformBall>();
            p.Body = body;
            p.Collider = col;
            // The hub shares the balls' layer but does not carry their tag; the tag is only given
            // to the component, as the one to join with.
            p.JoinTag = scene_values::kBallTag;
        });
}

}  // namespace scene
