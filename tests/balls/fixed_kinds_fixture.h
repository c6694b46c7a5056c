// The field fixture with the real holder, link and magnet kinds on templates of their own, an
// effect pool whose effects only count their emissions, and bolts that draw nothing. The bodies
// float (no gravity): these tests are about rules, not weight; the physical hold is tested on
// the game's own templates (holders_hold_test.cpp).
#pragma once

#include "balls/anchors.h"
#include "balls/links.h"
#include "balls/magnets.h"
#include "effects/lightning.h"
#include "engine/physics/contact.h"
#include "engine/render/line_renderer.h"
#include "engine/render/texture.h"
#include "field/sprites.h"
#include "tests/field/field_fixture.h"

#include <map>
#include <string>

namespace fixed_kinds_test {

using namespace Tundrix_Engine;
using field_test::FieldWorld;

// Counts the emissions of each effect template by name.
class CountingEffect : public Effect {
  public:
    static inline std::map<std::string, int> Emitted;
    void Emit(Ball* b) override {
        ++Emitted[Object().Name()];
        Effect::Emit(b);
    }
};

inline engine::Template<Effect> Counting(const char* name) {
    return engine::Template<Effect>(name, [name](engine::SceneObject& o) {
        o.SetName(name);
        o.AddComponent<CountingEffect>().LifeTime = 5;
    });
}

inline engine::Template<Effect> BoltTemplate(const char* name) {
    return engine::Template<Effect>(name, [name](engine::SceneObject& o) {
        o.SetName(name);
        auto& line = o.AddComponent<engine::LineRenderer>();
        auto& bolt = o.AddComponent<Lightning>();
        bolt.Line = line;
    });
}

class FixedKindsWorld : public FieldWorld {
  public:
    FixedKindsWorld() {
        CountingEffect::Emitted.clear();
        engine::SceneObject& poolObj = scene->CreateObject("Effects");
        pool = &poolObj.AddComponent<Effects>();
        pool->SimpleBallEffect = Counting("SimpleBallEffect");
        pool->AnchorBallEffect = Counting("AnchorBallEffect");
        pool->AnchoredBallEffect = Counting("AnchoredBallEffect");
        pool->FrozenBallEffect = Counting("FrozenBallEffect");
        pool->CrashedBallEffect = Counting("CrashedBallEffect");
        pool->ExplodedBallEffect = Counting("ExplodedBallEffect");
        pool->FreezeProcessEffect = Counting("FreezeProcessEffect");
        pool->BrushProcessEffect = Counting("BrushProcessEffect");
        pool->BallCollisionEffect = Counting("BallCollisionEffect");
        pool->JoinEffect = Counting("JoinEffect");
        pool->WallCollisionEffect = Counting("WallCollisionEffect");
        pool->DistanceJoinEffect = Counting("DistanceJoinEffect");
        pool->LigthningBallEffect = Counting("LigthningBallEffect");
        pool->JointLightning = BoltTemplate("JointLightning");
        pool->ChainSegment = BoltTemplate("ChainSegment");

        engine::SceneObject& spritesObj = scene->CreateObject("Sprites");
        sprites = &spritesObj.AddComponent<Sprites>();
        sprites->Frozen = Look();
        sprites->AnchorFrozen = Look();

        using field_test::BallTemplate;
        field->AnchorBallTemplate = BallTemplate<AnchorBall>("AnchorBall");
        field->AnchoredBallTemplate = BallTemplate<AnchoredBall>("AnchoredBall");
        field->SliderBallTemplate = BallTemplate<SliderBall>("SliderBall");
        field->UpperBallTemplate = BallTemplate<UpperBall>("UpperBall");
        field->ChainBallTemplate = BallTemplate<ChainBall>("ChainBall");
        field->DistanceBallTemplate = BallTemplate<DistanceBall>("DistanceBall");
        field->FixedDistanceBallTemplate = BallTemplate<FixedDistanceBall>("FixedDistanceBall");
        field->SliderDistanceBallTemplate =
            BallTemplate<SliderDistanceBall>("SliderDistanceBall");
        field->MagnetBallTemplate = BallTemplate<MagnetBall>("MagnetBall");
        field->MagnetFlatBallTemplate = BallTemplate<MagnetBallFlat>("MagnetBallFlat");
        field->AntimagnetBallTemplate = BallTemplate<AntimagnetBall>("AntimagnetBall");
        field->AntimagnetFlatBallTemplate =
            BallTemplate<AntimagnetBallFlat>("AntimagnetBallFlat");
        field->InitDictionary();
        Frame();
    }

    static Sprites::SpriteRef Look() {
        return engine::Sprite::FromTexture(engine::Texture::Create(engine::Image(4, 4)));
    }

    static int Emitted(const std::string& name) {
        auto it = CountingEffect::Emitted.find(name);
        return it == CountingEffect::Emitted.end() ? 0 : it->second;
    }

    // A contact of `self` with `other`'s object, as the physics would deliver it.
    static engine::Contact ContactWith(Ball& other, engine::Vec2 point) {
        engine::Contact c;
        c.gameObject = &other.Object();
        c.pointCount = 1;
        c.points[0].point = point;
        return c;
    }

    Effects* pool = nullptr;
    Sprites* sprites = nullptr;
};

}  // namespace fixed_kinds_test
