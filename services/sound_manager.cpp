/*
 * Plays effects and music on two separate sources and lets one manager serve the whole run. Start
 * copies the names of the loops still to come. Update then asks MusicProvider for them every
 * frame, moves finished ones into Music and starts the wanted loop once its clip exists. A fade-in
 * begins in PlayMusic, advances in Update and finishes in EndFadeIn, with musicVolume_ holding the
 * full volume meanwhile.
 */
#include "services/sound_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"

#include <algorithm>
#include <utility>

namespace Tundrix_Engine {

SoundManager* SoundManager::instance() {
    return instance_.Get();
}

void SoundManager::OnCreate() {
    Object().SetPersistent(true);
    if (SoundManager* first = instance_.Get(); first && first != this) {
        // Only this component goes: the object may carry other components.
        engine::Debug::LogWarning("[SoundManager] a second manager removes itself");
        GetScene().Destroy(*this);
        return;
    }
    instance_ = this;
}

void SoundManager::Start() {
    // A manager that OnCreate turned away must neither collect loops nor start music.
    if (instance_.Get() != this) return;
    pendingMusic_ = MusicNames;
    if (!StartMusic.empty()) PlayMusicWhenReady(StartMusic);
}

void SoundManager::Update() {
    if (fadingIn_) {
        // Real time: the menus that pause the game must not hold the music at a whisper.
        fadeInElapsed_ += engine::Time::UnscaledDeltaTime();
        engine::AudioSource* source = musicSource.Get();
        // A fade time of zero or less ends the fade here, before the division below.
        if (!source || fadeInElapsed_ >= MusicFadeInSeconds) {
            EndFadeIn();
        } else {
            // With a full volume of 0.8 and a 0.2 s fade, 0.05 s in gives 0.8 * 0.05 / 0.2 = 0.2.
            source->SetVolume(musicVolume_ * fadeInElapsed_ / MusicFadeInSeconds);
        }
    }
    if (instance_.Get() != this || !MusicProvider) return;
    if (!pendingMusic_.empty()) {
        // The predicate does the work as well: a finished clip joins Music and its name is
        // dropped, while a name without a clip stays for the next frame.
        std::erase_if(pendingMusic_, [this](const std::string& name) {
            ClipPtr clip = MusicProvider(name);
            if (!clip) return false;
            Music.push_back(std::move(clip));
            return true;
        });
    }
    if (!wantedMusic_.empty()) {
        if (ClipPtr clip = MusicProvider(wantedMusic_)) {
            wantedMusic_.clear();
            PlayMusic(std::move(clip));
        }
    }
}

void SoundManager::PlayMusicWhenReady(std::string name) {
    // An empty name cancels a wish still waiting.
    wantedMusic_ = std::move(name);
    if (MusicProvider && !wantedMusic_.empty()) {
        if (ClipPtr clip = MusicProvider(wantedMusic_)) {
            wantedMusic_.clear();
            PlayMusic(std::move(clip));
        }
    }
}

void SoundManager::PlaySingle(ClipPtr clip) {
    engine::AudioSource* source = efxSource.Get();
    if (!source || !clip) return;
    source->SetClip(std::move(clip));
    source->Play();
}

void SoundManager::PlayMusic(ClipPtr clip) {
    engine::AudioSource* source = musicSource.Get();
    if (!source || !clip) return;
    // During a fade the source's volume is only part of the way up. Reading it then, say at 0.2 of
    // 0.8, would make 0.2 the full volume of the next loop.
    if (!fadingIn_) musicVolume_ = source->Volume();
    source->SetClip(std::move(clip));
    if (MusicFadeInSeconds > 0) {
        source->SetVolume(0);
        fadeInElapsed_ = 0;
        fadingIn_ = true;
    }
    source->Play();
}

void SoundManager::StopMusic() {
    // Restores the full volume first, so that the next PlayMusic does not read a half-risen one.
    EndFadeIn();
    if (engine::AudioSource* source = musicSource.Get()) source->Stop();
}

void SoundManager::EndFadeIn() {
    if (!fadingIn_) return;
    fadingIn_ = false;
    if (engine::AudioSource* source = musicSource.Get()) source->SetVolume(musicVolume_);
}

void SoundManager::PlayRandomMusic() {
    if (Music.empty()) return;
    const int index = engine::Random::Range(0, static_cast<int>(Music.size()));
    PlayMusic(Music[static_cast<std::size_t>(index)]);
}

void SoundManager::RandomizeSfx(std::span<const ClipPtr> clips) {
    engine::AudioSource* source = efxSource.Get();
    if (!source || clips.empty()) return;
    const int index = engine::Random::Range(0, static_cast<int>(clips.size()));
    source->SetPitch(engine::Random::Range(lowPitchRange, highPitchRange));
    source->SetClip(clips[static_cast<std::size_t>(index)]);
    source->Play();
}

}  // namespace Tundrix_Engine
