/*
 * Emits particles into a fixed pool, moves them in steps of game time and turns the live ones into
 * camera-facing quads. The live particles fill the front of the pool in emission order, and their
 * count marks the slot the next one takes. A step first ages and moves what is there, then emits,
 * so a particle born in a step starts at age 0 and first moves in the next one. Drawing uses the
 * offset saved by the sort query, which therefore has to run first.
 */
#include "engine/render/particle_system.h"

#include "engine/base/log.h"
#include "engine/render/world_pass.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};
constexpr int kMaxParticleLimit = 100000;
// A cycle shorter than this would make the emission loop spin.
constexpr float kMinDuration = 0.01f;

// Blends between the first key at or past t and the key before it, so keys must be sorted by time.
// With keys (0, 0) and (0.5, 1), t = 0.25 gives f = 0.5 and the value 0.5. Two keys at one time
// make a jump: the earlier holds at that instant, the later just after it.
template <class K, class V, class Get>
V EvaluateKeys(const std::vector<K>& keys, float t, V none, Get get) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const K& a = keys[i - 1];
            const K& b = keys[i];
            float span = b.time - a.time;
            float f = span > 0 ? (t - a.time) / span : 1.0f;
            return get(a) + (get(b) - get(a)) * f;
        }
    }
    return get(keys.back());
}

// Any unit vector perpendicular to `axis`, and the one completing the frame.
void Basis(Vec3 axis, Vec3& e1, Vec3& e2) {
    // The helper must not lie close to the axis, or the cross product shrinks towards zero and
    // gives no usable direction.
    Vec3 helper = std::fabs(axis.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    e1 = Vec3::Cross(axis, helper).Normalized();
    e2 = Vec3::Cross(axis, e1);
}

std::uint64_t SeedFor(std::uint64_t sequence) {
    return 0x9A27C1E5u + sequence * 7919u;
}

}  // namespace

float FloatCurve::Evaluate(float t) const {
    return EvaluateKeys(keys, t, 1.0f, [](const Key& k) { return k.value; });
}

Color ColorGradient::Evaluate(float t) const {
    return EvaluateKeys(keys, t, Color::White(), [](const Key& k) { return k.color; });
}

ParticleSystem::ParticleSystem() : rng_(SeedFor(Sequence())) {}

void ParticleSystem::OnEnable() {
    Renderable::OnEnable();
    // Decided at the first step, so that code setting the system up right after adding it
    // (playOnAwake = false, a Stop) still counts.
    awaitingAwake_ = true;
}

void ParticleSystem::Update() {
    Simulate(GetScene().Clock().deltaTime);
}

void ParticleSystem::EnsureCapacity() {
    int wanted = Clamp(main_.maxParticles, 1, kMaxParticleLimit);
    if (wanted != main_.maxParticles) {
        Debug::LogWarningf("ParticleSystem %s: max particles %d kept to %d",
                           Object().Name().c_str(), main_.maxParticles, wanted);
        main_.maxParticles = wanted;
    }
    // Resizing only on a change keeps steady play off the heap. Shrinking cuts the tail, so the
    // newest particles are the ones lost.
    if (particles_.size() == static_cast<std::size_t>(wanted)) return;
    particles_.resize(static_cast<std::size_t>(wanted));
    count_ = std::min(count_, wanted);
}

void ParticleSystem::Play() {
    awaitingAwake_ = false;
    // Resuming a paused run keeps its cycle time and emission debt. A system paused while not
    // playing falls through and starts a new cycle, as does one whose non-looping cycle has ended
    // but whose particles still live.
    if (paused_) {
        paused_ = false;
        if (playing_) return;
    }
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
}

void ParticleSystem::Stop() {
    awaitingAwake_ = false;
    playing_ = false;
    emitting_ = false;
    paused_ = false;
}

void ParticleSystem::Pause() {
    awaitingAwake_ = false;
    paused_ = true;
}

void ParticleSystem::Clear() {
    count_ = 0;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params) {
    EmitOne(&params);
}

void ParticleSystem::ShapePoint(Vec3& position, Vec3& direction) {
    const float radius = std::max(0.0f, shape_.radius);
    switch (shape_.type) {
        case EmitterShape::Point:
            position = {};
            direction = rng_.OnUnitSphere();
            return;
        case EmitterShape::Circle: {
            Vec2 p = rng_.InsideUnitCircle();
            position = Vec3{p * radius, 0.0f};
            Vec2 d = p.Normalized();
            // A point exactly at the centre has no outward direction, so a random angle stands in.
            if (d.SqrMagnitude() == 0) {
                float a = rng_.Range(0.0f, 2.0f * kPi);
                d = {std::cos(a), std::sin(a)};
            }
            direction = Vec3{d, 0.0f};
            return;
        }
        case EmitterShape::Sphere: {
            Vec3 p = rng_.InsideUnitSphere();
            position = p * radius;
            direction = p.Normalized();
            if (direction.SqrMagnitude() == 0) direction = rng_.OnUnitSphere();
            return;
        }
        case EmitterShape::Cone: {
            Vec3 axis = shape_.axis == ConeAxis::Up ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
            Vec3 e1, e2;
            Basis(axis, e1, e2);
            float azimuth = rng_.Range(0.0f, 2.0f * kPi);
            Vec3 out = e1 * std::cos(azimuth) + e2 * std::sin(azimuth);
            // The square root spreads points evenly over the disc's area: a draw of 0.25 gives r =
            // 0.5, and the inner half of the radius holds a quarter of the area.
            float r = std::sqrt(rng_.Value());
            position = out * (r * radius);
            // Particles from the rim lean out the most, as from a nozzle.
            float lean =
                Clamp(shape_.angle, 0.0f, 90.0f) * kDeg2Rad * (radius > 0 ? r : rng_.Value());
            direction = axis * std::cos(lean) + out * std::sin(lean);
            return;
        }
    }
}

void ParticleSystem::EmitOne(const EmitParams* params) {
    EnsureCapacity();
    if (count_ >= static_cast<int>(particles_.size())) return;  // full: dropped, as designed
    Particle& p = particles_[static_cast<std::size_t>(count_)];
    const bool world = main_.simulationSpace == SimulationSpace::World;
    const Transform& t = GetTransform();

    Vec3 position, direction;
    const bool explicitPosition = params && params->position;
    // The shape is skipped only when both values are given. With a position alone, its direction
    // is still needed for the velocity.
    if (!explicitPosition || !(params && params->velocity)) ShapePoint(position, direction);
    if (explicitPosition) {
        p.position = *params->position;
    } else {
        p.position = world ? t.TransformPoint(position) : position;
    }
    if (params && params->velocity) {
        p.velocity = *params->velocity;
    } else {
        Vec3 v = direction * Pick(main_.startSpeed);
        // Velocity is rotated but not put through the full transform, so the object's position and
        // scale leave the speed alone.
        p.velocity = world ? t.Rotation() * v : v;
    }
    p.rotation = params && params->rotation ? *params->rotation : Pick(main_.startRotation);
    p.color = params && params->startColor ? params->startColor->ToColor() : main_.startColor;
    p.size = params && params->startSize ? *params->startSize : Pick(main_.startSize);
    p.lifetime =
        params && params->startLifetime ? *params->startLifetime : Pick(main_.startLifetime);
    p.age = 0;
    // The count has not grown yet, so the next emission reuses this slot. Counted particles thus
    // have a lifetime above zero, which lets Render divide by it.
    if (!(p.lifetime > 0)) return;  // dies before it is seen
    ++count_;
}

void ParticleSystem::Simulate(float dt) {
    // Comes before the dt test, so a first step at time scale 0 still starts the system.
    if (awaitingAwake_) {
        awaitingAwake_ = false;
        if (main_.playOnAwake && !playing_) Play();
    }
    if (paused_ || !(dt > 0)) return;
    EnsureCapacity();

    Vec3 gravity = kGravity * main_.gravityModifier;
    if (main_.simulationSpace == SimulationSpace::Local) {
        // Turned into the object's frame, so that particles still fall along world down when the
        // object is rotated.
        gravity = GetTransform().Rotation().Inverse() * gravity;
    }
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        Particle p = particles_[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * dt;
        // The constant velocity goes into the position alone; added to p.velocity it would build
        // up with each step.
        p.position += (p.velocity + velocityOverLifetime_) * dt;
        // Compacted in place: emission order is draw order.
        particles_[static_cast<std::size_t>(kept++)] = p;
    }
    count_ = kept;

    if (playing_ && emitting_) {
        const float duration = std::max(main_.duration, kMinDuration);
        float remaining = dt;
        while (remaining > 0 && emitting_) {
            // A step is cut at the end of the cycle. With duration 5, time 4.9 and dt 0.3, it runs
            // 0.1 to the end, wraps to 0, then runs the other 0.2.
            float step = std::min(remaining, duration - time_);
            float from = time_, to = time_ + step;
            for (const ParticleBurst& b : emission_.bursts) {
                // Half-open, so a burst on the border between two steps fires once, in the later
                // one.
                if (b.time >= from && b.time < to) Emit(b.count);
            }
            // The fraction is carried over: at rate 10, a step of 0.25 owes 2.5, emits 2 and keeps
            // 0.5, so the next emits 3.
            emitDebt_ += std::max(0.0f, emission_.rateOverTime) * step;
            int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            Emit(n);
            time_ = to;
            remaining -= step;
            if (time_ >= duration) {
                if (main_.looping) {
                    time_ = 0;
                } else {
                    time_ = duration;
                    emitting_ = false;
                }
            }
        }
    }
    // A non-looping system counts as playing until its last particle has died.
    if (playing_ && !emitting_ && count_ == 0) playing_ = false;
}

bool ParticleSystem::SortPoint(const WorldPass& pass, Vec3& world) const {
    if (count_ == 0) return false;
    drawOffset_ =
        main_.simulationSpace == SimulationSpace::Local ? pass.DrawOffset(Object()) : Vec3{};
    world = GetTransform().Position() + drawOffset_;
    return true;
}

void ParticleSystem::Render(WorldPass& pass) {
    const Texture* tex = nullptr;
    Vec2 uv0{0, 0}, uv1{1, 1};
    if (sprite_ && sprite_->GetTexture() && !sprite_->GetTexture()->GetImage().Empty()) {
        tex = sprite_->GetTexture().get();
        PixelRect r = sprite_->Rect();
        float tw = static_cast<float>(tex->Width()), th = static_cast<float>(tex->Height());
        // For a 64 pixel wide texture, a rectangle at x = 16 of width 32 spans u from 0.25 to
        // 0.75.
        uv0 = {static_cast<float>(r.x) / tw, static_cast<float>(r.y) / th};
        uv1 = {static_cast<float>(r.x + r.width) / tw, static_cast<float>(r.y + r.height) / th};
    } else if (texture_) {
        tex = texture_.get();
    }
    const Projection& view = pass.View();
    const Transform& t = GetTransform();
    const bool local = main_.simulationSpace == SimulationSpace::Local;
    auto& verts = pass.Vertices();
    auto& idx = pass.Indices();
    verts.clear();
    idx.clear();
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<std::size_t>(i)];
        Vec3 world = local ? t.TransformPoint(p.position) + drawOffset_ : p.position;
        Vec3 s = view.WorldToScreen(world);
        if (s.z < view.nearPlane || s.z > view.farPlane) continue;
        float f = p.age / p.lifetime;
        float half = 0.5f * p.size * sizeOverLifetime_.Evaluate(f) * view.PixelsPerUnit(s.z);
        // Written this way round, the test drops NaN sizes as well as zero and negative ones.
        if (!(half > 0)) continue;
        Color c = p.color * colorOverLifetime_.Evaluate(f);
        float a = p.rotation * kDeg2Rad;
        Vec2 ax{std::cos(a) * half, std::sin(a) * half};  // the quad's rotated x half-axis
        // The x half-axis turned by 90 degrees, which keeps the quad square.
        Vec2 ay{-ax.y, ax.x};
        Vec2 centre = s.XY();
        int base = static_cast<int>(verts.size());
        // Texture rows run down, screen y up: the top edge samples uv0.y.
        verts.push_back({centre - ax - ay, c, {uv0.x, uv1.y}});
        verts.push_back({centre + ax - ay, c, {uv1.x, uv1.y}});
        verts.push_back({centre + ax + ay, c, {uv1.x, uv0.y}});
        verts.push_back({centre - ax + ay, c, {uv0.x, uv0.y}});
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    if (!verts.empty()) pass.DrawTriangles(tex, verts, idx);
}

}  // namespace engine
