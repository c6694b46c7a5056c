/*
 * Keeps two constant tables, one of particle effects and one of line bolts, and copies a single
 * layer of an effect into a particle system. Effect entries are composed from small builder
 * functions that take a layer by value, change a few fields and return it, so calls nest into one
 * expression. Callers either walk a whole table through a span or look up one entry by template
 * name, then call ApplyLayer for each layer with a system of its own. The tables are built on
 * first use and not modified afterwards, which is what keeps the returned spans and pointers
 * valid.
 */
#include "art/effect_looks.h"

#include "art/catalog.h"
#include "art/names.h"

#include <algorithm>

namespace art {

namespace {

using engine::Color;
using engine::EmitterShape;
using engine::FloatRange;
namespace s = sprite;
namespace c = clip;

// Sets only the fields that nearly every recipe varies. The rest keep the ParticleLayer defaults:
// white, no gravity, a circle emitter of radius 0.3, any rotation, shrinking to 0.4 of the start
// size and fading from half of the life. The builders below each touch different fields, so the
// order in which they are nested makes no difference to the result.
ParticleLayer Layer(std::string_view sprite, int burst, FloatRange lifetime, FloatRange speed,
                    FloatRange size) {
    ParticleLayer l;
    l.sprite = sprite;
    l.burst = burst;
    l.lifetime = lifetime;
    l.speed = speed;
    l.size = size;
    return l;
}

// Raises the flag and leaves `color` at white, so until the effect supplies the ball's colour the
// picture shows untinted.
ParticleLayer BallColoured(ParticleLayer l) {
    l.ballColor = true;
    return l;
}

ParticleLayer Coloured(ParticleLayer l, Color color) {
    l.color = color;
    return l;
}

// The value multiplies world gravity, so 0.6 falls more slowly than a free body and 1.2 faster.
ParticleLayer Falling(ParticleLayer l, float gravity) {
    l.gravity = gravity;
    return l;
}

// endSize is a factor, not a length: a ring that starts at 0.7 with endSize 2.2 ends at 1.54 world
// units. The default fadeFrom of 0 replaces the 0.5 of the struct, so a layer wrapped here without
// a third argument starts to fade at birth. Values below 1 would shrink the particle instead.
ParticleLayer Growing(ParticleLayer l, float endSize, float fadeFrom = 0.0f) {
    l.endSize = endSize;
    l.fadeFrom = fadeFrom;
    return l;
}

// Pins a layer to the effect's centre, upright, for rings, glows and flashes that must not scatter
// or tilt. It does not clear the speed: the recipes pass 0.0f to Layer themselves, and a layer
// with any other speed would still drift away. Without Growing around it, such a layer shrinks to
// 0.4 of its size.
ParticleLayer Still(ParticleLayer l) {
    l.shape = EmitterShape::Point;
    l.radius = 0.0f;
    l.rotation = FloatRange{0.0f};
    return l;
}

constexpr Color kIce{0.75f, 0.92f, 1.0f, 1.0f};
constexpr Color kSpark{1.0f, 0.9f, 0.55f, 1.0f};
constexpr Color kElectric{0.7f, 0.88f, 1.0f, 1.0f};
// The alpha counts too: smoke and dust start translucent, and the fade over life multiplies that
// down further.
constexpr Color kSmoke{0.35f, 0.33f, 0.4f, 0.8f};
constexpr Color kDust{0.8f, 0.78f, 0.85f, 0.7f};
constexpr Color kRust{0.8f, 0.45f, 0.2f, 1.0f};
constexpr Color kGold{1.0f, 0.85f, 0.3f, 1.0f};

// The burst of a ball: droplets of its colour, a ring and a flash of light.
std::vector<ParticleLayer> BallBurst() {
    // The order matters. RocketBallEffect picks elements 0 and 1 by index, the droplets and the
    // ring, and puts smoke in place of the glow. Inserting a layer before them would change the
    // rocket's look as well, and fewer than two layers would make those accesses run past the end.
    return {BallColoured(Falling(
                Layer(s::kParticleDot, 16, {0.35f, 0.6f}, {2.5f, 5.0f}, {0.18f, 0.34f}), 0.6f)),
            BallColoured(Still(Growing(Layer(s::kParticleRing, 1, 0.3f, 0.0f, 0.7f), 2.2f))),
            Still(Growing(Layer(s::kParticleGlow, 1, 0.2f, 0.0f, 1.4f), 1.3f))};
}

// Each entry gives the template name, the clip, the effect's life in seconds and its layers, in
// the order of EffectLook's fields, since the braces fill them by position. The names are lookup
// keys compared character by character, so their spelling has to match what callers pass to
// FindEffectLook, unusual spellings included.
const std::vector<EffectLook>& Looks() {
    // The life in each entry is longer than the longest particle life among its layers, so no
    // particle is cut off when the effect object is destroyed: the bomb's smoke lasts up to 1.4
    // seconds and its effect 2.0. Keep that margin when lengthening a layer. A function-local
    // static is initialised once, on the first call, even if several threads arrive together.
    // Layers with a burst of 1 are the centred pictures; the scattering ones use ranges so that
    // their particles differ.
    static const std::vector<EffectLook> looks = {
        {"SimpleBallEffect", c::kBallPop, 1.0f, BallBurst()},
        {"ChameleonBallEffect",
         c::kChameleonPop,
         1.0f,
         {BallColoured(Layer(s::kParticleStar, 10, {0.4f, 0.7f}, {1.5f, 3.5f}, {0.15f, 0.3f})),
          BallColoured(Still(Growing(Layer(s::kParticleRing, 1, 0.35f, 0.0f, 0.7f), 2.2f)))}},
        {"AnchoredBallEffect",
         c::kAnchoredPop,
         1.5f,
         {BallColoured(Falling(
              Layer(s::kParticleDot, 12, {0.35f, 0.6f}, {2.0f, 4.5f}, {0.12f, 0.24f}), 0.6f)),
          Coloured(
              Falling(Layer(s::kParticleSpark, 6, {0.2f, 0.4f}, {2.0f, 4.0f}, {0.2f, 0.35f}), 0.3f),
              kSpark)}},
        {"AnchorBallEffect",
         c::kAnchorPop,
         1.2f,
         {Coloured(Falling(Layer(s::kParticleDebris, 10, {0.5f, 0.8f}, {2.0f, 4.5f}, {0.1f, 0.2f}),
                           1.2f),
                   Color{0.75f, 0.78f, 0.85f, 1.0f}),
          Coloured(Layer(s::kParticleSpark, 8, {0.15f, 0.3f}, {3.0f, 6.0f}, {0.2f, 0.35f}), kSpark),
          Coloured(Still(Growing(Layer(s::kParticleRing, 1, 0.3f, 0.0f, 0.8f), 2.0f)),
                   Color{0.85f, 0.88f, 1.0f, 1.0f})}},
        {"BombBallEffect",
         c::kBombExplosion,
         2.0f,
         {Still(Growing(Layer(s::kParticleFlash, 1, 0.25f, 0.0f, 3.5f), 1.4f)),
          Growing(Layer(s::kParticleFire, 18, {0.35f, 0.7f}, {3.0f, 7.0f}, {0.5f, 1.0f}), 1.6f,
                  0.2f),
          Coloured(Growing(Layer(s::kParticleSmoke, 12, {0.8f, 1.4f}, {1.0f, 2.5f}, {0.7f, 1.2f}),
                           2.0f, 0.3f),
                   kSmoke),
          Coloured(
              Falling(Layer(s::kParticleStreak, 20, {0.25f, 0.5f}, {6.0f, 12.0f}, {0.3f, 0.5f}),
                      0.8f),
              kSpark),
          Coloured(Still(Growing(Layer(s::kParticleRing, 1, 0.35f, 0.0f, 1.0f), 5.0f)),
                   Color{1.0f, 0.85f, 0.6f, 1.0f})}},
        {"ExplodedBallEffect",
         c::kExploded,
         1.5f,
         {Still(Growing(Layer(s::kParticleFlash, 1, 0.2f, 0.0f, 2.0f), 1.3f)),
          Growing(Layer(s::kParticleFire, 8, {0.3f, 0.5f}, {2.0f, 4.0f}, {0.35f, 0.6f}), 1.5f,
                  0.2f),
          BallColoured(Falling(
              Layer(s::kParticleDebris, 12, {0.4f, 0.8f}, {3.0f, 6.0f}, {0.12f, 0.22f}), 1.0f))}},
        {"BrushBallEffect",
         c::kBrushSplash,
         1.5f,
         {BallColoured(Falling(
              Layer(s::kParticlePaint, 12, {0.5f, 0.9f}, {2.5f, 5.5f}, {0.25f, 0.5f}), 0.8f)),
          BallColoured(Falling(
              Layer(s::kParticleDrop, 10, {0.5f, 0.8f}, {1.5f, 3.5f}, {0.15f, 0.28f}), 1.2f)),
          BallColoured(Still(Growing(Layer(s::kParticleRing, 1, 0.35f, 0.0f, 0.8f), 2.8f)))}},
        {"BubbleBallEffect",
         c::kBubblePop,
         1.0f,
         {Layer(s::kParticleBubble, 10, {0.4f, 0.8f}, {1.0f, 2.5f}, {0.1f, 0.25f}),
          Coloured(Still(Growing(Layer(s::kParticleRing, 1, 0.2f, 0.0f, 0.9f), 1.6f)),
                   Color{0.9f, 0.97f, 1.0f, 0.9f}),
          Coloured(
              Falling(Layer(s::kParticleDot, 8, {0.3f, 0.5f}, {2.0f, 4.0f}, {0.06f, 0.12f}), 0.8f),
              Color{0.85f, 0.95f, 1.0f, 0.8f})}},
        {"FreezeBallEffect",
         c::kFreezeBurst,
         1.6f,
         {Coloured(Layer(s::kParticleSnowflake, 14, {0.6f, 1.0f}, {1.5f, 3.5f}, {0.2f, 0.4f}),
                   kIce),
          Coloured(Layer(s::kParticleIce, 12, {0.4f, 0.7f}, {3.0f, 6.0f}, {0.2f, 0.35f}), kIce),
          Coloured(Still(Growing(Layer(s::kParticleRing, 1, 0.4f, 0.0f, 1.0f), 4.0f)), kIce),
          Coloured(Still(Growing(Layer(s::kParticleGlow, 1, 0.3f, 0.0f, 2.5f), 1.5f)), kIce)}},
        {"NigtogenBallEffect",
         c::kNitrogenBurst,
         1.8f,
         {Coloured(Growing(Layer(s::kParticleSmoke, 16, {0.8f, 1.4f}, {1.0f, 3.0f}, {0.5f, 0.9f}),
                           2.2f, 0.2f),
                   Color{0.85f, 0.97f, 1.0f, 0.7f}),
          Coloured(Layer(s::kParticleSnowflake, 10, {0.6f, 1.0f}, {1.5f, 3.0f}, {0.15f, 0.3f}),
                   kIce),
          Coloured(Still(Growing(Layer(s::kParticleRing, 1, 0.45f, 0.0f, 1.0f), 3.5f)), kIce)}},
        {"FrozenBallEffect",
         c::kIceShatter,
         1.5f,
         {Coloured(
              Falling(Layer(s::kParticleIce, 14, {0.4f, 0.8f}, {2.5f, 5.5f}, {0.15f, 0.3f}), 1.0f),
              kIce),
          Coloured(Layer(s::kParticleSpark, 6, {0.15f, 0.3f}, {1.0f, 2.0f}, {0.3f, 0.5f}),
                   Color{1, 1, 1, 1})}},
        {"CrashedBallEffect",
         c::kCrash,
         1.5f,
         {BallColoured(Falling(
              Layer(s::kParticleDebris, 12, {0.4f, 0.8f}, {2.5f, 5.0f}, {0.1f, 0.2f}), 1.2f)),
          Coloured(Growing(Layer(s::kParticleSmoke, 5, {0.4f, 0.7f}, {0.5f, 1.2f}, {0.3f, 0.5f}),
                           1.8f, 0.2f),
                   kDust)}},
        {"HammerBallEffect",
         c::kHammerSmash,
         1.5f,
         {Coloured(Falling(Layer(s::kParticleStreak, 14, {0.2f, 0.4f}, {5.0f, 9.0f}, {0.25f, 0.4f}),
                           0.6f),
                   kSpark),
          Coloured(
              Falling(Layer(s::kParticleDebris, 10, {0.5f, 0.8f}, {2.5f, 5.0f}, {0.12f, 0.22f}),
                      1.2f),
              Color{0.75f, 0.78f, 0.85f, 1.0f}),
          Coloured(Still(Growing(Layer(s::kParticleFlash, 1, 0.15f, 0.0f, 1.6f), 1.2f)),
                   Color{1, 1, 1, 1})}},
        {"RustBallEffect",
         c::kRustCrumble,
         1.5f,
         {Coloured(
              Falling(Layer(s::kParticleDebris, 16, {0.5f, 0.9f}, {1.5f, 4.0f}, {0.08f, 0.18f}),
                      1.4f),
              kRust),
          Coloured(Growing(Layer(s::kParticleSmoke, 8, {0.6f, 1.0f}, {0.5f, 1.2f}, {0.35f, 0.6f}),
                           2.0f, 0.2f),
                   Color{0.6f, 0.38f, 0.22f, 0.6f})}},
        {"LigthningBallEffect",
         c::kLightning,
         1.2f,
         {Coloured(Still(Growing(Layer(s::kParticleFlash, 1, 0.2f, 0.0f, 2.2f), 1.3f)), kElectric),
          BallColoured(Layer(s::kParticleBolt, 10, {0.15f, 0.3f}, {2.0f, 5.0f}, {0.3f, 0.5f})),
          Coloured(Layer(s::kParticleSpark, 10, {0.2f, 0.4f}, {3.0f, 6.0f}, {0.2f, 0.35f}),
                   kElectric)}},
        {"ElectricityEffect",
         c::kElectricity,
         0.8f,
         {Coloured(Layer(s::kParticleBolt, 6, {0.1f, 0.25f}, {1.0f, 3.0f}, {0.25f, 0.45f}),
                   kElectric),
          Coloured(Still(Layer(s::kParticleGlow, 1, 0.25f, 0.0f, 1.2f)), kElectric)}},
        {"RocketBallEffect",
         c::kRocketPop,
         1.2f,
         {BallBurst()[0], BallBurst()[1],
          Coloured(Growing(Layer(s::kParticleSmoke, 8, {0.5f, 0.9f}, {0.8f, 2.0f}, {0.3f, 0.5f}),
                           2.0f, 0.2f),
                   kSmoke)}},
        {"FreezeProcessEffect",
         c::kFreezing,
         1.2f,
         {Coloured(Layer(s::kParticleSnowflake, 8, {0.5f, 0.9f}, {0.3f, 0.8f}, {0.12f, 0.22f}),
                   kIce),
          BallColoured(Still(Growing(Layer(s::kParticleGlow, 1, 0.6f, 0.0f, 1.3f), 1.2f, 0.3f)))}},
        {"BrushProcessEffect",
         c::kPainting,
         0.8f,
         // One streak of paint, turned by the effect toward the brush ball, in its colour.
         {BallColoured(Still(Growing(Layer(s::kParticleDrop, 1, 0.5f, 0.0f, 0.6f), 1.4f, 0.4f)))}},
        {"Coin",
         c::kCoin,
         2.0f,
         {Coloured(Layer(s::kParticleSpark, 6, {0.2f, 0.4f}, {0.5f, 1.5f}, {0.25f, 0.4f}), kGold)}},
        {"BallCollisionEffect",
         c::kBallHit,
         0.6f,
         {Coloured(Still(Growing(Layer(s::kParticleRing, 1, 0.2f, 0.0f, 0.4f), 1.8f)),
                   Color{1, 1, 1, 0.8f}),
          Coloured(Layer(s::kParticleSpark, 3, {0.1f, 0.2f}, {1.0f, 2.0f}, {0.15f, 0.25f}),
                   Color{1, 1, 1, 1})}},
        {"JoinEffect",
         c::kJoin,
         0.8f,
         {BallColoured(Still(Growing(Layer(s::kParticleRing, 1, 0.3f, 0.0f, 0.5f), 2.0f))),
          BallColoured(Layer(s::kParticleDot, 6, {0.25f, 0.45f}, {0.8f, 2.0f}, {0.08f, 0.14f}))}},
        {"WallCollisionEffect",
         c::kWallHit,
         0.6f,
         {Coloured(Falling(Layer(s::kParticleStreak, 8, {0.15f, 0.3f}, {4.0f, 8.0f}, {0.2f, 0.35f}),
                           0.5f),
                   kSpark),
          Coloured(Still(Layer(s::kParticleGlow, 1, 0.15f, 0.0f, 0.8f)), kSpark)}},
        {"HammerCollisionEffect",
         c::kHammerHit,
         0.8f,
         {Coloured(
              Falling(Layer(s::kParticleStreak, 12, {0.15f, 0.35f}, {5.0f, 10.0f}, {0.25f, 0.4f}),
                      0.5f),
              kSpark),
          Coloured(Still(Growing(Layer(s::kParticleFlash, 1, 0.12f, 0.0f, 1.2f), 1.2f)),
                   Color{1, 1, 1, 1})}},
        {"BonusEffect",
         c::kBonus,
         1.5f,
         {Coloured(Layer(s::kParticleStar, 12, {0.6f, 1.0f}, {1.0f, 3.0f}, {0.18f, 0.32f}), kGold),
          BallColoured(Still(Growing(Layer(s::kParticleRing, 1, 0.4f, 0.0f, 0.8f), 2.5f))),
          Coloured(Still(Growing(Layer(s::kParticleGlow, 1, 0.5f, 0.0f, 1.6f), 1.3f, 0.3f)),
                   kGold)}},
        {"DistanceJoinEffect",
         c::kDistanceJoin,
         0.8f,
         {BallColoured(Still(Growing(Layer(s::kParticleRing, 1, 0.35f, 0.0f, 0.6f), 2.6f))),
          Coloured(Layer(s::kParticleSpark, 4, {0.15f, 0.3f}, {0.5f, 1.5f}, {0.2f, 0.3f}),
                   kElectric)}},
    };
    return looks;
}

// Fields are filled by position here as well, and several neighbours are plain floats, so a
// swapped pair such as amplitude and frequency would still compile. After the two colours come
// amplitude, frequency, fade-in speed and fade-out speed, then the clip.
const std::vector<BoltLook>& Bolts() {
    // ChainSegment alone repeats its texture, once every 0.5 world units. At a width of 0.28 that
    // is a ratio of about 1.8, close to the 2:1 shape of the chain tile, so links look nearly
    // undistorted; change length and width together. Its start and end widths and colours are
    // equal and its amplitude is 0, as a chain should not taper or flicker like the lightning.
    static const std::vector<BoltLook> bolts = {
        {"LightningEffect", s::kBoltLine, false, 1.0f, 0.45f, 0.25f, Color{0.75f, 0.9f, 1.0f, 1.0f},
         Color{1, 1, 1, 1}, 0.12f, 0.35f, 8.0f, 5.0f, c::kZap},
        {"JointLightning", s::kJointBoltLine, false, 1.0f, 0.3f, 0.3f, Color{1, 1, 1, 1},
         Color{1, 1, 1, 1}, 0.06f, 0.25f, 6.0f, 4.0f, c::kZap},
        {"ChainSegment", s::kChainLine, true, 0.5f, 0.28f, 0.28f, Color{0.85f, 0.88f, 0.95f, 1.0f},
         Color{0.85f, 0.88f, 0.95f, 1.0f}, 0.0f, 0.0f, 10.0f, 6.0f, c::kChainLink},
    };
    return bolts;
}

}  // namespace

// The span refers to the static table rather than a copy, so it stays usable until static objects
// are destroyed at exit.
std::span<const EffectLook> EffectLooks() {
    return Looks();
}

std::span<const BoltLook> BoltLooks() {
    return Bolts();
}

// A linear scan with an exact, case-sensitive match. The pointer leads into the static table: the
// caller must not delete it and may keep it. If a name were entered twice, the first entry would
// win.
const EffectLook* FindEffectLook(std::string_view templateName) {
    for (const EffectLook& l : Looks()) {
        if (l.templateName == templateName) return &l;
    }
    return nullptr;
}

// Searches the bolt table alone, so the name of a particle effect gives nullptr here, just as a
// bolt's name does in FindEffectLook.
const BoltLook* FindBoltLook(std::string_view templateName) {
    for (const BoltLook& b : Bolts()) {
        if (b.templateName == templateName) return &b;
    }
    return nullptr;
}

void ApplyLayer(const ParticleLayer& layer, engine::ParticleSystem& system,
                const Catalog& catalog) {
    // Only the settings written below are replaced; whatever else the system holds stays as it
    // was.
    engine::ParticleMainSettings& m = system.Main();
    // One cycle lasts as long as the longest-lived particle, 0.6 seconds for a lifetime of {0.35,
    // 0.6}, and never less than 0.05 so that a zero lifetime can't give an empty cycle.
    m.duration = std::max(0.05f, layer.lifetime.max);
    m.looping = false;
    m.startLifetime = layer.lifetime;
    m.startSpeed = layer.speed;
    m.startSize = layer.size;
    // ballColor is not read here. For such a layer the caller has to set the start colour on the
    // system later, and this value holds until then.
    m.startColor = layer.color;
    m.startRotation = layer.rotation;
    m.gravityModifier = layer.gravity;
    // Twice the burst leaves room for a second burst while the first is still alive, 32 for a
    // burst of 16. The lower bound keeps the cap at 1 or more when the burst is 0.
    m.maxParticles = std::max(1, layer.burst * 2);
    // In world space, particles already emitted keep their own path when the effect object moves.
    m.simulationSpace = engine::SimulationSpace::World;
    m.playOnAwake = true;
    system.Emission().rateOverTime = 0.0f;
    // With the steady rate at zero, this one burst at time 0 is the sole source of particles.
    system.Emission().bursts = {{0.0f, layer.burst}};
    system.Shape().type = layer.shape;
    system.Shape().radius = layer.radius;
    // The keys are factors on the start size, so the first must be 1 for `size` to mean what the
    // recipe says.
    system.SizeOverLifetime().keys = {{0.0f, 1.0f}, {1.0f, layer.endSize}};
    // White with zero alpha, so that only the opacity drops; a black end key would darken the
    // particle as it fades.
    const Color clear{1, 1, 1, 0};
    // White keys leave the start colour as it is until fadeFrom, after which the alpha runs down
    // to 0. A fadeFrom of 0.2 holds full strength for a fifth of the life; at 0 the first two keys
    // coincide and the fade spans all of it. The clamp keeps the middle key inside the life.
    system.ColorOverLifetime().keys = {{0.0f, engine::Color::White()},
                                       {engine::Clamp01(layer.fadeFrom), engine::Color::White()},
                                       {1.0f, clear}};
    system.SetSprite(catalog.SharedSprite(layer.sprite));
}

}  // namespace art
