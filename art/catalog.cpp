#include "art/catalog.h"

#include "art/art_cache.h"
#include "art/canvas.h"
#include "art/engine_bridge.h"
#include "art/names.h"
#include "art/palette.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace art {

namespace {

// The catalog constructed last. The destructor clears it only if it still points to the one being
// destroyed, so a newer catalog stays current when an older one goes.
Catalog* current = nullptr;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Magenta and black squares: impossible to mistake for real art.
engine::Image MissingImage() {
    engine::Image img(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Squares are 16 pixels wide: at x = 20, y = 5 the sum is 1 + 0, which is odd, so the
            // pixel is dark.
            bool odd = ((x / 16) + (y / 16)) % 2 != 0;
            img.SetPixel(x, y,
                         odd ? engine::Color32{20, 0, 20, 255} : engine::Color32{255, 0, 255, 255});
        }
    }
    return img;
}

// Turns the threads option into a real count: 40 becomes 16, and -1 becomes 0. For 0 it depends on
// the cores: 8 give 4 and 2 give 1. hardware_concurrency may return 0 when it can't tell, and the
// clamp turns the resulting -1 into 1.
int WorkerCount(int asked) {
    if (asked < 0) return 0;
    if (asked > 0) return std::min(asked, 16);
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 4);
}

// The order of background work: first what the scene asks for while it is being built (every
// ball kind's template, then the field), then what the first screens show; the workers start
// before the window opens, so most of it is ready when asked for.
int Rank(std::string_view group) {
    constexpr std::string_view kOrder[] = {
        "balls",      "field",      "interface", "icons",         "interface sounds",
        "gun sounds", "menu music", "effects",   "effect sounds", "music"};
    for (std::size_t i = 0; i < std::size(kOrder); ++i) {
        if (kOrder[i] == group) return static_cast<int>(i);
    }
    // A group that isn't listed ranks 10, after all the listed ones, so its assets are still made,
    // just last.
    return static_cast<int>(std::size(kOrder));
}

// Marks a slot with no place in the cache: either no cache is in use or the slot belongs to a
// repeated name.
constexpr std::size_t kNotCached = static_cast<std::size_t>(-1);

}  // namespace

// `made` lets one thread run Generate while others wait for it. `generated` is set once image and
// info are filled, `wrapped` once `sprite` is; each is stored with release, so a thread that reads
// true with acquire also sees the data written before it.
struct Catalog::SpriteSlot {
    std::once_flag made;
    engine::Image image;  // from Generate until wrapped
    SpriteInfo info;
    std::size_t cacheIndex = kNotCached;
    engine::SpritePtr sprite;
    std::atomic<bool> generated{false};
    std::atomic<bool> wrapped{false};
};

// Works like SpriteSlot, but the sound is held twice for a while: as float samples in `pcm` and as
// the 16-bit samples the engine clip is built from. A cache hit fills only `pcm16` and the format
// fields of `pcm`.
struct Catalog::ClipSlot {
    std::once_flag made;
    Pcm pcm;  // from Generate; kept after wrapping only with keepSamples
    std::vector<std::int16_t> pcm16;  // from Generate until wrapped
    ClipInfo info;
    std::size_t cacheIndex = kNotCached;
    std::shared_ptr<engine::AudioClip> clip;
    std::atomic<bool> generated{false};
    std::atomic<bool> wrapped{false};
};

Catalog::Catalog(CatalogOptions options) : options_(options) {
    const auto start = std::chrono::steady_clock::now();
    if (options_.pictures) {
        AddBallSprites(spriteRecipes_);
        AddFieldSprites(spriteRecipes_);
        AddEffectSprites(spriteRecipes_);
        AddInterfaceSprites(spriteRecipes_);
        AddIconSprites(spriteRecipes_);
    }
    // Added whatever the options say, so the missing sprite can also be asked for by its own name,
    // like any other.
    SpriteRecipe missing;
    missing.name = sprite::kMissing;
    missing.group = "interface";
    missing.pixelsPerUnit = 64.0f;
    missing.draw = [] { return Canvas::FromImage(MissingImage()); };
    spriteRecipes_.push_back(std::move(missing));
    if (options_.sounds) AddSoundClips(clipRecipes_);
    if (options_.sounds && options_.music) AddMusicClips(clipRecipes_);

    // Slots hold a once_flag and atomics, which can't be moved, so they live in a fixed array
    // rather than a vector. Slot i must stay matched to recipe i, because Generate works out the
    // recipe from the slot's address; no recipe may be added after this point.
    spriteSlots_ = std::make_unique<SpriteSlot[]>(spriteRecipes_.size());
    for (std::size_t i = 0; i < spriteRecipes_.size(); ++i) {
        const SpriteRecipe& recipe = spriteRecipes_[i];
        // emplace keeps the first entry of a name. The repeated recipe keeps its slot, so later
        // indices don't shift, but gets no job and no place in the name list.
        if (!spriteIndex_.emplace(recipe.name, i).second) {
            engine::Debug::LogErrorf("art: sprite name %s is used twice; the second is ignored",
                                     std::string(recipe.name).c_str());
            continue;
        }
        spriteSlots_[i].info = {recipe.name,   recipe.group, 0, 0, recipe.pixelsPerUnit,
                                recipe.border, recipe.tinted};
        spriteNames_.push_back(recipe.name);
        jobs_.push_back({false, i});
    }
    // Aliases go in after all the real names, so emplace can't let an alias replace one. They
    // share the target's slot and stay out of spriteNames_, so nothing is painted, cached or
    // counted twice for them.
    for (const auto& [alias, target] : kSpriteAliases) {
        auto it = spriteIndex_.find(target);
        if (it != spriteIndex_.end()) spriteIndex_.emplace(alias, it->second);
    }
    clipSlots_ = std::make_unique<ClipSlot[]>(clipRecipes_.size());
    for (std::size_t i = 0; i < clipRecipes_.size(); ++i) {
        const ClipRecipe& recipe = clipRecipes_[i];
        if (!clipIndex_.emplace(recipe.name, i).second) {
            engine::Debug::LogErrorf("art: clip name %s is used twice; the second is ignored",
                                     std::string(recipe.name).c_str());
            continue;
        }
        clipSlots_[i].info = {recipe.name, recipe.group, 0, 0, 0, false, recipe.loudness};
        clipNames_.push_back(recipe.name);
        jobs_.push_back({true, i});
    }
    // The sort is stable, so jobs within a group keep the order their recipes were added in.
    std::stable_sort(jobs_.begin(), jobs_.end(), [this](const Job& a, const Job& b) {
        auto group = [this](const Job& j) {
            return j.clip ? clipRecipes_[j.index].group : spriteRecipes_[j.index].group;
        };
        return Rank(group(a)) < Rank(group(b));
    });

    // Must come before the workers start: it sets the cache indices and the reader or writer,
    // which Generate then reads without a lock.
    OpenCache();
    missingSprite_ = MakeSprite(MissingImage(), sprite::kMissing, 64.0f, {0.5f, 0.5f});
    silentClip_ = engine::AudioClip::FromInt16("silent", {}, 1, 44100);
    threads_ = WorkerCount(options_.threads);
    // Started only when recipes, slots, jobs and cache are final, since the workers read them
    // without locking.
    for (int i = 0; i < threads_; ++i) workers_.emplace_back([this] { Work(); });
    constructSeconds_ = Seconds(start);
    current = this;
}

// Workers look at stop_ only between jobs, so the join can last as long as the asset each is busy
// with. They must be joined before the members they use are destroyed.
Catalog::~Catalog() {
    stop_ = true;
    for (auto& t : workers_) t.join();
    if (current == this) current = nullptr;
}

void Catalog::OpenCache() {
    if (options_.cacheFolder.empty() || options_.cacheStamp.empty() || options_.keepSamples) return;
    // Only the assets the catalog lists (names given twice are left out of it).
    std::vector<CacheName> names;
    for (std::string_view name : spriteNames_) {
        SpriteSlot& slot = spriteSlots_[spriteIndex_.at(name)];
        // The index is the name's position in one list shared by both kinds. Clips follow the
        // sprites: after 3 sprites the first clip gets 3. The reader and the writer are handed the
        // same list.
        slot.cacheIndex = names.size();
        names.push_back({CacheKind::Sprite, name});
    }
    for (std::string_view name : clipNames_) {
        ClipSlot& slot = clipSlots_[clipIndex_.at(name)];
        slot.cacheIndex = names.size();
        names.push_back({CacheKind::Clip, name});
    }
    cachePath_ = options_.cacheFolder + "/" + CacheFileName(options_.cacheStamp);
    std::string why;
    cacheIn_ = CacheReader::Open(cachePath_, options_.cacheStamp, names, why);
    // A launch either reads a cache or writes one, never both, so an asset painted because its
    // kept copy was damaged isn't added to the open cache.
    if (cacheIn_) {
        RemoveOtherCaches(cachePath_);
        return;
    }
    if (!why.empty()) {
        engine::Debug::LogWarningf("art: the kept art %s %s; painting it again",
                                   cachePath_.c_str(), why.c_str());
    }
    cacheOut_ = CacheWriter::Create(cachePath_, options_.cacheStamp, names);
}

// Several threads may find bad entries at the same time; the exchange lets only the first of them
// remove the file, while each entry gets its own log line.
void Catalog::CacheDamaged(std::string_view name) const {
    engine::Debug::LogWarningf("art: the kept copy of %s in %s is damaged; painting it",
                               std::string(name).c_str(), cachePath_.c_str());
    // The next launch paints everything and keeps a sound copy.
    if (!cacheDamaged_.exchange(true)) std::remove(cachePath_.c_str());
}

bool Catalog::ReadCached(SpriteSlot& slot) const {
    if (!cacheIn_ || slot.cacheIndex == kNotCached) return false;
    const CacheEntry& e = cacheIn_->Entry(slot.cacheIndex);
    engine::Image image(e.a, e.b);
    // The size is checked first, so Read gets a buffer only if the image really took the entry's
    // dimensions. The slot is filled only after a good read; on failure its image is still empty
    // and the recipe can paint it.
    if (image.Width() != e.a || image.Height() != e.b || !cacheIn_->Read(slot.cacheIndex, image.MutableBytes())) {
        CacheDamaged(slot.info.name);
        return false;
    }
    slot.image = std::move(image);
    return true;
}

bool Catalog::ReadCached(ClipSlot& slot) const {
    if (!cacheIn_ || slot.cacheIndex == kNotCached) return false;
    const CacheEntry& e = cacheIn_->Entry(slot.cacheIndex);
    // The entry counts bytes, so 1000 bytes make 500 samples.
    std::vector<std::int16_t> samples(e.bytes / sizeof(std::int16_t));
    auto bytes = std::as_writable_bytes(std::span(samples));
    if (!cacheIn_->Read(slot.cacheIndex,
                        {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()})) {
        CacheDamaged(slot.info.name);
        return false;
    }
    // The float samples stay empty on this path. Rate, channels and loop are still needed in
    // `pcm`, because Generate and Ready take them from there.
    slot.pcm16 = std::move(samples);
    slot.pcm.sampleRate = e.b;
    slot.pcm.channels = e.a;
    slot.pcm.loop = e.loop;
    return true;
}

Catalog* Catalog::Current() {
    return current;
}

void Catalog::Work() {
    // The atomic increment gives each thread a different job without a lock, and counting past the
    // end does no harm. If an asker is already making that asset, call_once waits for it to
    // finish.
    for (std::size_t j = nextJob_++; j < jobs_.size() && !stop_; j = nextJob_++) {
        const Job& job = jobs_[j];
        if (job.clip) {
            ClipSlot& slot = clipSlots_[job.index];
            std::call_once(slot.made, [&] { Generate(slot); });
        } else {
            SpriteSlot& slot = spriteSlots_[job.index];
            std::call_once(slot.made, [&] { Generate(slot); });
        }
    }
}

// Runs only inside call_once on the slot's `made` flag, which is why it writes the slot without a
// lock. The slot must be an element of spriteSlots_, as its distance from the start of the array
// is the recipe's index.
void Catalog::Generate(SpriteSlot& slot) const {
    const auto t0 = std::chrono::steady_clock::now();
    const SpriteRecipe& recipe =
        spriteRecipes_[static_cast<std::size_t>(&slot - spriteSlots_.get())];
    if (ReadCached(slot)) {
        ++fromCache_;
    } else {
        // An exception leaving a worker thread would end the program, and one leaving call_once
        // would let the next caller run the recipe again. Caught here, it leaves the image empty
        // and the check below puts the missing picture in its place.
        try {
            slot.image = recipe.draw().ToImage();
        } catch (const std::exception& e) {
            engine::Debug::LogErrorf("art: painting %s failed: %s",
                                     std::string(recipe.name).c_str(), e.what());
        }
        if (slot.image.Empty()) {
            engine::Debug::LogErrorf("art: sprite %s came out empty; it shows as missing",
                                     std::string(recipe.name).c_str());
            slot.image = MissingImage();
        }
        // Handed to the writer while the pixels are still in the slot; Ready later moves them into
        // the sprite.
        if (cacheOut_ && slot.cacheIndex != kNotCached) {
            cacheOut_->Add(slot.cacheIndex, slot.image.Bytes(), slot.image.Width(),
                           slot.image.Height(), false);
        }
    }
    slot.info.width = slot.image.Width();
    slot.info.height = slot.image.Height();
    slot.generated.store(true, std::memory_order_release);
    // This is elapsed time per asset summed over threads, cache reads included: four workers busy
    // for one second add four seconds.
    generateMicros_ +=
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
            .count();
}

void Catalog::Generate(ClipSlot& slot) const {
    const auto t0 = std::chrono::steady_clock::now();
    const ClipRecipe& recipe = clipRecipes_[static_cast<std::size_t>(&slot - clipSlots_.get())];
    if (ReadCached(slot)) {
        ++fromCache_;
    } else {
        try {
            slot.pcm = recipe.make();
        } catch (const std::exception& e) {
            engine::Debug::LogErrorf("art: synthesizing %s failed: %s",
                                     std::string(recipe.name).c_str(), e.what());
        }
        if (slot.pcm.samples.empty()) {
            engine::Debug::LogErrorf("art: clip %s came out empty; it stays silent",
                                     std::string(recipe.name).c_str());
        }
        slot.pcm16 = ToInt16(slot.pcm);
        // Frees the float samples but leaves the rate, channels and loop flag, which are read
        // below and again in Ready.
        if (!options_.keepSamples) slot.pcm.samples = {};
        if (cacheOut_ && slot.cacheIndex != kNotCached) {
            auto bytes = std::as_bytes(std::span(slot.pcm16));
            cacheOut_->Add(slot.cacheIndex,
                           {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                           slot.pcm.channels, slot.pcm.sampleRate, slot.pcm.loop);
        }
    }
    const int channels = slot.pcm.channels;
    // A frame is one sample per channel: 88200 samples in 2 channels are 44100 frames, or 1 second
    // at 44100 Hz. A zero channel count or rate gives 0 rather than a division by zero.
    const int frames = channels > 0 ? static_cast<int>(slot.pcm16.size() / static_cast<std::size_t>(channels)) : 0;
    slot.info.seconds = slot.pcm.sampleRate > 0 ? static_cast<float>(frames) / static_cast<float>(slot.pcm.sampleRate) : 0.0f;
    slot.info.sampleRate = slot.pcm.sampleRate;
    slot.info.channels = slot.pcm.channels;
    slot.info.loop = slot.pcm.loop;
    slot.generated.store(true, std::memory_order_release);
    generateMicros_ +=
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
            .count();
}

Catalog::SpriteSlot& Catalog::Ready(SpriteSlot& slot) const {
    if (slot.wrapped.load(std::memory_order_acquire)) return slot;
    std::call_once(slot.made, [&] { Generate(slot); });
    // Locked only after generation, so a slow painting doesn't hold up threads that wrap other
    // assets. Two threads can both get here for one slot, so `sprite` is checked again under the
    // lock.
    std::lock_guard lock(wrapMutex_);
    if (!slot.sprite) {
        slot.sprite =
            MakeSprite(std::move(slot.image), slot.info.name, slot.info.pixelsPerUnit,
                       spriteRecipes_[static_cast<std::size_t>(&slot - spriteSlots_.get())].pivot);
        slot.image = {};
        slot.wrapped.store(true, std::memory_order_release);
    }
    return slot;
}

Catalog::ClipSlot& Catalog::Ready(ClipSlot& slot) const {
    if (slot.wrapped.load(std::memory_order_acquire)) return slot;
    std::call_once(slot.made, [&] { Generate(slot); });
    std::lock_guard lock(wrapMutex_);
    if (!slot.clip) {
        slot.clip = MakeClip(slot.info.name, std::move(slot.pcm16), slot.pcm.channels,
                             slot.pcm.sampleRate);
        slot.pcm16 = {};
        // The info fields were filled in Generate, so they survive this reset. With keepSamples
        // `pcm` stays whole for Samples().
        if (!options_.keepSamples) slot.pcm = {};
        slot.wrapped.store(true, std::memory_order_release);
    }
    return slot;
}

void Catalog::WaitAll() {
    stop_ = false;
    Work();  // helps with what is left, then waits for each job in turn
    // A worker may still be busy with its last job after Work returns; the call_once in Ready
    // waits for it.
    for (std::size_t i = 0; i < spriteRecipes_.size(); ++i) Ready(spriteSlots_[i]);
    for (std::size_t i = 0; i < clipRecipes_.size(); ++i) Ready(clipSlots_[i]);
}

CatalogStats Catalog::Stats() const {
    CatalogStats s;
    s.constructSeconds = constructSeconds_;
    s.generateSeconds = static_cast<double>(generateMicros_.load()) / 1e6;
    s.threads = threads_;
    s.fromCache = fromCache_.load();
    s.sprites = static_cast<int>(spriteNames_.size());
    s.clips = static_cast<int>(clipNames_.size());
    // Slot pointers are written under this mutex, so it is needed to read them here. Assets
    // generated but not yet wrapped aren't counted as made.
    std::lock_guard lock(wrapMutex_);
    for (std::size_t i = 0; i < spriteRecipes_.size(); ++i) {
        const SpriteSlot& slot = spriteSlots_[i];
        if (!slot.sprite) continue;
        ++s.madeSprites;
        s.imageBytes += slot.sprite->GetTexture()->GetImage().Bytes().size();
    }
    for (std::size_t i = 0; i < clipRecipes_.size(); ++i) {
        const ClipSlot& slot = clipSlots_[i];
        if (!slot.clip) continue;
        ++s.madeClips;
        // For example, 44100 stereo frames take 44100 × 2 × 2 = 176400 bytes.
        s.sampleBytes += static_cast<std::size_t>(slot.clip->Frames()) *
                         static_cast<std::size_t>(slot.clip->Channels()) * sizeof(std::int16_t);
    }
    return s;
}

void Catalog::ReportMissing(std::string_view kind, std::string_view name) const {
    // A catalog made without pictures or without sounds stands in for all of them on purpose.
    if (kind == "sprite" ? !options_.pictures : !options_.sounds) return;
    std::lock_guard lock(missingMutex_);
    // The kind is part of the key, so a sprite and a clip missing under the same name are each
    // reported once.
    std::string key = std::string(kind) + ":" + std::string(name);
    if (!reportedMissing_.insert(key).second) return;
    engine::Debug::LogErrorf("art: no %s named \"%s\"; using the %s one instead",
                             std::string(kind).c_str(), std::string(name).c_str(),
                             kind == "sprite" ? "magenta missing" : "silent");
}

Catalog::SpriteSlot* Catalog::FindSprite(std::string_view name) const {
    auto it = spriteIndex_.find(name);
    return it == spriteIndex_.end() ? nullptr : &spriteSlots_[it->second];
}

Catalog::ClipSlot* Catalog::FindClip(std::string_view name) const {
    auto it = clipIndex_.find(name);
    return it == clipIndex_.end() ? nullptr : &clipSlots_[it->second];
}

// The reference outlives the temporary pointer because the slot, or missingSprite_, keeps its own
// until the catalog is destroyed.
const engine::Sprite& Catalog::Sprite(std::string_view name) const {
    return *SharedSprite(name);
}

engine::SpritePtr Catalog::SharedSprite(std::string_view name) const {
    if (SpriteSlot* slot = FindSprite(name)) return Ready(*slot).sprite;
    ReportMissing("sprite", name);
    return missingSprite_;
}

engine::TexturePtr Catalog::Texture(std::string_view name) const {
    return SharedSprite(name)->GetTexture();
}

std::shared_ptr<engine::AudioClip> Catalog::Clip(std::string_view name) const {
    if (ClipSlot* slot = FindClip(name)) return Ready(*slot).clip;
    ReportMissing("clip", name);
    return silentClip_;
}

bool Catalog::HasSprite(std::string_view name) const {
    return FindSprite(name) != nullptr;
}

bool Catalog::HasClip(std::string_view name) const {
    return FindClip(name) != nullptr;
}

// Only looks and never starts any work; an unknown name gives false. Sprites are searched first,
// so a name used for both kinds answers for the sprite. Wrapping may still be left to the asker.
bool Catalog::IsReady(std::string_view name) const {
    if (const SpriteSlot* s = FindSprite(name)) return s->generated.load(std::memory_order_acquire);
    if (const ClipSlot* c = FindClip(name)) return c->generated.load(std::memory_order_acquire);
    return false;
}

const SpriteInfo* Catalog::FindSpriteInfo(std::string_view name) const {
    SpriteSlot* slot = FindSprite(name);
    // Goes through Ready because the width and height are 0 until the image exists. An alias
    // returns its target's info, with the target's name.
    return slot ? &Ready(*slot).info : nullptr;
}

const ClipInfo* Catalog::FindClipInfo(std::string_view name) const {
    ClipSlot* slot = FindClip(name);
    return slot ? &Ready(*slot).info : nullptr;
}

const Pcm* Catalog::Samples(std::string_view name) const {
    ClipSlot* slot = FindClip(name);
    if (!slot) return nullptr;
    // Must run before `pcm` is looked at, since that is what fills it. The result is null for an
    // unknown name, without keepSamples, or for a clip that came out empty.
    Ready(*slot);
    return options_.keepSamples && !slot->pcm.samples.empty() ? &slot->pcm : nullptr;
}

const std::array<engine::Color, Tundrix_Engine::kBallColorCount>& Catalog::BallPalette() {
    // Without art:: the name would find this member first and call itself forever; the two
    // backdrop functions below need it for the same reason.
    return art::BallPalette();
}

engine::Color Catalog::BallColor(Tundrix_Engine::BallColor color) {
    return BallColorValue(color);
}

std::span<const engine::Color> Catalog::BackdropColors() {
    return art::BackdropColors();
}

engine::Color Catalog::DefaultBackdropColor() {
    return art::DefaultBackdropColor();
}

}  // namespace art
