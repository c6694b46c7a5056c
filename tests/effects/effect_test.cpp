// The effect base (lifetime, sound, attachment to a ball), the pool's placement rules and the
// small effects' emission.
#include "effects/effect.h"

#include "effects/effects.h"
#include "effects/lightning.h"
#include "engine/base/log.h"
#include "engine/render/rigidbody3d.h"
#include "field/balls.h"
#include "tests/effects/effects_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using namespace Tundrix_Engine;
using effects_test::EffectsWorld;
using effects_test::EffectTemplate;
using effects_test::ProbeBall;

namespace {

// Counts how often effect objects are torn down, to show an attached effect goes exactly once.
class CountedEffect : public Effect {
  public:
    // Static, so the count carries over from one effect to the next; a test that reads it has to
    // reset it first.
    static inline int destroyedCount = 0;

  protected:
    void OnDestroy() override { ++destroyedCount; }
};

// Compares axis by axis with an absolute tolerance, so a failure names the axis that is off.
void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Much stricter than ExpectVec: a colour squeezed through 8 bits would fail, since 0.1 would come
// back as 25/255 or 26/255.
void ExpectColor(Color actual, Color expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

using EffectTest = EffectsWorld;

}  // namespace

// ---------------------------------------------------------------- lifetime

TEST_F(EffectTest, EmitDestroysTheObjectAfterLifeTimeWithOrWithoutASound) {
    for (bool withSound : {false, true}) {
        SCOPED_TRACE(withSound ? "with a sound" : "silent");
        auto tmpl = EffectTemplate<BallCollision>("collision", withSound, 0.5f);
        ProbeBall& ball = MakeBall({0, 0});
        Effect* effect = Effects::EmitEffect(tmpl, {1, 2, 0}, nullptr);
        ASSERT_NE(effect, nullptr);
        // The Ref turns false once the effect is destroyed, which the raw pointer cannot show.
        Ref<Effect> alive = effect;
        effect->Emit(&ball);
        if (withSound) {
            ASSERT_NE(effect->Sound(), nullptr);
            EXPECT_TRUE(effect->Sound()->IsPlaying()) << "the sound starts with the effect";
        } else {
            EXPECT_EQ(effect->Sound(), nullptr);
        }
        // Frames are 1/60 s, so the lifetime of 0.5 s is 30 frames. The checks sit three frames to
        // either side of it, at 27 and 33.
        Frames(27);  // 0.45 s
        EXPECT_TRUE(alive) << "destroyed before its lifetime";
        Frames(6);  // 0.55 s
        EXPECT_FALSE(alive) << "still alive after its lifetime";
        // The effect was not attached to the ball, so the ball outlives it and is removed by hand
        // before the next round.
        scene.DestroyImmediate(ball.Object());
    }
}

TEST_F(EffectTest, AnEffectAttachedToABallGoesOnceWithIt) {
    auto tmpl = Template<Effect>("process", [](SceneObject& o) {
        effects_test::QuietParticles(o);
        // One second is 60 frames: three frames after Emit the effect still lives, and 3 + 61 = 64
        // frames take it past its end.
        o.AddComponent<CountedEffect>().LifeTime = 1.0f;
    });
    enum class End { BallDestroyed, BallDeactivated, LifetimeFirst };
    for (End end : {End::BallDestroyed, End::BallDeactivated, End::LifetimeFirst}) {
        SCOPED_TRACE(static_cast<int>(end));
        // Reset for each round, or the second one would start at 1 and fail the check for exactly
        // one teardown.
        CountedEffect::destroyedCount = 0;
        LogCapture log;
        ProbeBall& ball = MakeBall({3, 4});
        Ref<ProbeBall> ballRef = ball;
        // Passing the ball's transform as the parent is what attaches the effect, so that the
        // ball's end reaches it.
        Effect* effect = Effects::EmitEffect(tmpl, {3, 4, 0}, &ball.GetTransform());
        Ref<Effect> alive = effect;
        effect->Emit(&ball);
        Frames(3);
        ASSERT_TRUE(alive);
        switch (end) {
            case End::BallDestroyed:
                // Destroy is deferred to the end of the frame; the Frames(1) after the switch
                // carries it out.
                scene.Destroy(ball.Object());
                break;
            case End::BallDeactivated:
                // The ball object survives this, so the effect cannot count on being destroyed
                // along with its parent. It has to go although the ball is only switched off.
                ball.Object().SetActive(false);
                break;
            case End::LifetimeFirst:
                Frames(61);
                EXPECT_FALSE(alive) << "the lifetime ends the effect while the ball lives";
                EXPECT_TRUE(ballRef);
                // Destroying the ball after its effect has gone must not count a second teardown.
                scene.Destroy(ball.Object());
                break;
        }
        Frames(1);
        EXPECT_FALSE(alive) << "the effect outlived its ball's end";
        // Counted from Emit this is at least 3 + 1 + 70 = 74 frames, beyond the 60 of the
        // lifetime, so a destruction still scheduled for the dead effect would have come due.
        Frames(70);  // past the scheduled lifetime: nothing is destroyed twice
        EXPECT_EQ(CountedEffect::destroyedCount, 1);
        // "rror" matches both "Error" and "error".
        EXPECT_FALSE(log.Contains("rror")) << log.Text();
        // Only the deactivated ball still exists here; the other two rounds have destroyed theirs.
        if (ballRef) scene.DestroyImmediate(ballRef->Object());
    }
}

// ---------------------------------------------------------------- placement

TEST_F(EffectTest, EmitEffectPlacesRelativeToThePoolObjectWithoutRotation) {
    auto tmpl = EffectTemplate<BallCollision>("collision");
    // The parent is both moved and turned, so either one leaking into the clone's placement shows
    // up below.
    SceneObject& parentObj = scene.CreateObject("parent");
    parentObj.GetTransform().SetPosition({-4, 1, 0});
    parentObj.GetTransform().SetRotation(Quat::FromZ(30));

    // The expected position is poolPos + pos: (2, -3, 1) + (1.5, -2, 0) = (3.5, -5, 1). The
    // parent's own (-4, 1, 0) must not enter into it.
    struct Case {
        Vec3 poolPos;
        Vec3 pos;
        Vec3 expected;
    };
    for (const Case& c : {Case{{0, 0, 0}, {1.5f, -2, 0}, {1.5f, -2, 0}},
                          Case{{2, -3, 1}, {1.5f, -2, 0}, {3.5f, -5, 1}}}) {
        pool->GetTransform().SetPosition(c.poolPos);
        Effect* effect = Effects::EmitEffect(tmpl, c.pos, &parentObj.GetTransform());
        ASSERT_NE(effect, nullptr);
        ExpectVec(effect->Pos(), c.expected);
        EXPECT_EQ(effect->GetTransform().Parent(), &parentObj.GetTransform());
        // A clone that took on its parent's turn would read 30 here.
        EXPECT_NEAR(effect->GetTransform().Rotation().ZDegrees(), 0.0f, 1e-4f)
            << "clones are unrotated whatever their parent";
    }
}

TEST_F(EffectTest, EmitEffectWithoutParentHangsTheCloneUnderTheFieldManager) {
    SceneObject& fieldObj = scene.CreateObject("Balls");
    // The field sits away from the origin on purpose: a clone placed relative to it would end up
    // at y = 10 instead of 3.
    fieldObj.GetTransform().SetPosition({0, 7, 0});
    Balls& field = fieldObj.AddComponent<Balls>();
    auto tmpl = EffectTemplate<SimpleBallEffect>("burst");
    // No parent is given, unlike the explicit nullptr elsewhere, so this call exercises the
    // default one.
    Effect* effect = Effects::EmitEffect(tmpl, {2, 3, 0});
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTransform().Parent(), &field.GetTransform());
    ExpectVec(effect->Pos(), {2, 3, 0});
}

TEST_F(EffectTest, AnEmptyTemplateIsRefusedWithALogLine) {
    LogCapture log;
    // The fixture fills no template slot, so the three calls here all start from an empty one.
    // They must come back without a crash, and the two that are checked must return null.
    EXPECT_EQ(Effects::EmitEffect(pool->BonusEffect, {0, 0, 0}, nullptr), nullptr);
    EXPECT_EQ(pool->EmitLightning(), nullptr);
    ProbeBall& ball = MakeBall({0, 0});
    pool->EmitCoin(ball);
    EXPECT_TRUE(log.Contains("not set")) << log.Text();
}

// ---------------------------------------------------------------- the small effects

TEST_F(EffectTest, PitchRangesOfTheSmallEffects) {
    struct Case {
        const char* name;
        Template<Effect> tmpl;
        float lo, hi;
    };
    const std::vector<Case> cases = {
        {"BallCollision", EffectTemplate<BallCollision>("a"), 1.1f, 1.2f},
        {"JoinCollision", EffectTemplate<JoinCollision>("b"), 1.1f, 1.2f},
        {"ElectricityEffect", EffectTemplate<ElectricityEffect>("c"), 1.1f, 1.2f},
        {"FreezeProcessEffect", EffectTemplate<FreezeProcessEffect>("d"), 1.1f, 1.2f},
        {"ChameleonBallEffect", EffectTemplate<ChameleonBallEffect>("e"), 1.1f, 1.2f},
        {"SimpleBallEffect", EffectTemplate<SimpleBallEffect>("f"), 0.9f, 1.1f},
    };
    ProbeBall& ball = MakeBall({0, 0}, {0, 1, 0, 1}, {1, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both start outside any pitch used here, so the first draw replaces them.
        float lo = 100, hi = -100;
        for (int i = 0; i < 40; ++i) {
            Effect* e = Effects::EmitEffect(c.tmpl, {0, 0, 0}, nullptr);
            e->Emit(&ball);
            lo = std::min(lo, e->Sound()->Pitch());
            hi = std::max(hi, e->Sound()->Pitch());
            // No frame runs in this loop, so no lifetime would ever end these effects; without
            // this line they would pile up.
            scene.DestroyImmediate(e->Object());
        }
        EXPECT_GE(lo, c.lo);
        EXPECT_LE(hi, c.hi);
        // Forty draws cover most of the range: a fixed or narrowed pitch shows here.
        EXPECT_LT(lo, c.lo + 0.25f * (c.hi - c.lo));
        // For the range 1.1 to 1.2 the lowest draw must fall below 1.125 and the highest above
        // 1.175. If the draws are uniform, all forty miss an outer quarter with a chance of
        // 0.75^40, about 1 in 100,000.
        EXPECT_GT(hi, c.hi - 0.25f * (c.hi - c.lo));
    }
}

TEST_F(EffectTest, BurstsTakeTheBallsColourAndDriftWithItsMotion) {
    const Color red{0.8f, 0.1f, 0.2f, 1};
    ProbeBall& ball = MakeBall({1, 1}, red, {2, -4});
    // A burst with a second system on a child: both are in Particles; PS is the object's own.
    auto burst = Template<Effect>("burst", [](SceneObject& o) {
        auto& own = effects_test::QuietParticles(o);
        SceneObject& sparks = o.GetScene().CreateObject("sparks", &o.GetTransform());
        auto& child = effects_test::QuietParticles(sparks);
        o.AddComponent<AudioSource>().SetClip(effects_test::Tone());
        auto& e = o.AddComponent<SimpleBallEffect>();
        // Listing the child here is what makes it take the colour; being a child of the effect is
        // not enough.
        e.Particles = {&own, &child};
    });
    Effect* e = Effects::EmitEffect(burst, {1, 1, 0}, nullptr);
    e->Emit(&ball);
    ExpectColor(e->Particles[0]->Main().startColor, red);
    ExpectColor(e->Particles[1]->Main().startColor, red);
    // The burst takes over the ball's whole velocity, with z left at 0.
    ExpectVec(e->PS()->VelocityOverLifetime(), {2, -4, 0});

    Effect* join = Effects::EmitEffect(EffectTemplate<JoinCollision>("join"), {1, 1, 0}, nullptr);
    join->Emit(&ball);
    // A join drifts at half the ball's velocity: (2, -4) becomes (1, -2).
    ExpectVec(join->PS()->VelocityOverLifetime(), {1, -2, 0});
    ExpectColor(join->PS()->Main().startColor, Color::White());  // a join keeps its own colour

    Effect* freeze =
        Effects::EmitEffect(EffectTemplate<FreezeProcessEffect>("freeze"), {1, 1, 0}, nullptr);
    freeze->Emit(&ball);
    ExpectColor(freeze->PS()->Main().startColor, red);
}

TEST_F(EffectTest, SetStartColorColoursExactlyTheListedSystems) {
    SceneObject& obj = scene.CreateObject("effect");
    auto& own = effects_test::QuietParticles(obj);
    auto& effect = obj.AddComponent<BallCollision>();
    const Color blue{0, 0, 1, 1};

    effect.SetStartColor(blue);  // empty Particles
    // White is the untouched start colour, as QuietParticles sets none. An empty list therefore
    // does not fall back to the object's own system.
    ExpectColor(own.Main().startColor, Color::White());

    SceneObject& a = scene.CreateObject("a", &obj.GetTransform());
    SceneObject& b = scene.CreateObject("b", &obj.GetTransform());
    auto& pa = effects_test::QuietParticles(a);
    // The object's own system is left out on purpose, to show below that it stays white.
    effect.Particles = {&pa, &effects_test::QuietParticles(b)};
    scene.DestroyImmediate(b);  // a stale entry is skipped, the rest still colour
    effect.SetStartColor(blue);
    ExpectColor(pa.Main().startColor, blue);
    ExpectColor(own.Main().startColor, Color::White());  // only listed systems change
}

TEST_F(EffectTest, BrushStrokePointsFromThePaintedBallToTheBrush) {
    auto tmpl = Template<Effect>("brush", [](SceneObject& o) {
        effects_test::QuietParticles(o);
        o.AddComponent<BrushProcessEffect>().LifeTime = 1;
    });
    const Color paint{0.1f, 0.9f, 0.5f, 1};
    // The rotation is the angle of the offset plus 90 degrees: a brush to the right lies at 0 and
    // gives 90, one above lies at 90 and gives 180. Put differently, it counts anticlockwise from
    // straight down.
    struct Case {
        Vec2 brushOffset;
        float rotation;
    };
    // Right, above, left, below.
    for (const Case& c :
         {Case{{1, 0}, 90}, Case{{0, 1}, 180}, Case{{-1, 0}, 270}, Case{{0, -1}, 0}}) {
        SCOPED_TRACE(std::to_string(c.rotation));
        ProbeBall& painted = MakeBall({2, 1});
        // The brush carries the paint colour while the painted ball keeps the default red, so a
        // stroke coloured from the wrong ball is noticed.
        ProbeBall& brush = MakeBall(Vec2{2, 1} + c.brushOffset, paint);
        // The two balls reach the effect by different routes: the painted one as its parent, the
        // brush as the argument of Emit. Swapping them would turn the stroke by 180 degrees.
        Effect* e = Effects::EmitEffect(tmpl, {2, 1, 0}, &painted.GetTransform());
        e->Emit(&brush);
        ParticleSystem* ps = e->PS();
        // The system emits nothing by itself and no frame has run, so the count is exactly what
        // Emit made.
        ASSERT_EQ(ps->ParticleCount(), 1) << "exactly one stroke";
        const Particle& p = ps->Particles()[0];
        EXPECT_NEAR(p.rotation, c.rotation, 1e-3f);
        EXPECT_EQ(Color32::From(p.color), Color32::From(paint));
        // 0.3 is the start size set by QuietParticles.
        EXPECT_FLOAT_EQ(p.size, 0.3f) << "the rest is the system's own";
        // The effect hangs under the painted ball and goes with it, so e, ps and p must not be
        // used after this line.
        scene.DestroyImmediate(painted.Object());
        scene.DestroyImmediate(brush.Object());
    }
}

// ---------------------------------------------------------------- the coin

TEST_F(EffectTest, CoinIsThrownUpTowardTheMiddleAndTheViewer) {
    pool->Coin = Template<Effect>("coin", [](SceneObject& o) {
        o.AddComponent<AudioSource>().SetClip(effects_test::Tone());
        auto& body = o.AddComponent<Rigidbody3D>();
        body.SetUseGravity(false);
        // With a mass of 1 the velocity equals the impulse, so the throw can be read straight off
        // the body; gravity is off so that nothing else adds to it.
        body.SetMass(1);
        auto& coin = o.AddComponent<Coin>();
        coin.Body = &body;
        coin.LifeTime = 2;
    });
    // The pool object sits elsewhere: the coin still starts at the ball.
    pool->GetTransform().SetPosition({5, 5, 0});
    // A ball falling at 20 throws its coin up faster by 4 than one at rest, 10 to 14 against 6 to
    // 10, which is a fifth of its speed.
    struct Case {
        float fallSpeed;
        float upLo, upHi;
    };
    for (const Case& c : {Case{-20, 10, 14}, Case{0, 6, 10}}) {
        SCOPED_TRACE(c.fallSpeed);
        ProbeBall& ball = MakeBall({3, -2}, {1, 1, 0, 1}, {0, c.fallSpeed});
        Vec3 lo{100, 100, 100}, hi{-100, -100, -100};
        for (int i = 0; i < 60; ++i) {
            pool->EmitCoin(ball);
            std::vector<Coin*> coins;
            scene.FindObjectsOfType(coins);
            // The coin is found by searching the scene, which works only because each round
            // destroys its own at once. A leftover would make this 2.
            ASSERT_EQ(coins.size(), 1u);
            Coin* coin = coins[0];
            // Placed relative to the pool object, the coin would be at (8, 3) instead.
            ExpectVec(coin->Pos(), {3, -2, 0});
            EXPECT_EQ(coin->GetTransform().Parent(), &pool->GetTransform());
            Vec3 v = coin->Body->Velocity();  // an impulse on a unit mass
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
            scene.DestroyImmediate(coin->Object());
        }
        // x: scatter of ±1 minus the coin's x (3), pulling it toward the middle.
        EXPECT_GE(lo.x, -4.0f);
        EXPECT_LE(hi.x, -2.0f);
        EXPECT_GE(lo.y, c.upLo);
        EXPECT_LE(hi.y, c.upHi);
        // Sixty draws must come within 1 of both ends of a range 4 wide, so a fixed throw fails.
        // Uniform draws would miss one end with a chance of 0.75^60, about 3 in 100 million.
        EXPECT_LT(lo.y, c.upLo + 1.0f);
        EXPECT_GT(hi.y, c.upHi - 1.0f);
        // The whole z range is negative, which is the direction of the viewer.
        EXPECT_GE(lo.z, -5.0f);
        EXPECT_LE(hi.z, -2.0f);
        scene.DestroyImmediate(ball.Object());
    }
}

TEST_F(EffectTest, CoinSpinsAfterItsFirstStep) {
    pool->Coin = Template<Effect>("coin", [](SceneObject& o) {
        auto& body = o.AddComponent<Rigidbody3D>();
        body.SetMaxAngularVelocity(1000);
        o.AddComponent<Coin>().Body = &body;
    });
    ProbeBall& ball = MakeBall({0, 0});
    pool->EmitCoin(ball);
    std::vector<Coin*> coins;
    scene.FindObjectsOfType(coins);
    ASSERT_EQ(coins.size(), 1u);
    Ref<Coin> coin = coins[0];
    // A torque turns into spin only when physics steps, so the coin is still at rest here. The
    // impulse of the throw, by contrast, shows in the velocity right after the emit.
    EXPECT_EQ(coin->Body->AngularVelocity().SqrMagnitude(), 0.0f);
    Frames(3);  // at least one physics step
    // Three frames have run, so the coin is checked through its Ref before the body is read.
    ASSERT_TRUE(coin);
    EXPECT_GT(coin->Body->AngularVelocity().SqrMagnitude(), 0.0f) << "the torque was not applied";
}
