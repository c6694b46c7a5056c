/*
 * Checks the art cache at two levels: the writer and reader on a table of three tiny assets, then
 * the catalog that fills and uses such a cache. The low-level tests write a good file with
 * WriteSmallCache, then open it as it is or after changing its bytes. The catalog tests play
 * successive launches by building one catalog after another on the same folder, and tell painting
 * from reading by the catalog's statistics and the captured log. Each test works in a folder of
 * its own.
 */
#include "art/art_cache.h"

#include "art/catalog.h"
#include "art/names.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ArtCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() /
               ("tundrix-art-cache-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An interrupted run may have left a folder of this name, and its files would upset the
        // checks on the folder's content.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The default stamp is the same as in Sounds, so Path() names the file a Sounds() catalog
    // uses.
    std::string Path(std::string_view stamp = "one") const {
        return (dir_ / art::CacheFileName(stamp)).string();
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const auto& f : fs::directory_iterator(dir_)) out.push_back(f.path().filename());
        // A directory is listed in no particular order; sorting makes the result comparable.
        std::sort(out.begin(), out.end());
        return out;
    }
    // The sounds without the music: a catalog quick to make whole, with clips of both
    // channel counts and the missing sprite.
    art::CatalogOptions Sounds(std::string stamp = "one") const {
        art::CatalogOptions o{.threads = 2, .pictures = false, .music = false};
        o.cacheFolder = dir_.string();
        o.cacheStamp = std::move(stamp);
        return o;
    }

    fs::path dir_;
};

// Copies the samples out, so that they can be compared after the catalog that owned them is gone.
std::vector<std::int16_t> Samples(std::span<const std::int16_t> s) {
    return {s.begin(), s.end()};
}

// The position in this list is the index used by Add, Entry and Read: 0 is dot, 1 is beep, 2 is
// bar.
const std::vector<art::CacheName> kNames = {{art::CacheKind::Sprite, "dot"},
                                            {art::CacheKind::Clip, "beep"},
                                            {art::CacheKind::Sprite, "bar"}};

// Writes three assets in an order other than the table's, as workers do.
void WriteSmallCache(const std::string& path, std::string_view stamp) {
    auto w = art::CacheWriter::Create(path, stamp, kNames);
    ASSERT_NE(w, nullptr);
    // At four bytes a pixel, bar takes 3 * 2 * 4 = 24 bytes and dot 4; beep has 20. The different
    // fill values make a mix-up of assets show.
    const std::vector<std::uint8_t> bar(3 * 2 * 4, 200), dot(4, 7), beep(2 * 10, 1);
    w->Add(2, bar, 3, 2, false);
    EXPECT_FALSE(fs::exists(path)) << "no file under its name before every asset is in";
    w->Add(0, dot, 1, 1, false);
    w->Add(1, beep, 2, 22050, true);
    EXPECT_TRUE(w->Finished());
}

TEST_F(ArtCacheTest, AssetsComeBackInPlaceWhateverOrderTheyWereWrittenIn) {
    WriteSmallCache(Path(), "one");
    std::string why;
    auto r = art::CacheReader::Open(Path(), "one", kNames, why);
    ASSERT_NE(r, nullptr) << why;
    EXPECT_EQ(r->Entry(2).a, 3);
    EXPECT_EQ(r->Entry(2).b, 2);
    EXPECT_EQ(r->Entry(1).b, 22050);
    EXPECT_TRUE(r->Entry(1).loop);
    std::vector<std::uint8_t> bar(24), beep(20);
    ASSERT_TRUE(r->Read(2, bar));
    ASSERT_TRUE(r->Read(1, beep));
    EXPECT_EQ(bar, std::vector<std::uint8_t>(24, 200));
    EXPECT_EQ(beep, std::vector<std::uint8_t>(20, 1));
    // Read wants a buffer of exactly the asset's size: dot has 4 bytes, so 5 are refused.
    std::vector<std::uint8_t> wrongSize(5);
    EXPECT_FALSE(r->Read(0, wrongSize));
}

// A cache is used only when it is whole and is this build's, listing exactly these assets;
// each way it can be wrong says so.
TEST_F(ArtCacheTest, AFileThatIsNotThisBuildsWholeCacheIsRefusedWithAReason) {
    WriteSmallCache(Path(), "one");
    // The whole file is kept in memory, so each case damages a fresh copy and the faults do not
    // add up.
    std::vector<char> good;
    {
        std::ifstream in(Path(), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // One way to be refused: damage changes the file's bytes, stamp and names are what Open is
    // asked for, and why must occur in the reason it gives. The cases that leave the file whole
    // differ only in what is asked.
    struct Case {
        const char* what;
        std::function<void(std::vector<char>&)> damage;
        std::string_view stamp;
        std::vector<art::CacheName> names;
        const char* why;
    };
    const std::vector<art::CacheName> renamed = {{art::CacheKind::Sprite, "dot"},
                                                 {art::CacheKind::Clip, "boop"},
                                                 {art::CacheKind::Sprite, "bar"}};
    // The first two names match the file's table, so only the missing third can cause the refusal.
    const std::vector<art::CacheName> fewer(kNames.begin(), kNames.begin() + 2);
    // The damage depends on the file's layout: the table has to reach the third byte from the end,
    // and the byte at offset 8 has to belong to the format check. A change of layout must move
    // these positions too.
    const Case cases[] = {
        {"another build", [](std::vector<char>&) {}, "two", kNames, "another build"},
        {"an asset renamed", [](std::vector<char>&) {}, "one", renamed, "other assets"},
        {"fewer assets", [](std::vector<char>&) {}, "one", fewer, "other assets"},
        {"cut short", [](std::vector<char>& f) { f.resize(f.size() - 9); }, "one", kNames,
         "cut short"},
        {"empty", [](std::vector<char>& f) { f.clear(); }, "one", kNames, "not an art cache"},
        {"a flipped bit in the table", [](std::vector<char>& f) { f[f.size() - 3] ^= 4; }, "one",
         kNames, "damaged table"},
        {"another format", [](std::vector<char>& f) { f[8] = 9; }, "one", kNames,
         "another format"},
    };
    for (const Case& c : cases) {
        std::vector<char> bytes = good;
        c.damage(bytes);
        {
            // Truncation matters because some cases are shorter than the file they replace, and
            // the old tail would otherwise remain. The block closes the stream, so the bytes are
            // on file before Open reads them.
            std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        // Declared inside the loop, so a reason left by the case before cannot satisfy the check.
        std::string why;
        EXPECT_EQ(art::CacheReader::Open(Path(), c.stamp, c.names, why), nullptr) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
    std::string why;
    // Nothing was written under this stamp. The empty reason is how a caller tells a missing cache
    // from a refused one.
    EXPECT_EQ(art::CacheReader::Open(Path("none"), "none", kNames, why), nullptr);
    EXPECT_TRUE(why.empty()) << "no file is no fault: " << why;
}

TEST_F(ArtCacheTest, AFlippedBitInAnAssetFailsItsRead) {
    WriteSmallCache(Path(), "one");
    std::string why;
    // Opened while the file is still good, so the failure further down comes from Read's own check
    // of the asset and not from Open.
    auto r = art::CacheReader::Open(Path(), "one", kNames, why);
    ASSERT_NE(r, nullptr) << why;
    {
        std::fstream f(Path(), std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>(r->Entry(2).offset + 5));
        // Byte 5 of bar was 200; 201 differs from it in the lowest bit alone.
        f.put(static_cast<char>(201));
    }
    std::vector<std::uint8_t> bar(24), dot(4);
    EXPECT_FALSE(r->Read(2, bar));
    EXPECT_TRUE(r->Read(0, dot)) << "the others stay good";
}

TEST_F(ArtCacheTest, AnUnfinishedCacheLeavesNoFileBehind) {
    {
        auto w = art::CacheWriter::Create(Path(), "one", kNames);
        ASSERT_NE(w, nullptr);
        // Only one of the three assets is added before the block ends and destroys the writer.
        w->Add(0, std::vector<std::uint8_t>(4, 1), 1, 1, false);
    }
    // The whole folder is looked at, so a leftover under a temporary name would fail the test as
    // well.
    EXPECT_TRUE(Files().empty());
}

// The catalog's side: a launch without a cache paints and keeps everything; the next one of
// the same build reads it all back, the same pixels and samples; another build paints again
// and its cache replaces the old one.
TEST_F(ArtCacheTest, TheNextLaunchReadsWhatTheFirstPaintedAndAnotherBuildPaintsAgain) {
    std::vector<std::int16_t> beepPainted;
    int assets = 0;
    {
        art::Catalog first(Sounds());
        // The counts and the cache file are looked at only after all the work is done.
        first.WaitAll();
        const art::CatalogStats s = first.Stats();
        EXPECT_EQ(s.fromCache, 0);
        // Sprites count although pictures are off, since the missing sprite is still made.
        assets = s.sprites + s.clips;
        beepPainted = Samples(first.Clip(art::clip::kShot)->Int16Samples());
    }
    // The first catalog is gone by now and must have left exactly one file, the finished cache.
    ASSERT_EQ(Files(), std::vector<std::string>{art::CacheFileName("one")});
    {
        // Created before the catalog, so that it also catches lines logged while the catalog is
        // constructed.
        engine::LogCapture log;
        art::Catalog second(Sounds());
        second.WaitAll();
        // Equal to the first launch's total, so not a single asset was painted again.
        EXPECT_EQ(second.Stats().fromCache, assets);
        EXPECT_EQ(Samples(second.Clip(art::clip::kShot)->Int16Samples()), beepPainted);
        const art::ClipInfo* info = second.FindClipInfo(art::clip::kShot);
        ASSERT_NE(info, nullptr);
        EXPECT_GT(info->seconds, 0.0f);
        EXPECT_EQ(second.Sprite(art::sprite::kMissing).GetTexture()->Width(), 64);
        EXPECT_EQ(log.Lines(), 0) << log.Text();
    }
    {
        engine::LogCapture log;
        // (Pictures and sounds left out: only the stamp matters here, and it paints at once.)
        art::CatalogOptions nothing{.threads = 2, .pictures = false, .sounds = false};
        nothing.cacheFolder = dir_.string();
        nothing.cacheStamp = "two";
        art::Catalog other(nothing);
        other.WaitAll();
        EXPECT_EQ(other.Stats().fromCache, 0);
        EXPECT_EQ(log.Lines(), 0) << "another build's cache is simply not ours: " << log.Text();
    }
    // The file stamped "one" must be gone, so caches of earlier builds do not pile up.
    EXPECT_EQ(Files(), std::vector<std::string>{art::CacheFileName("two")});
}

// A damaged asset is painted instead (the same sound comes out), said once, and the cache is
// dropped so that the next launch keeps a sound one.
TEST_F(ArtCacheTest, ADamagedAssetIsPaintedAgainAndTheCacheDropped) {
    std::vector<std::int16_t> painted;
    {
        art::Catalog first(Sounds());
        first.WaitAll();
        painted = Samples(first.Clip(art::clip::kShot)->Int16Samples());
    }
    {
        std::vector<art::CacheName> names;
        // Used only for its lists of names. Pictures and music are off as in Sounds, so that the
        // lists match the table in the file.
        art::Catalog probe({.threads = -1, .pictures = false, .music = false});
        // Sprites go first and clips after them, which has to be the order of the catalog's own
        // table: Open refuses a list that differs.
        for (auto n : probe.SpriteNames()) names.push_back({art::CacheKind::Sprite, n});
        for (auto n : probe.ClipNames()) names.push_back({art::CacheKind::Clip, n});
        std::string why;
        auto r = art::CacheReader::Open(Path(), "one", names, why);
        ASSERT_NE(r, nullptr) << why;
        std::size_t shot = 0;
        while (shot < names.size() && names[shot].name != art::clip::kShot) ++shot;
        // Reaching the end of the list would mean the clip is not in the cache, and Entry would be
        // asked for an index outside the table.
        ASSERT_LT(shot, names.size());
        std::fstream f(Path(), std::ios::binary | std::ios::in | std::ios::out);
        // Goes 100 bytes into the clip's own data, so the table stays good and the cache still
        // opens.
        f.seekp(static_cast<std::streamoff>(r->Entry(shot).offset + 100));
        // The test needs at least one of the two bytes here to have held another value; otherwise
        // nothing is damaged.
        f.put('\x55');
        f.put('\x55');
    }
    engine::LogCapture log;
    art::Catalog second(Sounds());
    second.WaitAll();
    EXPECT_EQ(Samples(second.Clip(art::clip::kShot)->Int16Samples()), painted);
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    EXPECT_TRUE(log.Contains(std::string(art::clip::kShot)));
    // One less than the total: the damaged clip is painted, and the rest still come from the
    // cache.
    EXPECT_EQ(second.Stats().fromCache, second.Stats().sprites + second.Stats().clips - 1);
    // The damaged file is deleted and this launch writes no new one in its place.
    EXPECT_TRUE(Files().empty());
}

}  // namespace
