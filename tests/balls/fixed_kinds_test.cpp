// The holders, links and magnets: how they join, what counts as a base, how they die, what
// freezing and the other effects do to them, and the chain ball's end.
#include "tests/balls/fixed_kinds_fixture.h"

#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite_renderer.h"

#include <vector>

namespace fixed_kinds_test {
namespace {

// The base test below walks all twelve kinds and ends on a count of holders, so a holder added to
// this table changes that expected number too.
constexpr BallType kAllKinds[] = {
    BallType::Anchor,         BallType::Anchored,   BallType::Slider,
    BallType::Upper,          BallType::Chain,      BallType::Distance,
    BallType::FixedDistance,  BallType::SliderDistance, BallType::Magnet,
    BallType::MagnetFlat,     BallType::Antimagnet, BallType::AntimagnetFlat};

// Only the anchored ball gets a colour here; the tests that need a coloured upper ball pass one to
// Make themselves.
BallColor ColorOf(BallType t) {
    return t == BallType::Anchored ? BallColor::Blue : BallColor::None;
}

// An object marked for destruction can still be found in the scene, so it is skipped and a count
// means live bolts. The result keeps the order in which the scene search returns them.
std::vector<Lightning*> Bolts(engine::Scene& scene, const std::string& name) {
    std::vector<Lightning*> all, out;
    scene.FindObjectsOfType(all);
    for (Lightning* l : all) {
        if (l->Object().Name() == name && !l->Object().IsDestroying()) out.push_back(l);
    }
    return out;
}

// ---------------------------------------------------------------- joining

TEST_F(FixedKindsWorld, AJointTakesTheLongerLengthAndTheSofterSpring) {
    struct Case {
        BallType kind;
        float length, frequency;
    };
    // Each row is the joint expected with a plain ball one unit away. A distance kind gives length
    // 2 at frequency 3, while the chain ball keeps length 1 and only lowers the frequency to 10,
    // against 20 for the anchor and the magnet.
    const Case cases[] = {{BallType::Distance, 2, 3},      {BallType::FixedDistance, 2, 3},
                          {BallType::SliderDistance, 2, 3}, {BallType::Chain, 1, 10},
                          {BallType::Anchor, 1, 20},        {BallType::Magnet, 1, 20}};
    float y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.kind));
        Ball& simple = Make({0, y}, BallColor::Red);
        Ball& other = Make({1, y}, ColorOf(c.kind), c.kind);
        engine::SpringJoint2D* joint = simple.Joints.Get(&other);
        ASSERT_NE(joint, nullptr);
        // Both balls must hold the very same joint object, each keyed by the other ball, not a
        // joint apiece.
        EXPECT_EQ(joint, other.Joints.Get(&simple));
        EXPECT_FLOAT_EQ(joint->Distance(), c.length);
        EXPECT_FLOAT_EQ(joint->Frequency(), c.frequency);
        // Five units between rows keep one case's balls out of reach of the next.
        y -= 5;
    }
}

TEST_F(FixedKindsWorld, AntimagnetsAndTheFlatMagnetAreNeverJoined) {
    float y = 0;
    for (BallType kind : {BallType::Antimagnet, BallType::AntimagnetFlat, BallType::MagnetFlat}) {
        SCOPED_TRACE(ToString(kind));
        // Placed before and after a neighbour, and touched by one: no joint either way.
        Ball& before = Make({0, y}, BallColor::Red);
        // One neighbour exists before the fixed ball and the other is made after it, so the
        // refusal is checked both when the fixed ball is placed and when something is placed
        // beside it.
        Ball& fixed = Make({1, y}, BallColor::None, kind);
        Ball& after = Make({2, y}, BallColor::Red);
        // Each side's contact handler gets its turn: here the plain ball is told of the fixed one,
        // on the next line the fixed ball is told of a plain one.
        before.OnBallCollisionEnter(ContactWith(fixed, {0.5f, y}));
        fixed.OnBallCollisionEnter(ContactWith(after, {1.5f, y}));
        EXPECT_TRUE(fixed.Joints.Empty());
        EXPECT_FALSE(before.Joints.ContainsKey(&fixed));
        EXPECT_FALSE(after.Joints.ContainsKey(&fixed));
        EXPECT_EQ(before.GetBaseBall(), nullptr);
        y -= 5;
    }
}

TEST_F(FixedKindsWorld, ContactJoinsFollowEachKindsTagRule) {
    // The chain ball joins any ball it touches, whatever its tag; the distance kinds only a
    // ball of another tag; the upper ball one of its own tag, with a knock effect.
    Ball& chain = Make({0, 0}, BallColor::None, BallType::Chain);
    Ball& far1 = Make({10, 0}, BallColor::Red);
    // At ten units the two are not joined at placement, so changing the tag now still comes before
    // the only chance to join, the contact delivered by hand on the next line.
    far1.Object().SetTag("other");
    chain.OnBallCollisionEnter(ContactWith(far1, {5, 0}));
    EXPECT_TRUE(Joined(chain, far1));

    Ball& distance = Make({0, -5}, BallColor::None, BallType::Distance);
    Ball& sameTag = Make({10, -5}, BallColor::Red);
    Ball& otherTag = Make({-10, -5}, BallColor::Red);
    otherTag.Object().SetTag("other");
    distance.OnBallCollisionEnter(ContactWith(sameTag, {5, -5}));
    distance.OnBallCollisionEnter(ContactWith(otherTag, {-5, -5}));
    EXPECT_FALSE(Joined(distance, sameTag));
    EXPECT_TRUE(Joined(distance, otherTag));
    // The other side's own contact handling joins a plain ball to it.
    sameTag.OnBallCollisionEnter(ContactWith(distance, {5, -5}));
    // The tag rule binds only the distance ball's own handler: the pair it has just refused is
    // joined once the plain ball is the one told of the contact.
    EXPECT_TRUE(Joined(distance, sameTag));

    Ball& upper = Make({0, -10}, BallColor::Red, BallType::Upper);
    Ball& plain = Make({10, -10}, BallColor::Green);
    // Earlier contacts in this test may have knocked as well, so only the rise above this count is
    // checked.
    const int knocks = Emitted("BallCollisionEffect");
    upper.OnBallCollisionEnter(ContactWith(plain, {5, -10}));
    EXPECT_TRUE(Joined(upper, plain));
    EXPECT_EQ(Emitted("BallCollisionEffect"), knocks + 1);
    upper.OnBallCollisionEnter(ContactWith(plain, {5, -10}));  // joined already: no knock
    EXPECT_EQ(Emitted("BallCollisionEffect"), knocks + 1);
}

TEST_F(FixedKindsWorld, DistanceJointsAreDrawnInTheNeighboursColour) {
    Ball& red = Make({0, 0}, BallColor::Red);
    Make({1, 0}, BallColor::None, BallType::Distance);
    std::vector<Lightning*> bolts = Bolts(*scene, "JointLightning");
    ASSERT_EQ(bolts.size(), 1u);
    // The distance ball has no colour of its own, so both ends of the bolt take the red
    // neighbour's.
    EXPECT_EQ(bolts[0]->StartColor(), red.RealColor());
    EXPECT_EQ(bolts[0]->EndColor(), red.RealColor());
    EXPECT_EQ(Emitted("DistanceJoinEffect"), 1);

    // The fixed kinds draw the bolt too, without the join burst.
    Ball& green = Make({0, -5}, BallColor::Green);
    Make({1, -5}, BallColor::None, BallType::FixedDistance);
    bolts = Bolts(*scene, "JointLightning");
    ASSERT_EQ(bolts.size(), 2u);
    // This index relies on the scene search returning the older bolt first, as the bolt of the red
    // pair is still there.
    EXPECT_EQ(bolts[1]->StartColor(), green.RealColor());
    EXPECT_EQ(Emitted("DistanceJoinEffect"), 1);
}

// ---------------------------------------------------------------- bases and the registry

TEST_F(FixedKindsWorld, WhatABallJoinedToEachKindHangsFrom) {
    float y = 0;
    for (BallType kind : kAllKinds) {
        SCOPED_TRACE(ToString(kind));
        Ball& fixed = Make({0, y}, ColorOf(kind), kind);
        Ball& plain = Make({1, y}, BallColor::Red);
        // Something can hang from a ball only if that ball is a base and also takes joints. The
        // flat magnet is counted among the holders, yet it refuses joints, so the ball beside it
        // has no base.
        const bool base = fixed.IsHolder() || fixed.Electrified();
        const bool joins = fixed.CanJoin();
        EXPECT_EQ(plain.GetBaseBall(), base && joins ? &fixed : nullptr);
        // The field lists only what must be cleared: the anchored ball of all these.
        const auto& colored = field->ColoredBalls();
        const bool listed = std::find(colored.begin(), colored.end(),
                                      engine::Ref<Ball>(fixed)) != colored.end();
        EXPECT_EQ(listed, kind == BallType::Anchored);
        y -= 4;
    }
    // Anchor, anchored, slider, fixed and slider distance, magnet and flat magnet.
    EXPECT_EQ(field->Holders(), 7);
}

TEST_F(FixedKindsWorld, FixedKindsAreKinematicFromTheirFirstFrame) {
    float y = 0;
    for (BallType kind : {BallType::Anchor, BallType::Magnet, BallType::MagnetFlat,
                          BallType::Antimagnet, BallType::AntimagnetFlat}) {
        SCOPED_TRACE(ToString(kind));
        // The check comes straight after Make, with no extra frame run here, so a kind that turned
        // kinematic only later would fail.
        EXPECT_TRUE(Make({0, y}, BallColor::None, kind).IsKinematic());
        y -= 4;
    }
    Ball& flat = Make({0, y}, BallColor::None, BallType::AntimagnetFlat);
    // A trigger reports overlaps but does not stop a body, so other balls can pass through this
    // one.
    EXPECT_TRUE(flat.BallCollider->IsTrigger());
}

// ---------------------------------------------------------------- kills

TEST_F(FixedKindsWorld, EveryKindDiesOnceWithItsOwnBurst) {
    struct Case {
        BallType kind;
        const char* effect;
        bool pushes;
    };
    // The push does not follow from the burst: the upper ball shares SimpleBallEffect with the
    // chain and distance kinds but pushes nothing.
    const Case cases[] = {
        {BallType::Anchor, "AnchorBallEffect", false},
        {BallType::Anchored, "AnchoredBallEffect", false},
        {BallType::Slider, "AnchoredBallEffect", false},
        {BallType::Upper, "SimpleBallEffect", false},
        {BallType::Chain, "SimpleBallEffect", true},
        {BallType::Distance, "SimpleBallEffect", true},
        {BallType::FixedDistance, "SimpleBallEffect", true},
        {BallType::SliderDistance, "SimpleBallEffect", true},
        {BallType::Magnet, "AnchorBallEffect", false},
        {BallType::MagnetFlat, "AnchorBallEffect", false},
        {BallType::Antimagnet, "AnchorBallEffect", false},
        {BallType::AntimagnetFlat, "AnchorBallEffect", false},
    };
    float y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.kind));
        // With the log emptied for each row, the count of one below belongs to this kind alone,
        // although several rows share an effect.
        RecordEffect::Log.clear();
        Ball& ball = Make({0, y}, ColorOf(c.kind), c.kind);
        // A loose ball beside it, out of joining reach but inside the push.
        Ball& near = Make({0.8f, y + 0.8f}, BallColor::Red);
        // The offsets of 0.8 on both axes put the centres about 1.13 apart. A joint here would
        // carry the dying ball's effect over to its neighbour and blur the push check.
        ASSERT_FALSE(Joined(ball, near));
        engine::Ref<Ball> ref(ball);
        ball.Kill(0.1f);
        EXPECT_TRUE(ball.Destroying());
        ball.Kill(0);  // ignored: the kill under way keeps its delay
        Frame();
        // One frame on, the ball must still be there: had the second call replaced the delay of
        // 0.1 with 0, it would be gone.
        EXPECT_TRUE(ref && !ref->Destroyed);
        Seconds(0.2);
        EXPECT_TRUE(Gone(ref));
        EXPECT_EQ(Emitted(c.effect), 1);
        EXPECT_EQ(near.Vel().Magnitude() > 0.1f, c.pushes);
        near.SetVel({});
        // Stopped and made kinematic, the loose ball neither drifts into the next row nor answers
        // to the pushes there.
        near.SetIsKinematic(true);
        y -= 4;
    }
}

TEST_F(FixedKindsWorld, AChainBallGoesWithItsLastJoint) {
    Ball& a = Make({-1, 0}, BallColor::Red);
    Ball& chain = Make({0, 0}, BallColor::None, BallType::Chain);
    Ball& b = Make({1, 0}, BallColor::Green);
    Ball& loose = Make({0, 1.2f}, BallColor::Yellow);
    ASSERT_TRUE(Joined(a, chain) && Joined(chain, b));
    ASSERT_FALSE(Joined(chain, loose));
    // The chain ball draws one segment for each of its two joints.
    EXPECT_EQ(Bolts(*scene, "ChainSegment").size(), 2u);
    engine::Ref<Ball> rc(chain);

    a.Kill(0);
    Seconds(0.2);
    ASSERT_TRUE(rc);
    // The joint to the second neighbour is left, so the chain ball stays and has not pushed: the
    // loose ball's speed is still exactly zero.
    EXPECT_FALSE(rc->Destroying());
    EXPECT_EQ(loose.Vel().Magnitude(), 0.0f);

    // The second neighbour is blown away (its joints go first): the chain follows, pushing.
    b.Explode(0);
    Seconds(0.2);
    EXPECT_TRUE(Gone(rc));
    // The loose ball sits straight above the chain ball, so a push away from it shows as upward
    // speed.
    EXPECT_GT(loose.Vel().y, 0.5f);
}

// A red burst takes the ball a chain ball holds on to: with no joint left the chain ball goes
// too, pushing a ball beside it; one that still holds a ball outside the burst stays.
TEST_F(FixedKindsWorld, ABurstThatTakesAChainBallsLastNeighbourTakesTheChainBall) {
    struct Case {
        const char* name;
        bool holdsAnotherBall;
    };
    for (Case c : {Case{"only the red", false}, Case{"a yellow too", true}}) {
        SCOPED_TRACE(c.name);
        // The second case is built ten units higher, clear of the blue ball the first one leaves
        // behind.
        const float y = c.holdsAnotherBall ? 10.0f : 0.0f;
        std::vector<engine::Ref<Ball>> reds;
        for (float x : {0.0f, 1.0f, 2.0f}) reds.emplace_back(Make({x, y}, BallColor::Red));
        // The chain ball stands one unit above the middle red and about 1.41 from the outer two,
        // so the middle one is the only red it joins.
        Ball& chain = Make({1, y + 1}, BallColor::None, BallType::Chain);
        engine::Ref<Ball> chainRef(chain);
        Ball* yellow = c.holdsAnotherBall ? &Make({1, y + 2}, BallColor::Yellow) : nullptr;
        Ball& beside = Make({2.2f, y + 1.6f}, BallColor::Blue);
        ASSERT_TRUE(Joined(*reds[1], chain));
        ASSERT_EQ(chain.Joints.Count(), c.holdsAnotherBall ? 2u : 1u);
        ASSERT_FALSE(Joined(chain, beside));

        // Just out of joining reach, as a shot that has only now touched.
        Ball& shot = Make({-1.15f, y}, BallColor::Red);
        ASSERT_FALSE(Joined(shot, *reds.front()));
        // The handler is called directly because the shot stands 1.15 away and has not really
        // collided. Joining makes it the fourth red of the row and starts the burst.
        shot.OnBallCollisionEnter(ContactWith(*reds.front(), {-0.6f, y}));
        Seconds(1.5);
        for (const auto& r : reds) EXPECT_TRUE(Gone(r));
        EXPECT_EQ(Gone(chainRef), !c.holdsAnotherBall);
        if (!c.holdsAnotherBall) {
            EXPECT_GT(beside.Vel().Magnitude(), 0.5f) << "the chain ball goes with a push";
        } else {
            // The plain reference to the chain ball is used only in the case where it survives; in
            // the other case the object is gone and only chainRef may be asked.
            EXPECT_TRUE(Joined(chain, *yellow));
        }
    }
}

TEST_F(FixedKindsWorld, BlastsIceAndPaintLeaveChainBallsAlone) {
    Ball& a = Make({-1, 0}, BallColor::Red);
    Ball& chain = Make({0, 0}, BallColor::None, BallType::Chain);
    chain.Explode(0);
    chain.Crash();
    chain.Freeze();
    chain.Brush(a);
    // Ice takes half a second to set, so a full second shows that nothing was merely still under
    // way.
    Seconds(1.0);
    EXPECT_FALSE(chain.Destroying());
    EXPECT_FALSE(chain.Frozen());
    EXPECT_TRUE(Joined(a, chain));
    EXPECT_EQ(chain.BallColor(), BallColor::None);
    // Neither process effect was emitted, so ice and paint are refused before they begin, not
    // undone afterwards.
    EXPECT_EQ(Emitted("FreezeProcessEffect") + Emitted("BrushProcessEffect"), 0);
}

TEST_F(FixedKindsWorld, DistanceKindsIgnoreCrashAndIceButNotABlast) {
    float y = 0;
    for (BallType kind : {BallType::Distance, BallType::FixedDistance, BallType::SliderDistance}) {
        SCOPED_TRACE(ToString(kind));
        Ball& ball = Make({0, y}, BallColor::None, kind);
        ball.Crash();
        ball.Freeze();
        // This is longer than the half second ice needs, so a freeze that had been accepted would
        // show by now.
        Seconds(0.7);
        EXPECT_FALSE(ball.Destroying());
        EXPECT_FALSE(ball.Frozen());
        engine::Ref<Ball> ref(ball);
        ball.Explode(0);
        Seconds(0.2);
        EXPECT_TRUE(Gone(ref));
        y -= 4;
    }
    EXPECT_EQ(Emitted("FreezeProcessEffect"), 0);
    // One per kind: a blast ends these balls with the exploded burst, while a direct Kill gives
    // SimpleBallEffect.
    EXPECT_EQ(Emitted("ExplodedBallEffect"), 3);
}

TEST_F(FixedKindsWorld, AnAnchoredBallCrashesWithTheCrashBurstUnlessFrozen) {
    Ball& plain = Make({0, 0}, BallColor::Blue, BallType::Anchored);
    Ball& frozen = Make({0, -4}, BallColor::Blue, BallType::Anchored);
    frozen.Freeze();
    Seconds(0.6);
    ASSERT_TRUE(frozen.Frozen());
    engine::Ref<Ball> rp(plain), rf(frozen);
    plain.Crash();
    frozen.Crash();
    Seconds(0.2);
    EXPECT_TRUE(Gone(rp) && Gone(rf));
    EXPECT_EQ(Emitted("CrashedBallEffect"), 1);
    EXPECT_EQ(Emitted("FrozenBallEffect"), 1);
    // The anchored ball's own burst belongs to a direct Kill. A crash replaces it with the crash
    // burst, or with the ice burst if the ball was frozen.
    EXPECT_EQ(Emitted("AnchoredBallEffect"), 0);
}

// ---------------------------------------------------------------- freezing

TEST_F(FixedKindsWorld, WhichKindsFreezeAndWhatAFrozenOneDoesOnContact) {
    struct Case {
        BallType kind;
        bool freezes;
        bool shattersOnContact;
    };
    // The antimagnet is the odd row: it freezes like the others but does not shatter, as its
    // contact handler does nothing. The last four take no ice, so a contact has nothing to
    // shatter.
    const Case cases[] = {
        {BallType::Anchor, true, true},       {BallType::Anchored, true, true},
        {BallType::Slider, true, true},       {BallType::Upper, true, true},
        {BallType::Magnet, true, true},       {BallType::Antimagnet, true, false},
        {BallType::MagnetFlat, false, false}, {BallType::AntimagnetFlat, false, false},
        {BallType::Chain, false, false},      {BallType::Distance, false, false},
    };
    float y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.kind));
        Ball& ball = Make({0, y}, ColorOf(c.kind), c.kind);
        // Twenty units away, this ball never really meets the one under test; the contact is
        // delivered by hand below.
        Ball& other = Make({20, y}, BallColor::Red);
        ball.Freeze();
        Seconds(0.3);
        EXPECT_FALSE(ball.Frozen());  // the ice takes half a second
        Seconds(0.3);
        EXPECT_EQ(ball.Frozen(), c.freezes);
        if (c.freezes) {
            // The anchored and upper balls show the common ice sprite; the anchor, slider, magnet
            // and antimagnet show the anchor's.
            const bool plainIce = c.kind == BallType::Anchored || c.kind == BallType::Upper;
            EXPECT_EQ(ball.Renderer()->GetSprite(),
                      plainIce ? sprites->Frozen : sprites->AnchorFrozen);
        }
        engine::Ref<Ball> ref(ball);
        ball.OnBallCollisionEnter(ContactWith(other, {10, y}));
        Seconds(0.1);
        EXPECT_EQ(Gone(ref), c.shattersOnContact);
        if (c.shattersOnContact) {
            // The log is not cleared between rows, so the count grows with each shattered kind and
            // only a lower bound holds.
            EXPECT_GE(Emitted("FrozenBallEffect"), 1);
        }
        y -= 4;
    }
}

TEST_F(FixedKindsWorld, AFrozenSliderNoLongerMoves) {
    Ball& slider = Make({0, 0}, BallColor::None, BallType::Slider);
    slider.SetVel({3, 0});
    Frames(10);
    const float movedBefore = slider.Pos().x;
    EXPECT_GT(movedBefore, 0.1f);
    slider.Freeze();
    Seconds(0.6);
    ASSERT_TRUE(slider.Frozen());
    // The resting place is read after the ice has set, since the slider may still glide during the
    // half second before.
    const engine::Vec2 at = slider.Pos();
    slider.SetVel({0, 4});
    // The force acts 0.3 to the right of the centre, so it would turn the slider as well as shift
    // it; together with the velocity set above it tries both axes.
    slider.AddForceAtPosition({5, 5}, at + engine::Vec2{0.3f, 0});
    Frames(20);
    EXPECT_NEAR(slider.Pos().x, at.x, 1e-3f);
    EXPECT_NEAR(slider.Pos().y, at.y, 1e-3f);
}

TEST_F(FixedKindsWorld, AnUpperBallStoresItsColourButShowsNone) {
    Ball& upper = Make({0, 0}, BallColor::Red, BallType::Upper);
    EXPECT_EQ(upper.BallColor(), BallColor::Red);
    // A white tint leaves the sprite's own colours as drawn, so the stored red does not show.
    EXPECT_EQ(upper.Renderer()->GetColor(), engine::Color::White());
    upper.SetBallColor(BallColor::Green);
    EXPECT_EQ(upper.Renderer()->GetColor(), engine::Color::White());
    // Ice is white whatever tint the sprite had.
    upper.Renderer()->SetColor({1, 0, 0, 1});
    // The red tint was put straight on the renderer, so the white found afterwards can only come
    // from the freezing.
    upper.Freeze();
    Seconds(0.6);
    EXPECT_EQ(upper.Renderer()->GetColor(), engine::Color::White());
}

// ---------------------------------------------------------------- magnets

TEST_F(FixedKindsWorld, AnAntimagnetHasNoContactHandlingAtAll) {
    Ball& anti = Make({0, 0}, BallColor::None, BallType::Antimagnet);
    engine::SceneObject& wall = scene->CreateObject("Wall");
    wall.SetTag("wall");
    engine::Contact hit;
    hit.gameObject = &wall;
    hit.pointCount = 1;
    // The body is freed and given speed so that the missing knock cannot be put down to a ball at
    // rest.
    anti.SetIsKinematic(false);
    anti.SetVel({10, 0});
    anti.OnBallCollisionEnter(hit);
    EXPECT_EQ(Emitted("WallCollisionEffect"), 0);
    // Nor does it react to the gun's overlap question.
    anti.OnBallTriggerEnter(*Make({5, 5}, BallColor::Red).BallCollider);
    EXPECT_FALSE(anti.Destroying());
}

TEST_F(FixedKindsWorld, AFlatAntimagnetIsInvisibleToBlastsAndPushes) {
    Ball& flat = Make({0, 0}, BallColor::None, BallType::AntimagnetFlat);
    Ball& bomb = Make({0.9f, 0}, BallColor::Red);
    std::vector<Ball*> seen = bomb.OverlapCircle(2);
    // The ball is 0.9 away and the circle's radius is 2, so it is left out because of its kind and
    // not its distance.
    EXPECT_EQ(std::find(seen.begin(), seen.end(), &flat), seen.end());
    // A kinematic body ignores forces, so without this the zero speed below would prove nothing.
    flat.SetIsKinematic(false);
    bomb.ForceBodies(2, 10);
    Frame();
    EXPECT_EQ(flat.Vel().Magnitude(), 0.0f);
    flat.Explode(0);
    Seconds(0.3);
    EXPECT_FALSE(flat.Destroying());
}

// ---------------------------------------------------------------- the anchored ball in the gun

TEST_F(FixedKindsWorld, AnAnchoredBallFromTheGunFliesFreeAndHoldsWhereItLands) {
    field->AnchoredBallTemplate = engine::Template<Ball>("HeldAnchored", [](engine::SceneObject& o) {
        o.SetTag("ball");
        o.SetLayer(8);
        auto& body = o.AddComponent<engine::Rigidbody2D>();
        body.SetGravityScale(0);
        // The body starts out fully locked, so the ball can only fly if firing it lifts these
        // constraints; the check after landing expects them back.
        body.SetConstraints(engine::RigidbodyConstraints::FreezeAll);
        auto& collider = o.AddComponent<engine::CircleCollider2D>(0.5f);
        o.AddComponent<engine::SpriteRenderer>();
        o.AddComponent<AnchoredBall>().BallCollider = collider;
    });
    field->InitDictionary();
    Ball& target = Make({0, 3}, BallColor::Red);
    // Made kinematic, the target is not knocked away by the hit, and the shot has a fixed thing to
    // land on.
    target.SetIsKinematic(true);
    Ball* shot = field->CreateBallGun({0, 0}, BallColor::Red, BallType::Anchored);
    ASSERT_NE(shot, nullptr);
    // The shot starts six units below the target, about half a second of flight at speed 12.
    shot->GetTransform().SetPosition({0, -3, 0});
    engine::Ref<Ball> rs(shot);
    shot->Shot(engine::Vec2{0, 12});
    field->AddBall(*shot);
    Frames(5);
    ASSERT_TRUE(rs);
    EXPECT_GT(rs->Pos().y, -2.5f);  // it flies
    // The limit of 60 frames keeps a shot that never lands from hanging the test; the assertion
    // after the loop then reports it.
    for (int k = 0; k < 60 && rs->Moving(); ++k) Frame();
    ASSERT_FALSE(rs->Moving());
    EXPECT_EQ(rs->BallBody()->Constraints(), engine::RigidbodyConstraints::FreezeAll);
    const engine::Vec2 landed = rs->Pos();
    Seconds(1.0);
    EXPECT_NEAR(rs->Pos().x, landed.x, 1e-3f);
    EXPECT_NEAR(rs->Pos().y, landed.y, 1e-3f);
}

}  // namespace
}  // namespace fixed_kinds_test
