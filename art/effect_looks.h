// The look of every effect template of the effect pool and of the three bolts: which particle
// pictures they emit, how many, how fast, how long, in which colour, and which clip they
// play. The scene builds its effect templates from these recipes, so the effects' art lives
// with the rest of the art.
#pragma once

#include "engine/base/math.h"
#include "engine/render/particle_system.h"

#include <span>
#include <string_view>
#include <vector>

namespace art {

class Catalog;

// One particle system of an effect.
struct ParticleLayer {
    std::string_view sprite;  // a particle picture of art/names.h
    // The effect gives this layer the ball's colour (SetStartColor); `color` is used
    // otherwise, and as the colour before the effect sets one.
    bool ballColor = false;
    engine::Color color = engine::Color::White();
    int burst = 10;                     // particles emitted at once when the effect plays
    engine::FloatRange lifetime{0.5f};  // seconds
    engine::FloatRange speed{2.0f};     // world units a second
    engine::FloatRange size{0.3f};      // world units
    engine::FloatRange rotation{0.0f, 360.0f};
    float gravity = 0.0f;  // × world gravity
    engine::EmitterShape shape = engine::EmitterShape::Circle;
    float radius = 0.3f;
    float endSize = 0.4f;   // size at the end of life, × the start size
    float fadeFrom = 0.5f;  // fraction of the life after which the particle fades out
};

struct EffectLook {
    std::string_view templateName;  // the pool's field name ("SimpleBallEffect", ...)
    std::string_view clip;          // an art/names.h clip, or empty for a silent effect
    float lifeTime = 1.0f;          // seconds until the effect object is destroyed
    std::vector<ParticleLayer> layers;
};

// The bolts drawn by line renderers.
struct BoltLook {
    std::string_view templateName;  // "LightningEffect", "JointLightning", "ChainSegment"
    std::string_view texture;       // a line texture of art/names.h
    bool tile = false;              // repeat the texture (chains) instead of stretching it
    float tileLength = 1.0f;        // world units per repeat
    float startWidth = 0.3f, endWidth = 0.3f;
    engine::Color startColor = engine::Color::White(), endColor = engine::Color::White();
    float amplitude = 0.1f, frequency = 0.3f, fadeInSpeed = 6.0f, fadeOutSpeed = 6.0f;
    std::string_view clip;
};

std::span<const EffectLook> EffectLooks();
std::span<const BoltLook> BoltLooks();
// nullptr for a name without a recipe.
const EffectLook* FindEffectLook(std::string_view templateName);
const BoltLook* FindBoltLook(std::string_view templateName);

// Sets `system` up as a non-looping burst of `layer` with its picture from `catalog`; the
// system plays on awake.
void ApplyLayer(const ParticleLayer& layer, engine::ParticleSystem& system, const Catalog& catalog);

}  // namespace art
