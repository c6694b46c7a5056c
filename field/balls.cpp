#include "field/balls.h"

#include "core/journal.h"
#include "data/game_data.h"
#include "effects/camera_controller.h"
#include "effects/effect.h"
#include "effects/effects.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/preferences.h"
#include "gun/balls_gun.h"
#include "levels/game_manager.h"
#include "levels/level.h"
#include "levels/walls.h"

#include <algorithm>

namespace Tundrix_Engine {

// ---------------------------------------------------------------- class-wide members

int Balls::Score() {
    Balls* b = i();
    return b ? b->score : 0;
}

void Balls::SetScore(int value) {
    Balls* b = i();
    if (!b || value == b->score) return;
    const int previous = b->score;
    b->score = value;
    ScoreChanged.Raise(previous, value);
}

bool Balls::AccelActive() {
    Balls* b = i();
    return b && b->accelActive;
}

// The setting lasts until the next ResetBalls, which reloads it from GameData; UpdateGravity picks
// it up on its next run.
void Balls::SetAccelActive(bool active) {
    if (Balls* b = i()) b->accelActive = active;
}

BallsGun* Balls::Gun() {
    Balls* b = i();
    return b ? b->gun.Get() : nullptr;
}

const std::vector<BallColor>& Balls::Colors() {
    // The palette's order; the colour-number ranges of generation and of the gun index it, so
    // it is part of the game's balance.
    static const std::vector<BallColor> colors = {
        BallColor::None, BallColor::Aqua,  BallColor::Black,  BallColor::Blue,  BallColor::Green,
        BallColor::Red,  BallColor::White, BallColor::Yellow, BallColor::Violet};
    return colors;
}

void Balls::StartScoreAt(int score) {
    ScoreReset.Raise(score);
    // The play display sets the score as it shows it; without one it is set here (a second
    // set of the same value changes nothing and raises nothing).
    SetScore(score);
}

void Balls::AddScore(int scoreToAdd, int combo) {
    // A level's result is final once decided: the balls still falling under its dialog score
    // nothing (and the best score stored is the score of that moment).
    if (scoreToAdd == 0 || LevelOver()) return;
    SetScore(Score() + scoreToAdd * combo);
    ScoreAdded.Raise(scoreToAdd, combo);
}

// The flag lives in the preferences as 0 or 1, not in the field object; without preferences or a
// stored value the line counts as not odd.
bool Balls::OddLine() {
    engine::Preferences* prefs = engine::Preferences::Current();
    return prefs && prefs->GetInt("oddLine", 0) == 1;
}

void Balls::SetOddLine(bool odd) {
    if (engine::Preferences* prefs = engine::Preferences::Current())
        prefs->SetInt("oddLine", odd ? 1 : 0);
}

// ---------------------------------------------------------------- tables

void Balls::InitDictionary() {
    inited = false;
    ballColors.clear();
    ballColors[BallColor::None] = engine::Color32::From(WhiteColor);
    ballColors[BallColor::Aqua] = engine::Color32::From(AquaColor);
    ballColors[BallColor::Black] = engine::Color32::From(BlackColor);
    ballColors[BallColor::Blue] = engine::Color32::From(BlueColor);
    ballColors[BallColor::Green] = engine::Color32::From(GreenColor);
    ballColors[BallColor::Red] = engine::Color32::From(RedColor);
    ballColors[BallColor::White] = engine::Color32::From(WhiteColor);
    ballColors[BallColor::Yellow] = engine::Color32::From(YellowColor);
    ballColors[BallColor::Violet] = engine::Color32::From(VioletColor);

    ballTemplates.clear();
    // Every kind that can be a field ball, each with the scene template of its kind (empty
    // until the kind is made: FindTemplate refuses those).
    for (const BallKind& kind : kBallKinds) {
        if (kind.ballTemplate) ballTemplates[kind.type] = this->*kind.ballTemplate;
    }
    inited = true;
}

// Builds the tables on first use. A kind that is missing from the map and one whose template is
// unset are treated alike: an error is logged and null returned, so callers must check. The
// pointer leads into the map and dies when InitDictionary clears it.
const engine::Template<Ball>* Balls::FindTemplate(BallType ballType) {
    if (!inited) InitDictionary();
    auto it = ballTemplates.find(ballType);
    if (it == ballTemplates.end() || !it->second) {
        engine::Debug::LogErrorf("[Balls] no template for ball kind %d (%s); the ball is skipped",
                                 static_cast<int>(ballType),
                                 std::string(ToString(ballType)).c_str());
        return nullptr;
    }
    return &it->second;
}

// None and colours missing from the table come out as opaque white. This lookup does not build the
// tables, so before InitDictionary has run every colour is white.
engine::Color32 Balls::GetBallColor(BallColor c) const {
    if (c != BallColor::None) {
        auto it = ballColors.find(c);
        if (it != ballColors.end()) return it->second;
    }
    return {255, 255, 255, 255};
}

BallColor Balls::GetRandomColor() const {
    // Index 0 of the palette is None, so the range starts at 1 to draw a real colour.
    return Colors()[static_cast<std::size_t>(engine::Random::Range(1, 9))];
}

BallColor Balls::GetRandomColor(int minColorNum, int maxColorNum) const {
    const int last = static_cast<int>(Colors().size()) - 1;
    // The clamp keeps the index inside the nine palette entries whatever range is passed: 12
    // becomes 8, Violet, and -2 becomes 0, None. A minimum of 0 can therefore yield None.
    const int r = engine::Clamp(engine::Random::Range(minColorNum, maxColorNum), 0, last);
    return Colors()[static_cast<std::size_t>(r)];
}

std::vector<BallColor> Balls::GetColorSet() const {
    std::vector<BallColor> set;
    GetColorSet(set);
    return set;
}

void Balls::GetColorSet(std::vector<BallColor>& set) const {
    set.clear();
    for (const engine::Ref<Ball>& ref : coloredBalls) {
        Ball* b = ref.Get();
        if (!b || b->BallColor() == BallColor::None || b->Frozen()) continue;
        if (std::find(set.begin(), set.end(), b->BallColor()) == set.end())
            set.push_back(b->BallColor());
    }
    if (set.empty()) set.push_back(BallColor::White);
}

// ---------------------------------------------------------------- the registry

void Balls::AddBall(Ball& ball) {
    // A shot leaving the gun with no other in flight: the field as it stands is the last
    // moment without a shot in flight, which a save made during the flight writes.
    if (ball.Moving() && Mode != GameMode::Levels && !LevelOver() && !ShotInFlight())
        lastQuiet = Record();
    allBalls.emplace_back(&ball);
    if (ball.IsHolder()) {
        hasHolderBalls = true;
        ++HolderBallsCount;
    }
    if (ball.CanDestroy() && ball.Colored()) coloredBalls.emplace_back(&ball);
}

// The position is an offset from the field's own position, and the ball becomes a child of the
// field. Init runs before AddBall, so the registry queries a ball that is already set up. Returns
// null when the kind has no template.
Ball* Balls::CreateBall(engine::Vec2 pos, BallType ballType, BallColor ballColor) {
    const engine::Template<Ball>* tmpl = FindTemplate(ballType);
    if (!tmpl) return nullptr;
    const engine::Vec3 at = GetTransform().Position() + engine::Vec3(pos.x, pos.y, 0);
    Ball* ball = tmpl->Instantiate(at, engine::Quat{}, &GetTransform());
    ball->Init(false, GameData::BallStyle(), ballColor);
    AddBall(*ball);
    return ball;
}

// Here the position is in world coordinates, with the depth taken from the gun. The ball is
// parented to BallsForShot, or to the gun itself if that is unset, and is not passed to AddBall,
// so it does not count toward clearing the field.
Ball* Balls::CreateBallGun(engine::Vec2 pos, BallColor ballColor, BallType ballType) {
    BallsGun* g = gun.Get();
    if (!g) {
        engine::Debug::LogError("[Balls] a gun ball was asked for, but the field has no gun");
        return nullptr;
    }
    const engine::Template<Ball>* tmpl = FindTemplate(ballType);
    if (!tmpl) return nullptr;
    engine::SceneObject* holder = g->BallsForShot.Get();
    engine::Transform* parent = holder ? &holder->GetTransform() : &g->GetTransform();
    const float z = g->GetTransform().Position().z;
    Ball* ball = tmpl->Instantiate({pos.x, pos.y, z}, engine::Quat{}, parent);
    ball->Init(true, GameData::BallStyle(), ballColor);
    return ball;
}

Ball* Balls::CreateBallGun(engine::Vec2 pos, BallColor ballColor) {
    BallsGun* g = gun.Get();
    if (!g) {
        engine::Debug::LogError("[Balls] a gun ball was asked for, but the field has no gun");
        return nullptr;
    }
    // This overload takes an offset from the gun and turns it into the world position the other
    // one expects.
    const engine::Vec3 at = g->GetTransform().Position() + engine::Vec3(pos.x, pos.y, 0);
    return CreateBallGun(at.XY(), ballColor, BallType::Simple);
}

// Replaces the object rather than changing it: the given ball is destroyed on the spot, and the
// caller must use the returned pointer from then on.
Ball* Balls::ConvertBall(Ball& ball, BallType ballType) {
    // A kind without a template keeps the ball as it is: the gun must not lose its ball.
    if (!FindTemplate(ballType) || !gun) return &ball;
    // Position and colour are read first because the ball no longer exists after DestroyImmediate.
    const engine::Vec2 pos = ball.Pos();
    const BallColor color = ball.BallColor();
    GetScene().DestroyImmediate(ball.Object());
    return CreateBallGun(pos, color, ballType);
}

// ---------------------------------------------------------------- destruction

void Balls::DestroyBall(Ball& ball) {
    // A ball removed twice in one frame (a coin during its own burst) is counted once.
    if (ball.Destroyed) return;
    const engine::Ref<Ball> ref(&ball);
    std::erase(allBalls, ref);
    GameManager::Vibrate(25);
    std::erase(coloredBalls, ref);
    Journal::Record("ball_destroyed", static_cast<int>(ball.BallType()),
                    static_cast<int>(ball.BallColor()));

    if (!ball.Object().IsDestroying()) {
        ball.Destroyed = true;
        if (!ball.ScoreAdded) {
            ball.ScoreAdded = true;
            AddScore(BALL_SCORE, 1);
        }
        if (ball.IsHolder()) --HolderBallsCount;
        // The freezing or painting shown on the ball goes back to the pool, not with the ball.
        Effects::Reclaim(ball.GetTransform());
        if (HolderBallsCount <= 0 && Mode != GameMode::Endless && hasHolderBalls) {
            const bool bubbleLeft = std::any_of(
                coloredBalls.begin(), coloredBalls.end(),
                [](const engine::Ref<Ball>& b) { return b && b->BallType() == BallType::Bubble; });
            // The field has lost all its holders and falls; the gun stops.
            if (!bubbleLeft) Active = false;
        }
        GetScene().Destroy(ball.Object());
    }

    if (coloredBalls.empty() && !LevelOver()) {
        if (Mode == GameMode::Levels) {
            CompleteLevel();
        } else if (Mode == GameMode::Adventure) {
            LoadNextRandomLevel();
        }
    }
    if (BallsGun* g = gun.Get()) g->CorrectBallColors();
}

void Balls::DestroyChain(BallStack chainForDestroy) {
    const int n = static_cast<int>(chainForDestroy.size());
    BallColor lastColor = BallColor::None;
    while (!chainForDestroy.empty()) {
        engine::Ref<Ball> ref = chainForDestroy.back();
        chainForDestroy.pop_back();
        Ball* b = ref.Get();
        if (!b) continue;
        b->ScoreAdded = true;
        // The first ball found dies at once, the others 0.1 s apart in reverse order.
        b->Kill(static_cast<float>(chainForDestroy.size()) * 0.1f);
        lastColor = b->BallColor();
    }
    WasDestroyChain = true;
    const int old = ComboNum;
    ComboNum = old + 1;
    if (old >= 1) ComboContinued.Raise(ComboNum);
    const int points = n * BALL_SCORE;
    Journal::Record("chain_destroyed", n, points * ComboNum);
    AddScore(points, ComboNum);
    if (n >= 4 && WasDestroyChain) {
        if (BallsGun* g = gun.Get()) g->SetGunBallType(lastColor);
    }
}

void Balls::CompleteLevel() {
    // Once lost, a level is not won afterwards by the balls still falling under the dialog.
    if (!EndLevel(LevelOutcome::Cleared)) return;
    LevelCleared.Raise();
}

void Balls::RemoveObject(engine::SceneObject& obj) {
    // Out of the physics world at once: a field built in the same frame must not join to it.
    Effects::Reclaim(obj.GetTransform());
    if (obj.ActiveSelf()) obj.SetActive(false);
    if (!obj.IsDestroying()) GetScene().Destroy(obj);
}

void Balls::DestroyBalls() {
    hasHolderBalls = false;
    HolderBallsCount = 0;
    for (const engine::Ref<Ball>& b : staticBalls) {
        if (b) RemoveObject(b->Object());
    }
    staticBalls.clear();
    for (const engine::Ref<engine::SceneObject>& s : sliders) {
        if (s) RemoveObject(*s);
    }
    sliders.clear();
    for (const engine::Ref<BrokenWall>& w : brokenWalls) {
        if (w) RemoveObject(w->Object());
    }
    brokenWalls.clear();

    engine::Transform& self = GetTransform();
    std::vector<engine::Ref<engine::SceneObject>> children;
    children.reserve(static_cast<std::size_t>(self.ChildCount()));
    for (int k = 0; k < self.ChildCount(); ++k) children.emplace_back(&self.GetChild(k)->Object());
    for (const engine::Ref<engine::SceneObject>& c : children) {
        engine::SceneObject* obj = c.Get();
        if (!obj) continue;
        if (obj->GetComponent<BrokenWall>() || obj->GetComponent<Ball>() ||
            obj->GetComponent<PlatformBall>())
            RemoveObject(*obj);
    }
    coloredBalls.clear();
    allBalls.clear();
    if (BallsGun* g = gun.Get()) g->DestroyBalls();
    ComboNum = 0;
    // The next field's first blasts find their marks waiting.
    MakeSpareBrokenWalls();
}

void Balls::ClearEffects() {
    engine::Transform& self = GetTransform();
    std::vector<engine::Ref<engine::SceneObject>> effects;
    for (int k = 0; k < self.ChildCount(); ++k) {
        engine::SceneObject& obj = self.GetChild(k)->Object();
        if (obj.GetComponent<Effect>()) effects.emplace_back(&obj);
    }
    for (const engine::Ref<engine::SceneObject>& e : effects) {
        if (!e || e->IsDestroying()) continue;
        // Clones made before play go back to their pool, ready for the next field.
        if (Effect* fx = e->GetComponent<Effect>(); fx && Effects::Park(*fx)) continue;
        GetScene().Destroy(*e);
    }
}

void Balls::Clear() {
    Active = false;
    if (engine::SceneObject* floor = AntimagnetFloor.Get()) floor->SetActive(false);
    ClearEffects();
    DestroyBalls();
}

// ---------------------------------------------------------------- the course of a level

void Balls::Activate(float delay) {
    if (!Object().ActiveInHierarchy()) {
        // Nothing would run the wait; play starts at once.
        engine::Time::SetTimeScale(1);
        Active = !LevelOver();
        return;
    }
    StartRoutine(ActivateRoutine(delay));
}

engine::Routine Balls::ActivateRoutine(float delay) {
    engine::Time::SetTimeScale(1);
    co_await engine::WaitSeconds(delay);
    // A level lost (or won) in the meantime, on its very first frame, stays over.
    if (!LevelOver()) Active = true;
}

bool Balls::EndLevel(LevelOutcome outcome) {
    if (outcome == LevelOutcome::None || LevelOver()) return false;
    Outcome = outcome;
    Playing = false;
    Active = false;
    if (Balls* b = i()) b->lastQuiet.reset();
    if (outcome == LevelOutcome::Lost && Mode != GameMode::Levels) SaveSystem::EndRun(Mode);
    return true;
}

void Balls::LoseLevel() {
    if (EndLevel(LevelOutcome::Lost)) LevelLost.Raise();
}

void Balls::Resume() {
    if (!LevelOver()) Active = true;
}

bool Balls::ShotInFlight() const {
    return std::any_of(allBalls.begin(), allBalls.end(),
                       [](const engine::Ref<Ball>& b) { return b && b->Moving(); });
}

void Balls::ResetBalls() {
    Active = false;
    Outcome = LevelOutcome::None;
    lastQuiet.reset();
    if (CameraController* cam = CameraController::i()) cam->ResetPos();
    if (Tundrix_Engine::Walls* walls = Walls.Get()) walls->CorrectWalls();
    accelActive = GameData::AccelActive();
    Loading = true;
    Playing = false;

    Clear();
    SetScore(0);
    currAdventureLevelNum = 0;
    BallsGun* g = gun.Get();
    if (g) g->Object().SetActive(true);
    auto randomBackground = [] {
        if (GameManager* gm = GameManager::i()) {
            if (Background* bg = gm->Background.Get()) bg->SetRandomColor();
        }
    };
    switch (Mode) {
        case GameMode::Levels: {
            StartScoreAt(0);
            if (!CurrLevelProfile) {
                engine::Debug::LogWarning("[Balls] no level chosen; the first level is played");
                CurrLevelProfile = FirstLevelProfile();
            } else if (!CurrLevelProfile->Playable()) {
                // The screens never offer such a slot; this keeps an empty field from ever
                // being played should one get here.
                engine::Debug::LogErrorf(
                    "[Balls] level %d cannot be played (its file is damaged); the first playable "
                    "level is played",
                    CurrLevelProfile->Num);
                CurrLevelProfile = FirstLevelProfile();
            }
            if (CurrLevelProfile) {
                CreateBallsFromLevelProfile(*CurrLevelProfile);
            } else {
                engine::Debug::LogError("[Balls] no level profile to play; the field stays empty");
            }
            if (g) g->GenerateGunBalls(false);
            break;
        }
        case GameMode::Adventure: {
            randomBackground();
            if (!CreateNewAdventureBalls && CreateBallsFromData(GameMode::Adventure)) {
                const int levelNum = GameData::CurrAdventureLevelNum();
                AdventureLevelStarted.Raise(levelNum);
                currAdventureLevelNum = levelNum;
                if (g) g->GenerateGunBalls(false);
            } else {
                GameData::SetCurrAdventureScore(0);
                StartScoreAt(GameData::CurrAdventureScore());
                LoadNextRandomLevel();
                CreateNewAdventureBalls = false;
            }
            break;
        }
        case GameMode::Endless: {
            randomBackground();
            if (CreateNewRandomBalls || !CreateBallsFromData(GameMode::Endless)) {
                StartScoreAt(0);
                CreateRandomBalls(EndlessModeCols, EndlessModeRows);
                CreateNewRandomBalls = false;
            }
            if (g) g->GenerateGunBalls(true);
            break;
        }
    }

    engine::Time::SetTimeScale(1);
    // Listeners of the move count hear the current value.
    if (g) {
        g->SetMoves(g->Moves() + 1);
        g->SetMoves(g->Moves() - 1);
    }
    Activate(0);
    Loading = false;
}

void Balls::UpdateGravity() {
    engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    if (!world) return;
    engine::Vec2 g = gravity;
    if (accelActive) {
        const engine::Vec3 a = engine::Input::Acceleration();
        // Device tilt replaces the configured gravity instead of adding to it, and its z part is
        // dropped: a reading of 0.5 on x gives a pull of 5 that way.
        g = engine::Vec2{a.x, a.y} * 10.0f;
    }
    // Setting the gravity wakes every body; only a change may do that, or a resting field
    // would never sleep.
    if (!(world->Gravity() == g)) world->SetGravity(g);
}

void Balls::LateUpdate() {
    UpdateGravity();
}

void Balls::OnEnable() {
    if (BallsGun* g = gun.Get()) g->Object().SetActive(true);
}

void Balls::OnDisable() {
    if (BallsGun* g = gun.Get()) g->Object().SetActive(false);
}

// Yields 0 when no top wall is set, which a caller cannot tell from a wall at height 0.
float Balls::TopY() const {
    const engine::SceneObject* top = TopWall.Get();
    return top ? top->GetTransform().Position().y : 0.0f;
}

}  // namespace Tundrix_Engine
