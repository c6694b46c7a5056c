// The rockets: a celebration. A cleared level sends bursts of rockets up over the field for as
// long as its result shows, and a long combo sends one burst up from the gun while play goes on.
// They fly in front of the field and touch nothing of it (their bodies are 3D decorations,
// outside the 2D physics world), so they never get in the way of a shot.
#include "scene/celebration.h"

#include "art/catalog.h"
#include "art/names.h"
#include "balls/rockets.h"
#include "core/draw_order.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particle_system.h"
#include "engine/render/rigidbody3d.h"
#include "engine/render/sprite_renderer.h"
#include "field/balls.h"
#include "scene/values.h"

#include <memory>
#include <string>

namespace scene {

using namespace Tundrix_Engine;
namespace sprite = art::sprite;

namespace {

// A burst of `count` particles of `sprite` that fly out from a point and fade, in the colour the
// effect is given (white by default).
void AddSparkBurst(engine::SceneObject& o, const art::Catalog& art, std::string_view sprite,
                   int count, engine::FloatRange speed, engine::FloatRange size, float life) {
    auto& ps = o.AddComponent<engine::ParticleSystem>();
    ps.SetSprite(art.SharedSprite(sprite));
    engine::ParticleMainSettings& m = ps.Main();
    m.duration = life;
    m.looping = false;
    m.startLifetime = {life * 0.6f, life};
    m.startSpeed = speed;
    m.startSize = size;
    m.startRotation = {0.0f, 360.0f};
    m.gravityModifier = 0.15f;
    m.maxParticles = count;
    m.simulationSpace = engine::SimulationSpace::World;
    ps.Emission().rateOverTime = 0;
    ps.Emission().bursts = {{0.0f, count}};
    ps.Shape().type = engine::EmitterShape::Sphere;
    ps.Shape().radius = 0.1f;
    ps.SizeOverLifetime().keys = {{0.0f, 1.0f}, {1.0f, 0.3f}};
    ps.ColorOverLifetime().keys = {{0.0f, engine::Color::White()},
                                   {0.6f, engine::Color::White()},
                                   {1.0f, engine::Color{1, 1, 1, 0}}};
    ps.SetSortingOrder(draw_order::kEffects);
}

engine::Template<Rocket> RocketTemplate(const art::Catalog& art) {
    const scene_values::Rockets v;
    const engine::SpritePtr body = art.SharedSprite(sprite::kRocket);
    const engine::SpritePtr streak = art.SharedSprite(sprite::kParticleStreak);
    const auto engineClip = art.Clip(art::clip::kRocketEngine);
    const auto boomClip = art.Clip(art::clip::kRocketExplosion);
    const art::Catalog* catalog = &art;

    // Where a rocket dies without its target: sparks in every direction and a bang.
    engine::Template<engine::SceneObject> explosion(
        "RocketExplosion", [catalog, boomClip, v](engine::SceneObject& o) {
            AddSparkBurst(o, *catalog, sprite::kParticleSpark, v.explosionSparks, {2.0f, 5.0f},
                          {0.15f, 0.3f}, 1.2f);
            engine::SceneObject& flash = o.GetScene().CreateObject("Flash", &o.GetTransform());
            AddSparkBurst(flash, *catalog, sprite::kParticleFlash, 1, 0.0f, 1.6f, 0.35f);
            auto& s = o.AddComponent<engine::AudioSource>();
            s.SetClip(boomClip);
            s.SetVolume(v.volume);
            s.SetPlayOnAwake(true);
        });
    // Where two rockets touch: a small flash.
    engine::Template<engine::SceneObject> touch(
        "RocketTouch", [catalog](engine::SceneObject& o) {
            AddSparkBurst(o, *catalog, sprite::kParticleFlash, 1, 0.0f, 0.9f, 0.3f);
            AddSparkBurst(o, *catalog, sprite::kParticleSpark, 6, {1.0f, 2.5f}, {0.1f, 0.2f},
                          0.6f);
        });

    return engine::Template<Rocket>(
        "Rocket", [v, body, streak, engineClip, explosion, touch](engine::SceneObject& o) {
            auto& rb = o.AddComponent<engine::Rigidbody3D>();
            rb.SetMass(1);
            rb.SetUseGravity(false);
            rb.SetAngularDrag(v.angularDrag);
            rb.SetMaxAngularVelocity(v.maxTurn);
            rb.SetInertiaBox({0.3f, 0.9f, 0.3f});
            auto& look = o.AddComponent<engine::SpriteRenderer>();
            look.SetSprite(body);
            look.SetSize({v.size * 0.5f, v.size});
            look.SetSortingOrder(draw_order::kEffectsOver);
            auto& sound = o.AddComponent<engine::AudioSource>();
            sound.SetClip(engineClip);
            sound.SetVolume(v.volume);
            // The trail streams out of the tail and stays where it was left.
            engine::SceneObject& trail = o.GetScene().CreateObject("Trail", &o.GetTransform());
            trail.GetTransform().SetLocalPosition({0, -v.size * 0.5f, 0});
            auto& ps = trail.AddComponent<engine::ParticleSystem>();
            ps.SetSprite(streak);
            engine::ParticleMainSettings& m = ps.Main();
            m.duration = 1.0f;
            m.looping = true;
            m.playOnAwake = false;
            m.startLifetime = {0.25f, 0.45f};
            m.startSpeed = {0.2f, 0.8f};
            m.startSize = {0.12f, 0.22f};
            m.maxParticles = 48;
            m.simulationSpace = engine::SimulationSpace::World;
            ps.Emission().rateOverTime = 70;
            ps.Shape().type = engine::EmitterShape::Point;
            ps.SizeOverLifetime().keys = {{0.0f, 1.0f}, {1.0f, 0.2f}};
            ps.ColorOverLifetime().keys = {{0.0f, engine::Color{1.0f, 0.9f, 0.6f, 1}},
                                           {1.0f, engine::Color{1.0f, 0.4f, 0.1f, 0}}};
            ps.SetSortingOrder(draw_order::kEffects);

            auto& rocket = o.AddComponent<Rocket>();
            rocket.speed = v.thrust;
            rocket.rotateSpeed = v.rotateSpeed;
            rocket.RocketRenderer = look;
            rocket.ExplosionEffect = explosion;
            rocket.CollisionFlash = touch;
            rocket.CollisionRadius = v.collisionRadius;
        });
}

}  // namespace

// ---------------------------------------------------------------- Celebration

void Celebration::OnCreate() {
    Balls::LevelCleared.Add([this] { LevelCleared(); }, this);
    Balls::ComboContinued.Add([this](int combo) { ComboContinued(combo); }, this);
    Balls::LevelLoaded.Add([this] { EndShow(); }, this);
    Balls::ScoreReset.Add([this](int) { EndShow(); }, this);
}

void Celebration::OnDestroy() {
    Balls::LevelCleared.RemoveOwner(this);
    Balls::ComboContinued.RemoveOwner(this);
    Balls::LevelLoaded.RemoveOwner(this);
    Balls::ScoreReset.RemoveOwner(this);
}

void Celebration::LevelCleared() {
    EndShow();
    const RocketEmitter* pattern = ComboEmitter.Get();
    if (!pattern || !ShowParent) return;
    // An emitter of its own for the show: it goes with the result, and the rockets still flying
    // to its marks then lose them and burst where they are.
    engine::SceneObject& o = GetScene().CreateObject("RocketShow", &ShowParent->GetTransform());
    o.GetTransform().SetLocalPosition(ShowLocalPos);
    auto& show = o.AddComponent<RocketEmitter>();
    show.RocketTemplate = pattern->RocketTemplate;
    show.colors = pattern->colors;
    for (const engine::Ref<engine::SceneObject>& mark : Marks) {
        engine::SceneObject* m = mark.Get();
        if (!m) continue;
        engine::SceneObject& own = GetScene().CreateObject("RocketMark", &o.GetTransform());
        own.GetTransform().SetPosition(m->GetTransform().Position());
        show.targets.emplace_back(own);
    }
    Show = show;
    // A show nobody moves on from (the result left for the menus) ends by itself.
    GetScene().Destroy(o, ShowSeconds);
    // The emitter's own bursts begin 5 s in; the first goes up at once.
    if (burst_) StopRoutine(burst_);
    burst_ = StartRoutine(BurstRoutine(show, ShowBurst));
}

void Celebration::ComboContinued(int combo) {
    if (combo < ComboForRockets) return;
    RocketEmitter* emitter = ComboEmitter.Get();
    if (!emitter || Show) return;
    if (burst_) StopRoutine(burst_);
    burst_ = StartRoutine(BurstRoutine(*emitter, ComboBurst));
}

void Celebration::EndShow() {
    if (burst_) StopRoutine(burst_);
    burst_ = {};
    if (RocketEmitter* show = Show.Get()) GetScene().Destroy(show->Object());
    Show = {};
}

engine::Routine Celebration::BurstRoutine(RocketEmitter& emitter, int count) {
    engine::Ref<RocketEmitter> ref(emitter);
    for (int k = 0; k < count; ++k) {
        RocketEmitter* e = ref.Get();
        if (!e) co_return;
        e->EmitRocket(e->GetTransform().Position(), nullptr);
        co_await engine::WaitSeconds(BurstGap);
    }
}

// ---------------------------------------------------------------- built with the rig

void BuildCelebration(engine::Scene& scene, engine::Transform& rig, const art::Catalog& art) {
    const scene_values::Rockets v;
    engine::SceneObject& o = scene.CreateObject("Celebration", &rig);
    auto& celebration = o.AddComponent<Celebration>();
    celebration.ComboForRockets = v.comboForRockets;
    celebration.ComboBurst = v.comboBurst;
    celebration.ShowBurst = v.showBurst;
    celebration.BurstGap = v.burstGap;
    celebration.ShowSeconds = v.showSeconds;
    celebration.ShowParent = rig.Object();
    celebration.ShowLocalPos = {0, v.launchY, v.depth};

    // The marks the rockets fly to, across the top of the view in front of the field.
    for (int k = 0; k < v.marks; ++k) {
        const float t = v.marks > 1 ? static_cast<float>(k) / static_cast<float>(v.marks - 1) : 0.5f;
        engine::SceneObject& mark = scene.CreateObject("RocketMark", &o.GetTransform());
        mark.GetTransform().SetLocalPosition(
            {-v.marksHalfWidth + 2 * v.marksHalfWidth * t, v.marksY, v.marksDepth});
        celebration.Marks.emplace_back(mark);
    }

    // The combo's rockets leave from the gun. This emitter only makes rockets on request: its
    // object stays inactive, so its own endless bursts never start.
    engine::SceneObject& combo = scene.CreateObject("ComboRockets", &o.GetTransform());
    combo.GetTransform().SetLocalPosition({0, v.launchY, v.depth});
    auto& emitter = combo.AddComponent<RocketEmitter>();
    emitter.RocketTemplate = RocketTemplate(art);
    emitter.targets = celebration.Marks;
    const auto& palette = art::Catalog::BallPalette();
    for (BallColor c : {BallColor::Red, BallColor::Yellow, BallColor::Green, BallColor::Aqua,
                        BallColor::Blue, BallColor::Violet, BallColor::White}) {
        emitter.colors.push_back(palette[static_cast<std::size_t>(c)]);
    }
    combo.SetActive(false);
    celebration.ComboEmitter = emitter;
}

}  // namespace scene
