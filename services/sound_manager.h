// SoundManager: one-shot effects and music through two sound sources. One manager lives for
// the whole run. Music loops may be made after start-up (the first screen must not wait for
// them): the manager takes each loop as soon as it is made and starts the wanted one then.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/scene.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Tundrix_Engine {

class SoundManager : public engine::Component {
  public:
    using ClipPtr = std::shared_ptr<engine::AudioClip>;
    // The clip of `name` once it has been made, nullptr before; must never wait.
    using ClipProvider = std::function<ClipPtr(std::string_view name)>;

    // ---- scene values
    engine::Ref<engine::AudioSource> efxSource;
    engine::Ref<engine::AudioSource> musicSource;
    // The music loops made so far; PlayRandomMusic chooses among them.
    std::vector<ClipPtr> Music;
    float lowPitchRange = 0.95f;
    float highPitchRange = 1.05f;
    // Where loops not yet made come from, and their names: each joins Music when made.
    ClipProvider MusicProvider;
    std::vector<std::string> MusicNames;
    // The loop started as soon as it is made (empty: none).
    std::string StartMusic;
    // A loop rises from silence over this long (seconds of real time): its first sample is
    // seldom zero, and starting on it clicks.
    float MusicFadeInSeconds = 0.2f;

    // The manager of the run, or nullptr.
    static SoundManager* instance();

    // Plays `clip` from its start on the effects source.
    void PlaySingle(ClipPtr clip);
    // Plays `clip` on the music source, rising from silence over MusicFadeInSeconds.
    void PlayMusic(ClipPtr clip);
    void StopMusic();
    // PlayMusic with a loop of Music chosen uniformly; nothing while none is made.
    void PlayRandomMusic();
    // Plays a clip of `clips` chosen uniformly on the effects source, at a pitch chosen
    // uniformly in [lowPitchRange, highPitchRange]; nothing for an empty list.
    void RandomizeSfx(std::span<const ClipPtr> clips);
    // Plays the loop `name` as soon as it is made (at once when it is); replaces an earlier
    // wish that has not come true yet.
    void PlayMusicWhenReady(std::string name);

  protected:
    // The first manager becomes the instance; a later one removes itself.
    void OnCreate() override;
    void Start() override;
    // Takes the loops that have been made since the last frame.
    void Update() override;

  private:
    static inline engine::Ref<SoundManager> instance_;
    void EndFadeIn();

    std::vector<std::string> pendingMusic_;
    std::string wantedMusic_;
    // The music source's own volume, which a fade-in rises to.
    float musicVolume_ = 1.0f;
    float fadeInElapsed_ = 0.0f;
    bool fadingIn_ = false;
};

}  // namespace Tundrix_Engine
