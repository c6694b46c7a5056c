// Play's class-wide switches, as a test of the field or the gun starts with them (nothing
// running, Endless, no aim laser, the journal on and empty, the two physics layers named) and
// as it leaves them for the next test.
#pragma once

#include "core/enums.h"
#include "core/journal.h"
#include "engine/physics/physics.h"
#include "field/balls.h"
#include "gun/balls_gun.h"

namespace testing_support {

inline void BeginPlayState() {
    engine::LayerMask::RegisterLayer("balls", 8);
    engine::LayerMask::RegisterLayer("walls", 9);
    Tundrix_Engine::Balls::Active = false;
    Tundrix_Engine::Balls::Outcome = Tundrix_Engine::Balls::LevelOutcome::None;
    Tundrix_Engine::Balls::Playing = false;
    Tundrix_Engine::Balls::Loading = false;
    Tundrix_Engine::Balls::Mode = Tundrix_Engine::GameMode::Endless;
    Tundrix_Engine::BallsGun::LaserEnabled = false;
    Tundrix_Engine::Journal::SetEnabled(true);
    Tundrix_Engine::Journal::Clear();
}

inline void EndPlayState() {
    Tundrix_Engine::Journal::Clear();
    Tundrix_Engine::Journal::SetEnabled(false);
    Tundrix_Engine::Balls::Active = false;
    Tundrix_Engine::Balls::Outcome = Tundrix_Engine::Balls::LevelOutcome::None;
    Tundrix_Engine::Balls::Playing = false;
    Tundrix_Engine::Balls::Loading = false;
    Tundrix_Engine::Balls::Mode = Tundrix_Engine::GameMode::Endless;
    Tundrix_Engine::BallsGun::LaserEnabled = true;
}

}  // namespace testing_support
