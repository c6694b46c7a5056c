// The names and bounds of the game's own streams (saved fields and level files): its library,
// record classes, enum types and member names, and the limits and allow list to read them
// with. Game code builds and reads its records with these so both ends agree on every name.
#pragma once

#include "engine/serialization/nrbf_reader.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Tundrix_Engine::files {

using engine::nrbf::AllowList;
using engine::nrbf::ReadLimits;

// The library (assembly) every class of the game's files belongs to.
inline constexpr std::string_view kLibrary =
    "Tundrix, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Record classes.
inline constexpr std::string_view kBallsDataType = "Tundrix_Engine.BallsData";
inline constexpr std::string_view kBallDataType = "Tundrix_Engine.BallData";
inline constexpr std::string_view kLevelDataType = "Tundrix_Engine.LevelData";
// Enum types; each is stored as a boxed value with one Int32 member `value__`.
inline constexpr std::string_view kBallTypeType = "Tundrix_Engine.BallType";
inline constexpr std::string_view kBallColorType = "Tundrix_Engine.BallColor";
inline constexpr std::string_view kColorGroupingType = "Tundrix_Engine.ColorGrouping";

// Members of BallsData, in stream order: array of BallData (null entries allowed), Int32,
// Int32.
inline constexpr std::string_view kBalls = "Balls";
inline constexpr std::string_view kRowNum = "RowNum";
inline constexpr std::string_view kScore = "Score";
// Members of BallData, in stream order: BallType, BallColor, Single[2], Boolean.
inline constexpr std::string_view kType = "Type";
inline constexpr std::string_view kColor = "Color";
inline constexpr std::string_view kPos = "Pos";
inline constexpr std::string_view kAnchored = "Anchored";
// Members of LevelData, in stream order: three Int32, Boolean, BallType[240] (named
// kBalls), BallColor[240], Boolean, Boolean, ColorGrouping.
inline constexpr std::string_view kFirstStarScore = "FirstStarScore";
inline constexpr std::string_view kSecondStarScore = "SecondStarScore";
inline constexpr std::string_view kThirdStarScore = "ThirdStarScore";
inline constexpr std::string_view kFoldout = "Foldout";
inline constexpr std::string_view kColors = "Colors";
inline constexpr std::string_view kShifted = "Shifted";
inline constexpr std::string_view kAntimagnetFloor = "AntimagnetFloor";
inline constexpr std::string_view kColorGrouping = "ColorGrouping";

// Cells of a level: the length of LevelData's Balls and Colors arrays.
inline constexpr std::size_t kLevelCells = 240;

// Bounds for the game's files: far above what a real field or level holds (a level is a few
// kilobytes), low enough that a damaged file cannot make the reader allocate much.
inline ReadLimits FileLimits() {
    ReadLimits limits;
    limits.maxInputBytes = std::size_t{1} << 20;
    limits.maxStringBytes = 1024;
    limits.maxArrayLength = 4096;
    limits.maxTotalElements = std::size_t{1} << 16;
    limits.maxObjects = std::size_t{1} << 15;
    limits.maxDepth = 16;
    limits.maxMembers = 32;
    limits.allowCycles = false;
    return limits;
}

// The classes the game's files may name: the three records and the three enums.
inline AllowList FileAllowList() {
    AllowList allow;
    for (std::string_view type : {kBallsDataType, kBallDataType, kLevelDataType, kBallTypeType,
                                  kBallColorType, kColorGroupingType}) {
        allow.Allow(std::string(kLibrary), std::string(type));
    }
    return allow;
}

}  // namespace Tundrix_Engine::files
