// The game's shared enumerations. The numbers are fixed: saved fields, level files and the
// preferences store hold them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Tundrix_Engine {

// Defines numbered kinds and converts them to names and from stored integers. The values of each
// enumeration run from 0 without gaps, so its count constant can serve both as the size of its
// name table and as the bound of its checked conversion. ToString looks a value up through NameOf,
// the conversions go through FromNumber, and everything is constexpr and keeps no state. A new
// value goes at the end, with its count, name table and assertion changed in the same step.
enum class BallType : std::int32_t {
    None = 0,
    Simple = 1,
    Freeze = 2,
    Hammer = 3,
    Bomb = 4,
    Lightning = 5,
    Rocket = 6,
    Chameleon = 7,
    Brush = 8,
    Rust = 9,
    Bubble = 10,
    Frozen = 11,
    Crashed = 12,
    Anchored = 13,
    Anchor = 14,
    Slider = 15,
    Upper = 16,
    FreezeColored = 17,
    BrushColored = 18,
    BombColored = 19,
    LightningColored = 20,
    Distance = 21,
    FixedFreeze = 22,
    Antimagnet = 23,
    Magnet = 24,
    FixedDistance = 25,
    Chain = 26,
    Nitrogen = 27,
    SliderDistance = 28,
    AntimagnetFlat = 29,
    MagnetFlat = 30,
    Detonator = 31,
};
// One more than the highest value: Detonator is 31, so the valid numbers are 0 to 31.
inline constexpr int kBallTypeCount = 32;

enum class BallColor : std::int32_t {
    None = 0,
    White = 1,
    Black = 2,
    Green = 3,
    Aqua = 4,
    Red = 5,
    Blue = 6,
    Yellow = 7,
    Violet = 8,
};
// None counts too, so the eight real colours give nine.
inline constexpr int kBallColorCount = 9;

enum class GameMode : std::int32_t { Endless = 0, Adventure = 1, Levels = 2 };
inline constexpr int kGameModeCount = 3;

enum class ColorGrouping : std::int32_t { None = 0, NoChain = 1, Random = 2 };
inline constexpr int kColorGroupingCount = 3;

enum class BallStyle : std::int32_t { Simple = 0, ColorBlind = 1 };
inline constexpr int kBallStyleCount = 2;

enum class RewardType : std::int32_t { GetBalls = 0, SkipLevel = 1, GetGems = 2 };
inline constexpr int kRewardTypeCount = 3;

// Names as the enumerations spell them; file names and logs use them ("balls_Endless").
inline constexpr std::array<std::string_view, kBallTypeCount> kBallTypeNames = {
    "None",        "Simple",         "Freeze",     "Hammer",        "Bomb",
    "Lightning",   "Rocket",         "Chameleon",  "Brush",         "Rust",
    "Bubble",      "Frozen",         "Crashed",    "Anchored",      "Anchor",
    "Slider",      "Upper",          "FreezeColored", "BrushColored", "BombColored",
    "LightningColored", "Distance",  "FixedFreeze", "Antimagnet",   "Magnet",
    "FixedDistance", "Chain",        "Nitrogen",   "SliderDistance", "AntimagnetFlat",
    "MagnetFlat",  "Detonator"};
// The position is the value: Aqua is 4 and its name stands at index 4, so reordering the names
// would mislabel colours without an error.
inline constexpr std::array<std::string_view, kBallColorCount> kBallColorNames = {
    "None", "White", "Black", "Green", "Aqua", "Red", "Blue", "Yellow", "Violet"};
inline constexpr std::array<std::string_view, kGameModeCount> kGameModeNames = {
    "Endless", "Adventure", "Levels"};
inline constexpr std::array<std::string_view, kColorGroupingCount> kColorGroupingNames = {
    "None", "NoChain", "Random"};
inline constexpr std::array<std::string_view, kBallStyleCount> kBallStyleNames = {"Simple",
                                                                                  "ColorBlind"};
inline constexpr std::array<std::string_view, kRewardTypeCount> kRewardTypeNames = {
    "GetBalls", "SkipLevel", "GetGems"};

// The table takes its size from the count constant, so this ties that constant to the last
// enumerator, which must be renamed here when a value is appended. A name missing from the list
// still compiles, as an empty text.
static_assert(kBallTypeNames.size() == static_cast<std::size_t>(BallType::Detonator) + 1);
static_assert(kBallColorNames.size() == static_cast<std::size_t>(BallColor::Violet) + 1);
static_assert(kGameModeNames.size() == static_cast<std::size_t>(GameMode::Levels) + 1);
static_assert(kColorGroupingNames.size() == static_cast<std::size_t>(ColorGrouping::Random) + 1);
static_assert(kBallStyleNames.size() == static_cast<std::size_t>(BallStyle::ColorBlind) + 1);
static_assert(kRewardTypeNames.size() == static_cast<std::size_t>(RewardType::GetGems) + 1);

namespace detail {
template <class E, std::size_t N>
constexpr std::string_view NameOf(E e, const std::array<std::string_view, N>& names) {
    // A negative number turns into a huge unsigned one, so the single test against N below refuses
    // both ends.
    auto i = static_cast<std::size_t>(static_cast<std::int32_t>(e));
    return i < N ? names[i] : std::string_view{};
}
// E appears only in the result, so callers must spell out both arguments, and nothing but care
// pairs E with its own count.
template <class E, std::size_t N>
constexpr std::optional<E> FromNumber(std::int32_t v) {
    // For BallType N is 32: 31 passes as Detonator, while 32 and -1 give nullopt.
    if (v < 0 || static_cast<std::size_t>(v) >= N) return std::nullopt;
    return static_cast<E>(v);
}
}  // namespace detail

// The enumeration's name of a value, or an empty text for a number outside the enumeration.
constexpr std::string_view ToString(BallType v) { return detail::NameOf(v, kBallTypeNames); }
constexpr std::string_view ToString(BallColor v) { return detail::NameOf(v, kBallColorNames); }
constexpr std::string_view ToString(GameMode v) { return detail::NameOf(v, kGameModeNames); }
constexpr std::string_view ToString(ColorGrouping v) {
    return detail::NameOf(v, kColorGroupingNames);
}
// A name's view spans a whole literal, so its data() ends in a null and can go to a %s format; the
// empty view for an unknown number has a null data().
constexpr std::string_view ToString(BallStyle v) { return detail::NameOf(v, kBallStyleNames); }
constexpr std::string_view ToString(RewardType v) { return detail::NameOf(v, kRewardTypeNames); }

// Checked conversions of stored numbers (files, preferences): none for a number that names no
// value, so damaged data is refused instead of becoming an impossible enumeration value.
constexpr std::optional<BallType> BallTypeFromNumber(std::int32_t v) {
    return detail::FromNumber<BallType, kBallTypeCount>(v);
}
constexpr std::optional<BallColor> BallColorFromNumber(std::int32_t v) {
    return detail::FromNumber<BallColor, kBallColorCount>(v);
}
constexpr std::optional<GameMode> GameModeFromNumber(std::int32_t v) {
    return detail::FromNumber<GameMode, kGameModeCount>(v);
}
constexpr std::optional<ColorGrouping> ColorGroupingFromNumber(std::int32_t v) {
    return detail::FromNumber<ColorGrouping, kColorGroupingCount>(v);
}
// GameData checks with this on reading and on writing: a stored 2 gives nullopt, and the getter
// falls back to Simple.
constexpr std::optional<BallStyle> BallStyleFromNumber(std::int32_t v) {
    return detail::FromNumber<BallStyle, kBallStyleCount>(v);
}
constexpr std::optional<RewardType> RewardTypeFromNumber(std::int32_t v) {
    return detail::FromNumber<RewardType, kRewardTypeCount>(v);
}

}  // namespace Tundrix_Engine
