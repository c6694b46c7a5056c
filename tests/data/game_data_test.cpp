/*
 * Checks saved settings, progress, dates and the coin balance by comparing two views of the same
 * data: the static GameData calls and the raw key-value store they read and write. The fixture
 * gives a test its own store file in a temporary directory. Change events are static and shared by
 * the whole process, so they are emptied when a test ends. Table-driven tests repeat the same
 * steps for many properties, and a captured log shows whether a damaged or refused value was
 * reported. Wiping the store and the starting coins also need a scene that holds a GameData
 * component.
 */
#include "data/game_data.h"

#include "engine/base/app.h"
#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "engine/prefs/preferences.h"
#include "tests/support/frame.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tundrix_Engine {
namespace {

namespace fs = std::filesystem;
using engine::DateTime;

// German: any language that differs from the codes the tests write.
constexpr int kDeviceLanguage = 15;

// Owns a uniquely named directory from construction to destruction. Copying is deleted because a
// copy's destructor would remove the directory while the original still uses it.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tundrix-gamedata-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the writable buffer, and the
        // path can be taken from the string only after this call. A failure is recorded here but
        // does not stop the constructor.
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The overload with an error code is used so that a failed removal does not throw out of a
        // destructor.
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

  private:
    std::string path_;
};

// A real store in a file of its own for every test, the device language fixed, and every
// class-level event emptied afterwards so that no listener outlives its test.
class GameDataTest : public ::testing::Test {
  protected:
    // The device language has to be fixed before a test reads Language, whose default comes from
    // it. A store held only in memory would make the tests that reopen the file meaningless, so
    // that case stops the test here.
    void SetUp() override {
        engine::Application::SetSystemLanguageOverride(kDeviceLanguage);
        prefs_ = std::make_unique<engine::Preferences>(dir_.File("prefs.db"));
        ASSERT_FALSE(prefs_->InMemory());
    }
    // Listeners often capture locals of the test body, which are gone by now, so they are dropped
    // before the store is closed. The language override is lifted last and does not leak into
    // other test suites.
    void TearDown() override {
        ClearEvents();
        prefs_.reset();
        engine::Application::SetSystemLanguageOverride(std::nullopt);
    }
    static void ClearEvents() {
        GameData::LanguageChanged.Clear();
        GameData::BallStyleChanged.Clear();
        GameData::AccelStateChanged.Clear();
        GameData::AimStateChanged.Clear();
        GameData::LevelBestScoreChanged.Clear();
        GameData::OverallBestScoreChanged.Clear();
        GameData::CoinsCountChanged.Clear();
    }
    engine::Preferences& Store() { return *prefs_; }

    // Declared before the store so that it is destroyed after it: members go in reverse order, and
    // the directory must outlast the file opened inside it.
    TempDir dir_;
    std::unique_ptr<engine::Preferences> prefs_;
};

// Every persisted property seen as an integer (bools as 1/0), with a value to write that is
// not its default.
struct Property {
    const char* name;
    // The key in the store is part of the saved format and can differ from the property's name:
    // BestEndlessScore is kept under "best", MaxLevel under "max_level".
    const char* key;
    // What a read must return while the key is absent. For Language this is the overridden device
    // language, not a constant of the game.
    int fresh;
    std::function<int()> read;
    std::function<void(int)> write;
    // Must lie inside the property's range and pass its setter's own checks, or the write would be
    // clamped or ignored. MaxLevel, for instance, accepts 12 because it is above the default 1.
    int sample;
};

// The entries hold calls to static functions and no reference to a store, so the same table also
// works after the store has been closed or replaced by another one.
std::vector<Property> AllProperties() {
    // Captured by value in the entries below, since they outlive this function's locals.
    auto b = [](bool v) { return v ? 1 : 0; };
    return {
        {"StartsCount", "StartsCount", 0, [] { return GameData::StartsCount(); },
         [](int v) { GameData::SetStartsCount(v); }, 42},
        {"SaveBattery", "SaveBattery", 0, [b] { return b(GameData::SaveBattery()); },
         [](int v) { GameData::SetSaveBattery(v != 0); }, 1},
        {"Language", "Language", kDeviceLanguage, [] { return GameData::Language(); },
         [](int v) { GameData::SetLanguage(v); }, 14},
        {"VibroEnabled", "VibroEnabled", 1, [b] { return b(GameData::VibroEnabled()); },
         [](int v) { GameData::SetVibroEnabled(v != 0); }, 0},
        {"CurrAdventureScore", "CurrAdventureScore", 0,
         [] { return GameData::CurrAdventureScore(); },
         [](int v) { GameData::SetCurrAdventureScore(v); }, 1230},
        {"BestAdventureScore", "BestAdventureScore", 0,
         [] { return GameData::BestAdventureScore(); },
         [](int v) { GameData::SetBestAdventureScore(v); }, 4560},
        {"CurrAdventureLevelNum", "CurrAdventureLevelNum", 1,
         [] { return GameData::CurrAdventureLevelNum(); },
         [](int v) { GameData::SetCurrAdventureLevelNum(v); }, 8},
        {"CurrLevelPack", "CurrLevelPack", 0, [] { return GameData::CurrLevelPack(); },
         [](int v) { GameData::SetCurrLevelPack(v); }, 7},
        {"BallStyle", "BallStyle", 0, [] { return static_cast<int>(GameData::BallStyle()); },
         [](int v) { GameData::SetBallStyle(static_cast<BallStyle>(v)); }, 1},
        {"BestEndlessScore", "best", 0, [] { return GameData::BestEndlessScore(); },
         [](int v) { GameData::SetBestEndlessScore(v); }, 9870},
        {"LastTotalScore", "LastTotalScore", 0, [] { return GameData::LastTotalScore(); },
         [](int v) { GameData::SetLastTotalScore(v); }, 65000},
        {"DailyBonusDay", "daily_bonus_day", 0, [] { return GameData::DailyBonusDay(); },
         [](int v) { GameData::SetDailyBonusDay(v); }, 3},
        {"OverallBest", "OverallBest", 0, [] { return GameData::OverallBest(); },
         [](int v) { GameData::SetOverallBest(v); }, 777},
        {"MaxLevel", "max_level", 1, [] { return GameData::MaxLevel(); },
         [](int v) { GameData::SetMaxLevel(v); }, 12},
        {"Muted", "muted", 0, [b] { return b(GameData::Muted()); },
         [](int v) { GameData::SetMuted(v != 0); }, 1},
        {"MusicOn", "MusicOn", 1, [b] { return b(GameData::MusicOn()); },
         [](int v) { GameData::SetMusicOn(v != 0); }, 0},
        {"EffectsOn", "EffectsOn", 1, [b] { return b(GameData::EffectsOn()); },
         [](int v) { GameData::SetEffectsOn(v != 0); }, 0},
        {"Volume", "Volume", 100, [] { return GameData::Volume(); },
         [](int v) { GameData::SetVolume(v); }, 40},
        {"AccelActive", "AccelActive", 1, [b] { return b(GameData::AccelActive()); },
         [](int v) { GameData::SetAccelActive(v != 0); }, 0},
        {"AimActive", "AimActive", 1, [b] { return b(GameData::AimActive()); },
         [](int v) { GameData::SetAimActive(v != 0); }, 0},
    };
}

// Takes each property through a whole life: absent, written by its setter, changed directly in the
// store, deleted. A value cached inside GameData would show up as a stale read in one of the last
// two steps.
TEST_F(GameDataTest, EveryPropertyHasItsKeyAndDefaultAndIsNeverCached) {
    for (const Property& p : AllProperties()) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.read(), p.fresh) << "default on a fresh store";
        EXPECT_FALSE(Store().HasKey(p.key)) << "a read must not write";

        p.write(p.sample);
        // The fallback -999 is none of the samples, so a setter that wrote under another key, or
        // not at all, cannot pass by accident.
        EXPECT_EQ(Store().GetInt(p.key, -999), p.sample) << "stored under its key";
        EXPECT_EQ(p.read(), p.sample);

        // Someone else changes the store: the next read sees it.
        Store().SetInt(p.key, p.fresh);
        EXPECT_EQ(p.read(), p.fresh);
        // With the key gone the default must come back, which shows that the default is worked out
        // on the read and was not saved by an earlier call.
        Store().DeleteKey(p.key);
        EXPECT_EQ(p.read(), p.fresh);
    }
}

// The default is looked up on every read: after the override changes from 15 to 30, an unsaved
// Language is 30 at once. Once 3 is stored, a further change of the device to 10 no longer
// matters.
TEST_F(GameDataTest, LanguageDefaultFollowsTheDeviceUntilOneIsStored) {
    engine::Application::SetSystemLanguageOverride(30);
    EXPECT_EQ(GameData::Language(), 30);
    // Any code can be kept, not only the six the interface offers.
    GameData::SetLanguage(3);
    engine::Application::SetSystemLanguageOverride(10);
    EXPECT_EQ(GameData::Language(), 3);
}

// Two rules turn a stored integer into a bool: equal to 1, or greater than 0. They agree on 0, 1
// and negative numbers, so the rows that store 2 are the ones that tell them apart.
TEST_F(GameDataTest, BoolsUseTheirOwnReadRule) {
    struct Case {
        const char* key;
        std::function<bool()> read;
        int stored;
        bool expected;
    };
    const auto muted = [] { return GameData::Muted(); };
    const auto music = [] { return GameData::MusicOn(); };
    const auto effects = [] { return GameData::EffectsOn(); };
    const auto accel = [] { return GameData::AccelActive(); };
    const auto aim = [] { return GameData::AimActive(); };
    const auto battery = [] { return GameData::SaveBattery(); };
    const auto vibro = [] { return GameData::VibroEnabled(); };
    const Case cases[] = {
        // Exactly 1.
        {"muted", muted, 2, false},
        {"AccelActive", accel, 2, false},
        {"AimActive", aim, 2, false},
        {"muted", muted, 1, true},
        {"MusicOn", music, 2, false},
        {"EffectsOn", effects, -1, false},
        {"EffectsOn", effects, 1, true},
        {"AccelActive", accel, 0, false},
        {"AimActive", aim, -1, false},
        // Above 0.
        {"SaveBattery", battery, 2, true},
        {"VibroEnabled", vibro, 2, true},
        {"SaveBattery", battery, -1, false},
        {"VibroEnabled", vibro, 0, false},
        {"VibroEnabled", vibro, -5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        // Written directly because the bool setters cannot produce values such as 2 or -1.
        Store().SetInt(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected);
    }
}

// A listener may read the property again while it is being called, so the order of storing and
// raising is part of the contract. Language, ball style and level best are stored first and then
// announced; accelerometer, aim and overall best are announced first and then stored.
TEST_F(GameDataTest, ListenersSeeOldOrNewValueAsEachEventPromises) {
    struct Case {
        const char* name;
        const char* key;
        // Must differ from the new value, and for a level's best score must be lower, or the
        // setter would do nothing and no event would come.
        int oldValue;
        int newValue;
        // True where the store is already updated when the event is raised, so that a read inside
        // the listener gives the new value.
        bool seesNew;
        std::function<void(int)> write;
        std::function<int()> read;
        // Adds a listener that reports the event's value argument.
        std::function<void(std::function<void(int)>)> listen;
    };
    const Case cases[] = {
        {"LanguageChanged", "Language", 10, 14, true, [](int v) { GameData::SetLanguage(v); },
         [] { return GameData::Language(); },
         [](std::function<void(int)> f) { GameData::LanguageChanged.Add(f); }},
        {"BallStyleChanged", "BallStyle", 0, 1, true,
         [](int v) { GameData::SetBallStyle(static_cast<BallStyle>(v)); },
         [] { return static_cast<int>(GameData::BallStyle()); },
         [](std::function<void(int)> f) {
             // The events carry different argument types, so small adapters turn them into an int
             // and the loop can use one listener for all. The callback is captured by value
             // because the adapter stays registered after this function returns.
             GameData::BallStyleChanged.Add([f](BallStyle s) { f(static_cast<int>(s)); });
         }},
        {"LevelBestScoreChanged", "level_best_37", 100, 250, true,
         [](int v) { GameData::SetLevelBestScore(37, v); },
         [] { return GameData::GetLevelBestScore(37); },
         [](std::function<void(int)> f) {
             GameData::LevelBestScoreChanged.Add([f](int level, int best) {
                 EXPECT_EQ(level, 37);
                 f(best);
             });
         }},
        {"AccelStateChanged", "AccelActive", 1, 0, false,
         [](int v) { GameData::SetAccelActive(v != 0); },
         [] { return GameData::AccelActive() ? 1 : 0; },
         [](std::function<void(int)> f) {
             GameData::AccelStateChanged.Add([f](bool v) { f(v ? 1 : 0); });
         }},
        {"AimStateChanged", "AimActive", 0, 1, false, [](int v) { GameData::SetAimActive(v != 0); },
         [] { return GameData::AimActive() ? 1 : 0; },
         [](std::function<void(int)> f) {
             GameData::AimStateChanged.Add([f](bool v) { f(v ? 1 : 0); });
         }},
        {"OverallBestScoreChanged", "OverallBest", 100, 200, false,
         [](int v) { GameData::SetOverallBest(v); }, [] { return GameData::OverallBest(); },
         [](std::function<void(int)> f) { GameData::OverallBestScoreChanged.Add(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set directly in the store, so that preparing a case raises no event and no setter rule
        // gets in the way.
        Store().SetInt(c.key, c.oldValue);
        std::vector<int> arguments;
        std::vector<int> readInside;
        c.listen([&](int argument) {
            arguments.push_back(argument);
            readInside.push_back(c.read());
        });
        c.write(c.newValue);
        EXPECT_EQ(arguments, std::vector<int>{c.newValue});
        // For AccelStateChanged, going from 1 to 0, the listener receives 0 but still reads 1; for
        // LanguageChanged, going from 10 to 14, it receives 14 and also reads 14. The vectors hold
        // one element, which proves a single call as well.
        EXPECT_EQ(readInside, std::vector<int>{c.seesNew ? c.newValue : c.oldValue});
        EXPECT_EQ(c.read(), c.newValue) << "stored in the end either way";
        // The listener refers to this pass's vectors by reference, so it must be gone before they
        // are destroyed at the end of the pass.
        ClearEvents();
    }
}

// Setters fall into two groups: Language and OverallBest compare with the current value first and
// stay silent when it is equal, while ball style, accelerometer and aim store and announce on
// every accepted call.
TEST_F(GameDataTest, EqualValuesAreNoOpsOnlyWhereTheSetterSaysSo) {
    int language = 0, style = 0, accel = 0, aim = 0, overall = 0;
    GameData::LanguageChanged.Add([&](int) { ++language; });
    GameData::BallStyleChanged.Add([&](BallStyle) { ++style; });
    GameData::AccelStateChanged.Add([&](bool) { ++accel; });
    GameData::AimStateChanged.Add([&](bool) { ++aim; });
    GameData::OverallBestScoreChanged.Add([&](int) { ++overall; });

    // The device language is the current one on a fresh store: nothing to do.
    GameData::SetLanguage(kDeviceLanguage);
    // Choosing the language the device already has leaves the key absent, so the property keeps
    // following the device afterwards.
    EXPECT_FALSE(Store().HasKey("Language"));
    GameData::SetLanguage(21);
    GameData::SetLanguage(21);
    // 21 differs from the device's 15 and is announced; the repeated 21 is not.
    EXPECT_EQ(language, 1);

    GameData::SetOverallBest(0);
    EXPECT_FALSE(Store().HasKey("OverallBest"));
    GameData::SetOverallBest(50);
    GameData::SetOverallBest(50);
    EXPECT_EQ(overall, 1);

    // These announce every write, changed or not.
    GameData::SetBallStyle(BallStyle::Simple);
    GameData::SetBallStyle(BallStyle::Simple);
    EXPECT_EQ(style, 2);
    // True is already the default, so neither call changes the value, yet both are announced and
    // the key is written.
    GameData::SetAccelActive(true);
    GameData::SetAccelActive(true);
    EXPECT_EQ(accel, 2);
    GameData::SetAimActive(false);
    GameData::SetAimActive(false);
    EXPECT_EQ(aim, 2);
    EXPECT_EQ(Store().GetInt("AccelActive", -1), 1) << "stored even when equal";
    EXPECT_EQ(Store().GetInt("BallStyle", -1), 0);
}

// The setter keeps the highest level reached: a value is stored only when it is above what a read
// returns now, and an absent key counts as 1.
TEST_F(GameDataTest, MaxLevelOnlyGrows) {
    GameData::SetMaxLevel(1);
    GameData::SetMaxLevel(0);
    GameData::SetMaxLevel(-7);
    EXPECT_FALSE(Store().HasKey("max_level")) << "not above the default 1";
    GameData::SetMaxLevel(5);
    GameData::SetMaxLevel(3);
    GameData::SetMaxLevel(5);
    EXPECT_EQ(Store().GetInt("max_level"), 5);
    GameData::SetMaxLevel(6);
    EXPECT_EQ(GameData::MaxLevel(), 6);
    // The comparison is against the store, not against an earlier write.
    Store().SetInt("max_level", 40);
    // 30 is above 6, the last value written through the setter, but below the 40 now in the store,
    // so it must be ignored.
    GameData::SetMaxLevel(30);
    EXPECT_EQ(GameData::MaxLevel(), 40);
}

// The setter ignores INT_MAX, which makes INT_MAX - 1 the highest count it can store. Callers
// raise the count by reading it and adding one, and that sum stays within int for any count saved
// this way.
TEST_F(GameDataTest, StartsCountNeverStoresTheIntMaximum) {
    GameData::SetStartsCount(INT_MAX);
    EXPECT_FALSE(Store().HasKey("StartsCount"));
    GameData::SetStartsCount(INT_MAX - 1);
    // The sum here is exactly INT_MAX, so the write is dropped and the count stays where it was
    // instead of wrapping to a negative number on a later start.
    GameData::SetStartsCount(GameData::StartsCount() + 1);
    EXPECT_EQ(GameData::StartsCount(), INT_MAX - 1);
    // Lower values, including going back down, are plain writes.
    GameData::SetStartsCount(3);
    EXPECT_EQ(GameData::StartsCount(), 3);
}

// Keys are built from a prefix and the level number, and scores and stars are separate. Both
// setters keep the higher value, and the score event comes only with a real rise.
TEST_F(GameDataTest, PerLevelValuesUseTheirOwnKeysAndOnlyRise) {
    std::vector<std::pair<int, int>> raised;
    GameData::LevelBestScoreChanged.Add([&](int level, int best) {
        raised.push_back({level, best});
    });

    GameData::SetLevelBestScore(37, 1200);
    GameData::SetLevelStars(37, 2);
    EXPECT_EQ(Store().GetInt("level_best_37"), 1200);
    EXPECT_EQ(Store().GetInt("level_stars_37"), 2);
    EXPECT_EQ(GameData::GetLevelBestScore(3), 0) << "levels do not share keys";
    // 3, 370 and 7 share digits with 37, so a key that was cut short or matched by its beginning
    // or end would be caught.
    EXPECT_EQ(GameData::GetLevelBestScore(370), 0);
    EXPECT_EQ(GameData::GetLevelStars(7), 0);

    GameData::SetLevelBestScore(37, 1200);  // equal
    GameData::SetLevelBestScore(37, 900);   // lower
    EXPECT_EQ(GameData::GetLevelBestScore(37), 1200);
    GameData::SetLevelBestScore(37, 1201);
    EXPECT_EQ(GameData::GetLevelBestScore(37), 1201);
    // Four score writes have been made for level 37, namely 1200, 1200, 900 and 1201, and just the
    // first and the last of them raised the stored value.
    EXPECT_EQ(raised, (std::vector<std::pair<int, int>>{{37, 1200}, {37, 1201}}));

    GameData::SetLevelStars(37, 3);
    GameData::SetLevelStars(37, 2);
    EXPECT_EQ(GameData::GetLevelStars(37), 3);
    GameData::SetLevelStars(600, 0);
    EXPECT_FALSE(Store().HasKey("level_stars_600")) << "0 is not above the default";

    // The comparison reads the store, so a value written elsewhere counts.
    Store().SetInt("level_best_5", 5000);
    GameData::SetLevelBestScore(5, 4000);
    EXPECT_EQ(GameData::GetLevelBestScore(5), 5000);
}

// Levels count from 1. Below that a write is dropped, a read answers 0, and the number is named in
// the log, so a bad level number does not leave stray keys in the store.
TEST_F(GameDataTest, LevelNumbersBelowOneCreateNoKeys) {
    engine::LogCapture log;
    GameData::SetLevelBestScore(0, 100);
    GameData::SetLevelStars(-3, 2);
    EXPECT_EQ(GameData::GetLevelBestScore(0), 0);
    EXPECT_EQ(GameData::GetLevelStars(-3), 0);
    EXPECT_FALSE(Store().HasKey("level_best_0"));
    EXPECT_FALSE(Store().HasKey("level_stars_-3"));
    EXPECT_TRUE(log.Contains("level number 0"));
    EXPECT_TRUE(log.Contains("level number -3"));
}

// The pack is the level number divided by 15, held within 0 to 39. So 29 gives 1 and 30 gives 2;
// 599 still gives 39 by division, while 600 would give 40 and is clamped. Negative numbers end at
// 0.
TEST_F(GameDataTest, SetCurrentLevelPackDividesAndClamps) {
    const std::pair<int, int> cases[] = {{0, 0},    {1, 0},   {14, 0},       {15, 1},
                                         {29, 1},   {30, 2},  {599, 39},     {600, 39},
                                         {700, 39}, {-20, 0}, {INT_MAX, 39}, {INT_MIN, 0}};
    for (auto [levelNum, pack] : cases) {
        SCOPED_TRACE(levelNum);
        // No case expects 17, so a leftover value cannot be mistaken for a result, which matters
        // above all for the cases that expect 0.
        Store().SetInt("CurrLevelPack", 17);
        GameData::SetCurrentLevelPack(levelNum);
        EXPECT_EQ(Store().GetInt("CurrLevelPack", -1), pack);
    }
}

// A value out of range is moved to the nearest bound, both when it is read and when it is set. The
// bounds seen here are 0 to 100 for volume, 0 to 39 for the pack, 0 to 7 for the bonus day and a
// top of 3 for stars.
TEST_F(GameDataTest, RangedValuesOutsideTheirRangeAreRepaired) {
    struct Case {
        const char* key;
        std::function<int()> read;
        std::function<void(int)> write;
        int damaged;
        int safe;
    };
    const auto pack = [] { return GameData::CurrLevelPack(); };
    const auto setPack = [](int v) { GameData::SetCurrLevelPack(v); };
    const auto day = [] { return GameData::DailyBonusDay(); };
    const auto setDay = [](int v) { GameData::SetDailyBonusDay(v); };
    const auto stars = [] { return GameData::GetLevelStars(9); };
    const auto setStars = [](int v) { GameData::SetLevelStars(9, v); };
    const auto volume = [] { return GameData::Volume(); };
    const auto setVolume = [](int v) { GameData::SetVolume(v); };
    const Case cases[] = {
        {"Volume", volume, setVolume, 250, 100},   {"Volume", volume, setVolume, -30, 0},
        {"CurrLevelPack", pack, setPack, 40, 39},  {"CurrLevelPack", pack, setPack, -1, 0},
        {"daily_bonus_day", day, setDay, 8, 7},    {"daily_bonus_day", day, setDay, -2, 0},
        {"level_stars_9", stars, setStars, 12, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.damaged));
        {
            // Ends with this block, so the line logged by the repairing read cannot satisfy the
            // check on the write further down.
            engine::LogCapture log;
            Store().SetInt(c.key, c.damaged);
            EXPECT_EQ(c.read(), c.safe);
            EXPECT_EQ(Store().GetInt(c.key), c.safe) << "written back";
            EXPECT_TRUE(log.Contains(c.key));
        }
        // The repair has just stored the safe value, so without this delete the next check would
        // pass even if the setter did nothing. Stars also only rise, so a write equal to the
        // stored 3 would not be made at all.
        Store().DeleteKey(c.key);
        engine::LogCapture log;
        c.write(c.damaged);
        EXPECT_EQ(Store().GetInt(c.key, -99), c.safe) << "a write is clamped too";
        EXPECT_TRUE(log.Contains(c.key));
        Store().DeleteKey(c.key);
    }
}

// Only 0 and 1 are styles. A stored number outside them is logged and replaced by 0, a style
// passed in by code is refused, and neither path raises the change event.
TEST_F(GameDataTest, DamagedBallStyleReadsAsSimple) {
    int raised = 0;
    GameData::BallStyleChanged.Add([&](BallStyle) { ++raised; });
    for (int damaged : {2, -1, 1000}) {
        SCOPED_TRACE(damaged);
        engine::LogCapture log;
        Store().SetInt("BallStyle", damaged);
        // This read does the repair, so the checks on the log and on the store must follow it.
        EXPECT_EQ(GameData::BallStyle(), BallStyle::Simple);
        EXPECT_TRUE(log.Contains("BallStyle"));
        EXPECT_EQ(Store().GetInt("BallStyle", -1), 0) << "repaired, so it is reported once";
    }
    Store().SetString("BallStyle", "ColorBlind");  // a text is no number at all
    EXPECT_EQ(GameData::BallStyle(), BallStyle::Simple);

    // An impossible value from code is refused outright.
    Store().SetInt("BallStyle", 1);
    engine::LogCapture log;
    // Unlike a damaged stored number, a bad argument does not fall back to Simple: the ColorBlind
    // style stored just before stays in force.
    GameData::SetBallStyle(static_cast<BallStyle>(7));
    EXPECT_EQ(GameData::BallStyle(), BallStyle::ColorBlind);
    EXPECT_TRUE(log.Contains("not a ball style"));
    EXPECT_EQ(raised, 0);
}

// The text holds year, month, day, hour, minute and second without leading zeros. Milliseconds are
// not kept, so a date saved with 250 of them comes back exactly that much earlier.
TEST_F(GameDataTest, SaveDateWritesPlainColonSeparatedFields) {
    const DateTime date = DateTime::FromParts(2024, 3, 7, 9, 5, 3, 250).value();
    GameData::SaveDate("last_start_date", date);
    EXPECT_EQ(Store().GetString("last_start_date"), "2024:3:7:9:5:3");
    EXPECT_EQ(GameData::GetDate("last_start_date"), date.AddMilliseconds(-250))
        << "whole seconds only";

    // The ends of the date range and a leap day must survive the round trip. The earliest date is
    // also what a failed read returns, so this step alone cannot tell those two apart.
    for (DateTime d : {DateTime::MinValue(), DateTime::FromParts(9999, 12, 31, 23, 59, 59).value(),
                       DateTime::FromParts(2024, 2, 29, 0, 0, 0).value()}) {
        SCOPED_TRACE(d.ToString());
        GameData::SaveDate("alarm", d);
        EXPECT_EQ(GameData::GetDate("alarm"), d);
    }
    // The loop reuses one key, so what remains is the text of the last date.
    EXPECT_EQ(Store().GetString("alarm"), "2024:2:29:0:0:0");
}

// Parsing is strict: exactly six fields of plain digits, with leading zeros allowed. Spaces, a
// plus sign, a fraction, a trailing colon or a number too large for int spoil the whole text, and
// six good numbers must still form a real date, so 29 February 2023 fails.
TEST_F(GameDataTest, GetDateAnswersTheEarliestDateForAnythingButSixValidFields) {
    struct Case {
        const char* text;
        std::optional<DateTime> expected;  // nullopt: MinValue with a warning
    };
    const Case cases[] = {
        {"2024:3:7:9:5:3", DateTime::FromParts(2024, 3, 7, 9, 5, 3)},
        {"2024:03:07:09:05:03", DateTime::FromParts(2024, 3, 7, 9, 5, 3)},
        {"1:1:1:0:0:0", DateTime::MinValue()},
        {"2024:3:7", std::nullopt},
        {"2024:3:7:9:5:3:", std::nullopt},
        {"2024:3:7:9:5:3:1", std::nullopt},
        {"2024::7:9:5:3", std::nullopt},
        {"2024:3:7:9:5:x", std::nullopt},
        {"2024:3:7:9:5:3.5", std::nullopt},
        {"2024: 3:7:9:5:3", std::nullopt},
        {"+2024:3:7:9:5:3", std::nullopt},
        {"2024:3:7:9:5:99999999999", std::nullopt},
        {":::::", std::nullopt},
        {"2024-03-07 09:05:03", std::nullopt},
        // Six numbers that are no date.
        {"2024:13:1:0:0:0", std::nullopt},
        {"2023:2:29:0:0:0", std::nullopt},
        {"2024:3:7:24:0:0", std::nullopt},
        {"0:1:1:0:0:0", std::nullopt},
        {"-5:1:1:0:0:0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Store().SetString("alarm", c.text);
        engine::LogCapture log;
        const DateTime got = GameData::GetDate("alarm");
        EXPECT_EQ(got, c.expected.value_or(DateTime::MinValue()));
        // The log must have a line exactly when the text was refused. This is what separates the
        // valid "1:1:1:0:0:0" from a failure, since both return the earliest date.
        EXPECT_EQ(log.Lines() > 0, !c.expected.has_value()) << log.Text();
    }

    // Never saved (or an integer where a text belongs): simply long ago, and not worth a line.
    engine::LogCapture log;
    // A key that was never saved is the normal state of a new installation, so the fallback must
    // come without a warning.
    EXPECT_EQ(GameData::GetDate("last_start_date"), DateTime::MinValue());
    Store().SetInt("alarm", 20240307);
    EXPECT_EQ(GameData::GetDate("alarm"), DateTime::MinValue());
    Store().SetString("alarm", "");
    EXPECT_EQ(GameData::GetDate("alarm"), DateTime::MinValue());
    EXPECT_EQ(log.Lines(), 0);
}

TEST_F(GameDataTest, ValuesSurviveReopeningTheStore) {
    GameData::SetMuted(true);
    GameData::SetMaxLevel(9);
    GameData::SetLevelStars(4, 3);
    GameData::SaveDate("last_start_date", DateTime::FromParts(2025, 1, 2, 3, 4, 5).value());
    // Closes the first store before the second opens the same file. Assigning directly would build
    // the new store while the old one was still open.
    prefs_.reset();
    prefs_ = std::make_unique<engine::Preferences>(dir_.File("prefs.db"));
    EXPECT_TRUE(GameData::Muted());
    EXPECT_EQ(GameData::MaxLevel(), 9);
    EXPECT_EQ(GameData::GetLevelStars(4), 3);
    EXPECT_EQ(GameData::GetDate("last_start_date"),
              DateTime::FromParts(2025, 1, 2, 3, 4, 5).value());
}

// With no current store the setters must return without keeping the value anywhere and without
// raising an event, and the getters must answer as on a new installation.
TEST_F(GameDataTest, WithoutAStoreReadsAreDefaultsAndWritesDoNothing) {
    prefs_.reset();
    ASSERT_EQ(engine::Preferences::Current(), nullptr);
    int events = 0;
    GameData::LanguageChanged.Add([&](int) { ++events; });
    GameData::BallStyleChanged.Add([&](BallStyle) { ++events; });
    GameData::AccelStateChanged.Add([&](bool) { ++events; });
    GameData::AimStateChanged.Add([&](bool) { ++events; });
    GameData::OverallBestScoreChanged.Add([&](int) { ++events; });
    GameData::LevelBestScoreChanged.Add([&](int, int) { ++events; });

    engine::LogCapture log;
    for (const Property& p : AllProperties()) {
        SCOPED_TRACE(p.name);
        // The write comes before the read, so a value held in memory would show up as the sample
        // instead of the default.
        p.write(p.sample);
        EXPECT_EQ(p.read(), p.fresh);
    }
    GameData::SetLevelBestScore(2, 500);
    GameData::SetLevelStars(2, 3);
    GameData::SetCurrentLevelPack(100);
    GameData::SaveDate("alarm", DateTime::FromParts(2024, 1, 1).value());
    EXPECT_EQ(GameData::GetLevelBestScore(2), 0);
    EXPECT_EQ(GameData::GetLevelStars(2), 0);
    EXPECT_EQ(GameData::GetDate("alarm"), DateTime::MinValue());
    EXPECT_EQ(events, 0) << "no listener hears of a value that was not kept";
    EXPECT_TRUE(log.Contains("no preferences store"));

    // A store made later starts clean: nothing was held back for it.
    prefs_ = std::make_unique<engine::Preferences>(dir_.File("later.db"));
    // The later store is another file, so anything other than a default here could only have been
    // carried over in memory.
    for (const Property& p : AllProperties()) EXPECT_EQ(p.read(), p.fresh) << p.name;
}

// ClearData is acted on in the component's first frame, not when the component is added, which
// gives the scene time to set the flag. The whole store is emptied, including keys that GameData
// itself does not use.
TEST_F(GameDataTest, ClearDataWipesTheWholeStoreOnceBeforeTheFirstFrame) {
    engine::Scene scene;
    Store().SetInt("max_level", 12);
    Store().SetInt("level_best_3", 900);
    // Keys that belong to other parts of the game go too.
    Store().SetInt("LevelPanelNum", 4);
    Store().SetInt("IsSignetIn", 1);
    Store().SetString("alarm", "2024:3:7:9:5:3");

    auto& data = scene.CreateObject("GameData").AddComponent<GameData>();
    data.ClearData = true;
    EXPECT_EQ(GameData::i(), &data) << "the scene's component is the singleton";
    EXPECT_TRUE(Store().HasKey("max_level")) << "nothing happens before the first frame";

    testing_support::StepFrame(scene);
    for (const char* key : {"max_level", "level_best_3", "LevelPanelNum", "IsSignetIn", "alarm"}) {
        EXPECT_FALSE(Store().HasKey(key)) << key;
    }
    EXPECT_EQ(GameData::MaxLevel(), 1);

    // Once: progress made afterwards stays.
    GameData::SetMaxLevel(2);
    // The flag is still true during these frames, so the level surviving them shows that the wipe
    // is not repeated.
    testing_support::StepFrames(scene, 3);
    EXPECT_EQ(GameData::MaxLevel(), 2);
}

TEST_F(GameDataTest, WithoutClearDataTheStoreIsLeftAlone) {
    {
        // The inner block destroys this scene and its GameData before the second scene adds its
        // own component.
        engine::Scene scene;
        Store().SetInt("max_level", 12);
        scene.CreateObject("GameData").AddComponent<GameData>();
        testing_support::StepFrames(scene, 2);
        EXPECT_EQ(GameData::MaxLevel(), 12);
    }
    // Nor does a ClearData without a store break the first frame.
    prefs_.reset();
    engine::Scene scene;
    // The flag asks for a wipe, but there is no store to empty. The first frame must get through
    // this and leave a line in the log.
    scene.CreateObject("GameData").AddComponent<GameData>().ClearData = true;
    engine::LogCapture log;
    testing_support::StepFrame(scene);
    EXPECT_TRUE(log.Contains("ClearData"));
}

// ---- the coin balance

TEST_F(GameDataTest, AFreshBalanceIsTheScenesStartAmountAndBecomesThePlayersOwnOnItsFirstChange) {
    // An absent balance takes its start amount from the GameData component, and with no component
    // there is nothing to take it from.
    EXPECT_EQ(GameData::Coins(), 0) << "without a GameData in the scene";
    engine::Scene scene;
    scene.CreateObject("GameData").AddComponent<GameData>().StartGems = 120;
    EXPECT_EQ(GameData::Coins(), 120);
    EXPECT_FALSE(Store().HasKey("coins")) << "reading stores nothing";

    std::vector<std::pair<int, int>> heard;
    GameData::CoinsCountChanged.Add([&](int from, int to) { heard.emplace_back(from, to); });
    // The sum starts from the amount shown so far: 120 + 5 = 125 is written, and from then on the
    // stored key decides.
    GameData::AddCoins(5);
    EXPECT_EQ(GameData::Coins(), 125);
    EXPECT_EQ(Store().GetInt("coins", -1), 125);
    // The start amount is a fresh installation's only: a spent balance stays spent.
    ASSERT_TRUE(GameData::SpendCoins(125));
    // The key now exists with the value 0, which is not the same as being absent, so the 120 is
    // not handed out again.
    EXPECT_EQ(GameData::Coins(), 0);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{120, 125}, {125, 0}}));
}

TEST_F(GameDataTest, CoinsAreEarnedAndSpentOnlyAsFarAsTheBalanceGoes) {
    // Set before the listener is added, so this change is not part of the count checked below.
    GameData::SetCoins(40);
    int changes = 0;
    GameData::CoinsCountChanged.Add([&](int, int) { ++changes; });

    struct Case {
        const char* what;
        std::function<bool()> act;  // the spend's answer, or true for an earning
        bool succeeds;
        int balance;
    };
    // The rows depend on their order, because the balance carries over: 40 becomes 50, then 20,
    // then 0. Refused spends and earnings of zero or less leave it as it was.
    const Case cases[] = {
        {"earn 10", [] { GameData::AddCoins(10); return true; }, true, 50},
        {"earn nothing", [] { GameData::AddCoins(0); return true; }, true, 50},
        {"earn a negative amount", [] { GameData::AddCoins(-30); return true; }, true, 50},
        {"spend 30", [] { return GameData::SpendCoins(30); }, true, 20},
        {"spend more than is left", [] { return GameData::SpendCoins(21); }, false, 20},
        {"spend a negative price", [] { return GameData::SpendCoins(-5); }, false, 20},
        {"spend exactly what is left", [] { return GameData::SpendCoins(20); }, true, 0},
        {"spend 1 of nothing", [] { return GameData::SpendCoins(1); }, false, 0},
        {"spend 0 of nothing", [] { return GameData::SpendCoins(0); }, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.act(), c.succeeds) << c.what;
        EXPECT_EQ(GameData::Coins(), c.balance) << c.what;
        // Asking for the balance and for one more than it pins the limit exactly: what is left can
        // be spent in full, and not a coin beyond.
        EXPECT_EQ(GameData::CanAfford(c.balance), true) << c.what;
        EXPECT_EQ(GameData::CanAfford(c.balance + 1), false) << c.what;
    }
    EXPECT_EQ(changes, 3) << "only real changes are heard: +10, -30, -20";

    // The balance stops at the top instead of wrapping round to a debt.
    GameData::SetCoins(INT_MAX - 3);
    // The true sum would be 7 above INT_MAX, so the addition has to be limited before it
    // overflows.
    GameData::AddCoins(10);
    EXPECT_EQ(GameData::Coins(), INT_MAX);
    // And never goes below nothing.
    engine::LogCapture log;
    GameData::SetCoins(-8);
    EXPECT_EQ(GameData::Coins(), 0);
    EXPECT_TRUE(log.Contains("below 0"));
}

// An absent balance and a damaged one are treated differently: the first gives the start amount,
// the second gives 0. Text counts as damage even when it looks like a number, as with "75".
TEST_F(GameDataTest, ADamagedStoredBalanceIsLoggedAndResetToZero) {
    engine::Scene scene;
    scene.CreateObject("GameData").AddComponent<GameData>().StartGems = 100;
    const std::function<void()> damage[] = {
        [this] { Store().SetInt("coins", -250); },
        [this] { Store().SetString("coins", "lots"); },
        [this] { Store().SetString("coins", "75"); },
    };
    for (const auto& write : damage) {
        write();
        // Created after the damage is done and before the first read, which is the call that
        // finds, logs and repairs it.
        engine::LogCapture log;
        EXPECT_EQ(GameData::Coins(), 0) << "not the start amount: the player had a balance";
        EXPECT_TRUE(log.Contains("coin balance is damaged"));
        EXPECT_EQ(Store().GetInt("coins", -1), 0) << "repaired in the store";
        EXPECT_FALSE(GameData::SpendCoins(1));
        GameData::AddCoins(3);
        EXPECT_EQ(GameData::Coins(), 3) << "earning starts again from nothing";
    }
}

// 64 - 20 = 44 must come back from the file, and the start amount of 100 in the new scene must not
// replace it.
TEST_F(GameDataTest, TheBalanceSurvivesARestart) {
    GameData::SetCoins(64);
    ASSERT_TRUE(GameData::SpendCoins(20));
    prefs_.reset();
    prefs_ = std::make_unique<engine::Preferences>(dir_.File("prefs.db"));
    engine::Scene scene;
    scene.CreateObject("GameData").AddComponent<GameData>().StartGems = 100;
    EXPECT_EQ(GameData::Coins(), 44);
}

}  // namespace
}  // namespace Tundrix_Engine
