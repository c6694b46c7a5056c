/*
 * Owns the OpenAL device and context and lends a limited pool of sources, called voices, to
 * whoever plays sound. If no output can be opened, backend_ stays null and AcquireVoice hands out
 * empty leases. A lease pairs a voice index with a number that changes at each loan, so a former
 * owner's lease stops resolving once the voice is released or taken over. When the pool is full,
 * finished voices are collected first, then the oldest non-looping sound is cut. The destructor
 * frees sources, then clip buffers, then the context and device.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/scene.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cassert>
#include <chrono>
#include <cmath>

namespace engine {

static_assert(sizeof(ALuint) == sizeof(std::uint32_t), "source and buffer names fit 32 bits");

// Holds plain handles without cleanup of its own; the AudioSystem destructor destroys the context
// and closes the device.
struct AudioSystem::Backend {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int loopbackRate = 0;
};

AudioSystem* AudioSystem::current_ = nullptr;

namespace {
// Starts at 1 because clips and sounds use system id 0 to mean none.
std::uint64_t nextSystemId = 1;
}  // namespace

AudioSystem::AudioSystem(AudioSettings settings)
    : id_(nextSystemId++), maxVoices_(Clamp(settings.maxVoices, 1, 255)) {
    // Clips and sources find the system through this one pointer, so a second instance would take
    // it over from the first.
    assert(!current_ && "only one AudioSystem may live at a time");
    current_ = this;
    if (settings.maxVoices != maxVoices_) {
        Debug::LogWarningf("audio: %d voices asked for, using %d", settings.maxVoices, maxVoices_);
    }
    switch (settings.output) {
        case AudioOutput::Device:
            OpenDevice();
            break;
        case AudioOutput::Loopback:
            OpenLoopback(settings.loopbackSampleRate);
            break;
        case AudioOutput::Silent:
            Debug::Log("audio: running silent (no sound output requested)");
            break;
    }
    if (backend_) {
        // Extension queries need a current context, so they wait until an output has been opened.
        supportsFloat_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
        supportsDirectChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
        alListenerf(AL_GAIN, masterVolume_);
        alGetError();
    }
}

AudioSystem::~AudioSystem() {
    if (backend_) {
        for (Voice& v : voices_) {
            alSourceStop(v.source);
            // A buffer attached to a source cannot be deleted, so the sources let go of theirs
            // before the clips' buffers are deleted below.
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
        for (AudioClip* clip : clips_) {
            // Taking the name leaves the clip without a buffer, so a clip that outlives the system
            // will not try to delete it.
            ALuint b = clip->TakeBuffer();
            if (b != 0) alDeleteBuffers(1, &b);
        }
        alGetError();
        // A context should not be current when it is destroyed, and a device can only be closed
        // once its contexts are gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(backend_->context);
        alcCloseDevice(backend_->device);
    }
    clips_.clear();
    voices_.clear();
    current_ = nullptr;
}

void AudioSystem::OpenDevice() {
    // A missing device is an ordinary situation (servers, containers, muted desktops): one
    // line, then silence. OpenAL Soft prints its own backend errors before returning NULL.
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Debug::LogWarning("audio: no sound device could be opened; the game runs silent");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Debug::LogWarning("audio: the sound device refused a context; the game runs silent");
        return;
    }
    // Created only after the context is current, so a non-null backend_ means OpenAL calls can be
    // made.
    backend_ = std::make_unique<Backend>();
    backend_->device = device;
    backend_->context = context;
}

void AudioSystem::OpenLoopback(int sampleRate) {
    if (sampleRate < AudioClip::kMinSampleRate || sampleRate > AudioClip::kMaxSampleRate) {
        Debug::LogWarningf("audio: loopback rate %d Hz is out of range, using 48000", sampleRate);
        sampleRate = 48000;
    }
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device) {
        Debug::LogWarning("audio: the loopback device could not be opened; running silent");
        return;
    }
    // Asked before the context is made, because RenderLoopback sizes its output for exactly this
    // format, two floats per frame.
    if (alcIsRenderFormatSupportedSOFT(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) !=
        ALC_TRUE) {
        alcCloseDevice(device);
        Debug::LogWarning("audio: the loopback device cannot mix stereo float; running silent");
        return;
    }
    // A list of key and value pairs, ended by the single 0.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Debug::LogWarning("audio: the loopback device refused a context; running silent");
        return;
    }
    backend_ = std::make_unique<Backend>();
    backend_->device = device;
    backend_->context = context;
    backend_->loopback = true;
    backend_->loopbackRate = sampleRate;
}

bool AudioSystem::IsLoopback() const {
    return backend_ && backend_->loopback;
}

void AudioSystem::SetMasterVolume(float volume) {
    if (std::isnan(volume)) {
        Debug::LogWarning("audio: master volume NaN ignored");
        return;
    }
    masterVolume_ = Clamp01(volume);
    // The value is stored even when silent. As a listener gain it scales all sources at once, so
    // no source needs updating.
    if (backend_) alListenerf(AL_GAIN, masterVolume_);
}

void AudioSystem::SetBusVolume(AudioBus bus, float volume) {
    const auto i = static_cast<std::size_t>(bus);
    if (i >= static_cast<std::size_t>(kAudioBusCount)) {
        Debug::LogWarningf("audio: no sound group %zu", i);
        return;
    }
    if (std::isnan(volume)) {
        Debug::LogWarning("audio: group volume NaN ignored");
        return;
    }
    const float v = Clamp01(volume);
    // An unchanged value leaves the serial alone, which spares the sources a pointless pass over
    // their gains. The serial is how they learn of a change: their Update compares it with the one
    // they saw last.
    if (busVolumes_[i] == v) return;
    busVolumes_[i] = v;
    ++busSerial_;
}

float AudioSystem::BusVolume(AudioBus bus) const {
    const auto i = static_cast<std::size_t>(bus);
    return i < static_cast<std::size_t>(kAudioBusCount) ? busVolumes_[i] : 1.0f;
}

bool AudioSystem::RenderLoopback(int frames, std::vector<float>& out) {
    out.clear();
    // Zero frames on a loopback system succeeds with an empty result; a negative count, or any
    // other output, returns false.
    if (!IsLoopback() || frames <= 0) return IsLoopback() && frames == 0;
    // Two floats per frame: 480 frames give 960 values, which is 10 ms at 48000 Hz.
    out.resize(static_cast<std::size_t>(frames) * 2);
    alcRenderSamplesSOFT(backend_->device, out.data(), frames);
    return true;
}

int AudioSystem::LoopbackSampleRate() const {
    return IsLoopback() ? backend_->loopbackRate : 0;
}

int AudioSystem::VoicesInUse() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.busy ? 1 : 0;
    return n;
}

// Returns an index into voices_, or -1 when the pool is exhausted. The voice is not marked busy
// here; AcquireVoice does that. Voices are made on demand and stay in place until shutdown, so an
// index keeps its meaning.
int AudioSystem::TakeFreeVoice() {
    if (!free_.empty()) {
        int i = free_.back();
        free_.pop_back();
        return i;
    }
    if (static_cast<int>(voices_.size()) >= maxVoices_) return -1;
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        // The device has fewer sources than we hoped for: treat what we have as the pool.
        WarnPoolFull("the device has no more sources");
        // Lowering the limit stops later calls from asking the device again and failing each time.
        maxVoices_ = static_cast<int>(voices_.size());
        return -1;
    }
    // 2D sound: the source sits on the listener, so distance and direction never change it.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    Voice v;
    v.source = source;
    voices_.push_back(v);
    return static_cast<int>(voices_.size()) - 1;
}

void AudioSystem::ReclaimFinished() {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!v.busy) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // A source that was leased but not yet started would count as finished here, so an owner
        // has to start its sound before another voice is acquired.
        if (state == AL_PLAYING || state == AL_PAUSED) continue;
        ReleaseVoice({static_cast<int>(i), v.lease});
    }
}

AudioSystem::VoiceLease AudioSystem::AcquireVoice(bool looping) {
    if (!backend_) return {};
    int index = TakeFreeVoice();
    if (index < 0) {
        // Owners give voices back as they notice their sounds ended, but an owner that is not
        // updated (no frames run) would otherwise hold finished voices.
        ReclaimFinished();
        index = TakeFreeVoice();
    }
    if (index < 0) {
        int oldest = -1;
        for (std::size_t i = 0; i < voices_.size(); ++i) {
            const Voice& v = voices_[i];
            if (!v.busy || v.looping) continue;
            // Looping voices were skipped above. With busy voices of start serials 4 (looping), 7
            // and 5, the one with 5 is chosen.
            if (oldest < 0 ||
                v.startSerial < voices_[static_cast<std::size_t>(oldest)].startSerial) {
                oldest = static_cast<int>(i);
            }
        }
        if (oldest < 0) {
            WarnPoolFull("every voice is looping; a sound plays unheard");
            return {};
        }
        WarnPoolFull("the oldest sound was cut short");
        Voice& victim = voices_[static_cast<std::size_t>(oldest)];
        ReleaseVoice({oldest, victim.lease});
        // ReleaseVoice has just pushed the victim's index onto the end of free_, and TakeFreeVoice
        // takes from the end, so the same index comes back.
        index = TakeFreeVoice();
        assert(index == oldest && "a released voice is the next one taken");
    }
    Voice& v = voices_[static_cast<std::size_t>(index)];
    v.busy = true;
    v.looping = looping;
    // A fresh number per loan shuts out the previous owner: if voice 3 was lent as lease 17 and is
    // now lease 18, SourceOf for 3 and 17 returns 0, and that owner treats its sound as ended.
    v.lease = nextLease_++;
    v.startSerial = nextSerial_++;
    return {index, v.lease};
}

void AudioSystem::ReleaseVoice(VoiceLease lease) {
    // A stale or empty lease is ignored, so an owner releasing late cannot stop the voice's new
    // user or put the index into free_ twice.
    if (!SourceOf(lease)) return;
    Voice& v = voices_[static_cast<std::size_t>(lease.index)];
    alSourceStop(v.source);
    // A buffer still attached to a source cannot be deleted: detach so the clip can go.
    alSourcei(v.source, AL_BUFFER, 0);
    v.busy = false;
    v.looping = false;
    v.lease = 0;
    free_.push_back(lease.index);
}

std::uint32_t AudioSystem::SourceOf(VoiceLease lease) const {
    if (lease.index < 0 || lease.index >= static_cast<int>(voices_.size())) return 0;
    const Voice& v = voices_[static_cast<std::size_t>(lease.index)];
    return v.busy && v.lease == lease.lease ? v.source : 0;
}

void AudioSystem::SetVoiceLooping(VoiceLease lease, bool looping) {
    if (!SourceOf(lease)) return;
    // This updates only the pool's own note, which protects looping voices from being cut; the
    // caller sets AL_LOOPING on the source itself.
    voices_[static_cast<std::size_t>(lease.index)].looping = looping;
}

void AudioSystem::WarnPoolFull(const char* what) {
    if (warnedPoolFull_) return;
    warnedPoolFull_ = true;
    Debug::LogWarningf("audio: all %d voices are busy: %s", static_cast<int>(voices_.size()), what);
}

double AudioSystem::PlaybackClock() {
    struct State {
        double now = 0;
        std::uint64_t sceneId = 0;
        double sceneReal = 0;
        bool haveWall = false;
        std::chrono::steady_clock::time_point wall;
    };
    // The state outlives any one audio system, so silent timing goes on without one and across a
    // change of system.
    static State s;
    if (Scene* scene = Scene::Current()) {
        double real = scene->Clock().realTime;
        // A scene seen for the first time only sets the reference point. If its clock reads 5.0 s
        // now and 5.5 s at the next call, the first call adds nothing and the second adds 0.5 s.
        if (scene->Id() != s.sceneId) {
            s.sceneId = scene->Id();
            s.sceneReal = real;
        }
        // Only forward steps are added, so a scene clock that jumps back does not turn the
        // playback clock back.
        if (real > s.sceneReal) s.now += real - s.sceneReal;
        s.sceneReal = real;
        s.haveWall = false;
    } else {
        auto t = std::chrono::steady_clock::now();
        // The first call without a scene has no earlier wall time to measure from and adds
        // nothing. Using a scene clears haveWall, so time spent in it is not counted again here.
        if (s.haveWall) s.now += std::chrono::duration<double>(t - s.wall).count();
        s.wall = t;
        s.haveWall = true;
        s.sceneId = 0;
    }
    return s.now;
}

}  // namespace engine
