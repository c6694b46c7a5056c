// The game's art and sound, made by the game itself at start-up: every sprite, figure, icon,
// particle and line texture, every sound and music loop, the palettes and the fonts. The scene
// makes one Catalog before it builds its templates and asks it for assets by the names in
// art/names.h.
//
// Nothing is made up front: background workers paint and synthesize every asset in the order
// the game needs them (menu art first, music last), and an asset asked for before its turn is
// made on the spot by the asking thread. So start-up costs only the assets the first screen
// shows. Where the game keeps a cache, a later launch of the same build reads the assets back
// instead (CatalogOptions::cacheFolder), in the same order and on the same terms. The generators are pure functions of fixed seeds, apart from the game's shared random
// stream and the clock: every run makes the same pixels and samples. Textures and clips are
// made on the thread that asks.
#pragma once

#include "art/pcm.h"
#include "art/registry.h"
#include "core/enums.h"
#include "engine/base/math.h"
#include "engine/render/texture.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {
class AudioClip;
}

namespace art {

class CacheReader;
class CacheWriter;

enum class FontRole {
    Latin,     // English, French, German, Spanish, Italian labels
    Cyrillic,  // Russian labels
};

struct CatalogOptions {
    // Background workers; 0 picks one fewer than the machine's cores (1 to 4), leaving a core
    // for the game's own start-up. A negative count starts none: assets are made on request.
    int threads = 0;
    // Pictures or sound can be left out where only the other is wanted (the contact sheet,
    // checks of one kind). The missing sprite is always there.
    bool pictures = true;
    bool sounds = true;
    bool music = true;
    // Keeps the float samples of every clip for Samples(): the checks and the WAV export
    // need them, the game does not. Such a catalog paints everything (a cache keeps 16-bit
    // samples only).
    bool keepSamples = false;
    // Where the art is kept for the next launch, and which build painted it: with both set,
    // a cache of this stamp in the folder is read instead of painting, and a launch that had
    // none leaves one there once everything is made (art/art_cache.h). The stamp must change
    // whenever the generators may: the program's build id does.
    std::string cacheFolder{};
    std::string cacheStamp{};
};

struct SpriteInfo {
    std::string_view name;
    std::string_view group;
    int width = 0, height = 0;
    float pixelsPerUnit = 100.0f;
    NineSlice border;
    bool tinted = false;
};

struct ClipInfo {
    std::string_view name;
    std::string_view group;
    float seconds = 0;
    int sampleRate = 0, channels = 0;
    bool loop = false;
    // The loudness it was mastered to (LUFS): the loudest 400 ms of a one-shot, the whole of
    // a loop.
    float loudness = 0;
};

// What the catalog has cost so far.
struct CatalogStats {
    double constructSeconds = 0;         // the constructor alone
    double generateSeconds = 0;          // CPU time spent painting and synthesizing, all threads
    int threads = 0;                     // background workers
    int sprites = 0, clips = 0;          // known names
    int madeSprites = 0, madeClips = 0;  // wrapped so far
    std::size_t imageBytes = 0;          // RGBA8 pixels held by the textures made so far
    std::size_t sampleBytes = 0;         // 16-bit samples held by the clips made so far
    int fromCache = 0;                   // assets read from the cache instead of made
};

class Catalog {
  public:
    explicit Catalog(CatalogOptions options = {});
    ~Catalog();
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    // The live catalog, or nullptr.
    static Catalog* Current();

    // The sprite of `name` (or of an alias the game's data uses, such as "Deutschland"). An
    // unknown name gives the magenta "missing" sprite and one log line per name.
    const engine::Sprite& Sprite(std::string_view name) const;
    engine::SpritePtr SharedSprite(std::string_view name) const;
    // The whole texture of a sprite (line renderers and particle systems take textures).
    engine::TexturePtr Texture(std::string_view name) const;
    // The clip of `name`; an unknown name gives a silent empty clip and one log line.
    std::shared_ptr<engine::AudioClip> Clip(std::string_view name) const;

    bool HasSprite(std::string_view name) const;
    bool HasClip(std::string_view name) const;
    // True once the asset has been made, so asking for it will not wait: a sound manager can
    // start the music the moment it is ready instead of holding up the first screen.
    bool IsReady(std::string_view name) const;
    // Sizes, nine-slice borders and groups (the asset is made first if it was not yet);
    // nullptr for an unknown name.
    const SpriteInfo* FindSpriteInfo(std::string_view name) const;
    const ClipInfo* FindClipInfo(std::string_view name) const;
    // Every name, in catalog order (grouped).
    const std::vector<std::string_view>& SpriteNames() const { return spriteNames_; }
    const std::vector<std::string_view>& ClipNames() const { return clipNames_; }
    // The samples a clip was made from (kept only with CatalogOptions::keepSamples).
    const Pcm* Samples(std::string_view name) const;

    // Blocks until the background workers have made everything, then makes every texture
    // and clip; afterwards no request generates anything.
    void WaitAll();
    CatalogStats Stats() const;

    // A font file for labels in `role`: the program's text face, which has both alphabets, for
    // either role (engine::Application::TextFont). Empty, with a log line, when none exists.
    static std::string FontPath(FontRole role);
    // The ball colours by BallColor number, None = 0 ... Violet = 8.
    static const std::array<engine::Color, Tundrix_Engine::kBallColorCount>& BallPalette();
    static engine::Color BallColor(Tundrix_Engine::BallColor color);
    static std::span<const engine::Color> BackdropColors();
    static engine::Color DefaultBackdropColor();

  private:
    struct SpriteSlot;
    struct ClipSlot;
    SpriteSlot* FindSprite(std::string_view name) const;
    ClipSlot* FindClip(std::string_view name) const;
    // Generates (once, on whichever thread gets there first) and wraps (on the caller).
    SpriteSlot& Ready(SpriteSlot& slot) const;
    ClipSlot& Ready(ClipSlot& slot) const;
    void Generate(SpriteSlot& slot) const;
    void Generate(ClipSlot& slot) const;
    void Work();
    // Opens the cache to read, or else one to write, when the options name one.
    void OpenCache();
    // Fills `slot` from the cache; false when it holds no good copy (the caller paints).
    bool ReadCached(SpriteSlot& slot) const;
    bool ReadCached(ClipSlot& slot) const;
    void CacheDamaged(std::string_view name) const;
    void ReportMissing(std::string_view kind, std::string_view name) const;

    CatalogOptions options_;
    std::vector<SpriteRecipe> spriteRecipes_;
    std::vector<ClipRecipe> clipRecipes_;
    std::unique_ptr<SpriteSlot[]> spriteSlots_;
    std::unique_ptr<ClipSlot[]> clipSlots_;
    std::unordered_map<std::string_view, std::size_t> spriteIndex_;
    std::unordered_map<std::string_view, std::size_t> clipIndex_;
    std::vector<std::string_view> spriteNames_;
    std::vector<std::string_view> clipNames_;
    // Background jobs in priority order: a clip when `clip`, else a sprite.
    struct Job {
        bool clip;
        std::size_t index;
    };
    std::vector<Job> jobs_;
    std::atomic<std::size_t> nextJob_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
    mutable std::atomic<std::int64_t> generateMicros_{0};
    mutable std::mutex wrapMutex_;
    engine::SpritePtr missingSprite_;
    std::shared_ptr<engine::AudioClip> silentClip_;
    double constructSeconds_ = 0;
    int threads_ = 0;
    std::unique_ptr<CacheReader> cacheIn_;
    std::unique_ptr<CacheWriter> cacheOut_;
    std::string cachePath_;
    mutable std::atomic<bool> cacheDamaged_{false};
    mutable std::atomic<int> fromCache_{0};
    mutable std::mutex missingMutex_;
    mutable std::unordered_set<std::string> reportedMissing_;
};

}  // namespace art
