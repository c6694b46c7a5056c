// The sound-playing component. Sounds are 2D: every source is heard the same wherever its
// object is. A source plays one main clip (Play) and any number of overlapping one-shots
// (PlayOneShot); each borrows a voice from the audio system only while it is heard, and gives
// it back when it ends or when the source is stopped, disabled, deactivated or destroyed.
//
// The playing state does not depend on a sound device: without one (or without an audio
// system at all) a clip counts as playing for its length divided by the pitch, on the audio
// system's playback clock, which runs on real time: pausing game time does not stop sound.
#pragma once

#include "engine/audio/audio_system.h"
#include "engine/base/scene.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioClip;

class AudioSource : public Component {
  public:
    static constexpr float kMinPitch = 1.0f / 64.0f;
    static constexpr float kMaxPitch = 16.0f;

    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    // Changing the clip stops the main clip if it was playing (one-shots go on).
    void SetClip(std::shared_ptr<AudioClip> clip);

    // 0..1; clamped. NaN is logged and ignored. Takes effect at once, also on one-shots.
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    // Playback speed (and so pitch), > 0, clamped to kMinPitch..kMaxPitch. Zero, negative
    // and NaN values are logged and ignored. Takes effect at once, also on one-shots.
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    // The group this source's sounds are mixed in (AudioSystem::SetBusVolume). Default
    // Effects. Takes effect at once.
    AudioBus Bus() const { return bus_; }
    void SetBus(AudioBus bus);
    // Whether the main clip starts over at its end. Takes effect at once.
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    // Plays the clip each time the source becomes active and enabled. Default false.
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Plays the main clip from its start, restarting it if it was playing. Does nothing (and
    // logs a warning once per source) without a clip or while the source is not active and
    // enabled; an empty clip plays nothing.
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    // True while the main clip or any one-shot is playing.
    bool IsPlaying() const;
    // Plays `clip` once, over whatever this source already plays, at the source's volume
    // times `volumeScale` (0..1, clamped) and at its pitch. Same conditions as Play().
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // Position of the main clip in seconds of the clip (within the loop when looping); 0
    // when it is not playing.
    float Time() const;

    // Sounds this source is heard playing right now (main clip and one-shots); for tests.
    int ActiveSoundCount() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Sound {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1.0f;
        bool isMain = false;
        // A voice of the audio system with this id, or none (silent timing only).
        AudioSystem::VoiceLease voice;
        std::uint64_t systemId = 0;
        // Silent timing: clip seconds played at `markTime` on the playback clock; moved on
        // every pitch change so the rest plays at the new speed.
        double markTime = 0;
        double markPosition = 0;
    };

    bool CanPlay(const char* what);
    void StartSound(std::shared_ptr<AudioClip> clip, float volumeScale, bool isMain);
    bool SoundPlaying(const Sound& s) const;
    double SoundPosition(const Sound& s) const;
    void ApplyGain(const Sound& s) const;
    void ReleaseSound(Sound& s);
    void StopMain();
    void StopAll();
    // Drops sounds that ended and gives their voices back.
    void Prune();
    // The audio system that lent `s` its voice, when it is still alive.
    static AudioSystem* SystemOf(const Sound& s);

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    AudioBus bus_ = AudioBus::Effects;
    std::uint64_t busSerial_ = 0;  // the audio system's BusSerial the gains were set at
    bool loop_ = false;
    bool playOnAwake_ = false;
    bool warnedCannotPlay_ = false;
    std::vector<Sound> sounds_;
};

}  // namespace engine
