#include "data/game_data.h"

#include "engine/base/app.h"
#include "engine/base/log.h"
#include "engine/prefs/preferences.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstddef>
#include <string>
#include <system_error>

namespace Tundrix_Engine {
namespace {

constexpr std::string_view kStartsCountKey = "StartsCount";
constexpr std::string_view kSaveBatteryKey = "SaveBattery";
constexpr std::string_view kLanguageKey = "Language";
constexpr std::string_view kVibroEnabledKey = "VibroEnabled";
constexpr std::string_view kCurrAdventureScoreKey = "CurrAdventureScore";
constexpr std::string_view kBestAdventureScoreKey = "BestAdventureScore";
constexpr std::string_view kCurrAdventureLevelNumKey = "CurrAdventureLevelNum";
constexpr std::string_view kCurrLevelPackKey = "CurrLevelPack";
constexpr std::string_view kBallStyleKey = "BallStyle";
constexpr std::string_view kBestEndlessScoreKey = "best";
constexpr std::string_view kLastTotalScoreKey = "LastTotalScore";
constexpr std::string_view kDailyBonusDayKey = "daily_bonus_day";
constexpr std::string_view kOverallBestKey = "OverallBest";
constexpr std::string_view kMaxLevelKey = "max_level";
constexpr std::string_view kMutedKey = "muted";
constexpr std::string_view kMusicOnKey = "MusicOn";
constexpr std::string_view kEffectsOnKey = "EffectsOn";
constexpr std::string_view kVolumeKey = "Volume";
constexpr std::string_view kAccelActiveKey = "AccelActive";
constexpr std::string_view kAimActiveKey = "AimActive";
constexpr std::string_view kCoinsKey = "coins";

constexpr std::string_view kLevelBestPrefix = "level_best_";
constexpr std::string_view kLevelStarsPrefix = "level_stars_";

// Inside GameData the member function BallStyle() hides the enumeration's name.
constexpr Tundrix_Engine::BallStyle kDefaultBallStyle = BallStyle::Simple;

constexpr int kMaxStars = 3;
constexpr int kMaxDailyBonusDay = 7;
constexpr int kDateFieldCount = 6;

int Len(std::string_view s) {
    return static_cast<int>(s.size());
}

int ReadInt(std::string_view key, int defaultValue) {
    engine::Preferences* prefs = engine::Preferences::Current();
    return prefs ? prefs->GetInt(key, defaultValue) : defaultValue;
}

// The store a write goes to, or nullptr (logged) when there is none: the write, and any event
// that belongs to it, is then skipped, so no listener hears of a value that reads back as the
// default.
engine::Preferences* WritableStore(std::string_view key) {
    engine::Preferences* prefs = engine::Preferences::Current();
    if (!prefs) {
        engine::Debug::LogWarningf("[GameData] no preferences store; \"%.*s\" is not saved",
                                   Len(key), key.data());
    }
    return prefs;
}

void WriteInt(std::string_view key, int value) {
    if (engine::Preferences* prefs = WritableStore(key)) prefs->SetInt(key, value);
}

// Bools are stored as 1 or 0 but read back with one of two rules, fixed per key so that a
// saved setting keeps its meaning: "above 0" for some keys, "exactly 1" for others.
bool ReadPositive(std::string_view key, bool defaultValue) {
    return ReadInt(key, defaultValue ? 1 : 0) > 0;
}
bool ReadExactlyOne(std::string_view key, bool defaultValue) {
    return ReadInt(key, defaultValue ? 1 : 0) == 1;
}

// A value with a fixed range indexes something (a pack, a calendar day, star sprites), so a
// damaged one is pulled into the range and written back: the warning appears once, and every
// reader agrees on the repaired value.
int ReadInRange(std::string_view key, int defaultValue, int lo, int hi) {
    const int stored = ReadInt(key, defaultValue);
    if (stored >= lo && stored <= hi) return stored;
    const int safe = std::clamp(stored, lo, hi);
    engine::Debug::LogWarningf("[GameData] stored \"%.*s\" %d is outside %d..%d; using %d",
                               Len(key), key.data(), stored, lo, hi, safe);
    WriteInt(key, safe);
    return safe;
}

// Writes of a ranged value are clamped the same way, so the store never holds a value that
// the read would have to repair.
void WriteInRange(std::string_view key, int value, int lo, int hi) {
    if (value < lo || value > hi) {
        const int safe = std::clamp(value, lo, hi);
        engine::Debug::LogWarningf("[GameData] \"%.*s\" %d is outside %d..%d; storing %d", Len(key),
                                   key.data(), value, lo, hi, safe);
        value = safe;
    }
    WriteInt(key, value);
}

std::string LevelKey(std::string_view prefix, int levelNum) {
    std::string key(prefix);
    key += std::to_string(levelNum);
    return key;
}

// Level numbers are 1-based; anything else is a caller's mistake that must not create a
// stray key.
bool ValidLevelNum(int levelNum, const char* operation) {
    if (levelNum >= 1) return true;
    engine::Debug::LogWarningf("[GameData] %s: level number %d is not a campaign level", operation,
                               levelNum);
    return false;
}

// A decimal integer that fills the whole piece: no sign other than '-', no blanks, no
// overflow.
bool ParseDecimal(std::string_view piece, int& out) {
    if (piece.empty()) return false;
    const char* end = piece.data() + piece.size();
    auto [ptr, ec] = std::from_chars(piece.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

int GameData::StartsCount() {
    return ReadInt(kStartsCountKey, 0);
}
void GameData::SetStartsCount(int value) {
    // The count stops one short of the int32 maximum, so adding 1 to it can never overflow.
    if (value == INT_MAX) return;
    WriteInt(kStartsCountKey, value);
}

bool GameData::SaveBattery() {
    return ReadPositive(kSaveBatteryKey, false);
}
void GameData::SetSaveBattery(bool value) {
    WriteInt(kSaveBatteryKey, value ? 1 : 0);
}

int GameData::Language() {
    return ReadInt(kLanguageKey, engine::Application::SystemLanguage());
}
void GameData::SetLanguage(int value) {
    engine::Preferences* prefs = WritableStore(kLanguageKey);
    if (!prefs || value == Language()) return;
    prefs->SetInt(kLanguageKey, value);
    LanguageChanged.Raise(value);
}

bool GameData::VibroEnabled() {
    return ReadPositive(kVibroEnabledKey, true);
}
void GameData::SetVibroEnabled(bool value) {
    WriteInt(kVibroEnabledKey, value ? 1 : 0);
}

int GameData::CurrAdventureScore() {
    return ReadInt(kCurrAdventureScoreKey, 0);
}
void GameData::SetCurrAdventureScore(int value) {
    WriteInt(kCurrAdventureScoreKey, value);
}

int GameData::BestAdventureScore() {
    return ReadInt(kBestAdventureScoreKey, 0);
}
void GameData::SetBestAdventureScore(int value) {
    WriteInt(kBestAdventureScoreKey, value);
}

int GameData::CurrAdventureLevelNum() {
    return ReadInt(kCurrAdventureLevelNumKey, 1);
}
void GameData::SetCurrAdventureLevelNum(int value) {
    WriteInt(kCurrAdventureLevelNumKey, value);
}

int GameData::CurrLevelPack() {
    return ReadInRange(kCurrLevelPackKey, 0, 0, LEVEL_PACKS - 1);
}
void GameData::SetCurrLevelPack(int value) {
    WriteInRange(kCurrLevelPackKey, value, 0, LEVEL_PACKS - 1);
}

Tundrix_Engine::BallStyle GameData::BallStyle() {
    const int stored = ReadInt(kBallStyleKey, static_cast<int>(kDefaultBallStyle));
    if (auto style = BallStyleFromNumber(stored)) return *style;
    // Written back so that the damage is reported once, not at every ball that asks.
    engine::Debug::LogWarningf("[GameData] stored \"BallStyle\" %d is not a ball style; using %s",
                               stored, ToString(kDefaultBallStyle).data());
    WriteInt(kBallStyleKey, static_cast<int>(kDefaultBallStyle));
    return kDefaultBallStyle;
}
void GameData::SetBallStyle(Tundrix_Engine::BallStyle value) {
    const int number = static_cast<int>(value);
    if (!BallStyleFromNumber(number)) {
        engine::Debug::LogErrorf("[GameData] SetBallStyle: %d is not a ball style; ignored",
                                 number);
        return;
    }
    if (!WritableStore(kBallStyleKey)) return;
    WriteInt(kBallStyleKey, number);
    BallStyleChanged.Raise(value);
}

int GameData::BestEndlessScore() {
    return ReadInt(kBestEndlessScoreKey, 0);
}
void GameData::SetBestEndlessScore(int value) {
    WriteInt(kBestEndlessScoreKey, value);
}

int GameData::LastTotalScore() {
    return ReadInt(kLastTotalScoreKey, 0);
}
void GameData::SetLastTotalScore(int value) {
    WriteInt(kLastTotalScoreKey, value);
}

int GameData::DailyBonusDay() {
    return ReadInRange(kDailyBonusDayKey, 0, 0, kMaxDailyBonusDay);
}
void GameData::SetDailyBonusDay(int value) {
    WriteInRange(kDailyBonusDayKey, value, 0, kMaxDailyBonusDay);
}

int GameData::OverallBest() {
    return ReadInt(kOverallBestKey, 0);
}
void GameData::SetOverallBest(int value) {
    if (!WritableStore(kOverallBestKey) || value == OverallBest()) return;
    OverallBestScoreChanged.Raise(value);
    WriteInt(kOverallBestKey, value);
}

int GameData::MaxLevel() {
    return ReadInt(kMaxLevelKey, 1);
}
void GameData::SetMaxLevel(int value) {
    if (!WritableStore(kMaxLevelKey) || value <= MaxLevel()) return;
    WriteInt(kMaxLevelKey, value);
}

bool GameData::Muted() {
    return ReadExactlyOne(kMutedKey, false);
}
void GameData::SetMuted(bool value) {
    WriteInt(kMutedKey, value ? 1 : 0);
}

bool GameData::MusicOn() {
    return ReadExactlyOne(kMusicOnKey, true);
}
void GameData::SetMusicOn(bool value) {
    WriteInt(kMusicOnKey, value ? 1 : 0);
}

bool GameData::EffectsOn() {
    return ReadExactlyOne(kEffectsOnKey, true);
}
void GameData::SetEffectsOn(bool value) {
    WriteInt(kEffectsOnKey, value ? 1 : 0);
}

int GameData::Volume() {
    return ReadInRange(kVolumeKey, kMaxVolume, 0, kMaxVolume);
}
void GameData::SetVolume(int percent) {
    WriteInRange(kVolumeKey, percent, 0, kMaxVolume);
}

bool GameData::AccelActive() {
    return ReadExactlyOne(kAccelActiveKey, true);
}
void GameData::SetAccelActive(bool value) {
    if (!WritableStore(kAccelActiveKey)) return;
    AccelStateChanged.Raise(value);
    WriteInt(kAccelActiveKey, value ? 1 : 0);
}

bool GameData::AimActive() {
    return ReadExactlyOne(kAimActiveKey, true);
}
void GameData::SetAimActive(bool value) {
    if (!WritableStore(kAimActiveKey)) return;
    AimStateChanged.Raise(value);
    WriteInt(kAimActiveKey, value ? 1 : 0);
}

void GameData::SetCurrentLevelPack(int levelNum) {
    // Plain integer division of the 1-based number: levels 1..14 land in pack 0 and level 15
    // already in pack 1. The level list scrolls by this mapping, so it stays as it is.
    SetCurrLevelPack(std::clamp(levelNum / PACK_LEVELS, 0, LEVEL_PACKS - 1));
}

int GameData::GetLevelBestScore(int levelNum) {
    if (!ValidLevelNum(levelNum, "GetLevelBestScore")) return 0;
    return ReadInt(LevelKey(kLevelBestPrefix, levelNum), 0);
}
void GameData::SetLevelBestScore(int levelNum, int bestScore) {
    if (!ValidLevelNum(levelNum, "SetLevelBestScore")) return;
    const std::string key = LevelKey(kLevelBestPrefix, levelNum);
    engine::Preferences* prefs = WritableStore(key);
    if (!prefs || bestScore <= prefs->GetInt(key, 0)) return;
    prefs->SetInt(key, bestScore);
    LevelBestScoreChanged.Raise(levelNum, bestScore);
}

int GameData::GetLevelStars(int levelNum) {
    if (!ValidLevelNum(levelNum, "GetLevelStars")) return 0;
    return ReadInRange(LevelKey(kLevelStarsPrefix, levelNum), 0, 0, kMaxStars);
}
void GameData::SetLevelStars(int levelNum, int starsCount) {
    if (!ValidLevelNum(levelNum, "SetLevelStars")) return;
    const std::string key = LevelKey(kLevelStarsPrefix, levelNum);
    if (!WritableStore(key) || starsCount <= GetLevelStars(levelNum)) return;
    WriteInRange(key, starsCount, 0, kMaxStars);
}

void GameData::SaveDate(std::string_view key, engine::DateTime date) {
    engine::Preferences* prefs = WritableStore(key);
    if (!prefs) return;
    std::string text;
    const int fields[kDateFieldCount] = {date.Year(), date.Month(),  date.Day(),
                                         date.Hour(), date.Minute(), date.Second()};
    for (int i = 0; i < kDateFieldCount; ++i) {
        if (i > 0) text += ':';
        text += std::to_string(fields[i]);
    }
    prefs->SetString(key, text);
}

engine::DateTime GameData::GetDate(std::string_view key) {
    engine::Preferences* prefs = engine::Preferences::Current();
    // A date never saved is normal (first start, no timer set) and is not worth a log line.
    if (!prefs) return engine::DateTime::MinValue();
    const std::string text = prefs->GetString(key, "");
    if (text.empty()) return engine::DateTime::MinValue();

    int fields[kDateFieldCount] = {};
    int count = 0;
    bool numeric = true;
    std::size_t begin = 0;
    // Every ':' splits, so "2024::7..." has an empty piece and "2024:3:7:9:5:3:" has seven.
    while (true) {
        const std::size_t end = text.find(':', begin);
        const std::string_view piece =
            std::string_view(text).substr(begin, end == std::string::npos ? end : end - begin);
        if (count < kDateFieldCount && !ParseDecimal(piece, fields[count])) numeric = false;
        ++count;
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    if (count != kDateFieldCount || !numeric) {
        engine::Debug::LogWarningf(
            "[GameData] date \"%.*s\" holds \"%s\", not %d numbers; "
            "using the earliest date",
            Len(key), key.data(), text.c_str(), kDateFieldCount);
        return engine::DateTime::MinValue();
    }
    // SaveDate only writes real dates, so six numbers that are no date (month 13, 30 February)
    // mean a damaged store. The earliest date is the safe answer: callers measure time elapsed
    // since it, and "long ago" grants a daily bonus or ends a timer instead of blocking them
    // until some invented future date.
    auto date = engine::DateTime::FromParts(fields[0], fields[1], fields[2], fields[3], fields[4],
                                            fields[5]);
    if (!date) {
        engine::Debug::LogWarningf(
            "[GameData] date \"%.*s\" holds \"%s\", which is no valid "
            "date; using the earliest date",
            Len(key), key.data(), text.c_str());
        return engine::DateTime::MinValue();
    }
    return *date;
}

// ---- coins

int GameData::Coins() {
    engine::Preferences* prefs = engine::Preferences::Current();
    if (!prefs) return 0;
    if (!prefs->HasKey(kCoinsKey)) {
        const engine::Scene* scene = engine::Scene::Current();
        const GameData* data = scene ? scene->FindObjectOfType<GameData>(true) : nullptr;
        return data ? std::max(0, data->StartGems) : 0;
    }
    // A text, a number outside 32 bits (both read as the default) or a negative number.
    const int stored = prefs->GetInt(kCoinsKey, -1);
    if (stored >= 0) return stored;
    engine::Debug::LogWarningf("[GameData] the stored coin balance is damaged (\"%s\"); reset to 0",
                               prefs->GetString(kCoinsKey, std::to_string(stored)).c_str());
    prefs->SetInt(kCoinsKey, 0);
    return 0;
}

void GameData::SetCoins(int value) {
    if (value < 0) {
        engine::Debug::LogWarningf("[GameData] coin balance %d is below 0; storing 0", value);
        value = 0;
    }
    engine::Preferences* prefs = WritableStore(kCoinsKey);
    if (!prefs) return;
    const int old = Coins();
    // Stored even when unchanged: a balance read from StartGems becomes the player's own.
    prefs->SetInt(kCoinsKey, value);
    if (old != value) CoinsCountChanged.Raise(old, value);
}

void GameData::AddCoins(int amount) {
    if (amount <= 0) return;
    const int coins = Coins();
    SetCoins(coins > INT_MAX - amount ? INT_MAX : coins + amount);
}

bool GameData::CanAfford(int price) {
    return price >= 0 && Coins() >= price;
}

bool GameData::SpendCoins(int price) {
    if (!CanAfford(price)) return false;
    SetCoins(Coins() - price);
    return true;
}

void GameData::Start() {
    if (!ClearData) return;
    engine::Preferences* prefs = engine::Preferences::Current();
    if (!prefs) {
        engine::Debug::LogWarning("[GameData] ClearData is set but there is no preferences store");
        return;
    }
    prefs->DeleteAll();
    engine::Debug::Log("[GameData] ClearData: every preference deleted");
}

}  // namespace Tundrix_Engine
