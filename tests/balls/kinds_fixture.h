// The field of the field tests with every special kind the game makes in it (the ice, paint and
// breaker kinds, the holders, links and magnets, the bombs and lightning), an effect pool
// whose effects say which template they were cloned from, and contacts made by hand so that a
// test decides exactly who touches whom and how fast.
#pragma once

#include "balls/anchors.h"
#include "balls/bombs.h"
#include "balls/breakers.h"
#include "balls/freeze.h"
#include "balls/lightning_balls.h"
#include "balls/links.h"
#include "balls/magnets.h"
#include "balls/paint.h"
#include "effects/lightning.h"
#include "engine/physics/contact.h"
#include "engine/render/image.h"
#include "engine/render/line_renderer.h"
#include "engine/render/rigidbody3d.h"
#include "engine/render/texture.h"
#include "field/sprites.h"
#include "scene/values.h"
#include "tests/field/field_fixture.h"
#include "tests/support/platform_fakes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kinds_test {

using namespace Tundrix_Engine;
using field_test::BallTemplate;

// Every emission, by template name, in order.
class RecordEffect : public Effect {
  public:
    static inline std::vector<std::string> Log;
    void Emit(Ball* b) override {
        Log.push_back(Name());
        Effect::Emit(b);
    }
};

inline engine::Template<Effect> Recorded(const char* name) {
    return engine::Template<Effect>(
        name, [](engine::SceneObject& o) { o.AddComponent<RecordEffect>().LifeTime = 3; });
}

// A bolt that draws nothing (chain segments, distance joints).
inline engine::Template<Effect> Bolt(const char* name) {
    return engine::Template<Effect>(name, [](engine::SceneObject& o) {
        auto& line = o.AddComponent<engine::LineRenderer>();
        o.AddComponent<Lightning>().Line = line;
    });
}

// A real shatter that also says it was emitted.
template <class Base>
class Logged : public Base {
  public:
    void Emit(Ball* b) override {
        RecordEffect::Log.push_back(this->Name());
        Base::Emit(b);
    }
};

// A shatter of kind T with `n` fragments.
template <class T>
engine::Template<Effect> Shatter(const char* name, int n) {
    return engine::Template<Effect>(name, [n](engine::SceneObject& o) {
        auto& e = o.AddComponent<T>();
        e.LifeTime = 3;
        for (int k = 0; k < n; ++k) {
            engine::SceneObject& piece = o.GetScene().CreateObject("Fragment", &o.GetTransform());
            auto& r = piece.AddComponent<engine::SpriteRenderer>();
            auto& body = piece.AddComponent<engine::Rigidbody3D>();
            body.SetUseGravity(false);
            piece.SetActive(false);
            e.renderers.emplace_back(r);
            e.bodies.emplace_back(body);
        }
    });
}

// The detonator as the game builds it: a bomb with the detonator's wider blast.
inline engine::Template<Ball> DetonatorTemplate() {
    return engine::Template<Ball>("DetonatorBall", [](engine::SceneObject& o) {
        o.SetTag("ball");
        o.SetLayer(8);
        o.AddComponent<engine::Rigidbody2D>().SetGravityScale(0);
        auto& collider = o.AddComponent<engine::CircleCollider2D>(0.5f);
        o.AddComponent<engine::SpriteRenderer>();
        auto& bomb = o.AddComponent<BombBall>();
        bomb.BallCollider = collider;
        const scene_values::Detonator v;
        bomb.Radius = v.radius;
        bomb.ExplosionForce = v.explosionForce;
    });
}

class KindsWorld : public field_test::FieldWorld {
  public:
    KindsWorld() {
        RecordEffect::Log.clear();
        engine::SceneObject& fxObj = scene->CreateObject("Effects");
        fx = &fxObj.AddComponent<Effects>();
        fx->SimpleBallEffect = Recorded("SimpleBallEffect");
        fx->BrushBallEffect = Recorded("BrushBallEffect");
        fx->BubbleBallEffect = Recorded("BubbleBallEffect");
        fx->FreezeBallEffect = Recorded("FreezeBallEffect");
        fx->NigtogenBallEffect = Recorded("NigtogenBallEffect");
        fx->FrozenBallEffect = Shatter<Logged<FrozenBallEffect>>("FrozenBallEffect", 6);
        fx->CrashedBallEffect = Shatter<Logged<CrashedBallEffect>>("CrashedBallEffect", 6);
        fx->HammerBallEffect = Shatter<Logged<HammerBallEffect>>("HammerBallEffect", 6);
        fx->RustBallEffect = Shatter<Logged<RustBallEffect>>("RustBallEffect", 6);
        fx->ExplodedBallEffect = Recorded("ExplodedBallEffect");
        fx->FreezeProcessEffect = Recorded("FreezeProcessEffect");
        fx->BrushProcessEffect = Recorded("BrushProcessEffect");
        fx->BallCollisionEffect = Recorded("BallCollisionEffect");
        fx->JoinEffect = Recorded("JoinEffect");
        fx->WallCollisionEffect = Recorded("WallCollisionEffect");
        fx->HammerCollisionEffect = Recorded("HammerCollisionEffect");
        fx->AnchorBallEffect = Recorded("AnchorBallEffect");
        fx->AnchoredBallEffect = Recorded("AnchoredBallEffect");
        fx->DistanceJoinEffect = Recorded("DistanceJoinEffect");
        fx->LigthningBallEffect = Recorded("LigthningBallEffect");
        fx->BombBallEffect = Recorded("BombBallEffect");
        fx->LightningEffect = Bolt("LightningEffect");
        fx->JointLightning = Bolt("JointLightning");
        fx->ChainSegment = Bolt("ChainSegment");

        engine::SceneObject& spritesObj = scene->CreateObject("Sprites");
        sprites = &spritesObj.AddComponent<Sprites>();
        auto texture = engine::Texture::Create(engine::Image(4, 4));
        sprites->Frozen = engine::Sprite::FromTexture(texture);
        sprites->RustFrozen = engine::Sprite::FromTexture(texture);
        sprites->AnchorFrozen = engine::Sprite::FromTexture(texture);

        field->FreezeBallTemplate = BallTemplate<FreezeBall>("FreezeBall");
        field->FreezeColoredBallTemplate = BallTemplate<FreezeColored>("FreezeColoredBall");
        field->NitrogenBallTemplate = BallTemplate<NitrogenBall>("NitrogenBall");
        field->FixedFreezeBallTemplate = BallTemplate<FixedFreezeBall>("FixedFreezeBall");
        field->FrozenBallTemplate = BallTemplate<FrozenBall>("FrozenBall");
        field->BrushBallTemplate = BallTemplate<BrushBall>("BrushBall");
        field->BrushColoredBallTemplate = BallTemplate<BrushColored>("BrushColoredBall");
        field->ChameleonBallTemplate = BallTemplate<ChameleonBall>("ChameleonBall");
        field->HammerBallTemplate = BallTemplate<HammerBall>("HammerBall");
        field->CrashedBallTemplate = BallTemplate<CrashedBall>("CrashedBall");
        field->RustBallTemplate = BallTemplate<RustBall>("RustBall");
        field->BubbleBallTemplate = BallTemplate<Tundrix_Engine::BubbleBall>("BubbleBall");
        field->AnchorBallTemplate = BallTemplate<AnchorBall>("AnchorBall");
        field->AnchoredBallTemplate = BallTemplate<AnchoredBall>("AnchoredBall");
        field->SliderBallTemplate = BallTemplate<Tundrix_Engine::SliderBall>("SliderBall");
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
        field->BombBallTemplate = BallTemplate<BombBall>("BombBall");
        field->BombColoredBallTemplate = BallTemplate<BombColored>("BombColored");
        field->DetonatorBallTemplate = DetonatorTemplate();
        field->LightningBallTemplate = BallTemplate<LightningBall>("LightningBall");
        field->LightningColoredBallTemplate = BallTemplate<LightningColored>("LightningColored");
        field->InitDictionary();

        engine::SceneObject& wallObj = scene->CreateObject("Wall");
        wallObj.SetTag("wall");
        wall = &wallObj;
        Frame();
    }

    // A contact of `self` with `other`, delivered as the physics would, at their midpoint.
    static void Touch(Ball& self, engine::SceneObject& other) {
        engine::Contact c;
        c.gameObject = &other;
        c.collider = other.GetComponent<engine::Collider>();
        c.pointCount = 1;
        const engine::Vec2 at = (self.Pos() + other.GetTransform().Position().XY()) * 0.5f;
        c.points[0].point = at;
        self.OnBallCollisionEnter(c);
    }
    static void Touch(Ball& self, Ball& other) { Touch(self, other.Object()); }

    static int Count(const std::string& effect) {
        return static_cast<int>(
            std::count(RecordEffect::Log.begin(), RecordEffect::Log.end(), effect));
    }
    // The effect the ball would show if it went now.
    static std::string DestroyEffectOf(const Ball& b) {
        return b.DestroyEffectTemplate ? b.DestroyEffectTemplate.Name() : std::string("none");
    }

    Effects* fx = nullptr;
    Sprites* sprites = nullptr;
    engine::SceneObject* wall = nullptr;
};

}  // namespace kinds_test
