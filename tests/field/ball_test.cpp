// The ball: joining, the graph searches over its joints, contacts, the gun-ball overlap, coins,
// the kill and effect sequences, recolouring and shots.
#include "data/game_data.h"
#include "engine/base/log.h"
#include "engine/physics/contact.h"
#include "engine/render/texture.h"
#include "field/sprites.h"
#include "tests/field/field_fixture.h"

#include <cmath>
#include <set>

namespace field_test {
namespace {

using BallWorld = FieldWorld;

// Balls far apart, joined by hand: the searches follow the order joints were made in, so the
// tests decide that order instead of the overlap query.
struct Graph {
    // The world that makes the balls. Tests build a Graph as g{*this}, so each ball it adds
    // belongs to that test's own field.
    FieldWorld& w;
    // Counts the balls added so far and gives each its own place: the first lands at x = -40, the
    // second at -36, the third at -32. A new Graph starts again at -40, so balls of an earlier one
    // must be destroyed first or the two sets would lie on top of each other.
    int next = 0;
    // The spacing of 4 is well outside the joining distance (balls 2 apart already stay separate),
    // so a new ball has no joints until the test calls Join. Joints are therefore listed in
    // exactly the order the test wrote them.
    Ball& Add(BallColor color, BallType type = BallType::Simple) {
        return w.Make({static_cast<float>(next++) * 4.0f - 40.0f, -30.0f}, color, type);
    }
};

// Unwraps the stack's references into plain pointers, keeping their order, so that a search result
// can be compared directly with a list of ball addresses.
std::vector<Ball*> Raw(const BallStack& stack) {
    std::vector<Ball*> out;
    for (const auto& r : stack) out.push_back(r.Get());
    return out;
}

// ---------------------------------------------------------------- joining

TEST_F(BallWorld, FieldBallJoinsTheBallsInReachAndNotTwice) {
    // The centres of a and b are 1 apart and get joined as they are made; far is 2 from b and
    // stays free.
    Ball& a = Make({0, 0}, BallColor::Red);
    Ball& b = Make({1, 0}, BallColor::Blue);
    Ball& far = Make({3, 0}, BallColor::Blue);
    EXPECT_TRUE(Joined(a, b));
    EXPECT_FALSE(Joined(b, far));
    // One joint, listed on both sides, with the length and stiffness the pair asks for.
    ASSERT_EQ(a.Joints.Count(), 1u);
    engine::SpringJoint2D* joint = a.Joints.Get(&b);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint, b.Joints.Get(&a));
    EXPECT_FLOAT_EQ(joint->Distance(), 1.0f);
    EXPECT_FLOAT_EQ(joint->Frequency(), 20.0f);
    EXPECT_FLOAT_EQ(joint->DampingRatio(), 0.0f);
    EXPECT_FALSE(joint->EnableCollision());

    // A repeated join is refused from either side, and so is a ball joining itself. The count of 1
    // afterwards shows that the refused calls left no extra entry behind.
    EXPECT_FALSE(a.Join(b));
    EXPECT_FALSE(b.Join(a));
    EXPECT_FALSE(a.Join(a));
    EXPECT_EQ(a.Joints.Count(), 1u);
}

TEST_F(BallWorld, GunBallIsAKinematicTriggerWithoutJoints) {
    // This field ball lies about where the gun ball appears: CreateBallGun places it some 6 below
    // the point it is given, as in the overlap test, where y = 6.5 ends up near 0.5. The gun ball
    // has a neighbour in reach and still must not join it.
    Make({0, -6}, BallColor::Red);
    Ball* g = field->CreateBallGun({0, 0}, BallColor::Red);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->GunBall());
    EXPECT_TRUE(g->IsKinematic());
    EXPECT_TRUE(g->BallCollider->IsTrigger());
    EXPECT_TRUE(g->Joints.Empty());
    // Not registered: only a shot makes it a field ball.
    EXPECT_EQ(field->AllBalls().size(), 1u);
}

TEST_F(BallWorld, UnjoinRemovesBothEntriesAndTheJoint) {
    Ball& a = Make({0, 0}, BallColor::Red);
    Ball& b = Make({1, 0}, BallColor::Red);
    // The reference turns false when the joint object is gone, which a plain pointer could not
    // show. It is tested after a frame, because Unjoin drops the two list entries at once while
    // the joint itself may live until the frame has run.
    engine::Ref<engine::SpringJoint2D> joint(a.Joints.Get(&b));
    ASSERT_TRUE(joint);
    EXPECT_TRUE(a.Unjoin(b));
    EXPECT_FALSE(a.Joints.ContainsKey(&b));
    EXPECT_FALSE(b.Joints.ContainsKey(&a));
    // With the entries gone there is nothing left to remove, so a second Unjoin reports false
    // instead of failing.
    EXPECT_FALSE(a.Unjoin(b));
    Frame();
    EXPECT_FALSE(joint);
}

TEST_F(BallWorld, ClearJointsLeavesTheBallWithoutCollider) {
    Ball& a = Make({0, 0}, BallColor::Red);
    Ball& b = Make({1, 0}, BallColor::Red);
    Ball& c = Make({0, 1}, BallColor::Red);
    ASSERT_EQ(a.Joints.Count(), 2u);
    // Clearing a's joints has to remove the matching entries in b and c too, or they would keep a
    // link to a ball that no longer holds them.
    a.ClearJoints();
    EXPECT_TRUE(a.Joints.Empty());
    EXPECT_FALSE(b.Joints.ContainsKey(&a));
    EXPECT_FALSE(c.Joints.ContainsKey(&a));
    Frame();
    EXPECT_FALSE(a.BallCollider);
    // Nothing finds it any more.
    EXPECT_EQ(b.OverlapCircle(2).size(), 2u);
}

TEST_F(BallWorld, RecolouringJoinAvoidsTheNeighboursColours) {
    // Five neighbours of five colours around the new ball: only Black and Yellow are left.
    const std::vector<std::pair<engine::Vec2, BallColor>> ring = {
        {{1, 0}, BallColor::White},
        {{-1, 0}, BallColor::Green},
        {{0.5f, 0.866f}, BallColor::Aqua},
        {{-0.5f, 0.866f}, BallColor::Red},
        {{0.5f, -0.866f}, BallColor::Blue}};
    // Collects the colours picked over twelve rounds, since one round can show just one of the two
    // free colours. If both were equally likely, all twelve would miss one of them with a chance
    // of 2 in 4096.
    std::set<BallColor> seen;
    for (int round = 0; round < 12; ++round) {
        // Each round uses the same positions, so the previous balls must be gone, frame included,
        // before the ring is built again.
        field->DestroyBalls();
        Frame();
        for (const auto& [p, c] : ring) Make(p, c);
        // White is also the colour of a neighbour, so the new ball cannot pass by keeping the
        // colour it was made with.
        Ball& centre = Make({0, 0}, BallColor::White);
        centre.JoinNearBalls(0.6f, true);
        seen.insert(centre.BallColor());
        // All five neighbours are at distance 1 (0.5 squared plus 0.866 squared is 1). Each is
        // joined once, however often joining is tried.
        EXPECT_EQ(centre.Joints.Count(), 5u);
    }
    EXPECT_EQ(seen, (std::set<BallColor>{BallColor::Black, BallColor::Yellow}));
}

TEST_F(BallWorld, OverlapCircleKeepsOnlySolidFieldBalls) {
    Ball& a = Make({0, 0}, BallColor::Red);
    Make({1, 0}, BallColor::Red);
    field->CreateBallGun({0.5f, 6.5f}, BallColor::Red);  // a trigger near (0.5, 0.5)
    // Two are expected: a itself and the ball 1 away. The gun ball is about 0.71 from a, well
    // within 1.2, and is left out for being a trigger.
    EXPECT_EQ(a.OverlapCircle(1.2f).size(), 2u);
}

// ---------------------------------------------------------------- chains

TEST_F(BallWorld, ChainCollectsTheJoinedGroupOfOneColour) {
    Graph g{*this};
    Ball& a = g.Add(BallColor::Red);
    Ball& b = g.Add(BallColor::Red);
    Ball& c = g.Add(BallColor::Red);
    Ball& other = g.Add(BallColor::Blue);
    Ball& plain = g.Add(BallColor::Red, BallType::Slider);  // takes no part in colour chains
    // These calls give the lists a: [b], b: [a, c], c: [b, other, plain]. From a the search takes
    // b, then a through b's first entry, then c, and skips other for its colour and plain for its
    // type. Reordering the calls would change the expected order.
    a.Join(b);
    b.Join(c);
    c.Join(other);
    c.Join(plain);
    // Depth first over the joints; the start ball enters only when reached again.
    EXPECT_EQ(Raw(a.GetBallsChain()), (std::vector<Ball*>{&b, &a, &c}));
    // The blue ball's one neighbour is red, so the search ends at once. As nothing leads back to
    // the start ball, it is missing from its own chain as well and the result is empty.
    EXPECT_EQ(Raw(other.GetBallsChain()), std::vector<Ball*>{});
}

TEST_F(BallWorld, BaseBallIsNotPartOfItsOwnChain) {
    Graph g{*this};
    Ball& left = g.Add(BallColor::Red);
    Ball& base = g.Add(BallColor::Red);
    Ball& right = g.Add(BallColor::Red);
    base.Join(left);
    base.Join(right);
    // The flag alone makes this ball a base. It is red like its neighbours, so colour is not what
    // keeps it out of the chain.
    base.ConnectedWithBase = true;
    EXPECT_EQ(Raw(base.GetBallsChain()), (std::vector<Ball*>{&left, &right}));
    // From either side the base blocks the way: nothing left to burst.
    EXPECT_TRUE(left.GetBallsChain().empty());
}

TEST_F(BallWorld, CheckChainBurstsThreeButNotTwo) {
    std::vector<Ball*> pair = Line({0, 0}, {BallColor::Green, BallColor::Green});
    Ball& a = *pair[0];
    Ball& b = *pair[1];
    // The chain from a holds b and a, two balls, which is below the three needed. The wait of 0.6
    // is well past the delay of 0.2, so a burst would have shown by then.
    a.CheckChain(0.2f);
    Seconds(0.6);
    EXPECT_FALSE(a.Destroyed);
    EXPECT_FALSE(b.Destroyed);

    Ball& c = Make({2, 0}, BallColor::Green);
    ASSERT_TRUE(Joined(b, c));
    // The balls are destroyed during the waits below, so their fate is read through these
    // references and not through a, b and c, which would then be dangling.
    engine::Ref<Ball> ra(a), rb(b), rc(c);
    a.CheckChain(0.2f);
    Seconds(0.15);
    EXPECT_FALSE(ra->Destroying());  // still waiting
    Seconds(0.6);
    EXPECT_TRUE(Gone(ra) && Gone(rb) && Gone(rc));
    // The burst is journalled once for the whole group, not once per ball.
    EXPECT_EQ(Journal::Count("chain_destroyed"), 1);
}

TEST_F(BallWorld, CheckChainOfADyingBallDoesNothing) {
    std::vector<Ball*> line = Line({0, 0}, {BallColor::Green, BallColor::Green, BallColor::Green});
    Ball& a = *line[0];
    Ball& b = *line[1];
    // Three joined green balls would burst, so this flag is the single thing holding the chain
    // back.
    a.SetDestroying(true);
    a.CheckChain(0.1f);
    Seconds(0.5);
    EXPECT_EQ(Journal::Count("chain_destroyed"), 0);
    EXPECT_FALSE(b.Destroyed);
}

// ---------------------------------------------------------------- bases

TEST_F(BallWorld, BaseSearchFindsFixedElectrifiedAndHolderBalls) {
    // One row per way a ball can count as a base: the fixed flag on a simple ball, or the type
    // alone. The last row is a plain ball that must not be found.
    struct Case {
        const char* name;
        BallType kind;
        bool fixed;
    };
    for (const Case& k :
         {Case{"fixed", BallType::Simple, true}, Case{"electrified", BallType::Lightning, false},
          Case{"holder", BallType::Anchor, false}, Case{"none", BallType::Simple, false}}) {
        SCOPED_TRACE(k.name);
        Graph g{*this};
        Ball& top = g.Add(BallColor::Red, k.kind);
        top.ConnectedWithBase = k.fixed;
        Ball& mid = g.Add(BallColor::Blue);
        Ball& low = g.Add(BallColor::Green);
        // The base is two links from low, and the three balls differ in colour, so the search has
        // to pass through mid and must not depend on matching colours.
        top.Join(mid);
        mid.Join(low);
        // The expected result comes from the row's name: every row but "none" expects top.
        // Renaming that row would change what is tested.
        const bool base = std::string(k.name) != "none";
        EXPECT_EQ(low.GetBaseBall(), base ? &top : nullptr);
        field->DestroyBalls();
        Frame();
    }
}

TEST_F(BallWorld, BaseBehindDestroyedBallsIsOutOfReach) {
    Graph g{*this};
    Ball& base = g.Add(BallColor::Red);
    base.ConnectedWithBase = true;
    Ball& dying = g.Add(BallColor::Blue);
    Ball& low = g.Add(BallColor::Green);
    base.Join(dying);
    dying.Join(low);
    EXPECT_EQ(low.GetBaseBall(), &base);
    // The joints stay in place and just the flag changes, so the search itself must refuse to pass
    // through a destroyed ball.
    dying.Destroyed = true;
    EXPECT_EQ(low.GetBaseBall(), nullptr);
}

TEST_F(BallWorld, WithTwoBasesTheLastFoundWins) {
    Graph g{*this};
    Ball& start = g.Add(BallColor::Red);
    Ball& a = g.Add(BallColor::Red);
    Ball& b = g.Add(BallColor::Red);
    Ball& baseA = g.Add(BallColor::Blue);
    Ball& baseB = g.Add(BallColor::Blue, BallType::Lightning);
    baseA.ConnectedWithBase = true;
    // This join comes before start.Join(a) so that baseA stands first in a's list. A base found on
    // a deeper level does not end the levels above it, and a later find replaces an earlier one.
    a.Join(baseA);  // a: [baseA, start]
    start.Join(a);  // start: [a, b]
    start.Join(b);
    b.Join(baseB);  // b: [start, baseB]
    // a's level stops at baseA; the top level goes on to b, which reaches baseB last.
    EXPECT_EQ(start.GetBaseBall(), &baseB);

    // A base ends the search of its own level: the neighbour after it is never visited.
    Ball& first = g.Add(BallColor::Red);
    Ball& nearBase = g.Add(BallColor::Blue);
    Ball& beyond = g.Add(BallColor::Red);
    Ball& farBase = g.Add(BallColor::Blue);
    nearBase.ConnectedWithBase = true;
    farBase.ConnectedWithBase = true;
    // nearBase has to be joined before beyond. Going on past it would reach farBase and return
    // that as the last found. With the two joins swapped nearBase would win either way, and the
    // test could not tell the rules apart.
    first.Join(nearBase);
    first.Join(beyond);
    beyond.Join(farBase);
    EXPECT_EQ(first.GetBaseBall(), &nearBase);
}

// ---------------------------------------------------------------- linked balls and paths

TEST_F(BallWorld, PathRunsFromTheTargetToThisBallAlongShortestLinks) {
    Graph g{*this};
    Ball& a = g.Add(BallColor::Red);
    Ball& b = g.Add(BallColor::Red);
    Ball& c = g.Add(BallColor::Red);
    Ball& d = g.Add(BallColor::Red);
    Ball& e = g.Add(BallColor::Red);
    Ball& alone = g.Add(BallColor::Red);
    // A ring a-b-c-d-e-a: the short way from a to d goes through e.
    a.Join(b);
    b.Join(c);
    c.Join(d);
    d.Join(e);
    e.Join(a);
    // The start ball is counted among its linked balls: five in the ring, without the unconnected
    // one.
    EXPECT_EQ(a.GetLinkedBalls().size(), 5u);
    // Through e the way is two links, through b and c three. The path lists the target first and
    // ends with the ball that was asked.
    EXPECT_EQ(Raw(a.GetPathTo(d)), (std::vector<Ball*>{&d, &e, &a}));
    // The labels are cleared: asking again gives the same answer.
    EXPECT_EQ(Raw(a.GetPathTo(c)), (std::vector<Ball*>{&c, &b, &a}));
    // An unreachable target still gives a path of one ball, the target itself. The result is thus
    // never empty here, and its size cannot tell "not connected" from "already there"; the last
    // ball has to be compared with the start.
    EXPECT_EQ(Raw(a.GetPathTo(alone)), std::vector<Ball*>{&alone});
    EXPECT_EQ(Raw(a.GetPathTo(a)), std::vector<Ball*>{&a});
}

// ---------------------------------------------------------------- contacts

class ContactWorld : public FieldWorld {
  protected:
    // Fills the four effect slots these tests share and builds a wall along x = 5 from y = -20 to
    // 20. Tests that need further effects, such as freezing or shock, set those slots themselves.
    ContactWorld() {
        engine::SceneObject& poolObj = scene->CreateObject("Effects");
        pool = &poolObj.AddComponent<Effects>();
        pool->WallCollisionEffect = MarkTemplate("WallHit");
        pool->JoinEffect = MarkTemplate("Join");
        pool->BallCollisionEffect = MarkTemplate("Bump");
        pool->SimpleBallEffect = MarkTemplate("Burst");
        engine::SceneObject& wallObj = scene->CreateObject("Wall");
        wallObj.SetTag("wall");
        wallObj.SetLayer(9);
        wallObj.AddComponent<engine::EdgeCollider2D>(std::vector<engine::Vec2>{{5, -20}, {5, 20}});
        wall = &wallObj;
    }
    // Builds a contact by hand with the wall as the other object and a single point. Tests pass it
    // straight to the ball's collision handler, so the hit does not depend on the simulation and
    // the speed is exactly what the test set.
    engine::Contact WallContact(engine::Vec2 point) const {
        engine::Contact c;
        c.gameObject = wall;
        c.pointCount = 1;
        c.points[0].point = point;
        return c;
    }
    Effects* pool = nullptr;
    engine::SceneObject* wall = nullptr;
};

TEST_F(ContactWorld, OnlyAWallHitFasterThanTheThresholdShows) {
    Ball& a = Make({0, 0}, BallColor::Red);
    a.SetVel({3, 1});  // squared speed exactly 10
    a.OnBallCollisionEnter(WallContact({4.5f, 0}));
    EXPECT_EQ(MarkEffect::Emitted, 0);
    // The squared speed is now 9 + 1.0201 = 10.0201, just over the limit. Together with the case
    // above this pins a strict comparison: exactly 10 shows nothing.
    a.SetVel({3, 1.01f});
    a.OnBallCollisionEnter(WallContact({4.5f, 0}));
    EXPECT_EQ(MarkEffect::Emitted, 1);
}

TEST_F(ContactWorld, ShotIntoItsColourJoinsAndBurstsTheGroup) {
    Ball& a = Make({0, 2}, BallColor::Red);
    Ball& b = Make({1, 2}, BallColor::Red);
    field->ComboNum = 0;  // as after a field is built
    Ball* shot = field->CreateBallGun({0, 0}, BallColor::Red);
    ASSERT_NE(shot, nullptr);
    // Replaces the gun position with one midway below the two red balls, so the shot flies
    // straight up between them and may join either or both.
    shot->GetTransform().SetPosition({0.5f, -3, 0});
    engine::Ref<Ball> ra(a), rb(b), rs(shot);
    shot->Shot(engine::Vec2{0, 12});
    // A gun ball is not registered with the field, so a test that shoots it has to add it by hand.
    field->AddBall(*shot);
    EXPECT_TRUE(shot->Moving());
    // Stops at the first frame in which the shot has landed, at most 30 frames on. The reference
    // is checked before it is used, in case the ball is gone.
    for (int k = 0; k < 30 && rs && rs->Moving(); ++k) Frame();
    ASSERT_TRUE(rs);
    EXPECT_FALSE(rs->Moving());
    EXPECT_TRUE(Joined(*rs, *ra) || Joined(*rs, *rb));
    EXPECT_EQ(shot->GetTransform().Parent(), &field->GetTransform());
    Seconds(1.0);
    EXPECT_TRUE(Gone(ra) && Gone(rb) && Gone(rs));
    // Three burst balls make 30 points.
    EXPECT_EQ(Balls::Score(), 30);
}

TEST_F(ContactWorld, DifferentColoursJoinWithoutBurst) {
    Ball& a = Make({0, 2}, BallColor::Red);
    // Holds the target in place, so the impact cannot push it away before the joint is checked.
    a.SetIsKinematic(true);
    Ball* shot = field->CreateBallGun({0, 0}, BallColor::Blue);
    ASSERT_NE(shot, nullptr);
    shot->GetTransform().SetPosition({0, -3, 0});
    shot->Shot(engine::Vec2{0, 12});
    field->AddBall(*shot);
    Seconds(1.0);
    EXPECT_TRUE(Joined(a, *shot));
    EXPECT_FALSE(a.Destroyed);
    EXPECT_EQ(Journal::Count("chain_destroyed"), 0);
}

TEST_F(ContactWorld, FrozenBallShattersOnAnyContact) {
    Ball& a = Make({0, 0}, BallColor::Red);
    a.SetFrozen(true);
    // The ball has been given no speed, so this contact would be too slow for the wall effect, yet
    // a frozen ball still starts to die inside the handler.
    a.OnBallCollisionEnter(WallContact({4.5f, 0}));
    EXPECT_TRUE(a.Destroying());
    engine::Ref<Ball> ra(a);
    Frames(5);
    EXPECT_TRUE(Gone(ra));
}

// ---------------------------------------------------------------- the gun-ball overlap and coins

TEST_F(BallWorld, HangingBallReachingTheGunFailsTheLevel) {
    Graph g{*this};
    Ball& base = g.Add(BallColor::Red);
    base.ConnectedWithBase = true;
    Ball& hanging = g.Add(BallColor::Blue);
    base.Join(hanging);
    Ball* gunBall = field->CreateBallGun({0, 0}, BallColor::Green);
    ASSERT_NE(gunBall, nullptr);
    // The handler is called directly, so the balls need not overlap: the hanging one lies at y =
    // -30. Its joint to a base is what makes this a loss and not a coin.
    gunBall->OnBallTriggerEnter(*hanging.BallCollider);
    EXPECT_TRUE(Joined(*gunBall, hanging));
    EXPECT_TRUE(ui->LevelFailed->Active());
    EXPECT_FALSE(hanging.Destroyed);
}

TEST_F(BallWorld, LooseBallReachingTheGunBecomesACoinOnce) {
    Ball& loose = Make({0, -5}, BallColor::Blue);
    loose.SetVel({1, -4});
    Ball* gunBall = field->CreateBallGun({0, 0}, BallColor::Green);
    ASSERT_NE(gunBall, nullptr);
    gunBall->OnBallTriggerEnter(*loose.BallCollider);
    EXPECT_TRUE(loose.Destroyed);
    // The downward speed of 4 is turned upwards, so the collected ball jumps away.
    EXPECT_FLOAT_EQ(loose.Vel().y, 4.0f);
    EXPECT_EQ(Balls::Score(), 10);
    // The ball is already marked destroyed, so collecting it again changes neither the score nor
    // the journal.
    loose.EmitCoin();
    EXPECT_EQ(Balls::Score(), 10);
    EXPECT_EQ(Journal::Count("coin"), 1);
    EXPECT_FALSE(ui->LevelFailed->Active());
}

TEST_F(BallWorld, ACollectedBallPaysItsCoinsOnlyWhileTheLevelIsUndecided) {
    field->CollectedBallCoins = 3;
    // A known starting amount, so the expected 13 is 10 plus the 3 set for one collected ball.
    GameData::SetCoins(10);
    Ball* gunBall = field->CreateBallGun({0, 0}, BallColor::Green);
    ASSERT_NE(gunBall, nullptr);
    Ball& loose = Make({0, -5}, BallColor::Blue);
    gunBall->OnBallTriggerEnter(*loose.BallCollider);
    loose.EmitCoin();  // a ball is collected once
    EXPECT_EQ(GameData::Coins(), 13);

    // Balls that fall after the loss pay nothing, as they score nothing.
    Balls::LoseLevel();
    Ball& late = Make({3, -5}, BallColor::Red);
    late.EmitCoin();
    // After the loss the ball is still taken away; it is just the payment that is skipped.
    EXPECT_TRUE(late.Destroyed);
    EXPECT_EQ(GameData::Coins(), 13);
}

TEST_F(BallWorld, GunBallIgnoresFlyingFixedAndDyingBalls) {
    Ball* gunBall = field->CreateBallGun({0, 0}, BallColor::Green);
    ASSERT_NE(gunBall, nullptr);
    // Each of the three balls has exactly one reason to be ignored and is otherwise loose. They
    // stand 4 apart, so no joint adds a second reason.
    Ball& moving = Make({-10, -5}, BallColor::Blue);
    moving.SetMoving(true);
    Ball& fixed = Make({-6, -5}, BallColor::Blue);
    fixed.SetIsKinematic(true);
    Ball& dying = Make({-2, -5}, BallColor::Blue);
    dying.SetDestroying(true);
    for (Ball* b : {&moving, &fixed, &dying}) gunBall->OnBallTriggerEnter(*b->BallCollider);
    EXPECT_EQ(Journal::Count("coin"), 0);
    // Only a gun ball reacts at all.
    Ball& fieldBall = Make({2, -5}, BallColor::Red);
    Ball& loose = Make({6, -5}, BallColor::Red);
    fieldBall.OnBallTriggerEnter(*loose.BallCollider);
    EXPECT_EQ(Journal::Count("coin"), 0);
}

TEST_F(BallWorld, LooseBallFallingThroughTheGunBallIsCollected) {
    field->SimpleBallTemplate = BallTemplate<SimpleBall>("FallingBall", 1.0f);
    // Called after the template is replaced and before a ball is made; the straight-flight test
    // below keeps the same order.
    field->InitDictionary();
    Ball* gunBall = field->CreateBallGun({0, 0}, BallColor::Green);
    ASSERT_NE(gunBall, nullptr);
    // Starts about 2.5 above the gun ball. No handler is called by hand here: the fall and the
    // trigger overlap have to come from the simulation.
    Ball& loose = Make({0, -3.5f}, BallColor::Blue);
    engine::Ref<Ball> ref(loose);
    Seconds(1.5);
    EXPECT_TRUE(Gone(ref));
    EXPECT_EQ(Journal::Count("coin"), 1);
}

// ---------------------------------------------------------------- kill and effect sequences

TEST_F(ContactWorld, KillWaitsThenPushesTheNeighboursAwayAndBursts) {
    Ball& a = Make({0, 0}, BallColor::Red);
    Ball& right = Make({1, 0}, BallColor::Blue);
    Ball& left = Make({-1, 0}, BallColor::Green);
    engine::Ref<Ball> ra(a);
    a.Kill(0.5f);
    EXPECT_TRUE(a.Destroying());
    // Were this accepted, its zero delay would end the ball before the check at 0.4 seconds.
    a.Kill(0);  // a second kill is ignored
    Seconds(0.4);
    EXPECT_TRUE(ra);
    EXPECT_FALSE(a.Destroyed);
    Seconds(0.2);
    EXPECT_TRUE(Gone(ra));
    EXPECT_GT(right.Vel().x, 0.0f);
    EXPECT_LT(left.Vel().x, 0.0f);
    // The killed ball is gone by now, so a serves merely as an address to look up and must not be
    // read.
    EXPECT_FALSE(right.Joints.ContainsKey(&a) || left.Joints.ContainsKey(&a));
    EXPECT_EQ(MarkEffect::Emitted, 1);  // the simple ball's burst
    EXPECT_EQ(Journal::Count("ball_destroyed"), 1);
}

TEST_F(ContactWorld, CrashAndExplodeClearJointsThenKill) {
    pool->CrashedBallEffect = MarkTemplate("Crashed");
    pool->ExplodedBallEffect = MarkTemplate("Exploded");
    Ball& a = Make({0, 0}, BallColor::Red);
    Ball& b = Make({1, 0}, BallColor::Red);
    engine::Ref<Ball> ra(a), rb(b);
    a.Crash();
    Frame();
    // One frame after the crash the ball has lost its joints but still exists, so its fields can
    // be read here. Later checks go through the references.
    EXPECT_TRUE(a.Joints.Empty());
    EXPECT_TRUE(a.DestroyEffectTemplate == pool->CrashedBallEffect);
    b.Explode(0.2f);
    Seconds(0.5);
    EXPECT_TRUE(Gone(ra) && Gone(rb));

    // Only a ball with a solid collider explodes.
    Ball* gunBall = field->CreateBallGun({0, 0}, BallColor::Red);
    ASSERT_NE(gunBall, nullptr);
    engine::Ref<Ball> rg(gunBall);
    // The gun ball's collider is a trigger, so the call has no effect even with a zero delay.
    gunBall->Explode(0);
    Seconds(0.3);
    EXPECT_TRUE(rg);
    EXPECT_FALSE(gunBall->Destroying());
}

TEST_F(ContactWorld, ElectricityKillsAfterItsDelayUnlessDestroyedMeanwhile) {
    pool->LigthningBallEffect = MarkTemplate("Shock");
    Ball& a = Make({0, 0}, BallColor::Red);
    Ball& b = Make({5, 0}, BallColor::Red);
    engine::Ref<Ball> ra(a);
    a.Electricity();
    b.Electricity();
    b.Destroyed = true;  // removed before the shock arrives
    Seconds(0.5);
    EXPECT_TRUE(Gone(ra));
    EXPECT_FALSE(b.Destroying());
    // Both balls were shocked, but b adds nothing to the count. The shock is therefore shown after
    // the delay, behind the check for a destroyed ball; shown at the call, it would make three.
    EXPECT_EQ(MarkEffect::Emitted, 2);  // one shock, one burst
}

TEST_F(ContactWorld, FreezeTakesHalfASecond) {
    pool->FreezeProcessEffect = MarkTemplate("Freezing");
    pool->FrozenBallEffect = MarkTemplate("Frozen");
    Ball& a = Make({0, 0}, BallColor::Red);
    a.Freeze();
    EXPECT_EQ(MarkEffect::Emitted, 1);
    Seconds(0.4);
    EXPECT_FALSE(a.Frozen());
    Seconds(0.2);
    EXPECT_TRUE(a.Frozen());
    EXPECT_TRUE(a.DestroyEffectTemplate == pool->FrozenBallEffect);
    a.Freeze();  // already frozen: nothing more
    // Still the one effect from the start: becoming frozen sets the effect for the ball's later
    // destruction without showing it.
    EXPECT_EQ(MarkEffect::Emitted, 1);
}

// ---------------------------------------------------------------- colours

TEST_F(BallWorld, ColourFadeTakesHalfASecondThenChecksTheChain) {
    std::vector<Ball*> line = Line({0, 0}, {BallColor::Red, BallColor::Blue, BallColor::Blue});
    Ball& a = *line[0];
    Ball& b = *line[1];
    engine::Ref<Ball> ra(a);
    const engine::Color red = a.RealColor();
    const engine::Color blue = b.RealColor();
    a.ChangeColor(BallColor::Blue);
    Seconds(0.25);
    // Halfway through, the drawn colour lies between red and blue while the ball's logical colour
    // is still red. The logical colour changes when the fade ends, so chains go by the old one
    // until then.
    const engine::Color mid = a.Renderer()->GetColor();
    EXPECT_GT(mid.b, red.b);
    EXPECT_LT(mid.b, blue.b);
    EXPECT_EQ(a.BallColor(), BallColor::Red);
    Seconds(0.35);
    EXPECT_EQ(a.BallColor(), BallColor::Blue);
    // The new colour completes a group of three.
    Seconds(0.5);
    EXPECT_TRUE(Gone(ra));
}

TEST_F(BallWorld, BrushFadesWithoutChainAndColourBlindChangesAtOnce) {
    std::vector<Ball*> line = Line({0, 0}, {BallColor::Red, BallColor::Blue, BallColor::Blue});
    Ball& a = *line[0];
    Ball& b = *line[1];
    a.Brush(b);
    // Longer than the 1.1 seconds in which the fade above ended in a burst. The three blue balls
    // here are just as connected, so surviving shows that Brush skips the chain check.
    Seconds(1.2);
    EXPECT_EQ(a.BallColor(), BallColor::Blue);
    EXPECT_FALSE(a.Destroying());

    Ball& blind = Make({-20, 10}, BallColor::Red);
    blind.Init(false, BallStyle::ColorBlind, BallColor::Red);
    // No frame runs before the check, so the change must happen within the call itself.
    blind.ChangeColor(BallColor::Green);
    EXPECT_EQ(blind.BallColor(), BallColor::Green);
}

TEST_F(BallWorld, ColourBlindBallShowsItsFigure) {
    engine::SceneObject& spritesObj = scene->CreateObject("Sprites");
    auto& sprites = spritesObj.AddComponent<Sprites>();
    auto texture = engine::Texture::Create(engine::Image(4, 4));
    // Both sprites share one texture but are separate objects, so comparing pointers is enough to
    // tell red from green.
    sprites.Red = engine::Sprite::FromTexture(texture);
    sprites.Green = engine::Sprite::FromTexture(texture);
    Frame();
    EXPECT_EQ(Sprites::GetColorFigureSprite(BallColor::None), nullptr);
    EXPECT_EQ(Sprites::GetColorFigureSprite(BallColor::Red), sprites.Red);

    Ball& a = Make({0, 0}, BallColor::Red);
    a.Init(false, BallStyle::ColorBlind, BallColor::Green);
    // The ball was made red; the figure follows the colour passed to Init.
    EXPECT_EQ(a.Renderer()->GetSprite(), sprites.Green);
    Ball& b = Make({3, 0}, BallColor::Red);
    EXPECT_EQ(b.Renderer()->GetColor(), b.RealColor());
}

// ---------------------------------------------------------------- shots

TEST_F(BallWorld, ShotAlongPointsTurnsAtEachPoint) {
    Ball* ball = field->CreateBallGun({0, 0}, BallColor::Red);
    ASSERT_NE(ball, nullptr);
    ball->GetTransform().SetPosition({0, 0, 0});
    // At speed 6 the first leg of 2 takes 0.33 seconds and the second of 3 ends at 0.83. The
    // checks at 0.15 and 0.55 seconds therefore fall within the upward leg and the sideways leg.
    ball->Shot({{0, 0, 0}, {0, 2, 0}, {3, 2, 0}}, 6);
    EXPECT_TRUE(ball->Moving());
    EXPECT_FALSE(ball->GunBall());
    EXPECT_FALSE(ball->IsKinematic());
    EXPECT_FALSE(ball->BallCollider->IsTrigger());
    Seconds(0.15);
    EXPECT_NEAR(ball->Vel().x, 0.0f, 1e-3f);
    EXPECT_NEAR(ball->Vel().y, 6.0f, 1e-3f);
    Seconds(0.4);
    EXPECT_GT(ball->Vel().x, 5.0f);
    EXPECT_NEAR(ball->Vel().Magnitude(), 6.0f, 1e-2f);
}

TEST_F(BallWorld, ShotAlongPointsStopsSteeringOnceItTouchesABall) {
    Ball* ball = field->CreateBallGun({0, 0}, BallColor::Red);
    ASSERT_NE(ball, nullptr);
    ball->GetTransform().SetPosition({0, 0, 0});
    ball->Shot({{0, 0, 0}, {0, 2, 0}, {3, 2, 0}}, 6);
    Frame();
    // Stands in for touching a ball. The turn at (0, 2) was due after 0.33 seconds, so a sideways
    // speed of zero after 0.6 more shows that the steering has stopped.
    ball->SetMoving(false);
    Seconds(0.6);
    EXPECT_NEAR(ball->Vel().x, 0.0f, 1e-3f);
}

// The aim line is straight, so a shot must fly straight: gravity takes the ball only once it
// has met the field.
TEST_F(FieldWorld, AShotFliesStraightUntilItMeetsABall) {
    field->SimpleBallTemplate = BallTemplate<SimpleBall>("SimpleBall", 1.0f);
    field->InitDictionary();
    Ball* target = field->CreateBall({0, 4}, BallType::Simple, BallColor::Red);
    ASSERT_NE(target, nullptr);
    // The template's balls are subject to gravity, so the target is held still to stay in the line
    // of the shot.
    target->SetIsKinematic(true);
    Ball* shot = field->CreateBall({0, -4}, BallType::Simple, BallColor::Blue);
    ASSERT_NE(shot, nullptr);
    engine::Ref<Ball> ref(shot);
    shot->Shot(engine::Vec2{0, 10});
    Frames(20);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(shot->Moving());
    // Checked in mid-flight after 20 frames: any pull in that time would have lowered the speed by
    // far more than the tolerance.
    EXPECT_NEAR(shot->Vel().y, 10.0f, 1e-3f) << "no gravity in flight";
    EXPECT_NEAR(shot->Pos().x, 0.0f, 1e-4f);
    Frames(40);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(shot->Moving()) << "it has met the target";
    ASSERT_NE(shot->BallBody(), nullptr);
    EXPECT_FLOAT_EQ(shot->BallBody()->GravityScale(), 1.0f) << "gravity is back";
}

}  // namespace
}  // namespace field_test
