#include "field/save_system.h"

#include "engine/base/app.h"
#include "engine/base/log.h"
#include "core/game_files.h"
#include "engine/serialization/nrbf_model.h"
#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_view.h"
#include "engine/serialization/nrbf_writer.h"
#include "field/ball.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Tundrix_Engine {

namespace {

namespace nrbf = engine::nrbf;
namespace names = Tundrix_Engine::files;

std::string S(std::string_view v) {
    return std::string(v);
}

// An enum is an object of its own in the graph: its number as an Int32 under the enum's type name,
// which ReadRecord passes to GetEnum.
nrbf::ClassObject& Enum(nrbf::Graph& g, std::string_view type, std::int32_t v) {
    return g.NewEnum(S(type), S(names::kLibrary), nrbf::Primitive::Int32(v));
}

std::string FileName(GameMode mode) {
    return "balls_" + S(ToString(mode));
}

// The save's path inside the persistent data folder, or none (logged) when it would lead
// anywhere else.
std::optional<std::string> SafePath(GameMode mode) {
    if (ToString(mode).empty()) {
        engine::Debug::LogErrorf("[SaveSystem] no save file for mode %d", static_cast<int>(mode));
        return std::nullopt;
    }
    std::optional<std::string> path =
        engine::ResolveInside(engine::Application::PersistentDataPath(), FileName(mode));
    // A link is never followed, even one that leads nowhere: writing through it would create
    // a file wherever it points.
    if (path && engine::IsSymlink(*path)) {
        engine::Debug::LogWarningf(
            "[SaveSystem] %s is a link; the game reads and writes its saves only as plain files",
            path->c_str());
        return std::nullopt;
    }
    return path;
}

// A field never holds more balls than this: a campaign level has at most 240 cells, an
// Endless field is 9 or 10 balls wide, and a field that grows down to the gun is lost. Twice
// the level grid leaves room for any field the game can reach.
constexpr std::size_t kMaxFieldBalls = 480;
// Balls one unit across push each other apart, and joined ones are held about a unit apart by
// their springs: two centres closer than a ball's radius are balls put on top of each other,
// which the game cannot make and which would join every ball to every other one.
constexpr float kMinBallDistance = 0.5f;

// Why `balls` is not a field the game could have made, or empty.
std::string ImpossibleField(const std::vector<std::optional<BallData>>& balls) {
    std::vector<std::pair<std::size_t, std::array<float, 2>>> placed;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        if (balls[i]) placed.emplace_back(i, balls[i]->Pos);
    }
    if (placed.size() > kMaxFieldBalls) {
        return std::to_string(placed.size()) + " balls, more than the " +
               std::to_string(kMaxFieldBalls) + " a field can hold";
    }
    // Sorted by x, only balls within reach along x are compared: a real field costs about
    // a dozen comparisons a ball.
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.second[0] < b.second[0]; });
    for (std::size_t a = 0; a < placed.size(); ++a) {
        for (std::size_t b = a + 1; b < placed.size(); ++b) {
            const float dx = placed[b].second[0] - placed[a].second[0];
            if (dx >= kMinBallDistance) break;
            const float dy = placed[b].second[1] - placed[a].second[1];
            if (dx * dx + dy * dy < kMinBallDistance * kMinBallDistance) {
                const std::size_t first = std::min(placed[a].first, placed[b].first);
                const std::size_t second = std::max(placed[a].first, placed[b].first);
                return "balls " + std::to_string(first) + " and " + std::to_string(second) +
                       " lie on top of each other";
            }
        }
    }
    return {};
}

nrbf::Result<BallsData> ReadRecord(const nrbf::Graph& g) {
    if (!g.Root()) return nrbf::Failure{"the stream has no root object"};
    nrbf::ObjectView root(*g.Root());
    if (root.ClassName() != names::kBallsDataType || root.Object().Library() != names::kLibrary)
        return nrbf::Failure{"the root is a " + root.ClassName() + ", not a saved field"};
    auto balls = root.GetArray(names::kBalls);
    if (!balls) return nrbf::Failure{balls.Error()};
    auto rowNum = root.GetInt32(names::kRowNum);
    if (!rowNum) return nrbf::Failure{rowNum.Error()};
    auto score = root.GetInt32(names::kScore);
    if (!score) return nrbf::Failure{score.Error()};
    if (*rowNum < 0) return nrbf::Failure{"RowNum " + std::to_string(*rowNum) + " is negative"};
    if (*score < 0) return nrbf::Failure{"Score " + std::to_string(*score) + " is negative"};

    BallsData data;
    data.RowNum = *rowNum;
    data.Score = *score;
    data.Balls.reserve(balls->Size());
    for (std::size_t i = 0; i < balls->Size(); ++i) {
        if (balls->IsNull(i)) {
            data.Balls.emplace_back();
            continue;
        }
        auto o = balls->GetObject(i, names::kBallDataType);
        if (!o) return nrbf::Failure{o.Error()};
        auto type = o->GetEnum(names::kType, names::kBallTypeType);
        if (!type) return nrbf::Failure{type.Error()};
        auto color = o->GetEnum(names::kColor, names::kBallColorType);
        if (!color) return nrbf::Failure{color.Error()};
        auto pos = o->GetArray(names::kPos);
        if (!pos) return nrbf::Failure{pos.Error()};
        auto xy = pos->GetSingles();
        if (!xy) return nrbf::Failure{xy.Error()};
        auto anchored = o->GetBool(names::kAnchored);
        if (!anchored) return nrbf::Failure{anchored.Error()};

        const std::string where = "ball " + std::to_string(i) + ": ";
        auto kind = BallTypeFromNumber(*type);
        if (!kind)
            return nrbf::Failure{where + "kind " + std::to_string(*type) + " is not a ball kind"};
        auto c = BallColorFromNumber(*color);
        if (!c)
            return nrbf::Failure{where + "colour " + std::to_string(*color) + " is not a colour"};
        if (xy->size() != 2) return nrbf::Failure{where + "Pos does not hold two values"};
        // Far outside any field: a damaged number, not a place.
        constexpr float kFar = 1.0e6f;
        for (float v : *xy) {
            if (!std::isfinite(v) || std::fabs(v) > kFar)
                return nrbf::Failure{where + "position " + std::to_string(v) + " is not a place"};
        }
        data.Balls.emplace_back(BallData{*kind, *c, {(*xy)[0], (*xy)[1]}, *anchored});
    }
    // Well formed is not enough: a field the game cannot make could also cost minutes a frame.
    if (std::string why = ImpossibleField(data.Balls); !why.empty()) return nrbf::Failure{why};
    return data;
}

}  // namespace

std::string SaveSystem::GetPath(GameMode mode) {
    return engine::Application::PersistentDataPath() + "/" + FileName(mode);
}

void SaveSystem::SaveBalls(GameMode mode, const std::vector<engine::Ref<Ball>>& balls, int rowNum,
                           int score) {
    Write(mode, MakeRecord(balls, rowNum, score));
}

BallsData SaveSystem::MakeRecord(const std::vector<engine::Ref<Ball>>& balls, int rowNum,
                                 int score) {
    BallsData data;
    data.RowNum = rowNum;
    data.Score = score;
    data.Balls.resize(balls.size());
    std::size_t next = 0;
    for (const engine::Ref<Ball>& ref : balls) {
        Ball* b = ref.Get();
        // A ball in flight has no place in the field yet; its slot stays empty at the end.
        if (!b || b->Moving()) continue;
        // Nor has a ball that is falling or being destroyed: restored, it would fall, or burst,
        // and score again at every start. Only bases and what hangs from them are the field.
        if (b->Destroying() || b->Destroyed) continue;
        const bool base = b->ConnectedWithBase || b->IsHolder() || b->Electrified();
        if (!base && !b->GetBaseBall()) continue;
        const engine::Vec2 p = b->Pos();
        data.Balls[next++] =
            BallData{b->BallType(), b->BallColor(), {p.x, p.y}, b->ConnectedWithBase};
    }
    return data;
}

void SaveSystem::Write(GameMode mode, const BallsData& data) {
    const std::vector<std::uint8_t> bytes = Encode(data);
    if (bytes.empty()) return;
    const std::string folder = engine::Application::PersistentDataPath();
    if (!engine::CreateDirectories(folder)) return;
    std::optional<std::string> path = SafePath(mode);
    if (!path) return;
    // The previous save stays whole when this write fails.
    if (!engine::AtomicWriteFile(*path, bytes)) {
        engine::Debug::LogWarningf(
            "[SaveSystem] the %s field was not saved; the previous save is kept",
            S(ToString(mode)).c_str());
    }
}

void SaveSystem::EndRun(GameMode mode) {
    std::optional<std::string> path = SafePath(mode);
    if (!path) return;
    std::error_code ec;
    std::error_code probe;
    // Unlinking is atomic: the save is there whole or gone, never half.
    const bool removed = std::filesystem::remove(*path, ec);
    if (removed) {
        engine::Debug::Logf("[SaveSystem] the %s run is over; its save is removed",
                            S(ToString(mode)).c_str());
    }
    if (removed || !std::filesystem::exists(*path, probe)) return;
    // It could not go: an empty record in its place (written whole, then renamed) reads as
    // no save, and the next start is as fresh.
    engine::Debug::LogWarningf("[SaveSystem] the lost %s run's save could not be removed (%s)",
                               S(ToString(mode)).c_str(), ec.message().c_str());
    const std::vector<std::uint8_t> bytes = Encode(BallsData{});
    if (bytes.empty() || !engine::AtomicWriteFile(*path, bytes)) {
        engine::Debug::LogErrorf("[SaveSystem] the lost %s run's save is still in place",
                                 S(ToString(mode)).c_str());
    }
}

std::optional<BallsData> SaveSystem::LoadBalls(GameMode mode) {
    std::optional<std::string> path = SafePath(mode);
    if (!path) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes =
        engine::ReadFile(*path, names::FileLimits().maxInputBytes);
    // A file that cannot be read gives none without a message here; the warning below is for one
    // that was read but did not decode.
    if (!bytes) return std::nullopt;
    std::optional<BallsData> data = Decode(*bytes);
    if (!data) {
        engine::Debug::LogWarningf("[SaveSystem] %s is not a saved field; a fresh field starts",
                                   path->c_str());
    }
    return data;
}

std::vector<std::uint8_t> SaveSystem::Encode(const BallsData& data) {
    nrbf::Graph g;
    // The array starts at full length, and slots the loop skips stay null, which ReadRecord turns
    // back into empty entries.
    nrbf::ArrayObject& balls =
        g.NewClassArray(S(names::kBallDataType), S(names::kLibrary), data.Balls.size());
    for (std::size_t i = 0; i < data.Balls.size(); ++i) {
        if (!data.Balls[i]) continue;
        const BallData& b = *data.Balls[i];
        nrbf::ClassObject& o = g.NewObject(S(names::kBallDataType), S(names::kLibrary));
        // These member and type names are the ones ReadRecord asks for; a change on one side alone
        // makes saved files unreadable.
        o.AddObject(S(names::kType),
                    Enum(g, names::kBallTypeType, static_cast<std::int32_t>(b.Type)))
            .AddObject(S(names::kColor),
                       Enum(g, names::kBallColorType, static_cast<std::int32_t>(b.Color)))
            .AddArray(S(names::kPos), g.NewSingleArray(b.Pos))
            .AddBool(S(names::kAnchored), b.Anchored);
        balls.Set(i, o);
    }
    nrbf::ClassObject& root = g.NewObject(S(names::kBallsDataType), S(names::kLibrary));
    root.AddArray(S(names::kBalls), balls)
        .AddInt32(S(names::kRowNum), data.RowNum)
        .AddInt32(S(names::kScore), data.Score);
    g.SetRoot(root);

    nrbf::Result<std::vector<std::uint8_t>> bytes = nrbf::NrbfWriter().Write(g);
    if (!bytes) {
        engine::Debug::LogErrorf("[SaveSystem] the field could not be encoded: %s",
                                 bytes.Error().c_str());
        return {};
    }
    return std::move(bytes).Value();
}

std::optional<BallsData> SaveSystem::Decode(const std::vector<std::uint8_t>& bytes) {
    nrbf::NrbfReader reader(names::FileLimits(), names::FileAllowList());
    nrbf::Result<nrbf::Graph> graph = reader.Read(bytes);
    if (!graph) {
        engine::Debug::LogWarningf("[SaveSystem] unreadable saved field: %s",
                                   graph.Error().c_str());
        return std::nullopt;
    }
    // The reader refuses bytes that do not form an accepted graph; ReadRecord refuses a graph that
    // is not a valid field.
    nrbf::Result<BallsData> data = ReadRecord(*graph);
    if (!data) {
        engine::Debug::LogWarningf("[SaveSystem] damaged saved field: %s", data.Error().c_str());
        return std::nullopt;
    }
    return std::move(data).Value();
}

}  // namespace Tundrix_Engine
