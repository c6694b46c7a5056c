// Particles: camera-facing quads emitted from a shape and simulated in game time (they halt
// at time scale 0). Storage is allocated once for the maximum count, so steady play does not
// touch the heap.
#pragma once

#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/render/renderable.h"
#include "engine/render/texture.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// A value picked uniformly between two bounds (both included) for every particle.
struct FloatRange {
    float min = 0, max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float v) : min(v), max(v) {}  // NOLINT: a constant is a range
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

// A few (time 0..1, value) keys joined by straight lines; flat beyond the first and last key.
// No keys: 1 everywhere.
struct FloatCurve {
    struct Key {
        float time = 0, value = 1;
    };
    std::vector<Key> keys;
    float Evaluate(float t) const;
};

// Like FloatCurve, for colours. No keys: white everywhere.
struct ColorGradient {
    struct Key {
        float time = 0;
        Color color = Color::White();
    };
    std::vector<Key> keys;
    Color Evaluate(float t) const;
};

enum class SimulationSpace : std::uint8_t {
    Local,  // particles move with the object
    World,  // particles stay where they were emitted
};

struct ParticleMainSettings {
    float duration = 5.0f;  // seconds of one emission cycle
    bool looping = true;
    FloatRange startLifetime{5.0f};
    FloatRange startSpeed{5.0f};
    FloatRange startSize{1.0f};  // world units
    Color startColor = Color::White();
    FloatRange startRotation{0.0f};  // degrees, counter-clockwise on screen
    float gravityModifier = 0.0f;    // × world gravity (0, −9.81, 0)
    int maxParticles = 1000;         // kept in 1..100000
    SimulationSpace simulationSpace = SimulationSpace::Local;
    bool playOnAwake = true;
};

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 1;
};

struct ParticleEmission {
    float rateOverTime = 10.0f;  // particles a second while emitting
    std::vector<ParticleBurst> bursts;
};

enum class EmitterShape : std::uint8_t {
    Point,   // from the origin in every direction
    Circle,  // from a disc of `radius` in the object's xy plane, outward
    Sphere,  // from a ball of `radius`, outward
    Cone,    // from a disc of `radius` across `axis`, within `angle` of it
};

enum class ConeAxis : std::uint8_t { Up, Forward };

struct ParticleShape {
    EmitterShape type = EmitterShape::Cone;
    float radius = 1.0f;
    float angle = 25.0f;  // degrees
    ConeAxis axis = ConeAxis::Up;
};

// One particle with explicit values; whatever is left empty comes from the system.
struct EmitParams {
    std::optional<Vec3> position;   // in the simulation space; skips the shape
    std::optional<Vec3> velocity;   // in the simulation space
    std::optional<float> rotation;  // degrees
    std::optional<Color32> startColor;
    std::optional<float> startSize;
    std::optional<float> startLifetime;
};

struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;
    float rotation = 0;  // degrees
    float size = 1;      // start size
    Color color;         // start colour
    float lifetime = 1;
    float age = 0;
};

class ParticleSystem : public Renderable {
  public:
    ParticleSystem();

    // Settings. Changing maxParticles reallocates at the next emission or step.
    ParticleMainSettings& Main() { return main_; }
    const ParticleMainSettings& Main() const { return main_; }
    ParticleEmission& Emission() { return emission_; }
    ParticleShape& Shape() { return shape_; }
    FloatCurve& SizeOverLifetime() { return sizeOverLifetime_; }
    ColorGradient& ColorOverLifetime() { return colorOverLifetime_; }

    void SetStartColor(Color c) { main_.startColor = c; }
    // A constant velocity added to every particle's own (in the simulation space).
    Vec3 VelocityOverLifetime() const { return velocityOverLifetime_; }
    void SetVelocityOverLifetime(Vec3 v) { velocityOverLifetime_ = v; }

    // What particles look like: a sprite, or a whole texture, or (neither) plain squares.
    void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
    void SetTexture(TexturePtr texture) { texture_ = std::move(texture); }

    // Starts (from the beginning of the cycle) or resumes after Pause.
    void Play();
    // Stops emitting; particles alive finish their lives.
    void Stop();
    // Freezes emission and particles until Play.
    void Pause();
    // Removes every particle; emission state is kept.
    void Clear();
    // Makes room for maxParticles now rather than at the first step, so a system made ahead
    // of time (a pooled effect) allocates nothing when it first plays.
    void Reserve() { EnsureCapacity(); }
    // Playing: since Play, until Stop, or until a non-looping cycle has ended and its last
    // particle died. Pausing does not end playing. Stopped systems still move the particles
    // they have until those die.
    bool IsPlaying() const { return playing_; }
    bool IsPaused() const { return paused_; }
    bool IsEmitting() const { return playing_ && emitting_; }

    // Emits now, whatever the state, from the shape with the system's settings.
    void Emit(int count);
    // Emits one particle.
    void Emit(const EmitParams& params);

    int ParticleCount() const { return count_; }
    std::span<const Particle> Particles() const {
        return {particles_.data(), static_cast<std::size_t>(count_)};
    }
    // Seconds into the current cycle.
    float CycleTime() const { return time_; }

    // Advances by `dt` game seconds (called every frame from Update).
    void Simulate(float dt);
    void SetRandomSeed(std::uint64_t seed) { rng_.InitState(seed); }

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    bool SortPoint(const WorldPass& pass, Vec3& world) const override;
    void Render(WorldPass& pass) override;
    void EnsureCapacity();
    void EmitOne(const EmitParams* params);
    void ShapePoint(Vec3& position, Vec3& direction);
    float Pick(FloatRange r) { return r.min == r.max ? r.min : rng_.Range(r.min, r.max); }

    ParticleMainSettings main_;
    ParticleEmission emission_;
    ParticleShape shape_;
    FloatCurve sizeOverLifetime_;
    ColorGradient colorOverLifetime_;
    Vec3 velocityOverLifetime_;
    SpritePtr sprite_;
    TexturePtr texture_;

    std::vector<Particle> particles_;
    int count_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
    bool awaitingAwake_ = false;  // play-on-awake decided at the first step
    float time_ = 0;
    float emitDebt_ = 0;
    RandomState rng_;
    mutable Vec3 drawOffset_;
};

}  // namespace engine
