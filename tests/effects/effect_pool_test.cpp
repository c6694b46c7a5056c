// The clones made before play: handed out instead of built, back after their lifetime or with
// the ball they were attached to, restarted from the beginning, and never put away twice.
#include "tests/effects/effects_fixture.h"

#include "art/catalog.h"
#include "balls/anchors.h"
#include "effects/water_wave.h"
#include "engine/render/rigidbody3d.h"
#include "engine/render/image.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "scene/templates.h"

#include <cmath>

namespace effects_test {
namespace {

using Tundrix_Engine::Effect;
using Tundrix_Engine::Effects;

class EffectPool : public EffectsWorld {
  protected:
    EffectPool() {
        burst = EffectTemplate<Tundrix_Engine::BallCollision>("Burst", true, 0.5f);
        pool->Prewarm(burst, 2);
        Frames(1);
    }
    engine::Template<Effect> burst;
};

TEST_F(EffectPool, AnEmittedCloneIsTakenFromThePoolAndComesBackAfterItsLifetime) {
    ASSERT_EQ(pool->Waiting(burst), 2);
    const std::uint64_t made = scene.ObjectsCreated();
    ProbeBall& ball = MakeBall({1, 2});
    Effect* e = Effects::EmitEffect(burst, {1, 2, 0}, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Pooled());
    EXPECT_TRUE(e->Object().ActiveInHierarchy());
    EXPECT_EQ(e->Pos(), (engine::Vec3{1, 2, 0}));
    EXPECT_EQ(scene.ObjectsCreated(), made + 1) << "only the ball was built";
    EXPECT_EQ(pool->Waiting(burst), 1);
    e->Emit(&ball);
    engine::Ref<Effect> ref(*e);
    Frames(40);
    ASSERT_TRUE(ref) << "put away, not destroyed";
    EXPECT_FALSE(ref->Object().ActiveSelf());
    EXPECT_EQ(pool->Waiting(burst), 2);
    EXPECT_EQ(&ref->GetTransform().Parent()->Object(), &pool->Object());
}

TEST_F(EffectPool, ABurstHandedOutAgainPlaysFromItsBeginning) {
    ProbeBall& ball = MakeBall({0, 0});
    Effect* e = Effects::EmitEffect(burst, {}, nullptr);
    engine::ParticleSystem* ps = e->PS();
    ps->Emit(5);
    e->Emit(&ball);
    Frames(40);
    ASSERT_FALSE(e->Object().ActiveSelf());
    Effect* again = nullptr;
    // Two waiting: the one just back is on top.
    again = Effects::EmitEffect(burst, {}, nullptr);
    ASSERT_EQ(again, e);
    EXPECT_EQ(ps->ParticleCount(), 0) << "nothing left over from the last burst";
}

TEST_F(EffectPool, AnEffectOnABallComesBackWithTheBallAndIsNotPutAwayLateByItsFirstUse) {
    ProbeBall& ball = MakeBall({0, 0});
    Effect* e = Effects::EmitEffect(burst, {}, &ball.GetTransform());
    e->Emit(&ball);
    Effects::Reclaim(ball.GetTransform());
    EXPECT_EQ(pool->Waiting(burst), 2);
    scene.Destroy(ball.Object());
    Frames(1);
    engine::Ref<Effect> ref(*e);
    ASSERT_TRUE(ref) << "reclaimed before its ball went";

    // Handed out again at once: the first use's lifetime must not cut the second short.
    Effect* second = Effects::EmitEffect(burst, {}, nullptr);
    ASSERT_EQ(second, e);
    Frames(20);  // 0.33 s: the first use's 0.5 s runs out in the middle of the second
    second->Emit(&MakeBall({3, 0}));
    Frames(20);
    EXPECT_TRUE(second->Object().ActiveSelf()) << "the second use has its own 0.5 s";
    Frames(20);
    EXPECT_FALSE(second->Object().ActiveSelf());
}

TEST_F(EffectPool, AnEmptyPoolBuildsAPlainCloneThatDestroysItself) {
    Effects::EmitEffect(burst, {}, nullptr);
    Effects::EmitEffect(burst, {}, nullptr);
    EXPECT_EQ(pool->Waiting(burst), 0);
    Effect* extra = Effects::EmitEffect(burst, {}, nullptr);
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(extra->Pooled());
    engine::Ref<Effect> ref(*extra);
    extra->Emit(&MakeBall({0, 0}));
    Frames(40);
    EXPECT_FALSE(ref);
    Effect* another = Effects::EmitEffect(burst, {}, nullptr);
    EXPECT_FALSE(Effects::Park(*another)) << "only the pool's own clones are put away";
}

// A holder's burst carries a one-shot pulse that switches itself off when it has played: a clone
// handed out again plays it again, from its start.
TEST_F(EffectPool, APulseThatSwitchedItselfOffPlaysAgainWhenTheCloneIsReused) {
    const engine::Template<Effect> holder(
        "HolderBurst", [](engine::SceneObject& o) {
            o.AddComponent<Effect>().LifeTime = 1.0f;
            engine::SceneObject& pulse = o.GetScene().CreateObject("Pulse", &o.GetTransform());
            auto& r = pulse.AddComponent<engine::SpriteRenderer>();
            r.SetSprite(engine::Sprite::FromTexture(engine::Texture::Create(engine::Image(4, 4))));
            auto& wave = pulse.AddComponent<Tundrix_Engine::Wave>();
            wave.Duration = 0.5f;
            wave.ScaleProgress.keys = {{0, 0}, {1, 2}};
            wave.ScalePower = {1, 1, 1};
            wave.AlphaProgress.keys = {{0, 1}, {1, 0}};
        });
    pool->Prewarm(holder, 1);
    ProbeBall& ball = MakeBall({0, 0});
    for (int use = 1; use <= 2; ++use) {
        SCOPED_TRACE(use);
        Effect* e = Effects::EmitEffect(holder, {}, nullptr);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->Pooled());
        e->Emit(&ball);
        auto* wave = e->GetComponentInChildren<Tundrix_Engine::Wave>(true);
        ASSERT_NE(wave, nullptr);
        EXPECT_TRUE(wave->Object().ActiveInHierarchy()) << "the pulse plays";
        EXPECT_EQ(wave->ElapsedTime(), 0.0f);
        Frames(15);
        EXPECT_GT(wave->GetTransform().LocalScale().x, 0.5f) << "and grows";
        Frames(30);
        EXPECT_FALSE(wave->Object().ActiveSelf()) << "played out, it switched itself off";
        Frames(30);
        ASSERT_FALSE(e->Object().ActiveSelf()) << "the clone is back in the pool";
    }
}

// The anchored ball's burst throws its anchor away, tumbling. A clone handed out again throws
// it from the ball's spot, from rest, exactly as the never-used clone did with the same draws
// (the game's own template).
TEST_F(EffectPool, AReusedAnchoredBurstThrowsItsAnchorAsAFreshOneDoes) {
    const art::Catalog art({.threads = -1});
    scene::SetEffectTemplates(*pool, art);
    pool->Prewarm(pool->AnchoredBallEffect, 1);
    Frames(1);
    ProbeBall& ball = MakeBall({1, 2});
    struct Throw {
        engine::Vec3 pos, vel, spin, later;
        engine::Quat turn;
    };
    Throw throws[2];
    engine::Vec3 home;
    for (Throw& t : throws) {
        SCOPED_TRACE(&t == throws ? "fresh" : "reused");
        engine::Random::InitState(21);
        Effect* e = Effects::EmitEffect(pool->AnchoredBallEffect, {1, 2, 0}, nullptr);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->Pooled());
        auto* anchor = e->GetComponentInChildren<engine::Rigidbody3D>();
        ASSERT_NE(anchor, nullptr);
        if (&t == throws) home = anchor->GetTransform().LocalPosition();
        e->Emit(&ball);
        t.pos = anchor->GetTransform().LocalPosition();
        t.turn = anchor->GetTransform().LocalRotation();
        t.vel = anchor->Velocity();
        t.spin = anchor->AngularVelocity();
        Frames(30);
        t.later = anchor->GetTransform().LocalPosition();
        EXPECT_GT((t.later - home).Magnitude(), 0.5f) << "the anchor flies off";
        Frames(90);
        ASSERT_FALSE(e->Object().ActiveSelf()) << "the clone is back in the pool";
    }
    const Throw& fresh = throws[0];
    const Throw& reused = throws[1];
    EXPECT_EQ(fresh.pos, home);
    EXPECT_EQ(reused.pos, home) << "thrown from the ball's spot";
    EXPECT_EQ(reused.turn, fresh.turn) << "upright";
    EXPECT_EQ(reused.vel, fresh.vel);
    EXPECT_EQ(reused.spin, fresh.spin) << "from rest: no spin left from the last throw";
    // The same flight; a component just switched on for the first time misses the physics step
    // of its first frame, so the fresh one may trail by that step.
    EXPECT_LT((reused.later - fresh.later).Magnitude(), 0.15f);
}

}  // namespace
}  // namespace effects_test
