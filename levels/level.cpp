/*
 * Keeps a level's grid of balls and colours, converts it to a binary record and back, and loads
 * the numbered campaign files into a list. Saving copies a Level into a LevelData, encodes that as
 * an object graph and writes the bytes; loading goes the other way and checks the record before
 * the level changes. Levels starts the campaign read on another thread in Start, polls it in
 * Update and takes the result in Ready, while LoadAll reads on the calling thread. Slot n - 1 of
 * the list holds level n, and the lookups at the end depend on that.
 */
#include "levels/level.h"

#include "data/game_data.h"
#include "engine/base/app.h"
#include "engine/base/log.h"
#include "core/game_files.h"
#include "engine/serialization/nrbf_model.h"
#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_view.h"
#include "engine/serialization/nrbf_writer.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace Tundrix_Engine {

namespace {

namespace nrbf = engine::nrbf;
namespace names = Tundrix_Engine::files;

// The grid code counts in CELLS and the file code in kLevelCells; if they differed, a loaded array
// would not match what CellIndex computes.
static_assert(static_cast<std::size_t>(Level::CELLS) == names::kLevelCells,
              "a level file holds one element per cell");

std::string S(std::string_view v) {
    return std::string(v);
}

// The flat index of a cell, or -1 (logged) when the cell lies outside the grid.
int CellIndex(int col, int row, const char* what) {
    // Both coordinates are tested before they are combined: a row equal to MAX_ROWS in column 0
    // would otherwise give the same index as row 0 of column 1.
    if (col < 0 || col >= Level::MAX_COLS || row < 0 || row >= Level::MAX_ROWS) {
        engine::Debug::LogErrorf("[Level] %s: cell (%d, %d) is outside the %d x %d grid", what, col,
                                 row, Level::MAX_COLS, Level::MAX_ROWS);
        return -1;
    }
    // Cells are stored column by column, so cell (2, 3) is at 3 + 2 * MAX_ROWS. The saved arrays
    // use this order too, so changing it would scramble existing level files.
    return row + col * Level::MAX_ROWS;
}

template <class E>
nrbf::ArrayObject& EnumArray(nrbf::Graph& g, std::string_view type, const std::vector<E>& v) {
    // A record always holds the full grid, whatever the caller's vector holds, so every file
    // has the same shape; missing cells are empty.
    nrbf::ArrayObject& a = g.NewClassArray(S(type), S(names::kLibrary), names::kLevelCells);
    for (std::size_t i = 0; i < names::kLevelCells; ++i) {
        const std::int32_t value = i < v.size() ? static_cast<std::int32_t>(v[i]) : 0;
        // Each element is an enum object of its own in the graph, not a bare number, which is the
        // form ReadEnumArray asks for with GetEnums.
        a.Set(i, g.NewEnum(S(type), S(names::kLibrary), nrbf::Primitive::Int32(value)));
    }
    return a;
}

// Reads one grid array of the record. A missing or wrongly typed member, a wrong length or an
// unknown number makes the whole array fail with a text that Decode logs; no partial grid comes
// back.
template <class E>
nrbf::Result<std::vector<E>> ReadEnumArray(const nrbf::ObjectView& root, std::string_view member,
                                           std::string_view type,
                                           std::optional<E> (*convert)(std::int32_t)) {
    auto array = root.GetArray(member);
    if (!array) return nrbf::Failure{array.Error()};
    auto values = array->GetEnums(type);
    if (!values) return nrbf::Failure{values.Error()};
    // EnumArray writes exactly this many cells, so another length means the record was not made by
    // this code's rules.
    if (values->size() != names::kLevelCells) {
        return nrbf::Failure{S(member) + " holds " + std::to_string(values->size()) +
                             " cells instead of " + std::to_string(names::kLevelCells)};
    }
    std::vector<E> out;
    out.reserve(values->size());
    for (std::size_t i = 0; i < values->size(); ++i) {
        // The number comes from the file and may match no enumerator, so it goes through the
        // converter rather than a cast.
        std::optional<E> e = convert((*values)[i]);
        if (!e) {
            return nrbf::Failure{S(member) + "[" + std::to_string(i) +
                                 "] = " + std::to_string((*values)[i]) + " is not a " + S(type)};
        }
        out.push_back(*e);
    }
    return out;
}

}  // namespace

// ---- Level

BallType Level::GetBall(int col, int row) const {
    const int i = CellIndex(col, row, "GetBall");
    // The size test covers a vector that is still empty or shorter than the grid: its missing
    // cells read as None.
    if (i < 0 || static_cast<std::size_t>(i) >= Balls.size()) return BallType::None;
    return Balls[static_cast<std::size_t>(i)];
}

void Level::SetBall(int col, int row, BallType ballType) {
    const int i = CellIndex(col, row, "SetBall");
    if (i < 0) return;
    // Brings the vector to the full grid before the write. Cells already held keep their values
    // and new ones become None, so the first SetBall on an empty level leaves one ball among empty
    // cells.
    if (Balls.size() != static_cast<std::size_t>(CELLS)) Balls.resize(CELLS, BallType::None);
    Balls[static_cast<std::size_t>(i)] = ballType;
}

BallColor Level::GetColor(int col, int row) const {
    const int i = CellIndex(col, row, "GetColor");
    if (i < 0 || static_cast<std::size_t>(i) >= Colors.size()) return BallColor::None;
    return Colors[static_cast<std::size_t>(i)];
}

void Level::SetColor(int col, int row, BallColor ballColor) {
    const int i = CellIndex(col, row, "SetColor");
    if (i < 0) return;
    if (Colors.size() != static_cast<std::size_t>(CELLS)) Colors.resize(CELLS, BallColor::None);
    Colors[static_cast<std::size_t>(i)] = ballColor;
}

// Leaves both vectors at full grid size, not empty, and does not touch the number, the star scores
// or the flags.
void Level::Clear() {
    Balls.assign(CELLS, BallType::None);
    Colors.assign(CELLS, BallColor::None);
}

// Colours play no part here: a grid with colours set but only None balls counts as empty, as does
// an empty vector.
bool Level::HasBalls() const {
    return std::any_of(Balls.begin(), Balls.end(), [](BallType t) { return t != BallType::None; });
}

// The name is the bare number without an extension: level 7 is "Levels/7" under the data path.
// ReadCampaign probes for the same names.
std::string Level::FileName() const {
    return engine::Application::DataPath() + "/Levels/" + std::to_string(Num);
}

// False means the number is below 1, or the folder, the encoding or the write failed. The number
// itself is not in the record; only the file name carries it.
bool Level::SaveToFile() const {
    if (Num < 1) {
        engine::Debug::LogErrorf("[Level] cannot save a level numbered %d", Num);
        return false;
    }
    const std::string folder = engine::Application::DataPath() + "/Levels";
    if (!engine::CreateDirectories(folder)) return false;
    LevelData data;
    data.FirstStarScore = FirstStarScore;
    data.SecondStarScore = SecondStarScore;
    data.ThirdStarScore = ThirdStarScore;
    data.Foldout = Foldout;
    data.Balls = Balls;
    data.Colors = Colors;
    data.Shifted = Shifted;
    // The two fields are spelled differently but carry the same flag; LoadFromFile copies it back
    // the same way.
    data.AntimagnetFloor = AntimagnetFloof;
    data.ColorGrouping = ColorGrouping;
    const std::vector<std::uint8_t> bytes = LevelData::Encode(data);
    // An empty result is how Encode reports failure; stopping here keeps an existing level file
    // from being replaced by an empty one.
    if (bytes.empty()) return false;
    return engine::AtomicWriteFile(FileName(), bytes);
}

bool Level::LoadFromFile() {
    return LoadFromFile(engine::Application::DataPath());
}

// Num must be set before the call, since it selects the file. The folder is a parameter so that
// the background read can use a path fetched beforehand on the starting thread.
bool Level::LoadFromFile(const std::string& dataFolder) {
    if (Num < 1) return false;
    // Only the game's own data folder is read: the name is built from a number, but the
    // folder may hold a link that leads elsewhere.
    std::optional<std::string> path =
        engine::ResolveInside(dataFolder, "Levels/" + std::to_string(Num));
    if (!path) return false;
    if (!engine::FileExists(*path)) {
        // No file is the authoring case (nothing to load); anything else in its place is not
        // a level.
        if (engine::EntryExists(*path)) {
            engine::Debug::LogWarningf("[Level] level %d: %s is not a file", Num, path->c_str());
        }
        return false;
    }
    std::optional<std::vector<std::uint8_t>> bytes =
        engine::ReadFile(*path, names::FileLimits().maxInputBytes);
    if (!bytes) {
        engine::Debug::LogWarningf("[Level] level %d: %s could not be read", Num, path->c_str());
        return false;
    }
    std::optional<LevelData> data = LevelData::Decode(*bytes);
    if (!data) {
        engine::Debug::LogWarningf("[Level] level %d: %s is refused", Num, path->c_str());
        return false;
    }
    // Fields are assigned only after the whole record has decoded, so a failed load leaves the
    // level as it was.
    FirstStarScore = data->FirstStarScore;
    SecondStarScore = data->SecondStarScore;
    ThirdStarScore = data->ThirdStarScore;
    Foldout = data->Foldout;
    Balls = std::move(data->Balls);
    Colors = std::move(data->Colors);
    Shifted = data->Shifted;
    AntimagnetFloof = data->AntimagnetFloor;
    ColorGrouping = data->ColorGrouping;
    return true;
}

// ---- LevelData

std::vector<std::uint8_t> LevelData::Encode(const LevelData& data) {
    nrbf::Graph g;
    nrbf::ClassObject& root = g.NewObject(S(names::kLevelDataType), S(names::kLibrary));
    root.AddInt32(S(names::kFirstStarScore), data.FirstStarScore)
        .AddInt32(S(names::kSecondStarScore), data.SecondStarScore)
        .AddInt32(S(names::kThirdStarScore), data.ThirdStarScore)
        .AddBool(S(names::kFoldout), data.Foldout)
        .AddArray(S(names::kBalls), EnumArray(g, names::kBallTypeType, data.Balls))
        .AddArray(S(names::kColors), EnumArray(g, names::kBallColorType, data.Colors))
        .AddBool(S(names::kShifted), data.Shifted)
        .AddBool(S(names::kAntimagnetFloor), data.AntimagnetFloor)
        .AddObject(
            S(names::kColorGrouping),
            g.NewEnum(S(names::kColorGroupingType), S(names::kLibrary),
                      nrbf::Primitive::Int32(static_cast<std::int32_t>(data.ColorGrouping))));
    // Decode starts from the graph's root and refuses a stream without one.
    g.SetRoot(root);
    nrbf::Result<std::vector<std::uint8_t>> bytes = nrbf::NrbfWriter().Write(g);
    if (!bytes) {
        engine::Debug::LogErrorf("[Level] a level record could not be written: %s",
                                 bytes.Error().c_str());
        return {};
    }
    return std::move(bytes).Value();
}

// Checks everything first and fills a LevelData only at the end; the first check that fails logs
// its reason and gives nullopt.
std::optional<LevelData> LevelData::Decode(const std::vector<std::uint8_t>& bytes) {
    const auto refuse = [](const std::string& why) {
        engine::Debug::LogWarningf("[Level] not a level file: %s", why.c_str());
        return std::optional<LevelData>{};
    };
    // The limits and the allow list apply while the stream is being read, before the checks below
    // see the graph.
    const nrbf::NrbfReader reader(names::FileLimits(), names::FileAllowList());
    nrbf::Result<nrbf::Graph> graph = reader.Read(bytes);
    if (!graph) return refuse(graph.Error());
    if (!graph->Root()) return refuse("the stream names no root object");
    const nrbf::ObjectView root(*graph->Root());
    if (root.ClassName() != names::kLevelDataType) {
        return refuse("its root is a " + root.ClassName() + ", not a " + S(names::kLevelDataType));
    }
    // The class name alone is not enough: a class of the same name from another library is refused
    // as well.
    if (root.Object().Library() != names::kLibrary) {
        return refuse("its record belongs to " + root.Object().Library());
    }

    auto first = root.GetInt32(names::kFirstStarScore);
    if (!first) return refuse(first.Error());
    auto second = root.GetInt32(names::kSecondStarScore);
    if (!second) return refuse(second.Error());
    auto third = root.GetInt32(names::kThirdStarScore);
    if (!third) return refuse(third.Error());
    auto foldout = root.GetBool(names::kFoldout);
    if (!foldout) return refuse(foldout.Error());
    auto balls =
        ReadEnumArray<BallType>(root, names::kBalls, names::kBallTypeType, &BallTypeFromNumber);
    if (!balls) return refuse(balls.Error());
    auto colors =
        ReadEnumArray<BallColor>(root, names::kColors, names::kBallColorType, &BallColorFromNumber);
    if (!colors) return refuse(colors.Error());
    auto shifted = root.GetBool(names::kShifted);
    if (!shifted) return refuse(shifted.Error());
    auto floor = root.GetBool(names::kAntimagnetFloor);
    if (!floor) return refuse(floor.Error());
    auto grouping = root.GetEnum(names::kColorGrouping, names::kColorGroupingType);
    if (!grouping) return refuse(grouping.Error());
    // The type is written with its namespace because LevelData has a member of the same name,
    // which would hide it inside this method.
    std::optional<Tundrix_Engine::ColorGrouping> groupingValue = ColorGroupingFromNumber(*grouping);
    if (!groupingValue) {
        return refuse("ColorGrouping = " + std::to_string(*grouping) + " is not a grouping");
    }

    LevelData data;
    data.FirstStarScore = *first;
    data.SecondStarScore = *second;
    data.ThirdStarScore = *third;
    data.Foldout = *foldout;
    data.Balls = std::move(balls).Value();
    data.Colors = std::move(colors).Value();
    data.Shifted = *shifted;
    data.AntimagnetFloor = *floor;
    data.ColorGrouping = *groupingValue;
    return data;
}

// ---- Levels

std::vector<BallType> Levels::DefaultColoredBallTypes() {
    return {BallType::Simple,       BallType::Chameleon,   BallType::FreezeColored,
            BallType::BrushColored, BallType::BombColored, BallType::LightningColored,
            BallType::Anchored};
}

Levels::Levels() : coloredBallTypes(DefaultColoredBallTypes()) {}

bool Levels::IsColored(BallType t) const {
    return std::find(coloredBallTypes.begin(), coloredBallTypes.end(), t) != coloredBallTypes.end();
}

// Does nothing when levels are already present or a read is under way. The worker gets its own
// copy of the folder path and no pointer to this object, so it shares no state with the game
// thread until Ready takes the result.
void Levels::Start() {
    if (!levels.empty() || pending_.valid()) return;
    // The async policy matters: a deferred task would never report ready to the poll in Update,
    // and the levels would not arrive. A future made this way also waits for its task when
    // destroyed, so tearing this object down during a read blocks until the read ends.
    pending_ = std::async(std::launch::async,
                          [folder = engine::Application::DataPath()] { return ReadCampaign(folder); });
}

void Levels::Update() {
    // The zero timeout only asks whether the read is done, so a slow read does not hold up the
    // frame.
    if (pending_.valid() &&
        pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        Ready();
    }
}

void Levels::Ready() {
    if (!pending_.valid()) return;
    // Waits if the read is still running, and leaves the future invalid, so a later Ready or
    // Update does nothing.
    Read read = pending_.get();
    // Levels that were filled in while the read ran take precedence, and the read's result is
    // dropped.
    if (!levels.empty()) return;
    levels = std::move(read.levels);
    if (levels.empty()) {
        engine::Debug::LogWarningf("[Levels] no level files in %s/Levels",
                                   engine::Application::DataPath().c_str());
    }
}

// Replaces the list, even with an empty one, and returns how many files loaded, not how many slots
// exist: five files with one damaged give five slots and a result of 4.
int Levels::LoadAll() {
    // A read started at start-up is superseded.
    if (pending_.valid()) pending_.get();
    Read read = ReadCampaign(engine::Application::DataPath());
    levels = std::move(read.levels);
    if (levels.empty()) {
        engine::Debug::LogWarningf("[Levels] no level files in %s/Levels",
                                   engine::Application::DataPath().c_str());
    }
    return read.loaded;
}

// Reads upward from 1 until a number has no entry, so files 1, 2 and 4 give two levels and 4 is
// not reached.
Levels::Read Levels::ReadCampaign(const std::string& dataFolder) {
    // The campaign has a fixed size; numbers past it would never be offered by the level list.
    constexpr int kMaxLevels = GameData::LEVEL_PACKS * GameData::PACK_LEVELS;
    Read read;
    std::vector<std::shared_ptr<Level>>& levels = read.levels;
    int& loaded = read.loaded;
    const std::string folder = dataFolder + "/Levels/";
    for (int num = 1; num <= kMaxLevels; ++num) {
        // Whatever stands at the number (a folder, a FIFO, a dangling link) is a slot of the
        // campaign; only a number with nothing in its place ends it.
        if (!engine::EntryExists(folder + std::to_string(num))) break;
        auto level = std::make_shared<Level>();
        level->Num = num;
        if (level->LoadFromFile(dataFolder)) {
            ++loaded;
        } else {
            // LoadFromFile said why when it could; the slot stays so that the numbers after it
            // still match their files, and it is never played.
            level->Damaged = true;
            engine::Debug::LogWarningf(
                "[Levels] level %d is damaged or not a level file: its slot is kept empty and "
                "never played",
                num);
        }
        levels.push_back(std::move(level));
    }
    return read;
}

// Takes the first match, which is the nearest higher level because the list is in ascending order.
// With level 3 damaged and 4 playable, asking after 2 gives 4; nullptr means no playable level
// follows.
std::shared_ptr<Level> Levels::PlayableAfter(int levelNum) const {
    for (const std::shared_ptr<Level>& level : levels) {
        if (level && level->Num > levelNum && level->Playable()) return level;
    }
    return nullptr;
}

// An empty string means none of these reasons applies. The range test comes first because the
// number is then used as an index.
std::string Levels::WhyNotPlayable(int levelNum) const {
    const int count = static_cast<int>(levels.size());
    if (levelNum < 1 || levelNum > count) {
        return "there is no level " + std::to_string(levelNum) + ": the campaign has " +
               std::to_string(count) + (count == 1 ? " level" : " levels");
    }
    // Direct indexing works because damaged levels keep their slots; dropping one would shift the
    // levels after it.
    const std::shared_ptr<Level>& level = levels[static_cast<std::size_t>(levelNum - 1)];
    if (!level || level->Damaged) {
        return "level " + std::to_string(levelNum) + "'s file is damaged or not a level file";
    }
    if (!level->HasBalls()) return "level " + std::to_string(levelNum) + " holds no balls";
    return {};
}

// The result shares its Level objects with the list, so a change made through one is seen through
// the other. Positions here need not match level numbers, since unplayable slots are left out.
std::vector<std::shared_ptr<Level>> Levels::PlayableLevels() const {
    std::vector<std::shared_ptr<Level>> out;
    for (const std::shared_ptr<Level>& level : levels) {
        if (level && level->Playable()) out.push_back(level);
    }
    return out;
}

}  // namespace Tundrix_Engine
