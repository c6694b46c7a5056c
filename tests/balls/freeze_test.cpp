// The ice kinds: what sets each off, the blast's walk, the chain reactions through coloured
// freeze balls and blocks of ice, freezing by joint, the fixed-freeze base holding its cluster,
// and the shatter's fragments.
#include "tests/balls/kinds_fixture.h"

#include <set>

namespace kinds_test {
namespace {

using FreezeWorld = KindsWorld;

TEST_F(FreezeWorld, AFreezeBallBouncesOffWallsAndBurstsAtItsFirstNewJoin) {
    Ball& freeze = Make({0, 0}, BallColor::None, BallType::Freeze);
    Ball& other = Make({10, 0}, BallColor::Red);
    Touch(freeze, *wall);
    // The wall contact comes first, on a ball that has not burst yet, so it is judged apart from
    // the ball contact below.
    EXPECT_FALSE(freeze.Destroying()) << "walls do not set it off";

    Touch(freeze, other);
    // The two are ten units apart, so this joint comes from the delivered contact alone.
    EXPECT_TRUE(Joined(freeze, other));
    EXPECT_TRUE(freeze.Destroying());
    EXPECT_EQ(Count("BallCollisionEffect"), 1);
    Frame();
    EXPECT_EQ(Count("FreezeBallEffect"), 1) << "it bursts one frame after, not after 0.1 s";
}

TEST_F(FreezeWorld, AFreezeBallTouchingABallItIsJoinedWithDoesNotBurst) {
    Ball& other = Make({1, 0}, BallColor::Red);
    // Made beside an existing ball, the freeze ball is joined at placement. That does not set it
    // off, and neither does a later contact with the same ball, because no new joint results.
    Ball& freeze = Make({0, 0}, BallColor::None, BallType::Freeze);
    ASSERT_TRUE(Joined(freeze, other));
    Touch(freeze, other);
    EXPECT_FALSE(freeze.Destroying());
}

TEST_F(FreezeWorld, TheBlastPushesThenFreezesOneBallAFrameAndSparesTheBases) {
    auto& freeze = static_cast<FreezeBall&>(Make({0, 0}, BallColor::None, BallType::Freeze));
    // This reaches the three balls one unit away but not the one at four. It is set on the
    // instance, which is why the result of Make is cast.
    freeze.Radius = 1.0f;
    freeze.ExplosionForce = 0.5f;  // a gentle push: nobody drifts into anybody
    Ball& right = Make({1, 0}, BallColor::Red);
    Ball& left = Make({-1, 0}, BallColor::Blue);
    Ball& base = Make({0, 1}, BallColor::Green);
    // No real holder is built: the flag alone makes the blast treat this ball as held up by a
    // base.
    base.ConnectedWithBase = true;
    Ball& far = Make({4, 0}, BallColor::Red);

    // The steps are spread over frames: the first after this call brings the burst and the push,
    // the second freezes one ball, the third the other. Setting as ice then takes another half
    // second.
    freeze.Kill(0);
    EXPECT_EQ(Count("FreezeBallEffect"), 0) << "the trail is left; the burst comes next frame";
    Frame();
    EXPECT_EQ(Count("FreezeBallEffect"), 1);
    EXPECT_TRUE(freeze.Joints.Empty());
    EXPECT_EQ(Count("FreezeProcessEffect"), 0) << "pushed first, frozen a frame later";
    Frame();
    EXPECT_EQ(Count("FreezeProcessEffect"), 1);
    Frame();
    EXPECT_EQ(Count("FreezeProcessEffect"), 2);
    Seconds(0.6);
    EXPECT_TRUE(right.Frozen());
    EXPECT_TRUE(left.Frozen());
    EXPECT_FALSE(base.Frozen());
    EXPECT_FALSE(far.Frozen());
    EXPECT_GT(right.Vel().x, 0.0f) << "pushed away from the burst";
    EXPECT_LT(left.Vel().x, 0.0f);
    // The base-held ball is spared the push as well as the ice.
    EXPECT_FLOAT_EQ(base.Vel().x, 0.0f);
    EXPECT_EQ(Count("FreezeProcessEffect"), 2);
}

// A freeze ball's blast reaches a coloured freeze ball, which bursts in turn and freezes a ball
// the first blast could not reach; a block of ice on the way shatters.
TEST_F(FreezeWorld, ABlastSetsOffAColouredFreezeBallWhichFreezesFurtherOn) {
    auto& freeze = static_cast<FreezeBall&>(Make({0, 0}, BallColor::None, BallType::Freeze));
    freeze.Radius = 1.0f;
    freeze.ExplosionForce = 0;
    // The coloured ball is 1.4 from the first burst and the blue one 2.8, so with equal radii only
    // the second burst, again 1.4 away, can reach the blue ball. Both forces are zero to keep
    // these distances.
    auto& colored =
        static_cast<FreezeColored&>(Make({1.4f, 0}, BallColor::Red, BallType::FreezeColored));
    colored.Radius = 1.0f;
    colored.ExplosionForce = 0;
    engine::Ref<Ball> ice(Make({0, 1.4f}, BallColor::None, BallType::Frozen));
    Ball& beyond = Make({2.8f, 0}, BallColor::Blue);
    engine::Ref<Ball> coloredRef(colored);

    freeze.Kill(0);
    // This is less than the half second an ordinary ball needs to freeze, so the coloured ball and
    // the ice block must react without waiting for ice to set.
    Seconds(0.3);
    EXPECT_TRUE(Gone(coloredRef)) << "frozen, a coloured freeze ball bursts";
    EXPECT_TRUE(Gone(ice)) << "frozen, a block of ice shatters";
    Seconds(0.6);
    EXPECT_TRUE(beyond.Frozen()) << "the second blast reached it";
    EXPECT_EQ(Count("FreezeBallEffect"), 2);
    EXPECT_EQ(Count("FrozenBallEffect"), 1);
}

TEST_F(FreezeWorld, ARowOfColouredFreezeBallsGoesOffOneAfterAnother) {
    std::vector<engine::Ref<Ball>> row;
    for (int k = 0; k < 6; ++k) {
        auto& b = static_cast<FreezeColored&>(
            Make({static_cast<float>(k), 0}, BallColor::Red, BallType::FreezeColored));
        // The balls stand one unit apart, so each blast reaches the next in line and killing the
        // first is enough to clear all six.
        b.Radius = 1.1f;
        row.emplace_back(b);
    }
    row.front()->Kill(0);
    Seconds(2);
    for (const auto& b : row) EXPECT_TRUE(Gone(b));
    // An inner ball has a neighbour on either side that could set it off, yet each ball bursts
    // exactly once.
    EXPECT_EQ(Count("FreezeBallEffect"), 6);
}

TEST_F(FreezeWorld, AColouredFreezeBallInAChainBurstsAtOnceNotAtItsStagger) {
    Ball& colored = Make({0, 0}, BallColor::Red, BallType::FreezeColored);
    // The delay of two seconds stands for a late place in a chain; the burst is expected within
    // two frames all the same.
    colored.Kill(2.0f);
    Frames(2);
    EXPECT_EQ(Count("FreezeBallEffect"), 1);
}

TEST_F(FreezeWorld, ANitrogenBallBurstsOnTouchingABallWithoutJoiningIt) {
    Ball& nitrogen = Make({0, 0}, BallColor::None, BallType::Nitrogen);
    Ball& other = Make({10, 0}, BallColor::Red);
    Touch(nitrogen, *wall);
    EXPECT_FALSE(nitrogen.Destroying());
    Touch(nitrogen, other);
    // Its own contact handler refuses the joint, though another ball may still join it, as the
    // next test does.
    EXPECT_FALSE(Joined(nitrogen, other));
    EXPECT_TRUE(nitrogen.Destroying());
    Frame();
    EXPECT_EQ(Count("NigtogenBallEffect"), 1);
}

class FreezeByJointTest : public KindsWorld, public ::testing::WithParamInterface<BallType> {};

TEST_P(FreezeByJointTest, NeighboursAreFrozenFromTheMomentTheyAreJoined) {
    Ball& before = Make({1, 0}, BallColor::Red);
    Ball& freezer = Make({0, 0}, BallColor::None, GetParam());
    ASSERT_TRUE(Joined(before, freezer)) << "joined at creation";
    Ball& later = Make({10, 0}, BallColor::Blue);
    // The call is made on the other ball because a nitrogen ball's own contact handler would burst
    // it instead of joining.
    ASSERT_TRUE(later.Join(freezer));  // another ball's contact, or a shot, joins it
    Seconds(0.6);
    EXPECT_TRUE(before.Frozen());
    EXPECT_TRUE(later.Frozen());
}

// The generator names each run after its kind, so a failure shows which freezer broke.
INSTANTIATE_TEST_SUITE_P(Freezers, FreezeByJointTest,
                         ::testing::Values(BallType::Nitrogen, BallType::FixedFreeze),
                         [](const auto& param) { return std::string(ToString(param.param)); });

TEST_F(FreezeWorld, AFixedFreezeBallJoinsOnContactWithoutEffectOrChainCheck) {
    Ball& fixed = Make({0, 0}, BallColor::None, BallType::FixedFreeze);
    Ball& other = Make({10, 0}, BallColor::Red);
    Touch(fixed, other);
    EXPECT_TRUE(Joined(fixed, other));
    EXPECT_EQ(Count("JoinEffect") + Count("BallCollisionEffect"), 0);
    EXPECT_EQ(other.GetBaseBall(), &fixed) << "it is a base";
}

TEST_F(FreezeWorld, ABlockOfIceShattersOnAnyContactUnlessItHangsFromABase) {
    Ball& ice = Make({0, 0}, BallColor::None, BallType::Frozen);
    Ball& held = Make({10, 0}, BallColor::None, BallType::Frozen);
    // The flag is set by hand, and it is the only difference between the two blocks of ice.
    held.ConnectedWithBase = true;
    Ball& other = Make({20, 0}, BallColor::Red);
    engine::Ref<Ball> iceRef(ice), heldRef(held);
    Touch(held, *wall);
    Touch(held, other);
    Touch(ice, other);
    EXPECT_FALSE(Joined(ice, other)) << "it never joins by itself";
    Seconds(0.2);
    EXPECT_TRUE(Gone(iceRef));
    EXPECT_FALSE(Gone(heldRef));
    EXPECT_EQ(Count("FrozenBallEffect"), 1);
}

// ---------------------------------------------------------------- holding up physically

class FixedFreezeHold : public KindsWorld, public ::testing::WithParamInterface<bool> {};

// A cluster hanging only from a fixed-freeze ball, under gravity, for ten seconds.
TEST_P(FixedFreezeHold, APinnedFixedFreezeBallHoldsItsClusterWhereItWasBuilt) {
    const bool pinned = GetParam();
    field->SimpleBallTemplate = BallTemplate<SimpleBall>("SimpleBall", 1);
    // The flag is captured by value because the builder runs later, whenever a ball is made from
    // the template.
    field->FixedFreezeBallTemplate = engine::Template<Ball>(
        "FixedFreezeBall", [pinned](engine::SceneObject& o) {
            o.SetTag("ball");
            o.SetLayer(8);
            o.AddComponent<engine::Rigidbody2D>();
            auto& collider = o.AddComponent<engine::CircleCollider2D>(0.5f);
            o.AddComponent<engine::SpriteRenderer>();
            auto& ball = o.AddComponent<FixedFreezeBall>();
            ball.BallCollider = collider;
            ball.FixedInPlace = pinned;
        });
    field->InitDictionary();
    Ball& fixed = Make({0, 0}, BallColor::None, BallType::FixedFreeze);
    std::vector<engine::Ref<Ball>> cluster;
    // Only the first red lies one unit below the base; the blue beside it is about 1.41 away. The
    // rest of the cluster therefore hangs through that one ball.
    for (float y : {-1.0f, -2.0f, -3.0f}) {
        cluster.emplace_back(Make({0, y}, BallColor::Red));
        cluster.emplace_back(Make({1, y}, BallColor::Blue));
    }
    // The last ball added is the lowest blue, at the far end of the cluster, where any sag or fall
    // adds up the most.
    const engine::Vec2 start = cluster.back()->Pos();
    Seconds(10);
    ASSERT_TRUE(cluster.back());
    const float drop = start.y - cluster.back()->Pos().y;
    if (pinned) {
        // The springs may stretch under the load, so the cluster gets half a unit of slack, while
        // the pinned ball itself must not move.
        EXPECT_LT(drop, 0.5f) << "the cluster stays up";
        EXPECT_LT((fixed.Pos() - engine::Vec2{0, 0}).Magnitude(), 1e-4f);
    } else {
        EXPECT_GT(drop, 5.0f) << "unpinned, the base falls with what hangs from it";
    }
}

INSTANTIATE_TEST_SUITE_P(Pin, FixedFreezeHold, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Pinned" : "Loose"; });

// ---------------------------------------------------------------- the shatter

TEST_F(FreezeWorld, TheShatterThrowsAtLeastThreeAndFewerThanAllFragmentsInTheBallsColour) {
    std::set<int> counts;
    for (int run = 0; run < 40; ++run) {
        Ball& ball = Make({static_cast<float>(run) * 3.0f, 20}, BallColor::Red);
        // The sideways speed of 10 is well over the push's limit of 3, so a fragment's x speed
        // must lie between 10 + 3 * 0.5 = 11.5 and 10 + 3 = 13.
        ball.SetVel({10, -1});
        auto* effect = static_cast<CrashedBallEffect*>(
            Effects::EmitEffect(fx->CrashedBallEffect, engine::Vec3(ball.Pos())));
        ASSERT_NE(effect, nullptr);
        // EmitEffect only places the effect; this call throws the fragments, so Thrown is read
        // after it.
        effect->Emit(&ball);
        const int n = effect->Thrown();
        counts.insert(n);
        int active = 0;
        for (std::size_t k = 0; k < effect->bodies.size(); ++k) {
            engine::Rigidbody3D* body = effect->bodies[k].Get();
            if (!body->Object().ActiveSelf()) continue;
            ++active;
            EXPECT_LT(static_cast<int>(k), n) << "the first n fly, in array order";
            const engine::Vec3 v = body->Velocity();
            // The ball's own velocity, plus the clamped (3, -1) push scaled by 0.5..1.
            EXPECT_GE(v.x, 10 + 1.5f - 1e-3f);
            EXPECT_LE(v.x, 10 + 3.0f + 1e-3f);
            EXPECT_LT(v.z, 0.0f) << "toward the viewer";
            EXPECT_FLOAT_EQ(body->MaxAngularVelocity(), 32.0f);
            const engine::Color c = effect->renderers[k]->GetColor();
            EXPECT_FLOAT_EQ(c.r, ball.RealColor().r);
            EXPECT_FLOAT_EQ(c.b, ball.RealColor().b);
        }
        // With each active index below n, an equal count means that exactly the first n fragments
        // fly.
        EXPECT_EQ(active, n);
    }
    // Forty throws give each of the three possible counts ample chance to turn up; the set drops
    // the repeats.
    EXPECT_EQ(counts, (std::set<int>{3, 4, 5}));
}

// A shatter handed out again by the pool starts from its template: the fragments the last
// throw left flying come home, still and hidden, and only the new throw's fly.
TEST_F(FreezeWorld, APooledShatterThrowsFromHomeEveryTime) {
    // With one instance made ahead, the second request must get the same object back, which the
    // test checks before it looks at the fragments.
    fx->Prewarm(fx->CrashedBallEffect, 1);
    Ball& ball = Make({0, 20}, BallColor::Red);
    ball.SetVel({10, 0});
    auto* first = static_cast<CrashedBallEffect*>(
        Effects::EmitEffect(fx->CrashedBallEffect, engine::Vec3(ball.Pos())));
    ASSERT_TRUE(first->Pooled());
    first->Emit(&ball);
    // Fewer than all fragments fly, the first ones in array order, so the last is still at home
    // and its place serves as the reference for the others.
    const engine::Vec3 rest = first->bodies.back()->GetTransform().LocalPosition();
    Seconds(1);
    for (const auto& body : first->bodies) {
        if (body->Object().ActiveSelf()) {
            EXPECT_GT(body->GetTransform().LocalPosition().x, 1.0f) << "it flew off";
        }
    }
    Seconds(2.5);  // past its lifetime: back in the pool
    ball.SetVel({0, 0});
    auto* again = static_cast<CrashedBallEffect*>(
        Effects::EmitEffect(fx->CrashedBallEffect, engine::Vec3(ball.Pos())));
    ASSERT_EQ(again, first);
    again->Emit(&ball);
    int active = 0;
    for (std::size_t k = 0; k < again->bodies.size(); ++k) {
        engine::Rigidbody3D* body = again->bodies[k].Get();
        if (body->Object().ActiveSelf()) {
            ++active;
            // Fragments of the new throw have already been placed and given speed, so only the
            // hidden ones are held to the home position and zero velocity.
            continue;
        }
        EXPECT_EQ(body->GetTransform().LocalPosition(), rest);
        EXPECT_EQ(body->Velocity(), (engine::Vec3{}));
    }
    EXPECT_EQ(active, again->Thrown());
}

TEST_F(FreezeWorld, TheDeathsAlreadyBuiltShatter) {
    Ball& crashed = Make({0, 0}, BallColor::Red);
    crashed.Crash();
    Ball& frozen = Make({10, 0}, BallColor::Blue);
    frozen.Freeze();
    Seconds(0.6);
    // The wall contact comes after the ice has set, so this ball dies by shattering, while the
    // first one crashes unfrozen.
    Touch(frozen, *wall);
    Seconds(0.3);
    EXPECT_EQ(Count("CrashedBallEffect"), 1);
    EXPECT_EQ(Count("FrozenBallEffect"), 1);
}

}  // namespace
}  // namespace kinds_test
