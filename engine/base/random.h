// Seedable random numbers that give the same sequence for the same seed on every platform and
// compiler: the generator (xoshiro128**) and every mapping to ranges are written here, because
// the standard distributions differ between library implementations.
#pragma once

#include "engine/base/math.h"

#include <array>
#include <cstdint>

namespace engine {

// One random stream. A value type: copy it to fork a stream, compare it to check that two
// runs drew the same numbers.
class RandomState {
  public:
    // Seeded with 0.
    RandomState();
    explicit RandomState(std::uint64_t seed);

    // Restores a stream saved with Words(). The all-zero state, which the generator can never
    // leave, is logged and replaced by the seed-0 state.
    static RandomState FromWords(const std::array<std::uint32_t, 4>& words);
    const std::array<std::uint32_t, 4>& Words() const { return s_; }

    // Restarts the stream from `seed`; equal seeds give equal sequences.
    void InitState(std::uint64_t seed);

    // The next raw 32 bits.
    std::uint32_t NextUInt();
    // Uniform in [0, 1], both ends included (24-bit resolution).
    float Value();
    // Uniform between `a` and `b`, both ends included; the order of a and b does not matter.
    float Range(float a, float b);
    // Uniform integer in [a, b): never b. Returns a when b <= a.
    int Range(int a, int b);
    // Uniform in the unit ball (|p| <= 1).
    Vec3 InsideUnitSphere();
    // Uniform in the unit disc (|p| <= 1).
    Vec2 InsideUnitCircle();
    // Uniform on the unit sphere (|p| = 1 within float rounding).
    Vec3 OnUnitSphere();

    bool operator==(const RandomState&) const = default;

  private:
    std::array<std::uint32_t, 4> s_{};
};

// The game's shared stream. Starts from a seed taken from the clock, so play differs between
// runs; InitState makes it deterministic (tests, replays, the headless runner).
class Random {
  public:
    static void InitState(std::uint64_t seed);
    // Save and restore the shared stream, e.g. around code whose draws must not disturb it.
    static RandomState GetState();
    static void SetState(const RandomState& state);

    static float Value();
    static float Range(float a, float b);
    static int Range(int a, int b);
    static Vec3 InsideUnitSphere();
    static Vec2 InsideUnitCircle();
    static Vec3 OnUnitSphere();
};

}  // namespace engine
