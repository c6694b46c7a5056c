// Saved fields: one file per open-ended mode ("balls_Endless", "balls_Adventure") in the
// persistent data folder, holding the balls of the field, the camera's row and the score as
// one MS-NRBF object graph. Writes go to a temporary file renamed into place, so a failed
// write never destroys the previous save; a missing, damaged or foreign file reads as none.
#pragma once

#include "core/enums.h"
#include "engine/base/handle.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tundrix_Engine {

class Ball;

struct BallData {
    BallType Type = BallType::None;
    BallColor Color = BallColor::None;
    std::array<float, 2> Pos{};
    bool Anchored = false;
    bool operator==(const BallData&) const = default;
};

struct BallsData {
    // One entry per registered ball that is a base or hangs from one (not in flight, not
    // falling, not being destroyed); sized to the number of registered balls, so entries for
    // skipped balls stay empty at the end.
    std::vector<std::optional<BallData>> Balls;
    int RowNum = 0;
    int Score = 0;
    bool operator==(const BallsData&) const = default;
};

class SaveSystem {
  public:
    // "{persistent data folder}/balls_{mode name}".
    static std::string GetPath(GameMode mode);
    static void SaveBalls(GameMode mode, const std::vector<engine::Ref<Ball>>& balls, int rowNum,
                          int score);
    static std::optional<BallsData> LoadBalls(GameMode mode);
    // The record SaveBalls writes, and the write itself (to a temporary file renamed into
    // place; a failure is logged and leaves the previous save).
    static BallsData MakeRecord(const std::vector<engine::Ref<Ball>>& balls, int rowNum,
                                int score);
    static void Write(GameMode mode, const BallsData& data);
    // A lost run is over: its save goes at once, so the next start of the mode is a fresh
    // one even if the game is closed on the game-over dialog. Logged when it cannot go.
    static void EndRun(GameMode mode);

    // The file form, exposed for tests and tools.
    static std::vector<std::uint8_t> Encode(const BallsData& data);
    // None, with a log line saying why, for anything that is not one of our saves.
    static std::optional<BallsData> Decode(const std::vector<std::uint8_t>& bytes);
};

}  // namespace Tundrix_Engine
