// Saving the Endless and Adventure fields and rebuilding them at the next start of the mode.
#include "core/journal.h"
#include "data/game_data.h"
#include "effects/camera_controller.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/physics/rigidbody.h"
#include "field/balls.h"
#include "field/save_system.h"

namespace Tundrix_Engine {

BallsData Balls::Record() const {
    CameraController* cam = CameraController::i();
    return SaveSystem::MakeRecord(allBalls, cam ? cam->CurrRowNum() : 0, Score());
}

void Balls::SaveBalls() {
    // Campaign levels always start from their profile; a lost run has no save any more.
    if (Mode == GameMode::Levels || LevelOver()) return;
    BallsData data = Record();
    SaveSystem::Write(Mode, data);
    Journal::Record("field_saved", static_cast<int>(allBalls.size()), data.RowNum);
    lastQuiet = std::move(data);
}

void Balls::SaveProgress() {
    if (Mode == GameMode::Levels || !Playing || Loading || LevelOver()) return;
    if (!ShotInFlight() || !lastQuiet) {
        SaveBalls();
        return;
    }
    SaveSystem::Write(Mode, *lastQuiet);
    Journal::Record("field_saved", static_cast<int>(lastQuiet->Balls.size()), lastQuiet->RowNum);
}

bool Balls::CreateBallsFromData(GameMode mode) {
    engine::Time::SetTimeScale(0);
    ComboNum = 0;
    std::optional<BallsData> data = SaveSystem::LoadBalls(mode);
    if (!data) return false;

    if (!inited) InitDictionary();
    // A record whose balls are all empty slots, or all of kinds this build cannot make, would
    // give an empty field: the mode starts fresh instead.
    int restorable = 0;
    for (const std::optional<BallData>& entry : data->Balls) {
        if (!entry) continue;
        auto it = ballTemplates.find(entry->Type);
        if (it != ballTemplates.end() && it->second) ++restorable;
    }
    if (restorable == 0) {
        if (!data->Balls.empty()) {
            engine::Debug::LogWarningf(
                "[Balls] the saved %s field holds no ball that can be restored",
                std::string(ToString(mode)).c_str());
        }
        return false;
    }

    StartScoreAt(data->Score);
    if (CameraController* cam = CameraController::i()) cam->SetPosFromRow(data->RowNum);

    if (mode == GameMode::Adventure) AdventureLevelStarted.Raise(GameData::CurrAdventureLevelNum());
    float lastRailY = 0;
    for (const std::optional<BallData>& entry : data->Balls) {
        if (!entry) continue;
        Ball* ball = CreateBall({entry->Pos[0], entry->Pos[1]}, entry->Type, entry->Color);
        if (!ball) continue;
        // The fixed top line comes back fixed; other modes hang from their own holders.
        if (mode == GameMode::Endless && entry->Anchored) MakeStatic(*ball);
        if ((entry->Type == BallType::Slider || entry->Type == BallType::SliderDistance) &&
            entry->Pos[1] != lastRailY) {
            CreateSlider(entry->Pos[1]);
            lastRailY = entry->Pos[1];
        }
        if (engine::Rigidbody2D* body = ball->BallBody()) body->WakeUp();
    }
    // The time scale stays 0: the caller restores it when the level start completes.
    return true;
}

}  // namespace Tundrix_Engine
