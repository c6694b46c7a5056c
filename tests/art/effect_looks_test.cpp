#include "art/effect_looks.h"

#include "art/catalog.h"
#include "engine/base/scene.h"
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every template of the effect pool has a recipe, and every picture and clip a recipe names
// exists: a typo here would show magenta particles or a silent effect in play.
TEST(EffectLooks, EveryPoolTemplateHasARecipeOfRealAssets) {
    const char* pool[] = {"SimpleBallEffect",
                          "AnchoredBallEffect",
                          "AnchorBallEffect",
                          "BombBallEffect",
                          "BrushBallEffect",
                          "BubbleBallEffect",
                          "FreezeBallEffect",
                          "FrozenBallEffect",
                          "CrashedBallEffect",
                          "ExplodedBallEffect",
                          "HammerBallEffect",
                          "LigthningBallEffect",
                          "RocketBallEffect",
                          "RustBallEffect",
                          "FreezeProcessEffect",
                          "BrushProcessEffect",
                          "Coin",
                          "BallCollisionEffect",
                          "JoinEffect",
                          "WallCollisionEffect",
                          "HammerCollisionEffect",
                          "BonusEffect",
                          "DistanceJoinEffect",
                          "NigtogenBallEffect"};
    for (const char* name : pool) EXPECT_NE(art::FindEffectLook(name), nullptr) << name;
    for (const char* bolt : {"LightningEffect", "JointLightning", "ChainSegment"}) {
        EXPECT_NE(art::FindBoltLook(bolt), nullptr) << bolt;
    }
    EXPECT_EQ(art::FindEffectLook("NoSuchEffect"), nullptr);

    art::Catalog catalog({.threads = -1});
    for (const art::EffectLook& look : art::EffectLooks()) {
        SCOPED_TRACE(std::string(look.templateName));
        EXPECT_TRUE(look.clip.empty() || catalog.HasClip(look.clip));
        EXPECT_GT(look.lifeTime, 0.0f);
        EXPECT_FALSE(look.layers.empty());
        for (const art::ParticleLayer& layer : look.layers) {
            EXPECT_TRUE(catalog.HasSprite(layer.sprite)) << layer.sprite;
            EXPECT_GT(layer.burst, 0);
            // Particles must be gone before the effect object is.
            EXPECT_LE(layer.lifetime.max, look.lifeTime);
        }
    }
    for (const art::BoltLook& bolt : art::BoltLooks()) {
        EXPECT_TRUE(catalog.HasSprite(bolt.texture)) << bolt.texture;
        EXPECT_TRUE(catalog.HasClip(bolt.clip)) << bolt.clip;
    }
}

// A layer set up from its recipe plays once: it bursts the recipe's count, shrinks or grows
// and fades as asked, and leaves nothing behind after the longest lifetime.
TEST(EffectLooks, AppliedLayerBurstsOnceAndDiesOut) {
    art::Catalog catalog({.threads = -1, .sounds = false});
    engine::Scene scene;
    const art::EffectLook* look = art::FindEffectLook("BombBallEffect");
    ASSERT_NE(look, nullptr);
    for (const art::ParticleLayer& layer : look->layers) {
        SCOPED_TRACE(std::string(layer.sprite));
        engine::SceneObject& obj = scene.CreateObject("fx");
        auto& ps = obj.AddComponent<engine::ParticleSystem>();
        art::ApplyLayer(layer, ps, catalog);
        ps.SetRandomSeed(3);
        ps.Play();
        ps.Simulate(0.01f);
        EXPECT_EQ(ps.ParticleCount(), layer.burst);
        EXPECT_EQ(ps.Main().startColor, layer.color);
        EXPECT_NEAR(ps.SizeOverLifetime().Evaluate(1.0f), layer.endSize, 1e-5f);
        EXPECT_NEAR(ps.ColorOverLifetime().Evaluate(1.0f).a, 0.0f, 1e-5f);
        for (int i = 0; i < 120 && ps.ParticleCount() > 0; ++i) ps.Simulate(1.0f / 60.0f);
        EXPECT_EQ(ps.ParticleCount(), 0);
        ps.Simulate(1.0f);
        EXPECT_EQ(ps.ParticleCount(), 0) << "a burst must not repeat";
    }
}

}  // namespace
