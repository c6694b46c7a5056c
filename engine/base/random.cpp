#include "engine/base/random.h"

#include "engine/base/log.h"

#include <chrono>

namespace engine {
namespace {

constexpr std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

// Spreads one 64-bit seed over the 128-bit state; neighbouring seeds give unrelated streams.
std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t ClockSeed() {
    auto now = std::chrono::steady_clock::now().time_since_epoch().count() ^
               std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now);
}

RandomState& Shared() {
    static RandomState state(ClockSeed());
    return state;
}

}  // namespace

RandomState::RandomState() {
    InitState(0);
}

RandomState::RandomState(std::uint64_t seed) {
    InitState(seed);
}

void RandomState::InitState(std::uint64_t seed) {
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix64(x);
    std::uint64_t b = SplitMix64(x);
    s_ = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
          static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)};
    // SplitMix64 is a bijection, so two consecutive outputs are never both zero: the state
    // is never all zero.
}

RandomState RandomState::FromWords(const std::array<std::uint32_t, 4>& words) {
    RandomState r;
    if (words[0] == 0 && words[1] == 0 && words[2] == 0 && words[3] == 0) {
        Debug::LogWarning("random state of all zeros is invalid; using the seed-0 state");
        return r;
    }
    r.s_ = words;
    return r;
}

std::uint32_t RandomState::NextUInt() {
    // xoshiro128** 1.1.
    const std::uint32_t result = Rotl(s_[1] * 5u, 7) * 9u;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

float RandomState::Value() {
    // 24 bits fit a float exactly; dividing by 2^24 - 1 (not 2^24) makes 1 reachable, and a
    // true division (not a multiply by a rounded reciprocal) lands on exactly 1.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomState::Range(float a, float b) {
    const float t = Value();
    // This form gives exactly a at t = 0 and exactly b at t = 1; the clamp removes the last
    // rounding step that could land a hair outside.
    const float v = a * (1.0f - t) + b * t;
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    return v < lo ? lo : (v > hi ? hi : v);
}

int RandomState::Range(int a, int b) {
    if (b <= a) return a;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    // Multiply-and-reject (Lemire): uniform without the bias of a plain modulo.
    std::uint64_t m = std::uint64_t{NextUInt()} * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = std::uint64_t{NextUInt()} * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(m >> 32));
}

Vec3 RandomState::InsideUnitSphere() {
    // Rejection from the cube: uniform, and on average under two tries.
    for (;;) {
        Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vec2 RandomState::InsideUnitCircle() {
    for (;;) {
        Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vec3 RandomState::OnUnitSphere() {
    // A uniform point in the ball projected outward; points near the centre would amplify
    // rounding into direction bias, so they are drawn again.
    for (;;) {
        Vec3 p = InsideUnitSphere();
        const float sq = p.SqrMagnitude();
        if (sq > 1e-4f) return p / std::sqrt(sq);
    }
}

void Random::InitState(std::uint64_t seed) {
    Shared().InitState(seed);
}
RandomState Random::GetState() {
    return Shared();
}
void Random::SetState(const RandomState& state) {
    Shared() = state;
}
float Random::Value() {
    return Shared().Value();
}
float Random::Range(float a, float b) {
    return Shared().Range(a, b);
}
int Random::Range(int a, int b) {
    return Shared().Range(a, b);
}
Vec3 Random::InsideUnitSphere() {
    return Shared().InsideUnitSphere();
}
Vec2 Random::InsideUnitCircle() {
    return Shared().InsideUnitCircle();
}
Vec3 Random::OnUnitSphere() {
    return Shared().OnUnitSphere();
}

}  // namespace engine
