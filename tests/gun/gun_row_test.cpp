// The gun's row: what it is filled with in each mode, how balls are loaded and swapped, colour
// correction, the bonus conversion, moves and the combo, the Endless refill, and the collector
// zone in front of the gun.
#include "engine/base/log.h"
#include "tests/gun/gun_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace Tundrix_Engine;
using engine::Vec2;
using engine::Vec3;
using gun_test::GunWorld;

namespace {

// Reads the position relative to the parent: the holder for a row ball, the gun for the loaded
// ball. The checks therefore still hold after the rig has carried the gun upward.
Vec2 LocalXY(const Ball& b) {
    Vec3 p = b.GetTransform().LocalPosition();
    return {p.x, p.y};
}

// The row stands evenly spaced one unit apart around the holder's rest position, and the
// loaded ball waits at the shot position.
void ExpectRestingGun(const BallsGun& gun) {
    // Expects a gun at rest, so callers let the load or swap finish first. A failed ASSERT here
    // leaves only this helper, and the calling test runs on.
    const auto& row = gun.Row();
    const float n = static_cast<float>(row.size());
    ASSERT_NE(gun.BallsForShot.Get(), nullptr);
    EXPECT_NEAR(gun.BallsForShot->GetTransform().LocalPosition().x, 0, 1e-4f);
    for (std::size_t i = 0; i < row.size(); ++i) {
        ASSERT_TRUE(row[i]);
        EXPECT_EQ(row[i]->GetTransform().Parent(), &gun.BallsForShot->GetTransform());
        Vec2 p = LocalXY(*row[i]);
        // Centres the row on the holder: six balls stand at -2.5, -1.5, -0.5, 0.5, 1.5 and 2.5,
        // while an odd row has its middle ball at 0.
        EXPECT_NEAR(p.x, static_cast<float>(i) - (n - 1) / 2, 1e-4f) << "row ball " << i;
        EXPECT_NEAR(p.y, 0, 1e-4f) << "row ball " << i;
    }
    ASSERT_NE(gun.BallForShot(), nullptr);
    EXPECT_EQ(gun.BallForShot()->GetTransform().Parent(), &gun.GetTransform());
    Vec2 loaded = LocalXY(*gun.BallForShot());
    EXPECT_NEAR(loaded.x, 0, 1e-4f);
    EXPECT_NEAR(loaded.y, gun.ShotPosY, 1e-4f);
}

// None means no colour at all, and Violet is left out of the random draw, so neither may turn up
// in an Endless row.
bool IsRealColour(BallColor c) {
    return c != BallColor::None && c != BallColor::Violet;
}

}  // namespace

// The gun is emptied before each round so that every row is drawn afresh. The fixture sets up
// eight colours, and without Violet seven remain to be seen.
TEST_F(GunWorld, AnEndlessRowIsSevenBallsOfRandomColoursButNeverViolet) {
    Balls::Mode = GameMode::Endless;
    std::set<BallColor> seen;
    for (int round = 0; round < 30; ++round) {
        gun->DestroyBalls();
        gun->GenerateGunBalls(true);
        Settle();
        ASSERT_EQ(GunBallCount(), 7);
        for (BallColor c : GunColors()) {
            EXPECT_TRUE(IsRealColour(c)) << static_cast<int>(c);
            seen.insert(c);
        }
    }
    // 210 draws reach all seven colours.
    EXPECT_EQ(seen.size(), 7u);
}

TEST_F(GunWorld, ARowSizeThatIsNotPositiveIsRefusedWithAMessage) {
    Balls::Mode = GameMode::Endless;
    for (int bad : {0, -3}) {
        gun->SlotShotsCount = bad;
        // The capture lives for one round, so the message has to come from this very call and not
        // from the previous bad size.
        engine::LogCapture log;
        gun->GenerateGunBalls(true);  // must not refill itself for ever
        EXPECT_TRUE(log.Contains("SlotShotsCount")) << bad;
        EXPECT_EQ(GunBallCount(), 0);
    }
    // A refusal must leave the gun usable: with a valid size the same call now gives five balls,
    // four in the row and one loaded.
    gun->SlotShotsCount = 5;
    gun->GenerateGunBalls(true);
    Settle();
    EXPECT_EQ(GunBallCount(), 5);
    ExpectRestingGun(*gun);
}

// Follows one load through its start, middle and end. No frame runs between generating the row and
// the first checks, so they see the exact starting state.
TEST_F(GunWorld, LoadingBringsTheLastBallUpWithoutAJumpAndRecentresTheRow) {
    Balls::Mode = GameMode::Endless;
    gun->GenerateGunBalls(true);
    // The load has begun: the last ball left the row where it stood.
    ASSERT_TRUE(gun->Charging());
    ASSERT_NE(gun->BallForShot(), nullptr);
    EXPECT_EQ(gun->Row().size(), 6u);
    Vec3 g = gun->GetTransform().Position();
    // Seven balls are centred on the gun at offsets -3 to 3, so the last one starts at +3. Once it
    // has left, the other six recentre to -2.5 to 2.5.
    EXPECT_NEAR(gun->BallForShot()->GetTransform().Position().x, g.x + 3, 1e-4f);
    EXPECT_FALSE(gun->CanShot());

    // Stops partway through the 0.1 s load. The x must lie clearly between the start at 3 and the
    // end at 0, which rules out a ball that stays put or jumps to its place.
    Frames(3);
    Vec2 mid = LocalXY(*gun->BallForShot());
    EXPECT_GT(mid.x, 0.2f);
    EXPECT_LT(mid.x, 2.8f);
    Settle();
    EXPECT_FALSE(gun->Charging());
    ExpectRestingGun(*gun);
    // Every gun ball waits as a kinematic trigger.
    for (const auto& b : gun->Row()) {
        EXPECT_TRUE(b->IsKinematic());
        EXPECT_TRUE(b->BallCollider->IsTrigger());
    }
}

TEST_F(GunWorld, SwapsKeepTheRowInPlace) {
    ReadyEndlessGun();
    // The second swap undoes the first, and the repeated directions then start from a row that has
    // already been rotated, so an error that builds up over several swaps would show.
    for (int direction : {-1, 1, 1, -1, -1}) {
        SCOPED_TRACE(direction);
        std::vector<Ball*> before;
        for (const auto& b : gun->Row()) before.push_back(b.Get());
        Ball* loaded = gun->BallForShot();
        // A swipe: press, then a move of 30 pixels against the direction.
        Vec2 p{LoadedScreenPos().x, ShotScreenPos().y + 10};
        Press(p);
        Frame();
        // Direction -1 gives a move of +30, a finger going right, which fetches the front ball.
        // Direction 1 gives -30 and fetches the back ball. Both are beyond the ten pixels a swipe
        // needs.
        Move(p + Vec2{-30.0f * static_cast<float>(direction), 0});
        Frame();
        ASSERT_TRUE(gun->SwapInProcess());
        // Midway both balls are lifted on their arcs.
        Frames(5);
        EXPECT_GT(LocalXY(*gun->BallForShot()).y, 0);
        // The swap ends with the finger still down. The release then closes this touch, because
        // one touch swaps only once and the next round needs a new one.
        Settle();
        Release();
        Frame();
        ASSERT_FALSE(gun->SwapInProcess());
        ExpectRestingGun(*gun);
        std::vector<Ball*> after;
        for (const auto& b : gun->Row()) after.push_back(b.Get());
        // A swap rotates the balls. With row A B C D E F and G loaded, direction -1 loads A and
        // leaves B C D E F G, while direction 1 loads F and leaves G A B C D E.
        if (direction < 0) {
            EXPECT_EQ(gun->BallForShot(), before.front());
            EXPECT_EQ(after.back(), loaded);
            EXPECT_TRUE(std::equal(before.begin() + 1, before.end(), after.begin()));
        } else {
            EXPECT_EQ(gun->BallForShot(), before.back());
            EXPECT_EQ(after.front(), loaded);
            EXPECT_TRUE(std::equal(before.begin(), before.end() - 1, after.begin() + 1));
        }
    }
}

// The path is a straight line plus a lift of 0.5 * sin(pi * t), which is zero at both ends. At t =
// 0.25 the line gives y = 0.375 and the lift adds about 0.354. Past the end, at t = 1.5, x must
// stay at 0 and not run on to -1.5.
TEST(GunArc, LerpPosSinYArcsAboveTheStraightLine) {
    const Vec2 a{3, 0}, b{0, 1.5f};
    struct Case {
        float t;
        Vec2 expected;
    };
    const Case cases[] = {
        {0, {3, 0}},
        {0.5f, {1.5f, 0.75f + 0.5f}},
        {1, {0, 1.5f}},
        {0.25f, {2.25f, 0.375f + 0.5f * std::sin(3.14159265f / 4)}},
    };
    for (const Case& c : cases) {
        Vec2 p = BallsGun::GetLerpPosSinY(a, b, c.t);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.t;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.t;
    }
    // The straight part never overshoots its end.
    EXPECT_NEAR(BallsGun::GetLerpPosSinY(a, b, 1.5f).x, 0, 1e-4f);
}

// The loaded ball counts against the moves too: three moves give two balls in the row and one
// loaded, and one move gives an empty row. Twenty moves still give the usual seven.
TEST_F(GunWorld, LevelsRowsNeverHoldMoreBallsThanMovesLeft) {
    Balls::Mode = GameMode::Levels;
    FieldBall({-3, 5}, BallColor::Red);
    FieldBall({3, 5}, BallColor::Blue);
    struct Case {
        int moves;
        int balls;
    };
    for (Case c : {Case{3, 3}, Case{1, 1}, Case{7, 7}, Case{20, 7}, Case{0, 0}}) {
        SCOPED_TRACE(c.moves);
        gun->DestroyBalls();
        // The moves must be set before the row is generated, since they limit its size.
        gun->SetMoves(c.moves);
        gun->GenerateGunBalls(false);
        Settle();
        EXPECT_EQ(GunBallCount(), c.balls);
        // With no moves there is no loaded ball, which the resting check insists on, so that case
        // is left out.
        if (c.balls > 0) ExpectRestingGun(*gun);
    }
}

// Two green balls count as one entry in the colour set. The set opens the row from the front, and
// loading takes from the back, so the first two places still show the set's order after the load.
TEST_F(GunWorld, FieldColoursFillTheRowInSetOrderFirst) {
    Balls::Mode = GameMode::Adventure;
    FieldBall({-4, 5}, BallColor::Green);
    FieldBall({4, 5}, BallColor::Yellow);
    FieldBall({0, 8}, BallColor::Green);
    ASSERT_EQ(field->GetColorSet(), (std::vector<BallColor>{BallColor::Green, BallColor::Yellow}));
    gun->GenerateGunBalls(false);
    Settle();
    ASSERT_EQ(GunBallCount(), 7);
    EXPECT_EQ(gun->Row()[0]->BallColor(), BallColor::Green);
    EXPECT_EQ(gun->Row()[1]->BallColor(), BallColor::Yellow);
    for (BallColor c : GunColors()) {
        EXPECT_TRUE(c == BallColor::Green || c == BallColor::Yellow) << static_cast<int>(c);
    }
}

// The field balls are added after the row is made, so the row still has its random colours and
// there is something to correct.
TEST_F(GunWorld, ColourCorrectionDropsColoursThatLeftTheField) {
    ReadyEndlessGun();
    FieldBall({-4, 5}, BallColor::Red);
    FieldBall({4, 5}, BallColor::Blue);
    const std::vector<BallColor> before = GunColors();
    // Without a ball of some other colour the correction would have nothing to do, and the checks
    // below would pass without proving anything.
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](BallColor c) {
        return c != BallColor::Red && c != BallColor::Blue;
    }));
    // Collected in the same order as GunColors, the row first and the loaded ball last, so that
    // the final checks can compare place by place.
    std::vector<Ball*> gunBalls;
    for (const auto& b : gun->Row()) gunBalls.push_back(b.Get());
    gunBalls.push_back(gun->BallForShot());

    gun->CorrectBallColors();
    Frames(45);  // the 0.5 s colour fade
    const std::vector<BallColor> after = GunColors();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_TRUE(after[i] == BallColor::Red || after[i] == BallColor::Blue);
        if (before[i] == BallColor::Red || before[i] == BallColor::Blue) {
            EXPECT_EQ(after[i], before[i]);
        }
    }
    // Recoloured in place: the same balls.
    for (std::size_t i = 0; i + 1 < gunBalls.size(); ++i)
        EXPECT_EQ(gun->Row()[i].Get(), gunBalls[i]);
    EXPECT_EQ(gun->BallForShot(), gunBalls.back());
}

TEST_F(GunWorld, ColourCorrectionLeavesAColourlessBonusBallAlone) {
    field->HammerBallTemplate = gun_test::BallTemplate<gun_test::ColourlessBall>("Hammer");
    // The fixture built the dictionary before the Hammer template was set, so it is built again
    // before that kind is asked for.
    field->InitDictionary();
    ReadyEndlessGun();
    FieldBall({-4, 5}, BallColor::Red);
    gun->SetGunBallType(BallType::Hammer);
    ASSERT_EQ(gun->BallForShotType(), BallType::Hammer);
    const BallColor kept = gun->BallForShot()->BallColor();
    // Red is the only colour on the field. If the ball were red already, an unchanged colour would
    // not show that the correction passed it over.
    ASSERT_NE(kept, BallColor::Red);
    gun->CorrectBallColors();
    Frames(45);
    EXPECT_EQ(gun->BallForShot()->BallColor(), kept);
}

// The refused requests come first, while the loaded ball is still simple. After a successful
// conversion any refusal could be put down to the ball already being special.
TEST_F(GunWorld, OnlyAWaitingSimpleBallTurnsIntoABonusKind) {
    gun->RedBonus = BallType::Bomb;
    ReadyEndlessGun();
    Ball* simple = gun->BallForShot();
    const BallColor color = simple->BallColor();
    const Vec3 at = simple->GetTransform().Position();

    // No bonus for a colour the table does not have.
    gun->SetGunBallType(BallColor::None);
    EXPECT_EQ(gun->BallForShot(), simple);
    // Kinds that have no ball are refused with a message.
    for (BallType none : {BallType::None, BallType::Rocket}) {
        engine::LogCapture log;
        gun->SetGunBallType(none);
        EXPECT_EQ(gun->BallForShot(), simple);
        EXPECT_TRUE(log.Contains("no gun ball")) << static_cast<int>(none);
    }

    engine::Ref<Ball> simpleRef(simple);
    gun->SetGunBallType(BallType::Bomb);
    // The simple ball is gone (its memory may be reused, so compare handles, not pointers).
    EXPECT_FALSE(simpleRef);
    Ball* bomb = gun->BallForShot();
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(gun->BallForShotType(), BallType::Bomb);
    EXPECT_EQ(bomb->BallColor(), color);
    EXPECT_EQ(bomb->GetTransform().Parent(), &gun->GetTransform());
    EXPECT_NEAR(Vec3::Distance(bomb->GetTransform().Position(), at), 0, 1e-4f);
    EXPECT_TRUE(bomb->IsKinematic());

    // Already special: nothing more.
    engine::Ref<Ball> bombRef(bomb);
    // Asking for Simple does not turn the bomb back: the handle stays valid, so the ball was not
    // even replaced by another of its kind.
    gun->SetGunBallType(BallType::Simple);
    EXPECT_TRUE(bombRef);
    EXPECT_EQ(gun->BallForShotType(), BallType::Bomb);
    Frame();
    ExpectRestingGun(*gun);
}

TEST_F(GunWorld, AFiredBallIsNeverConverted) {
    ReadyEndlessGun();
    Ball* fired = gun->BallForShot();
    // Firing hands the ball to the field and starts loading the next one within the same call, so
    // the bonus below already finds a new loaded ball.
    gun->Shot(ShotScreenPos() + Vec2{0, 300});
    ASSERT_TRUE(fired->Moving());
    // The next ball is on its way up; the bonus goes to it, mid-move, and it finishes the move.
    gun->SetGunBallType(BallType::Bomb);
    EXPECT_EQ(fired->BallType(), BallType::Simple);
    EXPECT_EQ(gun->BallForShotType(), BallType::Bomb);
    Settle();
    ExpectRestingGun(*gun);

    // With the last move of a level gone there is no loaded ball left to convert.
    Balls::Mode = GameMode::Levels;
    FieldBall({4, 6}, BallColor::Red);
    gun->DestroyBalls();
    // One move gives a single loaded ball and an empty row, so nothing follows it after the shot
    // and the conversion has to cope with having no ball.
    gun->SetMoves(1);
    gun->GenerateGunBalls(false);
    Settle();
    Ball* last = gun->BallForShot();
    gun->Shot(ShotScreenPos() + Vec2{0, 300});
    gun->SetGunBallType(BallType::Bomb);
    EXPECT_EQ(gun->BallForShot(), nullptr);
    EXPECT_EQ(last->BallType(), BallType::Simple);
}

// Each shot looks at the chain flag left from the shot before, then clears it. The first finds it
// set and keeps the combo at 3; the second finds it clear and resets the combo to 0.
TEST_F(GunWorld, AShotWithoutAChainResetsTheComboAtTheNextShot) {
    ReadyEndlessGun();
    const Vec2 up = ShotScreenPos() + Vec2{0, 300};
    field->ComboNum = 3;
    field->WasDestroyChain = true;  // the previous shot burst a chain
    gun->Shot(up);
    EXPECT_EQ(field->ComboNum, 3);
    EXPECT_FALSE(field->WasDestroyChain);
    // The load has to finish, because a shot during it is ignored and the combo would stay at 3.
    Settle();
    gun->Shot(up);  // nothing burst since
    EXPECT_EQ(field->ComboNum, 0);
}

TEST_F(GunWorld, ShotsAreIgnoredWhileTheGunIsBusy) {
    ReadyEndlessGun();
    const Vec2 up = ShotScreenPos() + Vec2{0, 300};
    gun->Shot(up);
    ASSERT_EQ(field->AllBalls().size(), 1u);
    ASSERT_TRUE(gun->Charging());
    gun->Shot(up);  // still loading
    EXPECT_EQ(field->AllBalls().size(), 1u);
    Settle();
    EXPECT_TRUE(gun->CanShot());
    // Clears only the gun's own balls. The one already fired belongs to the field, so the count
    // stays at 1.
    gun->DestroyBalls();
    EXPECT_FALSE(gun->CanShot());  // nothing to fire
    gun->Shot(up);
    EXPECT_EQ(field->AllBalls().size(), 1u);
}

TEST_F(GunWorld, TheLastMoveOfALevelEndsPlay) {
    Balls::Mode = GameMode::Levels;
    FieldBall({4, 6}, BallColor::Red);
    std::vector<int> counts;
    // Subscribed before the moves are set, so the list starts with the 3 reported by SetMoves,
    // followed by one lower value for each shot.
    gun->BallsCountChanged.Add([&](int n) { counts.push_back(n); });
    gun->SetMoves(3);
    gun->GenerateGunBalls(false);
    Settle();
    Balls::Active = true;
    Balls::Playing = true;
    const Vec2 up = ShotScreenPos() + Vec2{0, 300};
    for (int shot = 0; shot < 3; ++shot) {
        // Checked before each tap: play has to last through the first two shots and end only with
        // the third.
        EXPECT_TRUE(Balls::Active);
        Tap(up);
        Settle();
    }
    EXPECT_EQ(counts, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(field->AllBalls().size(), 4u);  // the field's ball and the three fired
    EXPECT_EQ(gun->Moves(), 0);
    EXPECT_FALSE(Balls::Active);
    EXPECT_FALSE(Balls::Playing);
    EXPECT_FALSE(gun->CanShot());
    // No rewarded video is ready in a test, so the level is lost.
    EXPECT_TRUE(ui->LevelFailed->Active());
    EXPECT_FALSE(ui->NoMoreBalls->Active());
    EXPECT_EQ(GunBallCount(), 0);
    gun->Shot(up);
    EXPECT_EQ(field->AllBalls().size(), 4u);
}

// The wall hangs under the rig, as the gun does, so both rise together when the rig steps up.
TEST_F(GunWorld, TheLastEndlessBallAddsALineStepsUpAndRefills) {
    engine::SceneObject& top = scene.CreateObject("TopWall", &rig->GetTransform());
    top.GetTransform().SetLocalPosition({0, 7, 0});
    field->TopWall = top;
    ReadyEndlessGun();
    const float gunY = gun->GetTransform().Position().y;
    const Vec2 up = ShotScreenPos() + Vec2{0, 300};
    for (int shot = 1; shot <= 7; ++shot) {
        EXPECT_EQ(Journal::Count("new_line"), 0);
        gun->Shot(up);
        // The seventh shot is not followed by any frames, so the new line, the save and the
        // refilled row must all come from within that call.
        if (shot < 7) Settle();
    }
    EXPECT_EQ(Journal::Count("new_line"), 1);
    EXPECT_EQ(Journal::Count("field_saved"), 1);
    EXPECT_EQ(rig->CurrRowNum(), 1);
    EXPECT_FALSE(field->StaticBalls().empty());
    EXPECT_EQ(GunBallCount(), 7);
    Frames(70);  // the one-second step up
    // The gun moves with the rig, so one added row lifts it by one unit. Its balls move along, and
    // their local positions stay as before.
    EXPECT_NEAR(gun->GetTransform().Position().y, gunY + 1, 1e-3f);
    ExpectRestingGun(*gun);
    EXPECT_TRUE(gun->CanShot());
}

// The swap is cut off while two balls are in flight. A frame is run after the clearing, so an
// animation still holding a destroyed ball would get its chance to act.
TEST_F(GunWorld, DestroyingTheRowStopsItsAnimations) {
    ReadyEndlessGun();
    // Mid-swap.
    Vec2 p{LoadedScreenPos().x, ShotScreenPos().y + 10};
    Press(p);
    Frame();
    Move(p + Vec2{30, 0});
    Frame();
    ASSERT_TRUE(gun->SwapInProcess());
    gun->DestroyBalls();
    EXPECT_FALSE(gun->SwapInProcess());
    EXPECT_EQ(gun->BallForShot(), nullptr);
    EXPECT_TRUE(gun->Row().empty());
    Release();
    Frame();
    // Searches everything under the gun and not just the row list, so a ball left behind by the
    // interrupted swap would be found as well.
    std::vector<Ball*> left;
    gun->Object().GetComponentsInChildren(left, true);
    EXPECT_TRUE(left.empty());

    // A new row loads as if nothing had happened.
    gun->GenerateGunBalls(true);
    Settle();
    EXPECT_EQ(GunBallCount(), 7);
    ExpectRestingGun(*gun);
}

// ---- the collector zone

namespace {

// Differs from a simple ball only in answering that it is a holder. It is registered in the Anchor
// slot, but its own kind is still that of a simple ball.
class HolderBall : public SimpleBall {
  public:
    bool IsHolder() const override { return true; }
};

// The zone's top edge is at y = -18. A ball of radius 0.5 released at y = -15 touches it after
// falling 2.5 units, well within the forty frames the tests run.
class Collector : public GunWorld {
  protected:
    Collector() {
        engine::SceneObject& zone = scene.CreateObject("Collector");
        zone.GetTransform().SetPosition({0, -20, 0});
        zone.AddComponent<engine::CircleCollider2D>(2.0f).SetIsTrigger(true);
        zone.AddComponent<BallsCollector>();
    }
};

}  // namespace

TEST_F(Collector, CollectsALooseBallAsACoin) {
    Ball& loose = FieldBall({0, -15}, BallColor::Red);
    loose.SetVel({0, -10});
    Frames(40);
    EXPECT_EQ(Journal::Count("coin"), 1);
    EXPECT_FALSE(ui->LevelFailed->Active());
}

// The same fall as for the loose ball, but the holder must end the level and give no coin.
TEST_F(Collector, AHolderReachingTheGunLosesTheLevel) {
    field->AnchorBallTemplate = gun_test::BallTemplate<HolderBall>("Holder");
    field->InitDictionary();
    // Play is switched on first, so that finding it off at the end shows the loss stopped it.
    Balls::Active = true;
    Ball* holder = field->CreateBall({0, -15}, BallType::Anchor, BallColor::None);
    ASSERT_NE(holder, nullptr);
    holder->SetVel({0, -10});
    Frames(40);
    EXPECT_EQ(Journal::Count("coin"), 0);
    EXPECT_TRUE(ui->LevelFailed->Active());
    EXPECT_FALSE(Balls::Active);
}

// Whatever still hangs from a base is no coin when it reaches the zone: the field has reached
// the gun. A ladder of `rungs` balls hangs from a fixed ball, its lowest ball inside the zone;
// with no fixed ball above it the same ladder is loose and every ball of it that enters pays.
struct LadderCase {
    int rungs;
    bool fixedTop;
    bool lost;
};

class CollectorLadder : public Collector, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(CollectorLadder, OnlyALooseBallIsACoin) {
    const LadderCase c = GetParam();
    Balls::Active = true;
    Balls::Playing = true;
    // The zone is a circle of radius 2 about (0, -20): the lowest rung's edge is 0.2 inside.
    const float lowest = -17.7f;
    Ball& top = FieldBall({0, lowest + static_cast<float>(c.rungs)}, BallColor::Blue);
    if (c.fixedTop) {
        top.SetIsKinematic(true);
        top.ConnectedWithBase = true;
    }
    for (int k = c.rungs - 1; k >= 0; --k) FieldBall({0, lowest + static_cast<float>(k)}, BallColor::Red);
    Frames(3);
    EXPECT_EQ(ui->LevelFailed->Active(), c.lost);
    EXPECT_EQ(Balls::Active, !c.lost);
    EXPECT_EQ(Journal::Count("coin"), c.lost ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Ladders, CollectorLadder,
                         ::testing::Values(LadderCase{1, true, true}, LadderCase{3, true, true},
                                           LadderCase{3, false, false}),
                         [](const ::testing::TestParamInfo<LadderCase>& p) {
                             return std::to_string(p.param.rungs) +
                                    (p.param.fixedTop ? "HangingFromAFixedBall" : "Loose");
                         });
