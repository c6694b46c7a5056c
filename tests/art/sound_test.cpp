#include "art/audio_analysis.h"
#include "art/names.h"
#include "art/registry.h"
#include "art/synth.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/random.h"
#include "tests/art/shared_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using art::Pcm;

Pcm Sine(float hz, float amplitude, float seconds, int channels = 1) {
    Pcm p;
    p.channels = channels;
    const int frames = static_cast<int>(seconds * static_cast<float>(p.sampleRate));
    for (int i = 0; i < frames; ++i) {
        float v = amplitude * std::sin(2.0f * engine::kPi * hz * static_cast<float>(i) /
                                       static_cast<float>(p.sampleRate));
        for (int c = 0; c < channels; ++c) p.samples.push_back(v);
    }
    return p;
}

// BS.1770's own calibration: a full-scale 997 Hz sine in one channel reads -3.01 LUFS, and the
// K-weighting nearly removes 30 Hz rumble while lifting the highs.
TEST(SoundAnalysis, LoudnessFollowsTheStandardsCalibration) {
    EXPECT_NEAR(art::IntegratedLoudness(Sine(997.0f, 1.0f, 2.0f)), -3.01f, 0.1f);
    EXPECT_NEAR(art::IntegratedLoudness(Sine(997.0f, 0.1f, 2.0f)), -23.01f, 0.1f);
    EXPECT_NEAR(art::IntegratedLoudness(Sine(997.0f, 1.0f, 2.0f, 2)), 0.0f,
                0.1f);  // two channels add
    EXPECT_LT(art::IntegratedLoudness(Sine(30.0f, 1.0f, 2.0f)), -10.0f);
    // The shelf adds about 3.3 dB at 8 kHz over its gain at 1 kHz.
    EXPECT_NEAR(art::IntegratedLoudness(Sine(8000.0f, 1.0f, 2.0f)), -3.01f + 3.3f, 0.3f);
    // The loudest window of a short burst in silence is the burst's own loudness.
    Pcm burst = Sine(997.0f, 0.5f, 0.4f);
    burst.samples.resize(burst.samples.size() * 5, 0.0f);
    EXPECT_NEAR(art::MomentaryLoudness(burst), -9.03f, 0.15f);
    EXPECT_EQ(art::MomentaryLoudness(Pcm{}), -200.0f);
}

TEST(SoundAnalysis, ReportFindsEdgesStepsAndOffsets) {
    Pcm p;
    p.samples = {0.5f, 0.1f, 0.1f, -0.3f, 0.2f};
    art::PcmReport r = art::Analyze(p);
    EXPECT_FLOAT_EQ(r.peak, 0.5f);
    EXPECT_NEAR(r.peakDbfs, -6.02f, 0.01f);
    EXPECT_FLOAT_EQ(r.firstAbs, 0.5f);
    EXPECT_FLOAT_EQ(r.lastAbs, 0.2f);
    EXPECT_FLOAT_EQ(r.maxStep, 0.5f);
    EXPECT_NEAR(r.wrapStep, 0.3f, 1e-6f);
    EXPECT_NEAR(r.dcOffset, 0.12f, 1e-6f);
}

// Mastering must hold the ceiling and the loudness target even for input far too loud or
// too quiet, and leave the edges silent.
TEST(SoundMastering, MeetsCeilingLoudnessAndEdgesFromAnyLevel) {
    for (float amplitude : {0.01f, 0.3f, 4.0f}) {
        art::synth::Buffer b(0.5f);
        art::synth::Osc o;
        for (int i = 0; i < b.Size(); ++i) {
            float t = static_cast<float>(i) / art::synth::kRate;
            b[i] = amplitude * o.Square(220.0f) * (t < 0.05f ? 1.0f : 0.4f);  // a loud attack
        }
        Pcm p = art::synth::Master(b, -16.0f);
        art::PcmReport r = art::Analyze(p);
        SCOPED_TRACE(amplitude);
        EXPECT_LE(r.peakDbfs, art::synth::kCeilingDb + 0.01f);
        EXPECT_NEAR(r.loudness, -16.0f, 0.5f);
        EXPECT_LT(r.firstAbs, 1e-3f);
        EXPECT_LT(r.lastAbs, 1e-3f);
    }
    // Silence stays silence: no gain blows up noise.
    Pcm quiet = art::synth::Master(art::synth::Buffer(0.2f), -16.0f);
    EXPECT_EQ(art::Analyze(quiet).peak, 0.0f);
}

// Every clip of the game, as the catalog makes it.
//  - peak at or below -1 dBFS: headroom for the 16-bit conversion and for playback mixing;
//  - one-shots start and end on silence (no click when a sound starts or is cut at its end);
//  - no step between neighbouring samples above 0.85 of full scale: band-limited recipes never
//    jump like that, a broken envelope or a missing fade does;
//  - no DC offset; loudness within 1 LU of the clip's target, and the targets themselves
//    within the game's range, so no effect towers over the others.
TEST(GameSounds, EveryClipIsCleanAndBalanced) {
    art::Catalog& catalog = art_test::SoundCatalog();
    ASSERT_GE(catalog.ClipNames().size(), 40u);
    int loops = 0;
    for (auto name : catalog.ClipNames()) {
        SCOPED_TRACE(std::string(name));
        const Pcm* pcm = catalog.Samples(name);
        ASSERT_NE(pcm, nullptr);
        const art::ClipInfo* info = catalog.FindClipInfo(name);
        ASSERT_NE(info, nullptr);
        art::PcmReport r = art::Analyze(*pcm);
        EXPECT_LE(r.peakDbfs, -1.0f);
        EXPECT_LT(r.dcOffset, 0.01f);
        EXPECT_LE(r.maxStep, 0.85f);
        EXPECT_GE(info->loudness, -24.0f);
        EXPECT_LE(info->loudness, -14.0f);
        if (pcm->loop) {
            ++loops;
            EXPECT_EQ(pcm->channels, 2);
            EXPECT_GE(pcm->Seconds(), 12.0f);
            // The seam is no rougher than the music itself: the jump from the last frame to
            // the first is within the 99.9th percentile of the loop's own sample steps.
            std::vector<float> steps;
            for (std::size_t i = 2; i < pcm->samples.size(); ++i) {
                steps.push_back(std::abs(pcm->samples[i] - pcm->samples[i - 2]));
            }
            std::nth_element(steps.begin(),
                             steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000),
                             steps.end());
            EXPECT_LE(r.wrapStep, steps[steps.size() * 999 / 1000]);
            EXPECT_NEAR(art::IntegratedLoudness(*pcm), info->loudness, 1.0f);
        } else {
            EXPECT_EQ(pcm->channels, 1);
            EXPECT_LE(pcm->Seconds(), 4.0f) << "effects are short";
            EXPECT_LT(r.firstAbs, 1e-3f);
            EXPECT_LT(r.lastAbs, 1e-3f);
            EXPECT_NEAR(r.loudness, info->loudness, 1.0f);
        }
        // The clip the game plays holds the same samples, rounded to 16 bits.
        auto clip = catalog.Clip(name);
        EXPECT_EQ(clip->Frames(), pcm->Frames());
        EXPECT_EQ(clip->Channels(), pcm->channels);
        EXPECT_FALSE(clip->Empty());
    }
    EXPECT_GE(loops, 2);
    EXPECT_LE(loops, 3);
}

TEST(GameSounds, SynthesisIsDeterministic) {
    std::vector<art::ClipRecipe> recipes;
    art::AddSoundClips(recipes);
    for (const auto& recipe : recipes) {
        if (recipe.name != art::clip::kBombExplosion && recipe.name != art::clip::kIceShatter &&
            recipe.name != art::clip::kLevelCompleted) {
            continue;
        }
        engine::Random::InitState(1);
        Pcm a = recipe.make();
        engine::Random::InitState(999);  // the game's shared stream must not matter
        Pcm b = recipe.make();
        EXPECT_EQ(a.samples, b.samples) << recipe.name;
    }
}

TEST(SoundAnalysis, WavFilesHoldTheSamples) {
    Pcm p;
    p.channels = 2;
    p.sampleRate = 22050;
    p.samples = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -0.25f};
    const std::string path = ::testing::TempDir() + "art_wav_test.wav";
    ASSERT_TRUE(art::WriteWav(path, p));
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)),
                                     std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    auto u16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    EXPECT_EQ(u16(22), 2);      // channels
    EXPECT_EQ(u32(24), 22050);  // sample rate
    EXPECT_EQ(u32(40), 12);     // data bytes
    auto sample = [&](int i) {
        return static_cast<std::int16_t>(u16(44 + 2 * static_cast<std::size_t>(i)));
    };
    EXPECT_EQ(sample(1), 32767);
    EXPECT_EQ(sample(2), -32767);
    EXPECT_EQ(sample(4), 32767);  // clamped
    EXPECT_EQ(sample(5), -8192);
    std::remove(path.c_str());
    EXPECT_FALSE(art::WriteWav("/nonexistent-dir/x.wav", p));
}

}  // namespace
