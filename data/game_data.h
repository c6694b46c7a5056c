// GameData: typed access to the game's settings and progress in the preferences store.
//
// Every read and every write goes straight to engine::Preferences::Current(); nothing is
// cached, so a value written by any other code (or the store being wiped) is seen at the next
// read. A missing key reads as its default. Without a store (tools, tests of other modules)
// reads answer the defaults and writes do nothing at all, not even their events.
//
// Damaged values are never passed on: a stored number that names no BallStyle, or a pack,
// daily-bonus day or star count outside its range, is logged, rewritten with the safe value
// and read as that value.
//
// The class is a Singleton<GameData> component only for its ClearData flag; all properties,
// methods and events are static. Game thread only; listeners run inside the setter that
// raises the event, in the order they were added.
#pragma once

#include "core/enums.h"
#include "core/singleton.h"
#include "engine/base/class_state.h"
#include "engine/base/clock.h"
#include "engine/base/event.h"

#include <string_view>

namespace Tundrix_Engine {

class GameData : public Singleton<GameData> {
  public:
    // Levels in one campaign pack.
    static constexpr int PACK_LEVELS = 15;
    // Packs in the campaign (600 levels).
    static constexpr int LEVEL_PACKS = 40;

    // Scene value: when true, every key of the store (other owners' keys too) is deleted once,
    // before this component's first frame.
    bool ClearData = false;
    // Scene value: the coin balance of a fresh installation (read while no balance is stored).
    int StartGems = 0;

    // Raised by SetLanguage after storing, with the new language code.
    static inline engine::ClassEvent<int> LanguageChanged;
    // Raised by SetBallStyle after storing, on every write.
    static inline engine::ClassEvent<Tundrix_Engine::BallStyle> BallStyleChanged;
    // Raised by SetAccelActive before storing, on every write.
    static inline engine::ClassEvent<bool> AccelStateChanged;
    // Raised by SetAimActive before storing, on every write.
    static inline engine::ClassEvent<bool> AimStateChanged;
    // Raised by SetLevelBestScore after storing: level number, new best score.
    static inline engine::ClassEvent<int, int> LevelBestScoreChanged;
    // Raised by SetOverallBest before storing, with the new value.
    static inline engine::ClassEvent<int> OverallBestScoreChanged;
    // Raised by SetCoins after storing a changed balance: the old balance, the new one (the
    // coin label shows the second).
    static inline engine::ClassEvent<int, int> CoinsCountChanged;

    // Adventure levels generated so far ("StartsCount", default 0). The setter never stores
    // 2147483647, so the count stops at 2147483646.
    static int StartsCount();
    static void SetStartsCount(int value);

    // Lower frame rate to save battery ("SaveBattery", default false; any stored number
    // above 0 reads true).
    static bool SaveBattery();
    static void SetSaveBattery(bool value);

    // Interface language code, engine::SystemLanguage numbering ("Language", default the
    // device's language). Setting the current value does nothing; otherwise the setter stores
    // it, then raises LanguageChanged.
    static int Language();
    static void SetLanguage(int value);

    // Vibration on ("VibroEnabled", default true; any stored number above 0 reads true).
    static bool VibroEnabled();
    static void SetVibroEnabled(bool value);

    // Score at the start of the adventure level in progress ("CurrAdventureScore", default 0).
    static int CurrAdventureScore();
    static void SetCurrAdventureScore(int value);

    // Best final adventure score ("BestAdventureScore", default 0); callers compare first.
    static int BestAdventureScore();
    static void SetBestAdventureScore(int value);

    // Number of the adventure level in progress ("CurrAdventureLevelNum", default 1).
    static int CurrAdventureLevelNum();
    static void SetCurrAdventureLevelNum(int value);

    // Pack index 0..LEVEL_PACKS-1 the level list opens at ("CurrLevelPack", default 0).
    static int CurrLevelPack();
    static void SetCurrLevelPack(int value);

    // Ball look ("BallStyle", default Simple). The setter stores, then raises
    // BallStyleChanged even when the style did not change; a value that is not a BallStyle is
    // refused with a log line.
    static Tundrix_Engine::BallStyle BallStyle();
    static void SetBallStyle(Tundrix_Engine::BallStyle value);

    // Best final endless score ("best", default 0); callers compare first.
    static int BestEndlessScore();
    static void SetBestEndlessScore(int value);

    // Total score last reported by the game service ("LastTotalScore", default 0).
    static int LastTotalScore();
    static void SetLastTotalScore(int value);

    // Daily-bonus day 0..7 last shown, 0 before the first ("daily_bonus_day", default 0).
    static int DailyBonusDay();
    static void SetDailyBonusDay(int value);

    // Overall best score ("OverallBest", default 0). Setting the current value does nothing;
    // otherwise the setter raises OverallBestScoreChanged, then stores.
    static int OverallBest();
    static void SetOverallBest(int value);

    // Highest unlocked campaign level, 1-based ("max_level", default 1). The setter stores only
    // a value above the stored one, so it only grows.
    static int MaxLevel();
    static void SetMaxLevel(int value);

    // Sound off ("muted", default false; only a stored 1 reads true): every sound, whatever
    // the two switches and the volume below say.
    static bool Muted();
    static void SetMuted(bool value);
    // Music and sound effects, switched apart ("MusicOn", "EffectsOn", default true; only a
    // stored 1 reads true).
    static bool MusicOn();
    static void SetMusicOn(bool value);
    static bool EffectsOn();
    static void SetEffectsOn(bool value);
    // The volume of all sound in percent ("Volume", 0..100, default 100). A stored value
    // outside is logged, pulled into the range and written back; a write outside is clamped.
    static constexpr int kMaxVolume = 100;
    static int Volume();
    static void SetVolume(int percent);

    // Gravity follows the device's tilt ("AccelActive", default true; only a stored 1 reads
    // true). The setter raises AccelStateChanged, then stores, on every write.
    static bool AccelActive();
    static void SetAccelActive(bool value);

    // Aim line shown ("AimActive", default true; only a stored 1 reads true). The setter
    // raises AimStateChanged, then stores, on every write.
    static bool AimActive();
    static void SetAimActive(bool value);

    // The coin balance ("coins"). While nothing is stored it reads as the scene's StartGems
    // (0 without a GameData in the scene). A stored value that is not a whole number of 0 or
    // more is damaged: logged, stored as 0 and read as 0.
    static int Coins();
    // Stores the balance (a negative value is logged and stored as 0), then raises
    // CoinsCountChanged(old, new) when it changed.
    static void SetCoins(int value);
    // Adds earned coins; an amount of 0 or less is ignored, and the balance stops at the
    // largest int instead of wrapping.
    static void AddCoins(int amount);
    // The balance covers `price` (a negative price is never affordable).
    static bool CanAfford(int price);
    // Takes `price` from the balance when it covers it; false, and nothing changes, when it
    // does not.
    static bool SpendCoins(int price);

    // Sets CurrLevelPack to the pack of the 1-based `levelNum`: levelNum / PACK_LEVELS,
    // clamped to 0..LEVEL_PACKS-1.
    static void SetCurrentLevelPack(int levelNum);

    // Best score of campaign level `levelNum` (1-based, key "level_best_<n>", default 0).
    // The setter stores only a score above the stored one, then raises
    // LevelBestScoreChanged(levelNum, bestScore). A level number below 1 reads 0 and is never
    // written.
    static int GetLevelBestScore(int levelNum);
    static void SetLevelBestScore(int levelNum, int bestScore);

    // Stars 0..3 of campaign level `levelNum` (1-based, key "level_stars_<n>", default 0).
    // The setter stores only a count above the stored one; no event. A level number below 1
    // reads 0 and is never written.
    static int GetLevelStars(int levelNum);
    static void SetLevelStars(int levelNum, int starsCount);

    // Stores `date` under `key` as "year:month:day:hour:minute:second", plain decimal numbers
    // without leading zeros (2024:3:7:9:5:3); milliseconds are dropped.
    static void SaveDate(std::string_view key, engine::DateTime date);
    // The date stored under `key` by SaveDate, or DateTime::MinValue() when the key is
    // missing, does not hold six colon-separated decimal integers, or those do not form a
    // valid date and time of day. MinValue lies far enough back that every elapsed-time test
    // treats it as long past.
    static engine::DateTime GetDate(std::string_view key);

  protected:
    void Start() override;
};

}  // namespace Tundrix_Engine
