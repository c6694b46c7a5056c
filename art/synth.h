// A small synthesizer for the game's sounds: oscillators, noise, filters, envelopes, a
// reverb, and the mastering every clip goes through (clean edges, matched loudness, a peak
// ceiling below full scale).
#pragma once

#include "art/pcm.h"
#include "engine/base/random.h"

#include <cstdint>
#include <vector>

namespace art::synth {

inline constexpr int kRate = 44100;
inline constexpr float kTwoPi = 6.28318530718f;

// A mono buffer at kRate.
struct Buffer {
    std::vector<float> s;
    explicit Buffer(float seconds = 0.0f);
    int Size() const { return static_cast<int>(s.size()); }
    float& operator[](int i) { return s[static_cast<std::size_t>(i)]; }
    // Adds `other` starting `offsetSeconds` in, times `gain`; grows to fit.
    void Mix(const Buffer& other, float offsetSeconds = 0.0f, float gain = 1.0f);
};

float SecondsToSamples(float seconds);

// A phase accumulator; the shapes are band-limited where it matters (polyBLEP).
class Osc {
  public:
    explicit Osc(float phase = 0.0f) : phase_(phase) {}
    float Sine(float hz);
    float Triangle(float hz);
    float Saw(float hz);
    float Square(float hz, float width = 0.5f);

  private:
    float Advance(float hz);
    float phase_ = 0;  // 0..1
};

class Noise {
  public:
    explicit Noise(std::uint64_t seed) : rng_(seed) {}
    float White() { return rng_.Range(-1.0f, 1.0f); }
    // Roughly -3 dB an octave (Paul Kellet's economy filter).
    float Pink();
    float Value() { return rng_.Value(); }
    float Range(float a, float b) { return rng_.Range(a, b); }

  private:
    engine::RandomState rng_;
    float b0_ = 0, b1_ = 0, b2_ = 0;
};

// A state-variable filter (topology-preserving), stable under fast cutoff changes.
class Svf {
  public:
    struct Out {
        float low, band, high;
    };
    Out Step(float x, float cutoffHz, float q = 0.707f);
    float Low(float x, float hz, float q = 0.707f) { return Step(x, hz, q).low; }
    float Band(float x, float hz, float q = 0.707f) { return Step(x, hz, q).band; }
    float High(float x, float hz, float q = 0.707f) { return Step(x, hz, q).high; }

  private:
    float ic1_ = 0, ic2_ = 0;
    // Coefficients of the last cutoff and q: most calls repeat them, and tan() is costly.
    float lastHz_ = -1, lastQ_ = -1, a1_ = 0, a2_ = 0, a3_ = 0, k_ = 0;
};

// Envelopes of time t in seconds.
float Decay(float t, float tau);  // e^(-t/tau) for t ≥ 0, 0 before
float AttackDecay(float t, float attack, float tau);
// Attack, hold at 1 until `length`, then release over `release`.
float Gate(float t, float attack, float length, float release);

// Exponential glide from a to b over `seconds`, holding b after.
float Glide(float t, float a, float b, float seconds);

// An inharmonic struck-metal or glass tone: partials at `ratios` × hz, each decaying faster
// the higher it is.
void AddBell(Buffer& out, float start, float hz, float amp, float tau,
             const std::vector<float>& ratios = {1.0f, 2.76f, 5.4f, 8.93f});
// A soft mallet tone (sine plus a little octave and twelfth): marimba, xylophone.
void AddMallet(Buffer& out, float start, float hz, float amp, float tau);
// A plucked string (Karplus-Strong), `brightness` 0..1.
void AddPluck(Buffer& out, float start, float hz, float amp, float seconds, float brightness,
              std::uint64_t seed);
// A short band-passed noise tick.
void AddClick(Buffer& out, float start, float hz, float amp, float tau, std::uint64_t seed);

// A stereo Schroeder-Moorer reverb (eight combs and four all-passes a side).
class Reverb {
  public:
    Reverb(float roomSize, float damping, int sampleRate = kRate);
    // Wet output for a mono or stereo input.
    void Process(float inL, float inR, float& outL, float& outR);

  private:
    struct Comb {
        std::vector<float> buf;
        std::size_t i = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> buf;
        std::size_t i = 0;
    };
    std::vector<Comb> combL_, combR_;
    std::vector<AllPass> apL_, apR_;
    float feedback_, damp_;
};

// Adds reverb to a mono buffer, keeping its tail (the buffer grows by `tailSeconds`).
void AddReverb(Buffer& b, float wet, float roomSize, float damping, float tailSeconds);

// Loudness targets (loudest 400 ms, LUFS) for the kinds of clip.
inline constexpr float kLoudUi = -21.0f;
inline constexpr float kLoudGun = -18.0f;
inline constexpr float kLoudEffect = -18.0f;
inline constexpr float kLoudBig = -15.0f;
inline constexpr float kLoudMusic = -22.0f;  // whole-loop loudness
// Peaks stay at or below this (dBFS).
inline constexpr float kCeilingDb = -1.5f;

// Finishes a one-shot clip: removes DC, trims silent tails, fades the edges (so nothing
// clicks), brings it to `targetLufs` and keeps its peaks under the ceiling.
Pcm Master(Buffer b, float targetLufs);
// Finishes a stereo music loop of interleaved samples (no fades: the loop must be seamless).
Pcm MasterLoop(std::vector<float> interleaved, float targetLufs);

}  // namespace art::synth
