// The game's two file records mapped onto the object graph the way game code will do it:
// plain structs, a builder for each and a checked reader for each. Shared by the tests and
// the fuzzer's seed tool.
#pragma once

#include "core/game_files.h"
#include "engine/serialization/nrbf_model.h"
#include "engine/serialization/nrbf_view.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace records {

namespace nrbf = engine::nrbf;
namespace names = Tundrix_Engine::files;

// One ball of a saved field. type and color carry the raw Int32 of their enums, and neither
// builder nor reader checks their range, so an unknown value passes through unchanged.
struct Ball {
    std::int32_t type = 0;
    std::int32_t color = 0;
    float x = 0;
    float y = 0;
    bool anchored = false;
    bool operator==(const Ball&) const = default;
};

// BallsData: a saved field. Empty optionals are null entries of the array.
struct Field {
    // Position matters: entry i is element i of the stored array, and empty entries count towards
    // its length, trailing ones too.
    std::vector<std::optional<Ball>> balls;
    std::int32_t rowNum = 0;
    std::int32_t score = 0;
    bool operator==(const Field&) const = default;
};

// LevelData: a level file.
struct Level {
    std::int32_t firstStar = 0;
    std::int32_t secondStar = 0;
    std::int32_t thirdStar = 0;
    bool foldout = false;
    // Runs parallel to colors: index i in both arrays belongs to the same cell.
    std::array<std::int32_t, names::kLevelCells> balls{};
    std::array<std::int32_t, names::kLevelCells> colors{};
    bool shifted = false;
    bool antimagnetFloor = false;
    std::int32_t colorGrouping = 0;
    bool operator==(const Level&) const = default;
};

// A string_view does not convert to std::string implicitly, so each name is copied out explicitly
// here.
inline std::string S(std::string_view v) {
    return std::string(v);
}

// Each call adds a new boxed enum object to the graph, so two members with equal values still
// point at separate objects.
inline nrbf::ClassObject& Enum(nrbf::Graph& g, std::string_view type, std::int32_t v) {
    return g.NewEnum(S(type), S(names::kLibrary), nrbf::Primitive::Int32(v));
}

// Creation order does not decide the ids in the stream. The array is made before the root here,
// yet the format test expects id 1 for the root and 3 for the array.
inline nrbf::Graph BuildField(const Field& field) {
    nrbf::Graph g;
    nrbf::ArrayObject& balls =
        g.NewClassArray(S(names::kBallDataType), S(names::kLibrary), field.balls.size());
    // The array already has its full length, so a skipped slot simply stays null. Three entries
    // with the last one empty give two objects and a null at index 2.
    for (std::size_t i = 0; i < field.balls.size(); ++i) {
        if (!field.balls[i]) continue;
        const Ball& b = *field.balls[i];
        // x comes first, then y; ReadField takes them back by these positions and refuses any
        // other length.
        const float pos[2] = {b.x, b.y};
        nrbf::ClassObject& o = g.NewObject(S(names::kBallDataType), S(names::kLibrary));
        // The order of these calls is the order of the members in the stream, which the format
        // test compares byte for byte.
        o.AddObject(S(names::kType), Enum(g, names::kBallTypeType, b.type))
            .AddObject(S(names::kColor), Enum(g, names::kBallColorType, b.color))
            .AddArray(S(names::kPos), g.NewSingleArray(pos))
            .AddBool(S(names::kAnchored), b.anchored);
        balls.Set(i, o);
    }
    nrbf::ClassObject& root = g.NewObject(S(names::kBallsDataType), S(names::kLibrary));
    root.AddArray(S(names::kBalls), balls)
        .AddInt32(S(names::kRowNum), field.rowNum)
        .AddInt32(S(names::kScore), field.score);
    g.SetRoot(root);
    return g;
}

// Boxes every cell as its own enum object, so unlike a field's balls no element is left null.
inline nrbf::ArrayObject& EnumArray(nrbf::Graph& g, std::string_view type,
                                    const std::array<std::int32_t, names::kLevelCells>& v) {
    nrbf::ArrayObject& a = g.NewClassArray(S(type), S(names::kLibrary), v.size());
    for (std::size_t i = 0; i < v.size(); ++i) a.Set(i, Enum(g, type, v[i]));
    return a;
}

inline nrbf::Graph BuildLevel(const Level& level) {
    nrbf::Graph g;
    // root is held by reference while EnumArray and Enum add more objects to g, so this relies on
    // nodes staying in place as the graph grows.
    nrbf::ClassObject& root = g.NewObject(S(names::kLevelDataType), S(names::kLibrary));
    root.AddInt32(S(names::kFirstStarScore), level.firstStar)
        .AddInt32(S(names::kSecondStarScore), level.secondStar)
        .AddInt32(S(names::kThirdStarScore), level.thirdStar)
        .AddBool(S(names::kFoldout), level.foldout)
        .AddArray(S(names::kBalls), EnumArray(g, names::kBallTypeType, level.balls))
        .AddArray(S(names::kColors), EnumArray(g, names::kBallColorType, level.colors))
        .AddBool(S(names::kShifted), level.shifted)
        .AddBool(S(names::kAntimagnetFloor), level.antimagnetFloor)
        .AddObject(S(names::kColorGrouping),
                   Enum(g, names::kColorGroupingType, level.colorGrouping));
    g.SetRoot(root);
    return g;
}

// Reads a field back; the first problem ends the read with its message.
inline nrbf::Result<Field> ReadField(const nrbf::Graph& g) {
    // The root is dereferenced on the next line, so a graph without one has to be turned away
    // first.
    if (!g.Root()) return nrbf::Failure{"no root"};
    nrbf::ObjectView root(*g.Root());
    if (root.ClassName() != names::kBallsDataType) return nrbf::Failure{"not a BallsData"};
    Field field;
    // A failed getter returns its error in the result. All three must be checked before they are
    // dereferenced, and the order of the checks decides which message is reported.
    auto balls = root.GetArray(names::kBalls);
    auto rowNum = root.GetInt32(names::kRowNum);
    auto score = root.GetInt32(names::kScore);
    if (!balls) return nrbf::Failure{balls.Error()};
    if (!rowNum) return nrbf::Failure{rowNum.Error()};
    if (!score) return nrbf::Failure{score.Error()};
    field.rowNum = *rowNum;
    field.score = *score;
    for (std::size_t i = 0; i < balls->Size(); ++i) {
        // An empty entry is appended rather than skipped, so later balls keep their index: ball,
        // null, ball reads back as three entries.
        if (balls->IsNull(i)) {
            field.balls.emplace_back();
            continue;
        }
        auto o = balls->GetObject(i, names::kBallDataType);
        if (!o) return nrbf::Failure{o.Error()};
        auto type = o->GetEnum(names::kType, names::kBallTypeType);
        auto color = o->GetEnum(names::kColor, names::kBallColorType);
        auto anchored = o->GetBool(names::kAnchored);
        auto pos = o->GetArray(names::kPos);
        if (!type) return nrbf::Failure{type.Error()};
        if (!color) return nrbf::Failure{color.Error()};
        if (!anchored) return nrbf::Failure{anchored.Error()};
        if (!pos) return nrbf::Failure{pos.Error()};
        auto xy = pos->GetSingles();
        if (!xy) return nrbf::Failure{xy.Error()};
        // Both values are indexed below, so a shorter array would be read past its end.
        if (xy->size() != 2) return nrbf::Failure{"Pos does not hold two values"};
        // The values follow the declaration order of Ball. Swapping type and color there would
        // still compile, but would mix up the two here.
        field.balls.emplace_back(Ball{*type, *color, (*xy)[0], (*xy)[1], *anchored});
    }
    return field;
}

// Returns either a complete Level or one message; a partly filled level never reaches the caller.
inline nrbf::Result<Level> ReadLevel(const nrbf::Graph& g) {
    if (!g.Root()) return nrbf::Failure{"no root"};
    nrbf::ObjectView root(*g.Root());
    if (root.ClassName() != names::kLevelDataType) return nrbf::Failure{"not a LevelData"};
    Level level;
    auto first = root.GetInt32(names::kFirstStarScore);
    auto second = root.GetInt32(names::kSecondStarScore);
    auto third = root.GetInt32(names::kThirdStarScore);
    auto foldout = root.GetBool(names::kFoldout);
    auto shifted = root.GetBool(names::kShifted);
    auto floor = root.GetBool(names::kAntimagnetFloor);
    auto grouping = root.GetEnum(names::kColorGrouping, names::kColorGroupingType);
    // An empty message counts as success. Each result dereferenced after the loop must be in this
    // list, and its order sets which of several errors is reported.
    for (const std::string* e : {&first.Error(), &second.Error(), &third.Error(), &foldout.Error(),
                                 &shifted.Error(), &floor.Error(), &grouping.Error()}) {
        if (!e->empty()) return nrbf::Failure{*e};
    }
    level.firstStar = *first;
    level.secondStar = *second;
    level.thirdStar = *third;
    level.foldout = *foldout;
    level.shifted = *shifted;
    level.antimagnetFloor = *floor;
    level.colorGrouping = *grouping;
    auto balls = root.GetArray(names::kBalls);
    if (!balls) return nrbf::Failure{balls.Error()};
    auto colors = root.GetArray(names::kColors);
    if (!colors) return nrbf::Failure{colors.Error()};
    auto ballValues = balls->GetEnums(names::kBallTypeType);
    if (!ballValues) return nrbf::Failure{ballValues.Error()};
    auto colorValues = colors->GetEnums(names::kBallColorType);
    if (!colorValues) return nrbf::Failure{colorValues.Error()};
    // The length must match exactly, because the copy below indexes both vectors up to kLevelCells
    // and the arrays in Level cannot grow. A field's ball array, in contrast, may have any length.
    if (ballValues->size() != names::kLevelCells || colorValues->size() != names::kLevelCells) {
        return nrbf::Failure{"a level has " + std::to_string(names::kLevelCells) + " cells"};
    }
    for (std::size_t i = 0; i < names::kLevelCells; ++i) {
        level.balls[i] = (*ballValues)[i];
        level.colors[i] = (*colorValues)[i];
    }
    return level;
}

}  // namespace records
