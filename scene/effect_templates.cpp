// The effect pool's templates: what a burst, a join, a wall hit, a coin or a bolt looks and
// sounds like. Particles that take the ball's colour are listed in the effect's Particles.
#include <vector>

#include "art/catalog.h"
#include "art/names.h"
#include "balls/anchors.h"
#include "effects/effects.h"
#include "effects/lightning.h"
#include "engine/audio/audio_source.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/rigidbody3d.h"
#include "engine/render/sprite_renderer.h"
#include "scene/templates.h"

namespace scene {
namespace {

using namespace Tundrix_Engine;
namespace sprite = art::sprite;
namespace clip = art::clip;
using engine::Color;
using engine::FloatRange;

// Effects draw over the field's balls.
constexpr int kEffectOrder = 5;

struct Burst {
    std::string_view look;
    int count = 10;
    FloatRange lifetime{0.35f, 0.6f};
    FloatRange speed{2.0f, 4.5f};
    FloatRange size{0.15f, 0.3f};
    float gravity = 0.0f;
    float radius = 0.25f;
    Color color = Color::White();
    // Size at the end of life relative to the start (a ring grows, a spark shrinks).
    float endSize = 0.2f;
    FloatRange rotation{0.0f, 360.0f};
    int order = kEffectOrder;
};

engine::ParticleSystem& AddBurst(engine::SceneObject& parent, const art::Catalog& art,
                                 const Burst& b) {
    engine::SceneObject& o = parent.GetScene().CreateObject(std::string(b.look),
                                                            &parent.GetTransform());
    auto& ps = o.AddComponent<engine::ParticleSystem>();
    auto& m = ps.Main();
    m.duration = 0.1f;
    m.looping = false;
    m.startLifetime = b.lifetime;
    m.startSpeed = b.speed;
    m.startSize = b.size;
    m.startColor = b.color;
    m.startRotation = b.rotation;
    m.gravityModifier = b.gravity;
    m.maxParticles = b.count + 4;
    m.simulationSpace = engine::SimulationSpace::World;
    m.playOnAwake = true;
    ps.Emission().rateOverTime = 0;
    ps.Emission().bursts = {{0.0f, b.count}};
    ps.Shape().type = engine::EmitterShape::Circle;
    ps.Shape().radius = b.radius;
    ps.SizeOverLifetime().keys = {{0.0f, 1.0f}, {1.0f, b.endSize}};
    ps.ColorOverLifetime().keys = {{0.0f, Color(1, 1, 1, 1)},
                                   {0.6f, Color(1, 1, 1, 0.85f)},
                                   {1.0f, Color(1, 1, 1, 0)}};
    ps.SetSprite(art.SharedSprite(b.look));
    ps.SetSortingOrder(b.order);
    return ps;
}

void AddSound(engine::SceneObject& o, const art::Catalog& art, std::string_view name,
              float volume = 1.0f) {
    auto& s = o.AddComponent<engine::AudioSource>();
    s.SetClip(art.Clip(name));
    s.SetVolume(volume);
}

// A burst in the ball's colour with a soft flash and a ring: the plain ball's pop.
template <class T>
engine::Template<Effect> PopTemplate(const char* name, const art::Catalog& art,
                                     std::string_view sound) {
    const art::Catalog* a = &art;
    return engine::Template<Effect>(name, [a, sound](engine::SceneObject& o) {
        auto& e = o.AddComponent<T>();
        e.LifeTime = 1.2f;
        AddSound(o, *a, sound, 0.8f);
        // The drops carry the ball's colour and drift with its last motion (the first system
        // is the effect's own PS, so it sits on the effect's object).
        auto& drops = o.AddComponent<engine::ParticleSystem>();
        {
            Burst b{sprite::kParticleDot, 14, {0.35f, 0.65f}, {2.5f, 5.5f}, {0.14f, 0.3f}, 0.8f};
            auto& m = drops.Main();
            m.duration = 0.1f;
            m.looping = false;
            m.startLifetime = b.lifetime;
            m.startSpeed = b.speed;
            m.startSize = b.size;
            m.gravityModifier = b.gravity;
            m.maxParticles = 20;
            m.simulationSpace = engine::SimulationSpace::World;
            drops.Emission().rateOverTime = 0;
            drops.Emission().bursts = {{0.0f, b.count}};
            drops.Shape().type = engine::EmitterShape::Circle;
            drops.Shape().radius = 0.3f;
            drops.SizeOverLifetime().keys = {{0.0f, 1.0f}, {1.0f, 0.3f}};
            drops.ColorOverLifetime().keys = {{0.0f, Color(1, 1, 1, 1)},
                                              {1.0f, Color(1, 1, 1, 0)}};
            drops.SetSprite(a->SharedSprite(b.look));
            drops.SetSortingOrder(kEffectOrder);
        }
        auto& glow = AddBurst(o, *a, {sprite::kParticleGlow, 1, {0.22f, 0.22f}, {0.0f, 0.0f},
                                      {1.7f, 1.7f}, 0.0f, 0.0f, Color::White(), 0.4f});
        auto& ring = AddBurst(o, *a, {sprite::kParticleRing, 1, {0.3f, 0.3f}, {0.0f, 0.0f},
                                      {0.7f, 0.7f}, 0.0f, 0.0f, Color::White(), 2.6f});
        e.Particles = {engine::Ref<engine::ParticleSystem>(drops),
                       engine::Ref<engine::ParticleSystem>(glow),
                       engine::Ref<engine::ParticleSystem>(ring)};
    });
}

// A small white hit: a few sparks and a sound.
template <class T>
engine::Template<Effect> SparkTemplate(const char* name, const art::Catalog& art,
                                       std::string_view sound, std::string_view look,
                                       int count, float flashSize) {
    const art::Catalog* a = &art;
    return engine::Template<Effect>(name, [=](engine::SceneObject& o) {
        auto& e = o.AddComponent<T>();
        e.LifeTime = 0.7f;
        AddSound(o, *a, sound, 0.7f);
        auto& sparks = AddBurst(o, *a, {look, count, {0.18f, 0.35f}, {2.0f, 5.0f},
                                        {0.1f, 0.2f}, 0.0f, 0.1f, Color(1, 1, 0.9f, 1), 0.1f});
        (void)sparks;
        if (flashSize > 0) {
            AddBurst(o, *a, {sprite::kParticleFlash, 1, {0.15f, 0.15f}, {0.0f, 0.0f},
                             {flashSize, flashSize}, 0.0f, 0.0f, Color(1, 1, 1, 0.9f), 1.4f});
        }
    });
}

// Two balls of one colour join: a ring that opens and a few glints, in the join's own light.
engine::Template<Effect> JoinTemplate(const art::Catalog& art) {
    const art::Catalog* a = &art;
    return engine::Template<Effect>("JoinEffect", [a](engine::SceneObject& o) {
        auto& e = o.AddComponent<JoinCollision>();
        e.LifeTime = 0.8f;
        AddSound(o, *a, clip::kJoin, 0.6f);
        auto& glints = o.AddComponent<engine::ParticleSystem>();
        auto& m = glints.Main();
        m.duration = 0.1f;
        m.looping = false;
        m.startLifetime = {0.25f, 0.45f};
        m.startSpeed = {1.0f, 2.5f};
        m.startSize = {0.12f, 0.24f};
        m.maxParticles = 10;
        m.simulationSpace = engine::SimulationSpace::World;
        glints.Emission().rateOverTime = 0;
        glints.Emission().bursts = {{0.0f, 6}};
        glints.Shape().type = engine::EmitterShape::Circle;
        glints.Shape().radius = 0.15f;
        glints.SizeOverLifetime().keys = {{0.0f, 1.0f}, {1.0f, 0.2f}};
        glints.ColorOverLifetime().keys = {{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}};
        glints.SetSprite(a->SharedSprite(sprite::kParticleSpark));
        glints.SetSortingOrder(kEffectOrder);
        AddBurst(o, *a, {sprite::kParticleRing, 1, {0.3f, 0.3f}, {0.0f, 0.0f}, {0.5f, 0.5f},
                         0.0f, 0.0f, Color(1, 1, 1, 0.8f), 2.2f});
    });
}

engine::Template<Effect> CoinTemplate(const art::Catalog& art) {
    const art::Catalog* a = &art;
    return engine::Template<Effect>("Coin", [a](engine::SceneObject& o) {
        auto& coin = o.AddComponent<Tundrix_Engine::Coin>();
        coin.LifeTime = 1.6f;
        AddSound(o, *a, clip::kCoin, 0.7f);
        auto& r = o.AddComponent<engine::SpriteRenderer>();
        r.SetSprite(a->SharedSprite(sprite::kCoin));
        r.SetSize({0.7f, 0.7f});
        r.SetSortingOrder(kEffectOrder + 1);
        auto& body = o.AddComponent<engine::Rigidbody3D>();
        body.SetMass(1);
        body.SetDrag(0.3f);
        body.SetAngularDrag(0.5f);
        body.SetUseGravity(true);
        body.SetInertiaSphere(0.35f);
        coin.Body = body;
    });
}

// A bolt between two balls.
engine::Template<Effect> BoltTemplate(const char* name, const art::Catalog& art,
                                      std::string_view look, float width, Color color,
                                      float amplitude) {
    const art::Catalog* a = &art;
    return engine::Template<Effect>(name, [=](engine::SceneObject& o) {
        auto& line = o.AddComponent<engine::LineRenderer>();
        line.SetTexture(a->Texture(look));
        line.SetColors(color, color);
        line.SetWidth(width, width);
        line.SetSortingOrder(kEffectOrder + 1);
        auto& bolt = o.AddComponent<Lightning>();
        bolt.Line = line;
        bolt.StartWidth = width;
        bolt.EndWidth = width;
        bolt.Amplitude = amplitude;
        bolt.Frequency = 0.45f;
        bolt.FadeInSpeed = 6;
        bolt.FadeOutSpeed = 5;
    });
}

// A burst of fragments in the ball's colour, for balls that break rather than pop.
template <class T>
engine::Template<Effect> DebrisTemplate(const char* name, const art::Catalog& art,
                                        std::string_view sound, std::string_view look) {
    const art::Catalog* a = &art;
    return engine::Template<Effect>(name, [=](engine::SceneObject& o) {
        auto& e = o.AddComponent<T>();
        e.LifeTime = 1.4f;
        AddSound(o, *a, sound, 0.8f);
        auto& chips = AddBurst(o, *a, {look, 10, {0.5f, 0.9f}, {2.0f, 4.5f}, {0.18f, 0.32f},
                                       1.2f, 0.3f, Color::White(), 0.6f});
        auto& dust = AddBurst(o, *a, {sprite::kParticleSmoke, 4, {0.4f, 0.7f}, {0.3f, 0.8f},
                                      {0.5f, 0.9f}, 0.0f, 0.2f, Color(1, 1, 1, 0.6f), 1.6f});
        e.Particles = {engine::Ref<engine::ParticleSystem>(chips),
                       engine::Ref<engine::ParticleSystem>(dust)};
    });
}

}  // namespace

void SetEffectTemplates(Effects& fx, const art::Catalog& art) {
    fx.SimpleBallEffect = PopTemplate<Tundrix_Engine::SimpleBallEffect>("SimpleBallEffect", art,
                                                                        clip::kBallPop);
    fx.AnchorBallEffect = DebrisTemplate<Tundrix_Engine::AnchorBallEffect>(
        "AnchorBallEffect", art, clip::kAnchorPop, sprite::kParticleDebris);
    fx.AnchoredBallEffect = DebrisTemplate<Tundrix_Engine::AnchoredBallEffect>(
        "AnchoredBallEffect", art, clip::kAnchoredPop, sprite::kParticleDebris);
    fx.CrashedBallEffect =
        DebrisTemplate<Effect>("CrashedBallEffect", art, clip::kCrash, sprite::kParticleDebris);
    fx.ExplodedBallEffect = DebrisTemplate<Effect>("ExplodedBallEffect", art, clip::kExploded,
                                                   sprite::kParticleDebris);
    fx.FrozenBallEffect =
        DebrisTemplate<Effect>("FrozenBallEffect", art, clip::kIceShatter, sprite::kParticleIce);
    fx.LigthningBallEffect = SparkTemplate<ElectricityEffect>(
        "LigthningBallEffect", art, clip::kLightning, sprite::kParticleBolt, 10, 2.2f);
    fx.BallCollisionEffect = SparkTemplate<BallCollision>("BallCollisionEffect", art,
                                                          clip::kBallHit, sprite::kParticleSpark,
                                                          5, 0.0f);
    fx.WallCollisionEffect = SparkTemplate<BallCollision>("WallCollisionEffect", art,
                                                          clip::kWallHit, sprite::kParticleStreak,
                                                          7, 1.0f);
    fx.BonusEffect = SparkTemplate<BallCollision>("BonusEffect", art, clip::kBonus,
                                                  sprite::kParticleStar, 12, 1.8f);
    fx.JoinEffect = JoinTemplate(art);
    fx.Coin = CoinTemplate(art);
    fx.LightningEffect =
        BoltTemplate("LightningEffect", art, sprite::kBoltLine, 0.35f, Color(0.75f, 0.9f, 1, 1), 0.35f);
    fx.JointLightning = BoltTemplate("JointLightning", art, sprite::kJointBoltLine, 0.3f,
                                     Color(1, 0.95f, 0.7f, 1), 0.3f);
    fx.ChainSegment =
        BoltTemplate("ChainSegment", art, sprite::kChainLine, 0.25f, Color::White(), 0.0f);
}

}  // namespace scene
