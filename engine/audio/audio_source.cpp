/*
 * Starts, times and stops the sounds of one component, keeping each in a list entry that shares
 * ownership of its clip. An entry with a nonzero systemId plays on a leased OpenAL voice and is
 * asked for its state there; an entry with systemId 0 is timed by arithmetic on the playback
 * clock. Setters push their new value to the entries already playing. Ended entries are dropped by
 * Prune, which runs in Update and before a new sound starts, and a voice must be released before
 * its entry is dropped.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alext.h>

#include <cmath>
#include <utility>

namespace engine {

AudioSource::~AudioSource() {
    StopAll();
}

AudioSystem* AudioSource::SystemOf(const Sound& s) {
    AudioSystem* system = AudioSystem::Current();
    // Comparing ids keeps a lease from an earlier audio system from being used on a later one,
    // where the same index could belong to another sound.
    return system && s.systemId != 0 && system->Id() == s.systemId ? system : nullptr;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    // The main entry holds its own reference to the old clip, so it has to be stopped here;
    // replacing clip_ alone would let it play on.
    StopMain();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    if (std::isnan(volume)) {
        Debug::LogWarningf("audio source on \"%s\": volume NaN ignored", Object().Name().c_str());
        return;
    }
    volume_ = Clamp01(volume);
    for (const Sound& s : sounds_) ApplyGain(s);
}

void AudioSource::SetBus(AudioBus bus) {
    bus_ = bus;
    for (const Sound& s : sounds_) ApplyGain(s);
}

void AudioSource::SetPitch(float pitch) {
    // Written as a negated test so that NaN, for which every comparison is false, is refused as
    // well.
    if (!(pitch > 0.0f)) {
        Debug::LogWarningf("audio source on \"%s\": pitch %g ignored (must be > 0)",
                           Object().Name().c_str(), static_cast<double>(pitch));
        return;
    }
    pitch = Clamp(pitch, kMinPitch, kMaxPitch);
    const double now = AudioSystem::PlaybackClock();
    for (Sound& s : sounds_) {
        if (AudioSystem* system = SystemOf(s)) {
            if (ALuint src = system->SourceOf(s.voice)) alSourcef(src, AL_PITCH, pitch);
        } else {
            // Keep the part already played at the old speed.
            s.markPosition += (now - s.markTime) * static_cast<double>(pitch_);
            s.markTime = now;
        }
    }
    // Stored after the loop, because the marks above must be computed with the old speed. Example:
    // 2 s played at pitch 1, then pitch 2, gives markPosition 2; after 3 more seconds the position
    // is 2 + 3 * 2 = 8.
    pitch_ = pitch;
}

void AudioSource::SetLoop(bool loop) {
    if (loop == loop_) return;
    const double now = AudioSystem::PlaybackClock();
    for (Sound& s : sounds_) {
        if (!s.isMain) continue;
        if (AudioSystem* system = SystemOf(s)) {
            if (ALuint src = system->SourceOf(s.voice)) {
                alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
                system->SetVoiceLooping(s.voice, loop);
            }
        } else if (s.systemId == 0) {
            // A silent loop ending now must finish the lap it is in, not the first one.
            s.markPosition = SoundPosition(s);
            s.markTime = now;
        }
    }
    loop_ = loop;
}

bool AudioSource::CanPlay(const char* what) {
    if (IsActiveAndEnabled()) return true;
    // The flag is shared with the missing-clip warnings of Play and PlayOneShot and is not reset,
    // so the first of these warnings silences the others for this source.
    if (!warnedCannotPlay_) {
        warnedCannotPlay_ = true;
        Debug::LogWarningf("audio source on \"%s\": %s ignored while inactive or disabled",
                           Object().Name().c_str(), what);
    }
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play()")) return;
    if (!clip_) {
        if (!warnedCannotPlay_) {
            warnedCannotPlay_ = true;
            Debug::LogWarningf("audio source on \"%s\": Play() without a clip",
                               Object().Name().c_str());
        }
        return;
    }
    StopMain();
    // Pruning before the start gives ended one-shots' voices back, so the new sound can use one of
    // them.
    Prune();
    StartSound(clip_, 1.0f, true);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!CanPlay("PlayOneShot()")) return;
    if (!clip) {
        if (!warnedCannotPlay_) {
            warnedCannotPlay_ = true;
            Debug::LogWarningf("audio source on \"%s\": PlayOneShot() without a clip",
                               Object().Name().c_str());
        }
        return;
    }
    if (std::isnan(volumeScale)) {
        Debug::LogWarningf("audio source on \"%s\": one-shot volume NaN, playing at 1",
                           Object().Name().c_str());
        volumeScale = 1.0f;
    }
    Prune();
    StartSound(std::move(clip), Clamp01(volumeScale), false);
}

void AudioSource::StartSound(std::shared_ptr<AudioClip> clip, float volumeScale, bool isMain) {
    if (clip->Empty()) return;
    Sound s;
    s.clip = std::move(clip);
    s.volumeScale = volumeScale;
    s.isMain = isMain;
    s.markTime = AudioSystem::PlaybackClock();
    AudioSystem* system = AudioSystem::Current();
    if (system && !system->IsSilent()) {
        const bool looping = isMain && loop_;
        // If no buffer or no voice can be had, systemId stays 0 and the sound is added anyway,
        // running on silent timing.
        if (ALuint buffer = s.clip->BufferFor(*system)) {
            if (AudioSystem::VoiceLease lease = system->AcquireVoice(looping)) {
                ALuint src = system->SourceOf(lease);
                // A reused source keeps the settings of its last sound, since releasing a voice
                // only stops it and detaches its buffer. Pitch, looping, direct channels and gain
                // are therefore set anew before playing.
                alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
                alSourcef(src, AL_PITCH, pitch_);
                alSourcei(src, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
                // Stereo clips go to the speakers as recorded instead of being placed as two
                // virtual speakers around the listener.
                if (system->SupportsDirectChannels()) {
                    alSourcei(src, AL_DIRECT_CHANNELS_SOFT,
                              s.clip->Channels() == 2 ? AL_TRUE : AL_FALSE);
                }
                s.voice = lease;
                s.systemId = system->Id();
                // ApplyGain finds the source through voice and systemId, so both must be set
                // first.
                ApplyGain(s);
                alSourcePlay(src);
            }
        }
    }
    sounds_.push_back(std::move(s));
}

void AudioSource::ApplyGain(const Sound& s) const {
    AudioSystem* system = SystemOf(s);
    if (!system) return;
    if (ALuint src = system->SourceOf(s.voice)) {
        // The three factors multiply: volume 0.5, scale 0.5 and group volume 0.8 give a gain of
        // 0.2. Master volume is not included, as it sits on the listener.
        alSourcef(src, AL_GAIN, volume_ * s.volumeScale * system->BusVolume(bus_));
    }
}

bool AudioSource::SoundPlaying(const Sound& s) const {
    if (s.systemId != 0) {
        // A voice that was taken over, or whose system went away, has ended.
        AudioSystem* system = SystemOf(s);
        ALuint src = system ? system->SourceOf(s.voice) : 0;
        if (src == 0) return false;
        ALint state = AL_STOPPED;
        alGetSourcei(src, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_PAUSED;
    }
    if (s.isMain && loop_) return true;
    return SoundPosition(s) < static_cast<double>(s.clip->Length());
}

double AudioSource::SoundPosition(const Sound& s) const {
    if (s.systemId != 0) {
        AudioSystem* system = SystemOf(s);
        ALuint src = system ? system->SourceOf(s.voice) : 0;
        if (src == 0) return 0.0;
        ALfloat seconds = 0;
        alGetSourcef(src, AL_SEC_OFFSET, &seconds);
        return static_cast<double>(seconds);
    }
    double played =
        s.markPosition + (AudioSystem::PlaybackClock() - s.markTime) * static_cast<double>(pitch_);
    const auto length = static_cast<double>(s.clip->Length());
    if (s.isMain && loop_ && length > 0) return std::fmod(played, length);
    return played;
}

void AudioSource::ReleaseSound(Sound& s) {
    if (AudioSystem* system = SystemOf(s)) system->ReleaseVoice(s.voice);
    s.voice = {};
}

void AudioSource::StopMain() {
    for (Sound& s : sounds_) {
        // Released before the erase below: dropping the entry may destroy the last reference to
        // the clip, whose destructor then deletes a buffer that must no longer be attached to a
        // source.
        if (s.isMain) ReleaseSound(s);
    }
    std::erase_if(sounds_, [](const Sound& s) { return s.isMain; });
}

void AudioSource::StopAll() {
    for (Sound& s : sounds_) ReleaseSound(s);
    sounds_.clear();
}

void AudioSource::Stop() {
    StopAll();
}

void AudioSource::Prune() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < sounds_.size(); ++i) {
        if (!SoundPlaying(sounds_[i])) {
            ReleaseSound(sounds_[i]);
            continue;
        }
        // Closes the gaps in place and keeps the order. The slot written to was either released or
        // already moved from, so overwriting it loses no voice.
        if (kept != i) sounds_[kept] = std::move(sounds_[i]);
        ++kept;
    }
    sounds_.resize(kept);
}

bool AudioSource::IsPlaying() const {
    for (const Sound& s : sounds_) {
        if (SoundPlaying(s)) return true;
    }
    return false;
}

int AudioSource::ActiveSoundCount() const {
    int n = 0;
    for (const Sound& s : sounds_) n += SoundPlaying(s) ? 1 : 0;
    return n;
}

float AudioSource::Time() const {
    for (const Sound& s : sounds_) {
        if (s.isMain && SoundPlaying(s)) return static_cast<float>(SoundPosition(s));
    }
    return 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    // Silently timed sounds are dropped too, so nothing resumes on enabling; OnEnable starts the
    // clip afresh if playOnAwake_ is set.
    StopAll();
}

void AudioSource::Update() {
    Prune();
    // A group volume changed since the gains were set: they follow now.
    if (const AudioSystem* system = AudioSystem::Current();
        system && system->BusSerial() != busSerial_) {
        busSerial_ = system->BusSerial();
        for (const Sound& s : sounds_) ApplyGain(s);
    }
}

void AudioSource::OnDestroy() {
    StopAll();
}

}  // namespace engine
