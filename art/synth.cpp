/*
 * Builds sounds sample by sample and finishes them as Pcm clips at kRate. The Add functions render
 * a tone, pluck or click into a temporary Buffer, shape it with an envelope, then mix it into the
 * caller's buffer, which grows to fit. Oscillators, noise, filters and the reverb keep state
 * between calls, so samples must be produced in time order with separate objects for separate
 * voices. AddReverb works on the mixed buffer, and one-shots end in Master, which filters, trims,
 * levels, limits and fades. Stereo loops go through MasterLoop instead, which changes just the
 * offset and the gain so the seam survives.
 */
#include "art/synth.h"

#include "art/audio_analysis.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace art::synth {

namespace {

constexpr float kPi = 3.14159265358979f;

// Softens a jump at phase 0 over one sample on either side, where dt is the phase step per sample.
// The correction climbs from 0 to 1 just before the wrap and runs from -1 back to 0 just after it,
// so subtracting it from a fall of 1 to -1 brings both sides to 0. With dt at 0 neither branch is
// taken, so nothing divides by zero.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float DbToGain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// Brick-wall limiter: the gain needed at each sample, spread over the lookahead window on
// both sides so it rises and falls smoothly yet never lets a peak through.
void Limit(std::vector<float>& x, int channels, float ceiling, int lookahead) {
    const std::size_t frames = x.size() / static_cast<std::size_t>(channels);
    std::vector<float> need(frames, 1.0f);
    for (std::size_t f = 0; f < frames; ++f) {
        float peak = 0;
        for (int c = 0; c < channels; ++c)
            peak = std::max(
                peak,
                std::abs(x[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)]));
        // A ceiling of 0.8 and a peak of 1.6 give 0.5. The channels of a frame share one gain, so
        // the stereo balance holds.
        if (peak > ceiling) need[f] = ceiling / peak;
    }
    // Sliding minimum over ±lookahead (monotonic deque), then a box average of that.
    const auto L = static_cast<std::size_t>(lookahead);
    std::vector<float> lo(frames, 1.0f);
    // Holds frame indices whose gains rise from front to back, so the front is the window's
    // minimum. Frame i completes the window centred on i - L, which is why the loop runs L steps
    // past the end.
    std::deque<std::size_t> dq;
    for (std::size_t i = 0; i < frames + L; ++i) {
        if (i < frames) {
            while (!dq.empty() && need[dq.back()] >= need[i]) dq.pop_back();
            dq.push_back(i);
        }
        if (i >= L) {
            std::size_t centre = i - L;
            while (!dq.empty() && dq.front() + 2 * L < i) dq.pop_front();
            lo[centre] = dq.empty() ? 1.0f : need[dq.front()];
        }
    }
    std::vector<float> g(frames, 1.0f);
    // Running sum over at most 2L + 1 minima. The count shrinks the divisor near both ends, where
    // the window is cut short, and double keeps the rounding error of the many adds and subtracts
    // small.
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < frames + L; ++i) {
        if (i < frames) {
            sum += static_cast<double>(lo[i]);
            ++count;
        }
        if (i >= 2 * L + 1 && i - 2 * L - 1 < frames) {
            sum -= static_cast<double>(lo[i - 2 * L - 1]);
            --count;
        }
        if (i >= L && count > 0) g[i - L] = static_cast<float>(sum / static_cast<double>(count));
    }
    for (std::size_t f = 0; f < frames; ++f) {
        // The average of minima around a peak never exceeds the gain that peak needs.
        float gain = g[f];
        for (int c = 0; c < channels; ++c) {
            float& v = x[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            // The clamp catches what rounding in the averaged gain may leave above the ceiling.
            v = std::clamp(v * gain, -ceiling, ceiling);
        }
    }
}

Pcm ToPcm(const std::vector<float>& s, int channels) {
    Pcm p;
    p.sampleRate = kRate;
    p.channels = channels;
    p.samples = s;
    return p;
}

}  // namespace

Buffer::Buffer(float seconds)
    : s(static_cast<std::size_t>(std::max(0.0f, SecondsToSamples(seconds)))) {}

void Buffer::Mix(const Buffer& other, float offsetSeconds, float gain) {
    // A negative offset counts as 0, so the sound moves to the start rather than losing its
    // beginning.
    const auto off = static_cast<std::size_t>(std::max(0.0f, SecondsToSamples(offsetSeconds)));
    if (s.size() < off + other.s.size()) s.resize(off + other.s.size());
    for (std::size_t i = 0; i < other.s.size(); ++i) s[off + i] += other.s[i] * gain;
}

float SecondsToSamples(float seconds) {
    return std::round(seconds * static_cast<float>(kRate));
}

// Returns the phase from before the step, so the first sample sits at the constructor's phase.
// Subtracting the floor also wraps negative frequencies: -0.1 becomes 0.9.
float Osc::Advance(float hz) {
    float p = phase_;
    phase_ += hz / static_cast<float>(kRate);
    phase_ -= std::floor(phase_);
    return p;
}

float Osc::Sine(float hz) {
    return std::sin(kTwoPi * Advance(hz));
}

// Starts at 1, falls to -1 at half phase and climbs back. It has corners but no jumps, so it goes
// without PolyBlep.
float Osc::Triangle(float hz) {
    float p = Advance(hz);
    return 4.0f * std::abs(p - 0.5f) - 1.0f;
}

float Osc::Saw(float hz) {
    // Capping the step at half a cycle keeps PolyBlep's two zones from overlapping.
    const float dt = std::min(0.5f, std::abs(hz) / static_cast<float>(kRate));
    float p = Advance(hz);
    return 2.0f * p - 1.0f - PolyBlep(p, dt);
}

float Osc::Square(float hz, float width) {
    const float dt = std::min(0.5f, std::abs(hz) / static_cast<float>(kRate));
    float p = Advance(hz);
    float v = p < width ? 1.0f : -1.0f;
    v += PolyBlep(p, dt);
    // q is the phase since the falling edge, so the same correction serves there with the opposite
    // sign. With width 0.25 and p 0.2, q wraps from -0.05 to 0.95, just before that edge.
    float q = p - width;
    q -= std::floor(q);
    v -= PolyBlep(q, dt);
    return v;
}

// Sums three low-passed copies of one white sample, with long, medium and short memory, plus a
// little of it unfiltered. It draws from the same generator as White, so mixing the two calls on
// one object changes both sequences.
float Noise::Pink() {
    float w = White();
    b0_ = 0.99765f * b0_ + w * 0.0990460f;
    b1_ = 0.96300f * b1_ + w * 0.2965164f;
    b2_ = 0.57000f * b2_ + w * 1.0526913f;
    return (b0_ + b1_ + b2_ + w * 0.1848f) * 0.18f;
}

// Advances the filter by one sample and returns three outputs together. Low, Band and High each
// call this, so asking two of them for the same sample would step the state twice; take both from
// a single Step.
Svf::Out Svf::Step(float x, float cutoffHz, float q) {
    if (cutoffHz != lastHz_ || q != lastQ_) {
        lastHz_ = cutoffHz;
        lastQ_ = q;
        // The upper limit, 19845 Hz at 44100, keeps tan() away from its pole at half the sample
        // rate.
        float fc = std::clamp(cutoffHz, 10.0f, 0.45f * static_cast<float>(kRate));
        float g = std::tan(kPi * fc / static_cast<float>(kRate));
        k_ = 1.0f / std::max(q, 0.05f);
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    const float a1 = a1_, a2 = a2_, a3 = a3_, k = k_;
    float v3 = x - ic2_;
    float v1 = a1 * ic1_ + a2 * v3;
    float v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, x - k * v1 - v2};
}

float Decay(float t, float tau) {
    return t < 0.0f ? 0.0f : std::exp(-t / tau);
}

// Rises linearly to 1, then decays from there: attack 0.01 and tau 0.2 give e^-1, about 0.37, at t
// = 0.21. An attack of 0 skips the division.
float AttackDecay(float t, float attack, float tau) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// The length counts from t = 0 and includes the attack, so the sound ends at length + release. A
// zero attack or release skips its own branch and division.
float Gate(float t, float attack, float length, float release) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return 0.5f - 0.5f * std::cos(kPi * t / attack);
    if (t < length) return 1.0f;
    if (t < length + release) return 0.5f + 0.5f * std::cos(kPi * (t - length) / release);
    return 0.0f;
}

float Glide(float t, float a, float b, float seconds) {
    // Equal times give equal ratios: 200 to 800 passes 400 halfway. a must be non-zero and b must
    // share its sign, since a fractional power of a negative ratio is NaN.
    float k = std::clamp(t / seconds, 0.0f, 1.0f);
    return a * std::pow(b / a, k);
}

void AddBell(Buffer& out, float start, float hz, float amp, float tau,
             const std::vector<float>& ratios) {
    // Each partial runs until it has decayed by 45 dB; the high ones die out first.
    const int n = static_cast<int>(SecondsToSamples(tau * 5.2f));
    Buffer b(static_cast<float>(n) / kRate);
    for (std::size_t k = 0; k < ratios.size(); ++k) {
        float f = hz * ratios[k];
        // Partials near or over half the sample rate would alias. With the default ratios the 8.93
        // one drops out once hz passes about 2222.
        if (f > 0.45f * kRate) continue;
        float a = amp / std::pow(static_cast<float>(k) + 1.0f, 0.9f);
        float tk = tau / (1.0f + static_cast<float>(k) * 0.9f);
        const int len = std::min(n, static_cast<int>(SecondsToSamples(tk * 5.2f)));
        // Each partial starts a quarter cycle on from the one before. The attack rises from 0, so
        // a non-zero starting phase makes no click.
        Osc o(0.25f * static_cast<float>(k));
        for (int i = 0; i < len; ++i) {
            float t = static_cast<float>(i) / kRate;
            b[i] += o.Sine(f) * a * AttackDecay(t, 0.0015f, tk);
        }
    }
    out.Mix(b, start);
}

void AddMallet(Buffer& out, float start, float hz, float amp, float tau) {
    const int n = static_cast<int>(SecondsToSamples(tau * 5.2f));
    // The overtones fade with 18% and 6% of tau and are computed just that long: tau 0.3 gives
    // 68796, 12383 and 4128 samples.
    const int n2 = static_cast<int>(SecondsToSamples(tau * 0.18f * 5.2f));
    const int n3 = static_cast<int>(SecondsToSamples(tau * 0.06f * 5.2f));
    Buffer b(static_cast<float>(n) / kRate);
    Osc o1, o2, o3;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float v = o1.Sine(hz) * AttackDecay(t, 0.002f, tau);
        if (i < n2) v += 0.25f * o2.Sine(hz * 3.99f) * AttackDecay(t, 0.001f, tau * 0.18f);
        if (i < n3) v += 0.08f * o3.Sine(hz * 9.9f) * AttackDecay(t, 0.0005f, tau * 0.06f);
        b[i] = v * amp;
    }
    out.Mix(b, start);
}

void AddPluck(Buffer& out, float start, float hz, float amp, float seconds, float brightness,
              std::uint64_t seed) {
    const int n = static_cast<int>(SecondsToSamples(seconds));
    // The period is whole samples, so pitch is approximate: 440 Hz gives 100.2, rounded to 100.
    // The minimum of 2 keeps a slot and its neighbour distinct.
    const int period = std::max(2, static_cast<int>(std::round(static_cast<float>(kRate) / hz)));
    std::vector<float> line(static_cast<std::size_t>(period));
    Noise noise(seed);
    float prev = 0;
    for (float& v : line) {
        float w = noise.White();
        // At brightness 1 the step is 1.0 and white noise passes unchanged; at 0 each value moves
        // 15% of the way to the new one.
        prev = prev + (w - prev) * (0.15f + 0.85f * brightness);  // darker pluck: smoother noise
        v = prev;
    }
    Buffer b(seconds);
    std::size_t idx = 0;
    const float blend = 0.5f;  // the classic two-point average; brightness lives in the seed noise
    for (int i = 0; i < n; ++i) {
        std::size_t next = (idx + 1) % line.size();
        float v = line[idx];
        // The slot just played is rewritten for the next trip round the line. Averaging dulls the
        // high harmonics soonest, and the 0.996 loss applies once per trip, so high notes die
        // faster.
        line[idx] = (v * blend + line[next] * (1.0f - blend)) * 0.996f;
        idx = next;
        float t = static_cast<float>(i) / kRate;
        // The string may still be ringing at the end, so the release reaches zero at `seconds` and
        // the cut makes no click.
        b[i] = v * amp * Gate(t, 0.002f, seconds - 0.05f, 0.05f);
    }
    out.Mix(b, start);
}

void AddClick(Buffer& out, float start, float hz, float amp, float tau, std::uint64_t seed) {
    // After six time constants about 0.25% is left; the extra 2 ms covers the 0.4 ms attack.
    const int n = static_cast<int>(SecondsToSamples(tau * 6.0f + 0.002f));
    Buffer b(static_cast<float>(n) / kRate);
    Noise noise(seed);
    Svf f;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        b[i] = f.Band(noise.White(), hz, 2.0f) * amp * AttackDecay(t, 0.0004f, tau) * 2.0f;
    }
    out.Mix(b, start);
}

Reverb::Reverb(float roomSize, float damping, int sampleRate)
    : feedback_(roomSize * 0.28f + 0.7f), damp_(damping * 0.4f) {
    const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const int passes[] = {556, 441, 341, 225};
    const float scale = static_cast<float>(sampleRate) / 44100.0f;
    for (int c : combs) {
        combL_.push_back(
            {std::vector<float>(static_cast<std::size_t>(static_cast<float>(c) * scale)), 0, 0});
        // The right side's delays are 23 samples longer before scaling, which makes the two
        // outputs differ although Process feeds both the same mono sum.
        combR_.push_back(
            {std::vector<float>(static_cast<std::size_t>(static_cast<float>(c + 23) * scale)), 0,
             0});
    }
    for (int a : passes) {
        apL_.push_back(
            {std::vector<float>(static_cast<std::size_t>(static_cast<float>(a) * scale)), 0});
        apR_.push_back(
            {std::vector<float>(static_cast<std::size_t>(static_cast<float>(a + 23) * scale)), 0});
    }
}

void Reverb::Process(float inL, float inR, float& outL, float& outR) {
    const float input = (inL + inR) * 0.015f;
    auto run = [&](std::vector<Comb>& combs, std::vector<AllPass>& passes) {
        float acc = 0;
        for (Comb& c : combs) {
            // The old sample is read before its slot is overwritten, so the delay is the full
            // buffer length. At 44100 Hz the shortest comb holds 1116 samples, so the output stays
            // silent for about 25 ms.
            float o = c.buf[c.i];
            // Low-passes the feedback, so high frequencies fade sooner than low ones.
            c.store = o * (1.0f - damp_) + c.store * damp_;
            c.buf[c.i] = input + c.store * feedback_;
            if (++c.i == c.buf.size()) c.i = 0;
            acc += o;
        }
        for (AllPass& a : passes) {
            float b = a.buf[a.i];
            float o = b - acc;
            a.buf[a.i] = acc + b * 0.5f;
            if (++a.i == a.buf.size()) a.i = 0;
            acc = o;
        }
        return acc;
    };
    outL = run(combL_, apL_);
    outR = run(combR_, apR_);
}

void AddReverb(Buffer& b, float wet, float roomSize, float damping, float tailSeconds) {
    // The added samples are zeros; feeding them through lets the combs ring on into the tail.
    b.s.resize(b.s.size() + static_cast<std::size_t>(SecondsToSamples(tailSeconds)));
    Reverb r(roomSize, damping);
    for (float& v : b.s) {
        float l, rr;
        r.Process(v, v, l, rr);
        v += (l + rr) * 0.5f * wet;
    }
}

Pcm Master(Buffer b, float targetLufs) {
    std::vector<float>& x = b.s;
    if (x.empty()) return ToPcm(x, 1);
    // DC and rumble out: a gentle one-pole high-pass at 20 Hz.
    {
        // About 0.9972. This filter has to run before the trim, because a constant offset above
        // the threshold would hide a silent tail.
        const float a = 1.0f / (1.0f + kTwoPi * 20.0f / kRate);
        float prevIn = 0, prevOut = 0;
        for (float& v : x) {
            float o = a * (prevOut + v - prevIn);
            prevIn = v;
            prevOut = o;
            v = o;
        }
    }
    // Silent tail trimmed (down to -80 dB), leaving room for the fade.
    std::size_t last = x.size();
    while (last > 0 && std::abs(x[last - 1]) < 1e-4f) --last;
    // Keeps up to 441 samples after the last audible one, more than the 353 of the fade-out, so a
    // clip with that much tail fades in near-silence.
    x.resize(std::min(x.size(), last + static_cast<std::size_t>(SecondsToSamples(0.01f))));
    if (x.size() < 64) x.resize(64);
    // A gentle one-pole low-pass at 14 kHz takes the fizz off noise-based recipes.
    {
        const float a = 1.0f - std::exp(-kTwoPi * 14000.0f / kRate);
        float y = 0;
        for (float& v : x) {
            y += (v - y) * a;
            v = y;
        }
    }
    // Loudness, then the ceiling and the edges; limiting and fading cost a little loudness,
    // so the gain is corrected and everything redone from the dry signal.
    const std::vector<float> dry = x;
    const float ceiling = DbToGain(kCeilingDb);
    const std::size_t fadeIn =
        std::min<std::size_t>(x.size() / 4, static_cast<std::size_t>(SecondsToSamples(0.002f)));
    const std::size_t fadeOut =
        std::min<std::size_t>(x.size() / 4, static_cast<std::size_t>(SecondsToSamples(0.008f)));
    float gainDb = 0;
    for (int pass = 0; pass < 4; ++pass) {
        float now = MomentaryLoudness(ToPcm(x, 1));
        if (now <= -150.0f) break;
        // The first pass can't stop here even when on target, because the ceiling and fades have
        // not been applied yet.
        if (pass > 0 && std::abs(now - targetLufs) < 0.25f) break;
        // Adds what the last pass fell short by: a dry clip at -30 with target -18 gets 12 dB, and
        // if limiting leaves it at -19, the next pass uses 13. The clamp bounds the boost of
        // near-silent clips.
        gainDb = std::clamp(gainDb + (targetLufs - now), -40.0f, 36.0f);
        const float g = DbToGain(gainDb);
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = dry[i] * g;
        Limit(x, 1, ceiling, static_cast<int>(SecondsToSamples(0.0015f)));
        // Raised-cosine edges: 2 ms in keeps attacks crisp, 8 ms out ends on silence.
        for (std::size_t i = 0; i < fadeIn; ++i) {
            x[i] *=
                0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(fadeIn));
        }
        for (std::size_t i = 0; i < fadeOut; ++i) {
            x[x.size() - 1 - i] *=
                0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(fadeOut));
        }
    }
    return ToPcm(x, 1);
}

Pcm MasterLoop(std::vector<float> x, float targetLufs) {
    // Mean removal instead of a filter: a filter's start-up would break the loop's seam.
    for (int c = 0; c < 2; ++c) {
        double sum = 0;
        for (std::size_t i = static_cast<std::size_t>(c); i < x.size(); i += 2)
            sum += static_cast<double>(x[i]);
        // The divisor is at least 1, so an empty loop doesn't divide by zero.
        auto mean =
            static_cast<float>(sum / static_cast<double>(std::max<std::size_t>(1, x.size() / 2)));
        for (std::size_t i = static_cast<std::size_t>(c); i < x.size(); i += 2) x[i] -= mean;
    }
    Pcm p = ToPcm(x, 2);
    float now = IntegratedLoudness(p);
    float g = now > -150.0f ? DbToGain(targetLufs - now) : 1.0f;
    float peak = 0;
    for (float v : p.samples) peak = std::max(peak, std::abs(v));
    const float ceiling = DbToGain(kCeilingDb);
    // With the ceiling at about 0.841, a peak of 0.5 and a wanted gain of 2 would reach 1.0, so
    // the gain drops to 1.68 and the loop ends up under its target. Silence has peak 0 and skips
    // this division.
    if (peak * g > ceiling) g = ceiling / peak;  // music stays clean: no limiting, less gain
    for (float& v : p.samples) v *= g;
    p.loop = true;
    return p;
}

}  // namespace art::synth
