// Measurements of generated sound: peaks, loudness (ITU-R BS.1770 K-weighting), the edges
// and steps that would click, and WAV export.
#pragma once

#include "art/pcm.h"

#include <string>

namespace art {

struct PcmReport {
    float peak = 0;         // largest |sample|
    float peakDbfs = -200;  // the same in dB of full scale
    float loudness = -200;  // loudest 400 ms window (the whole clip when shorter), LUFS
    float firstAbs = 0;     // |first sample| of every channel, the largest
    float lastAbs = 0;      // |last sample|
    float maxStep = 0;      // largest sample-to-sample change within a channel
    float wrapStep = 0;     // change from the last frame back to the first (loops)
    float dcOffset = 0;     // mean sample value, the largest over channels
};

PcmReport Analyze(const Pcm& pcm);

// Loudness of the loudest `windowSeconds` of `pcm` after K-weighting, in LUFS; the whole clip
// when it is shorter. -200 for silence.
float MomentaryLoudness(const Pcm& pcm, float windowSeconds = 0.4f);
// Loudness of the whole clip (BS.1770 without gating), LUFS.
float IntegratedLoudness(const Pcm& pcm);

// 16-bit PCM WAV; false when the file cannot be written.
bool WriteWav(const std::string& path, const Pcm& pcm);

}  // namespace art
