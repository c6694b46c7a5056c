// Clip makers and measurements shared by the audio tests.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio_test {

inline constexpr int kRate = 48000;

// A clip holding one value on every sample: a flat signal makes gain exact to measure and
// lets the length of a play be counted in non-zero output frames.
inline std::shared_ptr<engine::AudioClip> Flat(float value, int frames, int channels = 1,
                                               int rate = kRate, std::string name = "flat") {
    std::vector<float> samples(static_cast<std::size_t>(frames * channels), value);
    return engine::AudioClip::FromFloat(std::move(name), samples, channels, rate);
}

// Stereo loopback output, measured per frame on the left channel.
struct Rendered {
    std::vector<float> samples;  // interleaved left, right

    int Frames() const { return static_cast<int>(samples.size() / 2); }
    float Left(int frame) const { return samples[static_cast<std::size_t>(frame) * 2]; }
    float Right(int frame) const { return samples[static_cast<std::size_t>(frame) * 2 + 1]; }
    float Peak(int from = 0, int to = -1) const {
        if (to < 0) to = Frames();
        float peak = 0;
        for (int f = from; f < to; ++f) {
            peak = std::fmax(peak, std::fmax(std::fabs(Left(f)), std::fabs(Right(f))));
        }
        return peak;
    }
    int AudibleFrames(float threshold = 1e-4f) const {
        int n = 0;
        for (int f = 0; f < Frames(); ++f) n += std::fabs(Left(f)) > threshold ? 1 : 0;
        return n;
    }
};

inline Rendered Render(engine::AudioSystem& audio, int frames) {
    Rendered r;
    audio.RenderLoopback(frames, r.samples);
    return r;
}

}  // namespace audio_test
