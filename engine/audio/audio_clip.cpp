/*
 * Turns PCM samples into shared clip objects and gives a clip an OpenAL buffer the first time one
 * is asked for. The factory functions check the shape first and fall back to an empty clip, so
 * later code can divide by the sample rate without a test. BufferFor uploads the samples,
 * remembers the buffer name and registers the clip with the audio system. After that the buffer
 * goes one of two ways: the destructor untracks the clip and deletes it, or the system takes the
 * name through TakeBuffer.
 */
#include "engine/audio/audio_clip.h"

#include "engine/audio/audio_system.h"
#include "engine/base/log.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <cmath>
#include <utility>

namespace engine {

namespace {

// Checks the shape of new sample data; logs and returns false for anything unplayable.
bool ValidShape(const std::string& name, std::size_t samples, int channels, int sampleRate) {
    if (channels != 1 && channels != 2) {
        Debug::LogErrorf("audio clip \"%s\": %d channels (1 or 2 expected); the clip is empty",
                         name.c_str(), channels);
        return false;
    }
    if (sampleRate < AudioClip::kMinSampleRate || sampleRate > AudioClip::kMaxSampleRate) {
        Debug::LogErrorf("audio clip \"%s\": sample rate %d Hz is out of range; the clip is empty",
                         name.c_str(), sampleRate);
        return false;
    }
    const auto ch = static_cast<std::size_t>(channels);
    // The channel count is 1 or 2 by now, so neither the remainder nor the division below can hit
    // zero. Example: 88200 stereo samples are 44100 frames, which is 1 s at 44100 Hz.
    if (samples % ch != 0) {
        Debug::LogErrorf(
            "audio clip \"%s\": %zu samples are not whole %d-channel frames; the "
            "clip is empty",
            name.c_str(), samples, channels);
        return false;
    }
    double seconds = static_cast<double>(samples / ch) / sampleRate;
    // The limit also keeps later casts in range: 600 s at 192000 Hz is 115200000 frames, and as
    // stereo float that is 921600000 bytes, which fits both the int in frames_ and the ALsizei
    // given to alBufferData.
    if (seconds > AudioClip::kMaxSeconds) {
        Debug::LogErrorf("audio clip \"%s\": %.0f s is longer than %.0f s; the clip is empty",
                         name.c_str(), seconds, AudioClip::kMaxSeconds);
        return false;
    }
    return true;
}

}  // namespace

AudioClip::AudioClip(Token, std::string name, int channels, int sampleRate)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate) {}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name,
                                                std::span<const std::int16_t> interleaved,
                                                int channels, int sampleRate) {
    if (!ValidShape(name, interleaved.size(), channels, sampleRate)) {
        // The name is moved only after the check, which needs it for its log lines. frames_ stays
        // 0 in the fallback, and its valid rate makes Length() 0 rather than a division by zero.
        return std::make_shared<AudioClip>(Token{}, std::move(name), 1, 44100);
    }
    auto clip = std::make_shared<AudioClip>(Token{}, std::move(name), channels, sampleRate);
    clip->pcm16_.assign(interleaved.begin(), interleaved.end());
    clip->frames_ = static_cast<int>(interleaved.size() / static_cast<std::size_t>(channels));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::AdoptInt16(std::string name,
                                                 std::vector<std::int16_t>&& interleaved,
                                                 int channels, int sampleRate) {
    if (!ValidShape(name, interleaved.size(), channels, sampleRate)) {
        return std::make_shared<AudioClip>(Token{}, std::move(name), 1, 44100);
    }
    auto clip = std::make_shared<AudioClip>(Token{}, std::move(name), channels, sampleRate);
    // The frame count is read before the move takes the contents away. On the refused path above,
    // the caller's vector is left untouched.
    clip->frames_ = static_cast<int>(interleaved.size() / static_cast<std::size_t>(channels));
    clip->pcm16_ = std::move(interleaved);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name,
                                                std::span<const float> interleaved, int channels,
                                                int sampleRate) {
    if (!ValidShape(name, interleaved.size(), channels, sampleRate)) {
        return std::make_shared<AudioClip>(Token{}, std::move(name), 1, 44100);
    }
    auto clip = std::make_shared<AudioClip>(Token{}, std::move(name), channels, sampleRate);
    clip->pcmFloat_.reserve(interleaved.size());
    std::size_t repaired = 0;
    for (float v : interleaved) {
        // NaN is tested first because both comparisons are false for it and it would pass through.
        // Infinities end at -1 or 1. The 16-bit conversion in BufferFor relies on this range.
        float clean = std::isnan(v) ? 0.0f : (v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v));
        repaired += clean != v ? 1 : 0;  // NaN never equals its repair either
        clip->pcmFloat_.push_back(clean);
    }
    if (repaired > 0) {
        Debug::LogWarningf("audio clip \"%s\": %zu samples outside -1..1 or NaN were clamped",
                           clip->name_.c_str(), repaired);
    }
    clip->frames_ = static_cast<int>(interleaved.size() / static_cast<std::size_t>(channels));
    return clip;
}

AudioClip::~AudioClip() {
    // A clip only holds a buffer of the live audio system: the system takes every buffer
    // back when it goes first.
    if (buffer_ == 0) return;
    if (AudioSystem* system = AudioSystem::Current()) {
        // The system keeps plain pointers to tracked clips, so this one must leave the list before
        // it dies.
        system->UntrackClip(*this);
        ALuint b = buffer_;
        alDeleteBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR) {
            Debug::LogErrorf("audio clip \"%s\": its buffer could not be released", name_.c_str());
        }
    }
    buffer_ = 0;
}

float AudioClip::Length() const {
    return static_cast<float>(static_cast<double>(frames_) / sampleRate_);
}

std::uint32_t AudioClip::TakeBuffer() {
    // Zeroing buffer_ makes the destructor return early, so the name is not deleted a second time.
    return std::exchange(buffer_, 0u);
}

std::uint32_t AudioClip::BufferFor(AudioSystem& system) {
    if (buffer_ != 0) return buffer_;
    // A failure is remembered by system id: the same system is not asked again, but a later one
    // with another id is.
    if (system.IsSilent() || Empty() || failedSystem_ == system.Id()) return 0;

    // OpenAL holds an error until it is read, so an old one would look like a failure of
    // alGenBuffers.
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR || b == 0) {
        Debug::LogErrorf("audio clip \"%s\": no buffer could be made; it plays unheard",
                         name_.c_str());
        failedSystem_ = system.Id();
        return 0;
    }
    const bool stereo = channels_ == 2;
    const auto samples = static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_);
    if (!pcmFloat_.empty() && system.SupportsFloat()) {
        alBufferData(b, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32,
                     pcmFloat_.data(), static_cast<ALsizei>(samples * sizeof(float)), sampleRate_);
    } else if (!pcmFloat_.empty()) {
        std::vector<std::int16_t> converted(samples);
        for (std::size_t i = 0; i < samples; ++i) {
            // 1.0 becomes 32767, -1.0 becomes -32767 and 0.5 becomes 16384, as 16383.5 rounds away
            // from zero. alBufferData copies the samples, so the temporary vector may go
            // afterwards.
            converted[i] = static_cast<std::int16_t>(std::lround(pcmFloat_[i] * 32767.0f));
        }
        alBufferData(b, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, converted.data(),
                     static_cast<ALsizei>(samples * sizeof(std::int16_t)), sampleRate_);
    } else {
        alBufferData(b, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm16_.data(),
                     static_cast<ALsizei>(samples * sizeof(std::int16_t)), sampleRate_);
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        alGetError();
        Debug::LogErrorf("audio clip \"%s\": the sound card refused its samples; it plays unheard",
                         name_.c_str());
        failedSystem_ = system.Id();
        return 0;
    }
    buffer_ = b;
    system.TrackClip(*this);
    return buffer_;
}

}  // namespace engine
