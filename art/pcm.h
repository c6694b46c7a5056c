// Sound as the generators make it: interleaved float samples in -1..1 with their shape.
#pragma once

#include <vector>

namespace art {

struct Pcm {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved
    // A music loop: its end runs straight into its start, so it has no fades.
    bool loop = false;

    int Frames() const {
        return channels > 0 ? static_cast<int>(samples.size() / static_cast<std::size_t>(channels))
                            : 0;
    }
    float Seconds() const {
        return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate)
                              : 0.0f;
    }
};

}  // namespace art
