// The 2D physics world: gravity, the fixed step, layers and their collision matrix, and the
// queries game code asks (overlap, ray). Built on Box2D, which game code never sees.
//
// One frame of physics, as the frame loop drives it: for each fixed step, FixedUpdate hooks,
// then Step(dt), which (1) moves bodies whose transforms game code moved, (2) simulates, (3)
// writes the simulated placement back into the transforms, (4) tells both objects about the
// contacts and trigger overlaps that began, in the order they began. After the steps the loop
// calls UpdateInterpolation(alpha) so the renderer can draw moving bodies between the last
// two steps (DrawOffset) while game code keeps reading the true simulated position.
//
// Speed limit: a body moves at most kMaxTranslationPerStep (2 units) in one step, so at the
// default 0.02 s step any speed above 100 units/s is cut to 100.
#pragma once

#include "engine/base/math.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Collider;
class Rigidbody2D;
class SceneObject;

namespace detail {
class WorldState;
}

inline constexpr int kPhysicsLayerCount = 16;
// Box2D's per-step movement cap (b2_maxTranslation).
inline constexpr float kMaxTranslationPerStep = 2.0f;

// A set of physics layers (bit n = layer n). Implicit from the raw bits so `1u << layer`
// works where a mask is expected. Also the registry of layer names.
struct LayerMask {
    static constexpr std::uint32_t kAllBits = (1u << kPhysicsLayerCount) - 1u;

    std::uint32_t value = kAllBits;

    constexpr LayerMask() = default;
    constexpr LayerMask(std::uint32_t bits) : value(bits) {}  // NOLINT: implicit on purpose

    static constexpr LayerMask All() { return {kAllBits}; }
    static constexpr LayerMask None() { return {0u}; }
    // The mask holding only `layer` (none for a layer outside 0..15).
    static constexpr LayerMask Only(int layer) {
        return layer >= 0 && layer < kPhysicsLayerCount ? LayerMask{1u << layer} : None();
    }
    // True when `layer` is in the set.
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kPhysicsLayerCount && ((value >> layer) & 1u) != 0;
    }
    constexpr LayerMask operator|(LayerMask o) const { return {value | o.value}; }
    constexpr LayerMask operator&(LayerMask o) const { return {value & o.value}; }
    constexpr LayerMask operator~() const { return {~value & kAllBits}; }
    constexpr bool operator==(const LayerMask&) const = default;

    // Names `layer` (0..15); a name may name one layer only, so registering it again moves
    // it. Logs and returns false for an empty name or a layer outside 0..15. Layer 0 starts
    // out as "Default".
    static bool RegisterLayer(std::string_view name, int layer);
    // The layer with that name, or -1 when none has it.
    static int NameToLayer(std::string_view name);
    // The name of `layer`, or "" when it has none (or is outside 0..15).
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names are logged and left out.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

// The nearest thing a ray met.
struct RaycastHit {
    Vec2 point;          // world point where the ray entered the shape
    Vec2 normal;         // unit surface normal there, facing the ray's origin
    float distance = 0;  // from the origin to `point`
    float fraction = 0;  // distance / the ray's length
    Collider* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // the collider's attached body, if any

    explicit operator bool() const { return collider != nullptr; }
};

// Owns the Box2D world. One is current at a time: the one made last and not yet destroyed.
// Components find it through Current() when their bodies are made; scenes and worlds may be
// destroyed in either order.
class PhysicsWorld {
  public:
    // Solver iterations per step; a full 12 × 20 joined field collapses at 2/1 or less.
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    explicit PhysicsWorld(Vec2 gravity = {0.0f, -9.81f});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* Current() { return current_; }

    Vec2 Gravity() const;
    // Takes effect at the next step and wakes every sleeping body so it feels the change.
    void SetGravity(Vec2 gravity);

    // Advances the simulation by `dt` seconds (see the file comment for what a step does).
    // A negative or non-finite `dt` is logged and ignored; 0 only updates contacts.
    void Step(float dt);

    // Sets each interpolated body's draw offset for a frame that sits `alpha` (0..1, the
    // leftover fraction of the fixed step) past the last step. Call once per frame after the
    // physics steps.
    void UpdateInterpolation(float alpha);
    // The offset to add to `obj`'s world position when drawing it: that of the nearest body
    // on the object or its ancestors; zero when none interpolates or game code has moved it
    // since the last UpdateInterpolation.
    Vec3 DrawOffset(const SceneObject& obj) const;

    // Whether colliders on layers `a` and `b` touch (default: every pair does). Applied to
    // existing colliders at the next step. Layers outside 0..15 are logged and ignored.
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;
    // The layers that collide with `layer`.
    LayerMask CollisionMask(int layer) const;

    // Colliders whose shape overlaps the circle, written to `results` (at most `capacity`);
    // returns how many were written. Each collider appears once. Does not allocate.
    int OverlapCircle(Vec2 center, float radius, Collider** results, int capacity,
                      LayerMask mask = LayerMask::All(), bool includeTriggers = true) const;
    // Colliders whose area contains `point` (edges have none), as OverlapCircle.
    int OverlapPoint(Vec2 point, Collider** results, int capacity,
                     LayerMask mask = LayerMask::All(), bool includeTriggers = true) const;
    // The nearest collider hit by the segment from `origin` along `direction` (any length,
    // not zero) for `distance` units; false and an empty `hit` when none. Shapes that contain
    // the origin are not hit. Does not allocate.
    bool Raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit& hit,
                 LayerMask mask = LayerMask::All(), bool hitTriggers = true) const;

    // Bodies in the world, including the colliders' own static bodies and disabled ones.
    int BodyCount() const;
    // Spring joints currently simulated (position locks are not counted).
    int SpringJointCount() const;

    // For the physics components.
    detail::WorldState& State() { return *state_; }

  private:
    static PhysicsWorld* current_;
    PhysicsWorld* previous_;
    std::unique_ptr<detail::WorldState> state_;
};

// The same queries on the current world; empty results when there is none.
class Physics2D {
  public:
    static int OverlapCircle(Vec2 center, float radius, Collider** results, int capacity,
                             LayerMask mask = LayerMask::All(), bool includeTriggers = true);
    static int OverlapPoint(Vec2 point, Collider** results, int capacity,
                            LayerMask mask = LayerMask::All(), bool includeTriggers = true);
    static bool Raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit& hit,
                        LayerMask mask = LayerMask::All(), bool hitTriggers = true);
};

// The current world's draw offset for `obj` (zero when there is no world). The renderer adds
// it to the world position of everything it draws.
Vec3 DrawOffset(const SceneObject& obj);

}  // namespace engine
