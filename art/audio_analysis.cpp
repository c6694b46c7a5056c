/*
 * Measures interleaved PCM and writes it out as a WAV file. For loudness, KWeighting derives two
 * filters for the clip's sample rate, WeightedPower runs each channel through them and adds the
 * squares per frame, and ToLufs converts a mean of those values, taken over the loudest window or
 * the whole clip. Analyze adds plain per-channel measurements and keeps the worst channel for
 * each. Throughout, -200 stands for silence or an empty clip.
 */
#include "art/audio_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace art {

namespace {

// A second-order filter in transposed direct form II. z1 and z2 carry the signal's past, so each
// channel needs a fresh instance; sharing one would mix the channels.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
    double Step(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two K-weighting stages of BS.1770 for any sample rate: the published 48 kHz filters
// re-derived from their analogue prototypes (the parametrisation of Brecht De Man's notes),
// so 44.1 kHz measures the same as 48 kHz.
void KWeighting(int rate, Biquad& shelf, Biquad& highPass) {
    constexpr double kPi = 3.14159265358979323846;
    {
        const double f0 = 1681.974450955533, g = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(kPi * f0 / rate);
        const double vh = std::pow(10.0, g / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        // Each coefficient that needs it is divided by a0 here, which is why Step has no a0 term.
        const double a0 = 1.0 + k / q + k * k;
        shelf.b0 = (vh + vb * k / q + k * k) / a0;
        shelf.b1 = 2.0 * (k * k - vh) / a0;
        shelf.b2 = (vh - vb * k / q + k * k) / a0;
        shelf.a1 = 2.0 * (k * k - 1.0) / a0;
        shelf.a2 = (1.0 - k / q + k * k) / a0;
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(kPi * f0 / rate);
        const double a0 = 1.0 + k / q + k * k;
        highPass.b0 = 1.0;
        highPass.b1 = -2.0;
        highPass.b2 = 1.0;
        highPass.a1 = 2.0 * (k * k - 1.0) / a0;
        highPass.a2 = (1.0 - k / q + k * k) / a0;
    }
}

// K-weighted squares, summed over channels, one value per frame.
std::vector<double> WeightedPower(const Pcm& pcm) {
    const int frames = pcm.Frames();
    std::vector<double> power(static_cast<std::size_t>(frames), 0.0);
    for (int ch = 0; ch < pcm.channels; ++ch) {
        Biquad shelf, hp;
        KWeighting(pcm.sampleRate, shelf, hp);
        for (int i = 0; i < frames; ++i) {
            double x = pcm.samples[static_cast<std::size_t>(i * pcm.channels + ch)];
            double y = hp.Step(shelf.Step(x));
            power[static_cast<std::size_t>(i)] += y * y;
        }
    }
    return power;
}

// The threshold keeps log10 away from zero. A mean square of 1 gives -0.691 and 0.01 gives
// -20.691.
float ToLufs(double meanSquare) {
    return meanSquare > 1e-20 ? static_cast<float>(-0.691 + 10.0 * std::log10(meanSquare))
                              : -200.0f;
}

}  // namespace

float MomentaryLoudness(const Pcm& pcm, float windowSeconds) {
    if (pcm.Frames() == 0 || pcm.sampleRate <= 0) return -200.0f;
    std::vector<double> power = WeightedPower(pcm);
    const std::size_t n = power.size();
    // 0.4 s at 44100 Hz is 17640 frames. The window is capped at the clip's length and kept at 1
    // or more, so at least one full window exists and the division below is never by zero.
    std::size_t window =
        std::min(n, static_cast<std::size_t>(windowSeconds * static_cast<float>(pcm.sampleRate)));
    window = std::max<std::size_t>(window, 1);
    double sum = 0, best = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += power[i];
        // Running sum: the frame that leaves the window is subtracted, so the cost does not grow
        // with the window. Partial windows at the start are not compared.
        if (i >= window) sum -= power[i - window];
        if (i + 1 >= window) best = std::max(best, sum);
    }
    return ToLufs(best / static_cast<double>(window));
}

float IntegratedLoudness(const Pcm& pcm) {
    if (pcm.Frames() == 0) return -200.0f;
    std::vector<double> power = WeightedPower(pcm);
    double sum = 0;
    for (double p : power) sum += p;
    return ToLufs(sum / static_cast<double>(power.size()));
}

PcmReport Analyze(const Pcm& pcm) {
    PcmReport r;
    const int frames = pcm.Frames();
    if (frames == 0) return r;
    for (int ch = 0; ch < pcm.channels; ++ch) {
        auto at = [&](int i) {
            return pcm.samples[static_cast<std::size_t>(i * pcm.channels + ch)];
        };
        double sum = 0;
        for (int i = 0; i < frames; ++i) {
            float v = at(i);
            r.peak = std::max(r.peak, std::abs(v));
            sum += static_cast<double>(v);
            if (i > 0) r.maxStep = std::max(r.maxStep, std::abs(v - at(i - 1)));
        }
        r.dcOffset = std::max(r.dcOffset, static_cast<float>(std::abs(sum / frames)));
        r.firstAbs = std::max(r.firstAbs, std::abs(at(0)));
        r.lastAbs = std::max(r.lastAbs, std::abs(at(frames - 1)));
        r.wrapStep = std::max(r.wrapStep, std::abs(at(0) - at(frames - 1)));
    }
    // A peak of 0.5 gives about -6.02 dB; the test avoids the logarithm of zero.
    r.peakDbfs = r.peak > 0 ? 20.0f * std::log10(r.peak) : -200.0f;
    r.loudness = MomentaryLoudness(pcm);
    return r;
}

bool WriteWav(const std::string& path, const Pcm& pcm) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    // Bytes go out lowest first, as WAV requires, whatever the byte order of the host.
    auto u32 = [&f](std::uint32_t v) {
        char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                     static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
        f.write(b, 4);
    };
    auto u16 = [&f](std::uint16_t v) {
        char b[2] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
        f.write(b, 2);
    };
    const auto data = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    const auto channels = static_cast<std::uint16_t>(pcm.channels);
    const auto rate = static_cast<std::uint32_t>(pcm.sampleRate);
    f.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of WAVE, 24 of format chunk and 8 of
    // data header make 36, plus the samples.
    u32(36 + data);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    f.write("data", 4);
    u32(data);
    for (float v : pcm.samples) {
        // Clamping first keeps loud samples from wrapping round; full scale maps to -32767 and
        // 32767.
        auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        u16(static_cast<std::uint16_t>(s));
    }
    return static_cast<bool>(f);
}

}  // namespace art
