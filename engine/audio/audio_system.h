// The sound output: one OpenAL device and context, the master volume, and the pool of sound
// card voices that AudioSource components borrow while they play.
//
// Without a sound device the game runs silent: one log line says so, and every call keeps
// working. Sources then keep their playing state on a clock (PlaybackClock) so that game
// logic that waits for a sound to end behaves the same with and without a device.
//
// Voice pool policy: voices are created on demand up to AudioSettings::maxVoices and reused
// once their playback ends. When all are busy, the oldest voice that is not looping is taken
// over (its sound stops early); when every busy voice loops, the new sound is not heard but
// still counts as playing for its duration, exactly as in silent mode. The first time either
// happens a warning is logged.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace engine {

class AudioClip;

enum class AudioOutput {
    // The system's default sound device; silent when there is none.
    Device,
    // An offscreen device that mixes only when asked (RenderLoopback): exact, repeatable
    // output for tests.
    Loopback,
    // No device at all.
    Silent,
};

// The two groups of sounds a player turns up, down or off apart: every source belongs to one.
enum class AudioBus : std::uint8_t { Effects, Music };
inline constexpr int kAudioBusCount = 2;

struct AudioSettings {
    AudioOutput output = AudioOutput::Device;
    // Mixing rate of the loopback device.
    int loopbackSampleRate = 48000;
    // Upper bound of simultaneous voices. OpenAL Soft offers 256; the rest is left to anything
    // else that shares the device.
    int maxVoices = 128;
};

class AudioSystem {
  public:
    // Opens the output asked for. Only one audio system may live at a time (asserted).
    explicit AudioSystem(AudioSettings settings = {});
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The live audio system, or nullptr.
    static AudioSystem* Current() { return current_; }

    // Distinct for every audio system made in this process.
    std::uint64_t Id() const { return id_; }
    // True when no device could be opened or none was asked for.
    bool IsSilent() const { return backend_ == nullptr; }
    bool IsLoopback() const;

    // Listener gain in 0..1, applied to every source at once. Values outside are clamped;
    // NaN is logged and ignored.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume_; }
    // The gain of every source on `bus`, 0..1 (clamped; NaN logged and ignored), on top of the
    // source's own volume and the master volume. Sources playing now follow it within the
    // frame (at their next Update).
    void SetBusVolume(AudioBus bus, float volume);
    float BusVolume(AudioBus bus) const;
    // Counts bus changes, so sources can tell their gains are out of date.
    std::uint64_t BusSerial() const { return busSerial_; }

    // Mixes `frames` stereo frames of the loopback device into `out` (interleaved left,
    // right; resized to 2 × frames). False, with `out` cleared, on any other output.
    bool RenderLoopback(int frames, std::vector<float>& out);
    // The loopback mixing rate; 0 on any other output.
    int LoopbackSampleRate() const;

    // Voices borrowed right now, and voices created so far (never more than MaxVoices()).
    int VoicesInUse() const;
    int VoicesCreated() const { return static_cast<int>(voices_.size()); }
    int MaxVoices() const { return maxVoices_; }

    // Real seconds for silent playback: follows the current scene's real time (so headless
    // runs with a fixed frame time repeat exactly, and pausing game time does not stop
    // sound), and the wall clock while no scene exists. Never goes backwards.
    static double PlaybackClock();

    // ---- for AudioSource and AudioClip (engine/audio only)

    // A borrowed voice; `lease` tells a voice's current borrower from earlier ones.
    struct VoiceLease {
        int index = -1;
        std::uint64_t lease = 0;
        explicit operator bool() const { return index >= 0; }
    };
    // Borrows a voice (reclaiming finished ones or taking over the oldest non-looping one when
    // all are busy); an empty lease when none can be had.
    VoiceLease AcquireVoice(bool looping);
    // Stops the voice, detaches its buffer and returns it to the pool; a stale lease is ignored.
    void ReleaseVoice(VoiceLease lease);
    // The OpenAL source name behind a lease that is still current, else 0.
    std::uint32_t SourceOf(VoiceLease lease) const;
    // Records whether a voice loops, for the take-over rule.
    void SetVoiceLooping(VoiceLease lease, bool looping);
    // Whether the float sample format can be uploaded as is.
    bool SupportsFloat() const { return supportsFloat_; }
    // Whether stereo clips can be sent to the speakers untouched.
    bool SupportsDirectChannels() const { return supportsDirectChannels_; }
    // Bookkeeping of clips holding a buffer of this system, so that both can die in any order.
    void TrackClip(AudioClip& clip) { clips_.insert(&clip); }
    void UntrackClip(AudioClip& clip) { clips_.erase(&clip); }

  private:
    struct Backend;
    struct Voice {
        std::uint32_t source = 0;
        std::uint64_t lease = 0;
        std::uint64_t startSerial = 0;
        bool busy = false;
        bool looping = false;
    };
    int TakeFreeVoice();
    void ReclaimFinished();
    void OpenDevice();
    void OpenLoopback(int sampleRate);
    void WarnPoolFull(const char* what);

    static AudioSystem* current_;
    std::uint64_t id_;
    std::unique_ptr<Backend> backend_;
    float masterVolume_ = 1.0f;
    float busVolumes_[kAudioBusCount] = {1.0f, 1.0f};
    std::uint64_t busSerial_ = 0;
    int maxVoices_;
    std::vector<Voice> voices_;
    std::vector<int> free_;
    std::uint64_t nextLease_ = 1;
    std::uint64_t nextSerial_ = 1;
    bool supportsFloat_ = false;
    bool supportsDirectChannels_ = false;
    bool warnedPoolFull_ = false;
    std::unordered_set<AudioClip*> clips_;
};

}  // namespace engine
