// Sound clips: PCM sample data in memory with a name. Clips are made by art code at start-up,
// often before the audio system exists, and by tests that never make one; the sound card's
// copy of the samples is created on first play and released when either the clip or the
// audio system goes away, in any order.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioSystem;

class AudioClip {
  public:
    // Clips longer than this are refused: no sound of the game comes near it, so such a
    // length means broken generator input.
    static constexpr double kMaxSeconds = 600.0;
    static constexpr int kMinSampleRate = 1000;
    static constexpr int kMaxSampleRate = 192000;

    // A clip from interleaved 16-bit samples (`channels` 1 or 2). Bad input (another channel
    // count, a sample rate outside kMinSampleRate..kMaxSampleRate, a sample count that is not
    // a whole number of frames, more than kMaxSeconds) is logged and gives an empty clip of
    // length 0 that plays nothing; the result is never null.
    static std::shared_ptr<AudioClip> FromInt16(std::string name,
                                                std::span<const std::int16_t> interleaved,
                                                int channels, int sampleRate);
    // The same, taking the samples over instead of copying them (a music loop is megabytes).
    static std::shared_ptr<AudioClip> AdoptInt16(std::string name,
                                                 std::vector<std::int16_t>&& interleaved,
                                                 int channels, int sampleRate);
    // The same from float samples in -1..1; values outside are clamped and NaN becomes 0,
    // with one log line per clip.
    static std::shared_ptr<AudioClip> FromFloat(std::string name,
                                                std::span<const float> interleaved, int channels,
                                                int sampleRate);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name_; }
    // Length in seconds at pitch 1.
    float Length() const;
    // Sample frames (one sample per channel each).
    int Frames() const { return frames_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    // True for the fallback of bad input and for clips with no frames: playing it does nothing.
    bool Empty() const { return frames_ == 0; }
    // The samples of a clip made from 16-bit ones (empty for one made from float).
    std::span<const std::int16_t> Int16Samples() const { return pcm16_; }

    // The sound card buffer name for `system`, created on first use; 0 when the system is
    // silent, the clip is empty, or the buffer could not be made (logged once per clip).
    // For the audio module.
    std::uint32_t BufferFor(AudioSystem& system);
    // Hands the buffer name over to the caller, which deletes it; the clip then has none.
    // For the audio system going away before its clips.
    std::uint32_t TakeBuffer();

  private:
    struct Token {};

  public:
    // Use FromInt16/FromFloat.
    AudioClip(Token, std::string name, int channels, int sampleRate);

  private:
    std::string name_;
    int channels_ = 1;
    int sampleRate_ = 44100;
    int frames_ = 0;
    // Exactly one holds the samples, in the format they were made in: the sound card takes
    // float directly where it can, so a float clip is not rounded to 16 bits.
    std::vector<std::int16_t> pcm16_;
    std::vector<float> pcmFloat_;
    std::uint32_t buffer_ = 0;
    std::uint64_t failedSystem_ = 0;  // the audio system that refused this clip's buffer
};

}  // namespace engine
