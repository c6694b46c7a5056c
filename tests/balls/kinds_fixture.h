// The field of the field tests with every special kind the game makes in it (the ice, paint and
// breaker kinds, the holders, links and magnets, the bombs and lightning), an effect pool
// whose effects say which template they were cloned from, and contacts made by hand so that a
// test decides exactly who touches whom and how fast.
#pragma once

#include "balls/bombs.h"
#include "balls/breakers.h"
#include "balls/freeze.h"
#include "balls/lightning_balls.h"
#include "balls/paint.h"
#include "engine/physics/contact.h"
#include "engine/render/rigidbody3d.h"
#include "field/sprites.h"
#include "scene/values.h"
#include "tests/field/field_fixture.h"
#include "tests/support/scene_setup.h"
#include "tests/support/platform_fakes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kinds_test {

using namespace Tundrix_Engine;
using field_test::BallTemplate;

using testing_support::Bolt;
using testing_support::Recorded;
using testing_support::RecordEffect;

// A real shatter that also says it was emitted.
template <class Base>
class Logged : public Base {
  public:
    // The name goes into the log before Base::Emit runs, so this entry stands ahead of whatever
    // the base's own emission may log. The this-> is needed because Name() comes from a base that
    // depends on the template parameter.
    void Emit(Ball* b) override {
        RecordEffect::Log.push_back(this->Name());
        Base::Emit(b);
    }
};

// A shatter of kind T with `n` fragments.
template <class T>
engine::Template<Effect> Shatter(const char* name, int n) {
    // The fragment count is captured by value because the builder can run after Shatter has
    // returned.
    return engine::Template<Effect>(name, [n](engine::SceneObject& o) {
        auto& e = o.AddComponent<T>();
        e.LifeTime = 3;
        for (int k = 0; k < n; ++k) {
            engine::SceneObject& piece = o.GetScene().CreateObject("Fragment", &o.GetTransform());
            auto& r = piece.AddComponent<engine::SpriteRenderer>();
            auto& body = piece.AddComponent<engine::Rigidbody3D>();
            body.SetUseGravity(false);
            // Switched off only once both its components are on it; nothing in this builder
            // switches it on again.
            piece.SetActive(false);
            // Both lists grow in the same pass, so index k means the same fragment in each. With n
            // = 6 each ends with six entries, and with n = 0 both stay empty. Keep the two lines
            // together.
            e.renderers.emplace_back(r);
            e.bodies.emplace_back(body);
        }
    });
}

// The detonator as the game builds it: a bomb with the detonator's wider blast.
inline engine::Template<Ball> DetonatorTemplate() {
    // There is no detonator class here: the object carries a BombBall, and only the two values
    // copied from scene_values::Detonator make it differ. The collider has to be added before the
    // bomb is wired, as BallCollider takes it.
    return engine::Template<Ball>("DetonatorBall", [](engine::SceneObject& o) {
        o.SetTag("ball");
        o.SetLayer(8);
        // A gravity scale of zero keeps the ball from falling, so it moves only by what a test or
        // another ball does to it.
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

// The constructor does all the wiring, relying on the scene and field that the base fixture has
// already made: first the effect pool and sprites, then the ball templates and their dictionary,
// then the wall and one frame. After that a test makes balls, calls Touch by hand, lets time run
// and reads the outcome through Count and the balls' own state.
class KindsWorld : public field_test::FieldWorld {
  public:
    KindsWorld() {
        // The log is static and outlives a single test, so entries left by an earlier one would be
        // added to the totals that Count returns.
        RecordEffect::Log.clear();
        engine::SceneObject& fxObj = scene->CreateObject("Effects");
        fx = &fxObj.AddComponent<Effects>();
        fx->SimpleBallEffect = Recorded("SimpleBallEffect");
        fx->BrushBallEffect = Recorded("BrushBallEffect");
        fx->BubbleBallEffect = Recorded("BubbleBallEffect");
        fx->FreezeBallEffect = Recorded("FreezeBallEffect");
        fx->NigtogenBallEffect = Recorded("NigtogenBallEffect");
        // These four keep their real effect classes, wrapped in Logged, so that the shattering
        // itself runs on six fragments while its name still reaches the log.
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
        sprites->Frozen = testing_support::BlankSprite();
        sprites->RustFrozen = testing_support::BlankSprite();
        sprites->AnchorFrozen = testing_support::BlankSprite();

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
        testing_support::SetHolderLinkMagnetTemplates(*field);
        field->BombBallTemplate = BallTemplate<BombBall>("BombBall");
        field->BombColoredBallTemplate = BallTemplate<BombColored>("BombColored");
        field->DetonatorBallTemplate = DetonatorTemplate();
        field->LightningBallTemplate = BallTemplate<LightningBall>("LightningBall");
        field->LightningColoredBallTemplate = BallTemplate<LightningColored>("LightningColored");
        // This comes after the template assignments, so a template for a new kind belongs above
        // this call.
        field->InitDictionary();

        engine::SceneObject& wallObj = scene->CreateObject("Wall");
        // The tag is what marks this object as a wall. No collider is added to it here, so the
        // collider lookup in Touch has none from this set-up to find.
        wallObj.SetTag("wall");
        wall = &wallObj;
        // One frame runs at the end, so the objects made above have lived through it before the
        // test body starts.
        Frame();
    }

    // A contact of `self` with `other`, delivered as the physics would, at their midpoint.
    static void Touch(Ball& self, engine::SceneObject& other) {
        // The contact goes straight to the ball's handler, so the two need not be near each other.
        // Only self is told: other gets no callback, and a test that wants both sides must call
        // Touch twice with the arguments swapped. What is not filled in below keeps the value the
        // contact was constructed with.
        engine::Contact c;
        c.gameObject = &other;
        c.collider = other.GetComponent<engine::Collider>();
        c.pointCount = 1;
        // For a ball at (0, 0) and another at (10, 0) the point is (5, 0), which may lie on the
        // surface of neither.
        const engine::Vec2 at = (self.Pos() + other.GetTransform().Position().XY()) * 0.5f;
        c.points[0].point = at;
        self.OnBallCollisionEnter(c);
    }
    static void Touch(Ball& self, Ball& other) { Touch(self, other.Object()); }

    // This is a running total since set-up, matched on the exact name; reading it clears nothing.
    // A test that sees 1 and, a frame later, 2 has seen one new effect, not two.
    static int Count(const std::string& effect) {
        return static_cast<int>(
            std::count(RecordEffect::Log.begin(), RecordEffect::Log.end(), effect));
    }
    // The effect the ball would show if it went now.
    static std::string DestroyEffectOf(const Ball& b) {
        // An unset template is caught before its name is asked for, and "none" can be compared
        // like any other name.
        return b.DestroyEffectTemplate ? b.DestroyEffectTemplate.Name() : std::string("none");
    }

    // These point at things the scene holds; the fixture does not own them and must not delete
    // them.
    Effects* fx = nullptr;
    Sprites* sprites = nullptr;
    engine::SceneObject* wall = nullptr;
};

}  // namespace kinds_test
