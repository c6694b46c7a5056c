// Rockets: homing on a target ball, on the camera, losing the target; the emitter's bursts;
// and the rocket ball, which the field manager cannot make.
#include "tests/balls/blast_fixture.h"

#include "engine/render/rigidbody3d.h"
#include "engine/render/sprite_renderer.h"

namespace blast_test {
namespace {

class RocketWorld : public BlastWorld {
  protected:
    // The counters are static so that the template builders, which capture the speed or nothing,
    // can still reach them.
    static inline int made = 0;
    static inline int explosions = 0;
    static inline int flashes = 0;

    RocketWorld() {
        // Statics keep their values from one test to the next, so each fixture starts them again
        // at zero.
        made = 0;
        explosions = 0;
        flashes = 0;
        // The camera rig stands well away from the field, so a rocket meant for a ball does
        // not end at the camera first.
        rig->GetTransform().SetPosition({0, 0, -30});
    }

    // Each run of the builder counts one rocket. The emitter test expects zero after its template
    // is set and before the first launch, so made must follow launches and not the making of
    // templates.
    engine::Template<Rocket> RocketTemplate(float speed) const {
        return engine::Template<Rocket>("Rocket", [speed](engine::SceneObject& o) {
            ++made;
            auto& body = o.AddComponent<engine::Rigidbody3D>();
            body.SetUseGravity(false);
            body.SetMaxAngularVelocity(20);
            auto& look = o.AddComponent<engine::SpriteRenderer>();
            auto& r = o.AddComponent<Rocket>();
            r.speed = speed;
            // The renderer is handed over so that a test can read the rocket's colour back from
            // it.
            r.RocketRenderer = look;
            r.ExplosionEffect = engine::Template<engine::SceneObject>(
                "Boom", [](engine::SceneObject& b) {
                    ++explosions;
                    // The name is the tests' only handle on the explosion: they look it up with
                    // scene->Find. The flash below is found in the same way.
                    b.SetName("Boom");
                });
            r.CollisionFlash = engine::Template<engine::SceneObject>(
                "Flash", [](engine::SceneObject& f) {
                    ++flashes;
                    f.SetName("Flash");
                });
        });
    }
    // The rocket starts with no parent, no target and no emitter. Take a Ref before running
    // frames, since a rocket can remove itself and leave the returned pointer dangling.
    Rocket* Launch(engine::Vec3 at, float speed = 40) {
        return RocketTemplate(speed).Instantiate(at, engine::Quat{}, nullptr);
    }
};

TEST_F(RocketWorld, RocketWithATargetBallKillsItOnArrival) {
    Ball& ball = Make({0, 0}, BallColor::Red);
    engine::Ref<Ball> ref(ball);
    Rocket* rocket = Launch({0, -8, 0});
    // The target is set before the first frame, so the rocket never flies a step without it.
    rocket->SetTarget(&ball);
    engine::Ref<Rocket> rr(rocket);
    Frame();
    EXPECT_TRUE(rocket->EngineActive());
    Seconds(8);
    EXPECT_FALSE(rr) << "the rocket is gone";
    EXPECT_TRUE(Gone(ref)) << "and took its ball";
    EXPECT_EQ(explosions, 0) << "no explosion on arrival";
}

TEST_F(RocketWorld, RocketWithoutABallHomesOnTheCameraAndKillsNothing) {
    Ball& ball = Make({0, 0}, BallColor::Red);
    engine::Ref<Ball> ref(ball);
    // SetTarget is left out on purpose: that alone makes this case differ from the one above, with
    // the same ball and launch point.
    engine::Ref<Rocket> rr(Launch({0, -8, 0}));
    Seconds(10);
    EXPECT_FALSE(rr);
    // The Ref is tested first, so the ball is not read if it has gone.
    EXPECT_TRUE(ref && !ball.Destroying());
    EXPECT_EQ(explosions, 0);
}

TEST_F(RocketWorld, RocketWhoseTargetIsGoneExplodes) {
    engine::SceneObject& mark = scene->CreateObject("Mark");
    // The mark is 30 across and 38 up from the launch point, about 48 units away, so the rocket is
    // still on its way after half a second, as the assert below confirms.
    mark.GetTransform().SetPosition({30, 30, 0});
    Rocket* rocket = Launch({0, -8, 0});
    rocket->SetTarget(mark, engine::Color{1, 0, 0, 1});
    engine::Ref<Rocket> rr(rocket);
    Seconds(0.5);
    ASSERT_TRUE(rr);
    EXPECT_EQ(rocket->RocketRenderer->GetColor(), (engine::Color{1, 0, 0, 1}))
        << "the target given before start-up is kept";
    scene->Destroy(mark);
    Frames(3);
    EXPECT_FALSE(rr);
    EXPECT_EQ(explosions, 1);
    engine::SceneObject* boom = scene->Find("Boom");
    ASSERT_NE(boom, nullptr);
    // The Ref is taken while the explosion exists, so that its removal can be seen later without
    // touching a dead object.
    engine::Ref<engine::SceneObject> rBoom(*boom);
    Seconds(5.1);
    EXPECT_FALSE(rBoom) << "the explosion is kept 5 s";
}

TEST_F(RocketWorld, EmitterFiresBurstsOfFiveHalfASecondApart) {
    engine::SceneObject& o = scene->CreateObject("Emitter");
    o.GetTransform().SetPosition({0, -8, 0});
    auto& emitter = o.AddComponent<RocketEmitter>();
    emitter.RocketTemplate = RocketTemplate(0);
    engine::SceneObject& goal = scene->CreateObject("Goal");
    goal.GetTransform().SetPosition({0, 40, 0});
    emitter.targets = {engine::Ref<engine::SceneObject>(goal)};
    emitter.colors = {engine::Color{0, 1, 0, 1}};
    // The waits add up, so the counts are read at about 4.9, 5.1, 5.6, 7.2, 11.2 and 12.7 s from
    // the start: 0, 1, 2, 5, 5 and 6 rockets. The long stretch at five shows that the burst has
    // ended.
    Seconds(4.9);
    EXPECT_EQ(made, 0);
    Seconds(0.2);
    EXPECT_EQ(made, 1);
    Seconds(0.5);
    EXPECT_EQ(made, 2);
    Seconds(1.6);
    EXPECT_EQ(made, 5);
    Seconds(4.0);
    EXPECT_EQ(made, 5);
    Seconds(1.5);
    EXPECT_EQ(made, 6) << "the next burst, 5 s after the last rocket";
}

// Two rockets of one emitter that touch flash where they touch, each once per contact; a rocket
// of no emitter touches nothing; and a burst does not draw from the game's random stream.
TEST_F(RocketWorld, RocketsOfOneEmitterFlashOncePerContact) {
    engine::SceneObject& o = scene->CreateObject("Emitter");
    auto& emitter = o.AddComponent<RocketEmitter>();
    emitter.RocketTemplate = RocketTemplate(0);
    engine::SceneObject& goal = scene->CreateObject("Goal");
    goal.GetTransform().SetPosition({0, 40, 0});
    emitter.targets = {engine::Ref<engine::SceneObject>(goal)};
    // The state is compared after the loop below, so the check covers the frames up to the first
    // flash as well as the launches.
    const engine::RandomState before = engine::Random::GetState();
    // Calling EmitRocket directly avoids the wait for the emitter's own first burst, which comes
    // about 5 s in. The test ends well before that, so no further rockets disturb the counts.
    Rocket* a = emitter.EmitRocket({0, -8, 0}, nullptr);
    Rocket* b = emitter.EmitRocket({0, -8, 0}, nullptr);
    engine::Ref<Rocket> ra(a), rb(b);
    Launch({0, -8, 0});  // the same place, no emitter
    // The loop stops on the first frame with a flash, and the limit of ten frames turns a missing
    // contact into a failed check instead of an endless wait.
    for (int k = 0; k < 10 && flashes == 0; ++k) Frame();
    EXPECT_EQ(engine::Random::GetState(), before) << "the launches drew from the game's stream";
    EXPECT_EQ(flashes, 2) << "one flash for each of the two";
    engine::SceneObject* flash = scene->Find("Flash");
    ASSERT_NE(flash, nullptr);
    // On the rocket's sphere where the contact began (the rockets fly on a step's worth).
    EXPECT_LT(engine::Vec3::Distance(flash->GetTransform().Position(), a->GetTransform().Position()),
              a->CollisionRadius + 0.3f);
    engine::Ref<engine::SceneObject> rFlash(*flash);
    Frames(20);
    EXPECT_EQ(flashes, 2) << "a contact that goes on flashes no more";

    // Apart, then together again: a new contact.
    ASSERT_TRUE(ra && rb);
    // Two frames at 5 units apart let the old contact end. Putting them together again then adds
    // one flash for each rocket, taking the count from 2 to 4.
    b->GetTransform().SetPosition(a->GetTransform().Position() + engine::Vec3{5, 0, 0});
    Frames(2);
    EXPECT_EQ(flashes, 2);
    b->GetTransform().SetPosition(a->GetTransform().Position());
    Frames(2);
    EXPECT_EQ(flashes, 4);
    Seconds(2.1);
    EXPECT_FALSE(rFlash) << "a flash is kept 2 s";
    EXPECT_EQ(explosions, 0) << "the rockets fly on";
}

TEST_F(RocketWorld, RocketBallIsNotMadeByTheFieldManagerAndJoinsWithoutChains) {
    EXPECT_EQ(field->CreateBall({0, 0}, BallType::Rocket, BallColor::Red), nullptr);

    // Since the manager returns null for this type, the test does the steps itself: clone under
    // the field's transform, Init, then AddBall. The ball is registered before its neighbours are
    // made, so it is there for the first of them to join.
    auto tmpl = BallTemplate<RocketBall>("RocketBall");
    Ball* rocketBall = tmpl.Instantiate({0, 0, 0}, engine::Quat{}, &field->GetTransform());
    rocketBall->Init(false, BallStyle::Simple, BallColor::Red);
    field->AddBall(*rocketBall);
    // Red was asked for in Init, yet the ball does not count as coloured.
    EXPECT_FALSE(rocketBall->Colored());
    Ball& a = Make({1, 0}, BallColor::Red);
    Ball& b = Make({2, 0}, BallColor::Red);
    EXPECT_TRUE(Joined(*rocketBall, a));
    // The balls at x = 0, 1 and 2 would be a group of three if the rocket ball counted; without it
    // only two reds are left, too few to go.
    a.CheckChain(0);
    Frames(3);
    EXPECT_FALSE(a.Destroying()) << "the rocket ball is no link of a red chain";
    engine::Ref<Ball> ref(rocketBall);
    rocketBall->Kill(0.1f);
    // The second Kill arrives while the first is still pending, and the ball must still be counted
    // as destroyed only once.
    rocketBall->Kill(0);
    Seconds(0.3);
    EXPECT_TRUE(Gone(ref));
    EXPECT_EQ(DestroyedOf(BallType::Rocket), 1);
    (void)b;
}

}  // namespace
}  // namespace blast_test
