// Building fields: from a level profile, as a random Endless honeycomb, one new top line at a
// time; the Adventure deck, the move budget and the broken-wall marks.
#include "core/journal.h"
#include "data/game_data.h"
#include "effects/camera_controller.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "levels/game_manager.h"
#include "levels/level.h"
#include "levels/walls.h"

#include <algorithm>

namespace Tundrix_Engine {

namespace {

// Three paths fill the field: CreateBallsFromLevelProfile walks a profile's cells,
// CreateRandomBalls lays a honeycomb, and CreateNewLine adds one line above it; each turns a
// column and row into a position and a kind and color into a CreateBall call. The first two hold
// the time scale at 0 while placing balls and share tempColorsArray, which they must clear first
// because GetNoRepeatedColor reads earlier picks from it. The Endless paths also share the OddLine
// flag and staticBalls, the fixed top line the rest hangs from. LoadNextRandomLevel draws an
// Adventure profile from the tempLevels deck and passes it to the profile path.
constexpr float kRowHeight = 0.8660254f;  // √3/2: rows of a honeycomb

void RandomBackground() {
    if (GameManager* gm = GameManager::i()) {
        if (Background* bg = gm->Background.Get()) bg->SetRandomColor();
    }
}

// Both kinds run on a rail; the field builder asks this to decide whether a row needs one.
bool IsSliderKind(BallType t) {
    return t == BallType::Slider || t == BallType::SliderDistance;
}

// The seven colours of random fields (the whole palette but None and Violet).
const std::vector<BallColor>& EndlessColors() {
    // Built once on first use, so the returned reference stays valid and callers may keep it
    // without copying.
    static const std::vector<BallColor> colors = {
        BallColor::White, BallColor::Black, BallColor::Green, BallColor::Aqua,
        BallColor::Red,   BallColor::Blue,  BallColor::Yellow};
    return colors;
}

// The Levels object decides which kinds carry a color. Without one, only the simple ball counts as
// colored and every other kind is built with color None.
bool IsColoredKind(BallType t) {
    if (Levels* levels = Levels::i()) return levels->IsColored(t);
    return t == BallType::Simple;
}

}  // namespace

// ---------------------------------------------------------------- geometry

engine::Vec2 Balls::GetPos(int col, int row) const {
    // Columns are centered on x = 0: with 12 columns, column 0 stands at -5.5 and column 11 at
    // 5.5. Rows go down one whole unit each.
    return {static_cast<float>(col) - static_cast<float>(MAX_COLS - 1) * 0.5f,
            TopY() - static_cast<float>(row)};
}

engine::Vec2 Balls::GetShiftedPos(int col, int row) const {
    // Odd rows move right by half a cell, so column 0 stands at -5.5 in row 0 and at -5.0 in row
    // 1. With the reduced row height, diagonal neighbors are then exactly 1 apart, the same as
    // neighbors in a row.
    const float shift = row % 2 != 0 ? 0.5f : 0.0f;
    return {static_cast<float>(col) - static_cast<float>(MAX_COLS - 1) * 0.5f + shift,
            TopY() - static_cast<float>(row) * kRowHeight};
}

engine::Vec2 Balls::GetEndlessPos(int col, int row, int cols, bool odd) const {
    // For 9 columns an even line runs from -4 to 4. An odd line has a tenth ball and runs from
    // -4.5 to 4.5, so both stay centered on x = 0.
    const float x =
        static_cast<float>(col) - static_cast<float>(cols - 1) * 0.5f - (odd ? 0.5f : 0.0f);
    // Row 0 stands half a unit above TopY; NewLineY adds the same 0.5 when it has no fixed ball to
    // measure from.
    return {x, TopY() - static_cast<float>(row) * kRowHeight + 0.5f};
}

engine::Vec2 Balls::GetNewLinePos(int col, bool odd, float lineY) const {
    // Must use the same column formula as GetEndlessPos, or a new line would not sit in the gaps
    // of the line below. It takes EndlessModeCols, so the two agree only for a field built with
    // that many columns.
    const float x = static_cast<float>(col) - static_cast<float>(EndlessModeCols - 1) * 0.5f -
                    (odd ? 0.5f : 0.0f);
    return {x, lineY};
}

float Balls::NewLineY() const {
    // One honeycomb row above the fixed line it joins. The top wall rises a whole unit with
    // every refill, so a line placed from it alone would stand 1 above the previous one: its
    // diagonal neighbours (1.118 away) are out of joining reach and the field would fall.
    for (const engine::Ref<Ball>& b : staticBalls) {
        // The first fixed ball still alive gives the height for the whole line. Subtracting the
        // manager's position turns its height into the manager-relative one.
        if (b) return b->Pos().y - GetTransform().Position().y + kRowHeight;
    }
    return TopY() + kRowHeight + 0.5f;
}

// Kinematic keeps physics from moving the ball, ConnectedWithBase marks it as part of the base,
// and the staticBalls entry lets NewLineY measure from it and CreateNewLine release it later.
void Balls::MakeStatic(Ball& ball) {
    ball.SetIsKinematic(true);
    ball.ConnectedWithBase = true;
    staticBalls.emplace_back(&ball);
}

void Balls::CreateSlider(float y) {
    if (!SliderTemplate) {
        engine::Debug::LogWarning("[Balls] slider balls without a rail template; no rail is drawn");
        return;
    }
    // The height is relative to the manager, and the rail is centered on the manager's x. It is
    // kept in sliders as well as parented here.
    const engine::Vec3 at = GetTransform().Position() + engine::Vec3(0, y, 0);
    engine::SceneObject* rail = SliderTemplate.Instantiate(at, engine::Quat{}, &GetTransform());
    sliders.emplace_back(rail);
}

std::shared_ptr<Level> Balls::FirstLevelProfile() {
    Levels* levels = Levels::i();
    if (levels) levels->Ready();
    return levels ? levels->PlayableAfter(0) : nullptr;
}

// ---------------------------------------------------------------- loading a level

bool Balls::LoadLevel() {
    if (Playing) return false;
    InitDictionary();
    StopAllRoutines();
    ResetBalls();
    LevelLoaded.Raise();
    Playing = true;
    return true;
}

void Balls::CreateBallsFromLevelProfile(const Level& levelProfile) {
    hasHolderBalls = false;
    HolderBallsCount = 0;
    if (levelProfile.AntimagnetFloof) {
        if (engine::SceneObject* floor = AntimagnetFloor.Get()) {
            floor->SetActive(true);
            const engine::Vec3 p = floor->GetTransform().Position();
            floor->GetTransform().SetPosition({0, TopY(), p.z});
        }
    }

    // Picks left from an earlier field would count as neighbors in GetNoRepeatedColor and wrongly
    // rule out colors.
    for (auto& column : tempColorsArray) column.fill(BallColor::None);
    // Physics is held while the balls are placed and joined.
    engine::Time::SetTimeScale(0);
    ComboNum = 0;

    // Lists each color once, in the order met row by row. Cells that are empty, uncolored or of a
    // kind that takes no color are left out, so None never enters the list.
    auto collectColors = [&levelProfile] {
        std::vector<BallColor> colors;
        for (int r = 0; r < MAX_ROWS; ++r) {
            for (int c = 0; c < MAX_COLS; ++c) {
                const BallType kind = levelProfile.GetBall(c, r);
                const BallColor color = levelProfile.GetColor(c, r);
                if (color == BallColor::None || kind == BallType::None || !IsColoredKind(kind))
                    continue;
                if (std::find(colors.begin(), colors.end(), color) == colors.end())
                    colors.push_back(color);
            }
        }
        return colors;
    };
    std::vector<BallColor> colors;
    if (levelProfile.ColorGrouping != ColorGrouping::None) colors = collectColors();

    // Adventure replaces the profile's own grouping, so a profile drawn again does not show its
    // stored coloring.
    const ColorGrouping grouping =
        Mode == GameMode::Adventure ? ColorGrouping::NoChain : levelProfile.ColorGrouping;
    if (grouping != ColorGrouping::None && colors.empty()) {
        // A profile that stores its own colours (grouping None) is regrouped in Adventure mode:
        // choose among the colours its cells hold, and, when the cells hold none, among the
        // seven colours of a random field. A field is never built from an empty colour list.
        colors = collectColors();
        if (colors.empty()) colors = EndlessColors();
    }

    // Rows go from the top down and columns from left to right. When NoChain picks a color, the
    // cells to the left and above already hold theirs, while those to the right and below are
    // still None and rule nothing out.
    for (int r = 0; r < MAX_ROWS; ++r) {
        bool rowHasRail = false;
        for (int c = 0; c < MAX_COLS; ++c) {
            const BallType kind = levelProfile.GetBall(c, r);
            if (kind == BallType::None) continue;
            // Kinds that take no color keep None, whatever the profile's cell stores.
            BallColor color = BallColor::None;
            if (IsColoredKind(kind)) {
                switch (grouping) {
                    case ColorGrouping::Random:
                        // Range's upper bound is exclusive, so the size itself is a valid limit;
                        // the list must not be empty, which the fallback above ensures.
                        color = colors[static_cast<std::size_t>(
                            engine::Random::Range(0, static_cast<int>(colors.size())))];
                        break;
                    case ColorGrouping::NoChain:
                        color = GetNoRepeatedColor(c, r, colors);
                        break;
                    case ColorGrouping::None:
                        color = levelProfile.GetColor(c, r);
                        break;
                }
            }
            const engine::Vec2 pos = levelProfile.Shifted ? GetShiftedPos(c, r) : GetPos(c, r);
            Ball* ball = CreateBall(pos, kind, color);
            // One rail serves the whole row, laid with the first slider ball that was really
            // created. A kind without a template gives a null ball and no rail.
            if (ball && IsSliderKind(kind) && !rowHasRail) {
                rowHasRail = true;
                CreateSlider(pos.y);
            }
        }
    }

    // The move budget is counted from coloredBalls, so it must wait until the whole field is
    // placed.
    if (BallsGun* g = gun.Get()) g->SetMoves(CalcMoves(coloredBalls));
    engine::Time::SetTimeScale(1);
}

BallColor Balls::GetNoRepeatedColor(int col, int row, const std::vector<BallColor>& colors) {
    if (colors.empty()) {
        engine::Debug::LogError("[Balls] no colours to choose from; the ball stays uncoloured");
        return BallColor::None;
    }
    // A neighbor outside the grid is clamped to the nearest edge cell. For column 0 the left
    // neighbor becomes the cell itself, which is still None while a cleared grid is being filled,
    // so it rules nothing out.
    auto cell = [this](int c, int r) {
        c = engine::Clamp(c, 0, MAX_COLS - 1);
        r = engine::Clamp(r, 0, MAX_ROWS - 1);
        return tempColorsArray[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
    };
    // The same six cells for every row parity.
    const std::array<BallColor, 6> around = {cell(col - 1, row), cell(col - 1, row - 1),
                                             cell(col, row - 1), cell(col + 1, row),
                                             cell(col, row + 1), cell(col - 1, row + 1)};
    std::vector<BallColor> candidates;
    candidates.reserve(colors.size());
    for (BallColor c : colors) {
        if (std::find(around.begin(), around.end(), c) == around.end()) candidates.push_back(c);
    }
    // With few colors the neighbors can use up all of them, for example two colors that both
    // appear around the cell. A repeat is then accepted rather than leaving the ball uncolored.
    if (candidates.empty()) {
        return colors[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(colors.size())))];
    }
    const BallColor pick = candidates[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(candidates.size())))];
    // Recorded so that cells chosen later see this color as a neighbor.
    if (col >= 0 && col < MAX_COLS && row >= 0 && row < MAX_ROWS)
        tempColorsArray[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)] = pick;
    return pick;
}

// Counts the same-color chains and turns them into a move budget. The list is taken by value
// because the loop empties it; the caller passes coloredBalls, which must stay intact.
int Balls::CalcMoves(std::vector<engine::Ref<Ball>> ballsForCheck) {
    int count = 0;
    while (!ballsForCheck.empty()) {
        const engine::Ref<Ball> first = ballsForCheck.front();
        Ball* ball = first.Get();
        if (!ball) {
            ballsForCheck.erase(ballsForCheck.begin());
            continue;
        }
        const BallStack& chain = ball->GetBallsChain();
        // The whole chain leaves the list at once, so each chain is counted a single time, through
        // its first listed ball.
        for (const engine::Ref<Ball>& member : chain) std::erase(ballsForCheck, member);
        // The chain leaves out a base ball itself; it must still leave the list.
        std::erase(ballsForCheck, first);
        if (ball->BallColor() != BallColor::None) ++count;
    }
    // Rounds up to the next multiple of 7, always above the count, and never below 14: 5 chains
    // give 14, 14 give 21 and 20 also give 21.
    return std::max(14, 7 * (count / 7) + 7);
}

// ---------------------------------------------------------------- Endless fields

void Balls::CreateRandomBalls(int cols, int rows) {
    // Odd lines are one ball longer: the grid of chosen colours must hold them.
    if (cols < 1 || cols > MAX_COLS - 1 || rows < 1 || rows > MAX_ROWS) {
        engine::Debug::LogWarningf(
            "[Balls] a random field of %d x %d does not fit the grid; clamped", cols, rows);
        cols = engine::Clamp(cols, 1, MAX_COLS - 1);
        rows = engine::Clamp(rows, 1, MAX_ROWS);
    }
    engine::Time::SetTimeScale(0);
    for (auto& column : tempColorsArray) column.fill(BallColor::None);
    const std::vector<BallColor>& colors = EndlessColors();

    for (int r = 0; r < rows; ++r) {
        // Lines alternate, the top one (row 0) odd.
        const bool odd = r % 2 == 0;
        const int n = cols + (odd ? 1 : 0);
        for (int c = 0; c < n; ++c) {
            const BallType kind = GetRandomEndlessBallType();
            const BallColor color = GetNoRepeatedColor(c, r, colors);
            Ball* ball = CreateBall(GetEndlessPos(c, r, cols, odd), kind, color);
            // The top line is fixed: the base the field hangs from.
            if (ball && r == 0) MakeStatic(*ball);
        }
    }
    // OddLine tells the parity of the top line, which the next new line must not repeat: the
    // parity of the last row built would, with an even number of rows, stack the first new
    // line straight onto the fixed one, each ball held by a single joint.
    SetOddLine(true);
    SaveBalls();
    engine::Time::SetTimeScale(1);
}

void Balls::CreateNewLine() {
    if (Mode != GameMode::Endless) return;
    // The new line takes the opposite parity of the last one, which puts its balls over the gaps
    // between the balls below.
    const bool odd = !OddLine();
    SetOddLine(odd);
    // Must be read before the loop below empties staticBalls, since the height is measured from
    // the old fixed line.
    const float lineY = NewLineY();

    // The old top line becomes ordinary: physics moves it again and it no longer counts as base.
    // From here it hangs from the new line.
    while (!staticBalls.empty()) {
        engine::Ref<Ball> ref = staticBalls.back();
        staticBalls.pop_back();
        if (Ball* b = ref.Get()) {
            b->SetIsKinematic(false);
            b->ConnectedWithBase = false;
        }
    }

    const int n = EndlessModeCols + (odd ? 1 : 0);
    for (int c = 0; c < n; ++c) {
        // Color numbers index Colors(), where 0 is None, so starting at 1 keeps None out.
        const BallColor color = GetRandomColor(1, 8);
        const BallType kind = GetRandomEndlessBallType();
        Ball* ball = CreateBall(GetNewLinePos(c, odd, lineY), kind, color);
        // An anchored ball stays as CreateBall made it: it is not fixed or joined here, and it
        // does not enter staticBalls, so the next line neither measures from it nor releases it.
        if (!ball || kind == BallType::Anchored) continue;
        ball->SetIsKinematic(true);
        ball->ConnectedWithBase = true;
        // Joined to the released line below and recoloured to a colour no neighbour has.
        ball->JoinNearBalls(0.6f, true);
        staticBalls.emplace_back(ball);
    }
    Journal::Record("new_line", n, odd ? 1 : 0);
}

float Balls::EndlessSpecialChanceAt(int rowNum) const {
    const float grown = EndlessSpecialChance + EndlessSpecialChancePerRow * static_cast<float>(
                                                   std::max(0, rowNum));
    return engine::Clamp(grown, 0.0f, std::max(EndlessSpecialChance, EndlessSpecialChanceMax));
}

BallType Balls::GetRandomEndlessBallType() const {
    if (endlessModeTypes.empty()) return BallType::Simple;
    const CameraController* cam = CameraController::i();
    const float chance = EndlessSpecialChanceAt(cam ? cam->CurrRowNum() : 0);
    if (engine::Random::Value() <= 1.0f - chance) return BallType::Simple;
    if (endlessModeWeights.empty()) {
        return endlessModeTypes[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(endlessModeTypes.size())))];
    }
    float total = 0;
    for (std::size_t k = 0; k < endlessModeTypes.size(); ++k) {
        total += k < endlessModeWeights.size() ? std::max(0.0f, endlessModeWeights[k]) : 1.0f;
    }
    if (total <= 0) return BallType::Simple;
    float pick = engine::Random::Range(0.0f, total);
    for (std::size_t k = 0; k < endlessModeTypes.size(); ++k) {
        pick -= k < endlessModeWeights.size() ? std::max(0.0f, endlessModeWeights[k]) : 1.0f;
        if (pick <= 0) return endlessModeTypes[k];
    }
    return endlessModeTypes.back();
}

// ---------------------------------------------------------------- Adventure levels

void Balls::LoadNextRandomLevel() {
    ++currAdventureLevelNum;
    Active = false;
    if (engine::SceneObject* floor = AntimagnetFloor.Get()) floor->SetActive(false);
    DestroyBalls();
    RandomBackground();

    const int maxLevel = std::max(GameData::StartsCount(), GameData::MaxLevel());
    std::shared_ptr<Level> profile = GetRandomLevelProfile(maxLevel);

    GameData::SetCurrAdventureLevelNum(currAdventureLevelNum);
    GameData::SetCurrAdventureScore(Score());
    AdventureLevelStarted.Raise(currAdventureLevelNum);

    if (profile) {
        CreateBallsFromLevelProfile(*profile);
        SaveBalls();
    } else {
        engine::Debug::LogError(
            "[Balls] no level profiles for an adventure level; the field stays empty");
    }
    if (BallsGun* g = gun.Get()) g->GenerateGunBalls(false);

    GameData::SetStartsCount(GameData::StartsCount() + 1);
    StartsCount = GameData::StartsCount();
    Active = true;
}

std::shared_ptr<Level> Balls::GetRandomLevelProfile(int maxLevel) {
    LevelsCount = static_cast<int>(tempLevels.size());
    Levels* levels = Levels::i();
    if (levels) levels->Ready();
    // Damaged and empty slots keep their numbers in the list but are never dealt.
    if (tempLevels.empty() && levels) tempLevels = levels->PlayableLevels();
    const int bound = std::min(maxLevel, static_cast<int>(tempLevels.size()));
    const int index = bound > 0 ? engine::Random::Range(0, bound) : 0;
    std::shared_ptr<Level> profile;
    if (index < static_cast<int>(tempLevels.size())) {
        profile = tempLevels[static_cast<std::size_t>(index)];
        tempLevels.erase(tempLevels.begin() + index);
    }
    if (!profile) profile = FirstLevelProfile();
    if (profile) CurrLevelNum = profile->Num;
    return profile;
}

// ---------------------------------------------------------------- marks and platforms

void Balls::CreateBrokenWall(engine::Vec2 pos) {
    const engine::Vec3 at = GetTransform().Position() + engine::Vec3(pos.x, pos.y, 0.5f);
    if (static_cast<int>(brokenWalls.size()) > BrokenWallsMaxCount) {
        engine::Ref<BrokenWall> last = brokenWalls.back();
        brokenWalls.pop_back();
        // The mark that would go is moved to the new place and appears there anew: a chain
        // of bombs leaves marks without making and destroying one a blast.
        if (BrokenWall* w = last.Get(); w && !w->IsDestroyed() && w->Object().ActiveSelf()) {
            w->GetTransform().SetPosition(at);
            w->Restart();
            brokenWalls.push_back(last);
            return;
        }
        if (BrokenWall* w = last.Get()) RemoveObject(w->Object());
    }
    while (!spareBrokenWalls.empty()) {
        engine::Ref<BrokenWall> spare = spareBrokenWalls.back();
        spareBrokenWalls.pop_back();
        BrokenWall* w = spare.Get();
        if (!w || w->IsDestroyed()) continue;
        w->GetTransform().SetParent(&GetTransform(), false);
        w->GetTransform().SetPosition(at);
        // Its first activation starts it, and a start makes it appear.
        w->Object().SetActive(true);
        brokenWalls.push_back(spare);
        return;
    }
    if (!BackTemplate) {
        engine::Debug::LogWarning("[Balls] no broken-wall template; the mark is skipped");
        return;
    }
    brokenWalls.emplace_back(BackTemplate.Instantiate(at, engine::Quat{}, &GetTransform()));
}

void Balls::MakeSpareBrokenWalls() {
    if (!BackTemplate) return;
    // At most BrokenWallsMaxCount + 1 marks show (the oldest moves past that).
    const std::size_t wanted = static_cast<std::size_t>(std::max(0, BrokenWallsMaxCount + 1));
    if (!spareBrokenWallsHolder) {
        engine::SceneObject& holder = GetScene().CreateObject("SpareBrokenWalls", &GetTransform());
        spareBrokenWallsHolder = holder;
    }
    std::erase_if(spareBrokenWalls, [](const engine::Ref<BrokenWall>& w) { return !w; });
    spareBrokenWalls.reserve(wanted);
    brokenWalls.reserve(wanted + 1);
    while (spareBrokenWalls.size() < wanted) {
        BrokenWall* w = BackTemplate.Instantiate(GetTransform().Position(), engine::Quat{},
                                                 &spareBrokenWallsHolder->GetTransform());
        w->Object().SetActive(false);
        spareBrokenWalls.emplace_back(w);
    }
}

// Returns null when no template is set, so the caller must check. The new platform is not added to
// any list here; the caller gets the only pointer this method hands out.
PlatformBall* Balls::CreatePlatformBall(engine::Vec2 pos) {
    if (!PlatformBallTemplate) {
        engine::Debug::LogWarning("[Balls] no platform-ball template; the platform is skipped");
        return nullptr;
    }
    const engine::Vec3 at = GetTransform().Position() + engine::Vec3(pos.x, pos.y, 0);
    return PlatformBallTemplate.Instantiate(at, engine::Quat{}, &GetTransform());
}

}  // namespace Tundrix_Engine
