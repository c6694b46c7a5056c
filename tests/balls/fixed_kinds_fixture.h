// The field fixture with the real holder, link and magnet kinds on templates of their own, an
// effect pool whose effects only count their emissions, and bolts that draw nothing. The bodies
// float (no gravity): these tests are about rules, not weight; the physical hold is tested on
// the game's own templates (holders_hold_test.cpp).
#pragma once

#include "engine/physics/contact.h"
#include "field/sprites.h"
#include "tests/field/field_fixture.h"
#include "tests/support/scene_setup.h"

#include <algorithm>
#include <string>

namespace fixed_kinds_test {

using namespace Tundrix_Engine;
using field_test::FieldWorld;

using testing_support::RecordEffect;

// An effect that only counts its emissions (by template name).
inline engine::Template<Effect> Counting(const char* name) {
    return testing_support::Recorded(name, 5);
}

class FixedKindsWorld : public FieldWorld {
  public:
    FixedKindsWorld() {
        RecordEffect::Log.clear();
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
        pool->JointLightning = testing_support::Bolt("JointLightning");
        pool->ChainSegment = testing_support::Bolt("ChainSegment");

        engine::SceneObject& spritesObj = scene->CreateObject("Sprites");
        sprites = &spritesObj.AddComponent<Sprites>();
        sprites->Frozen = Look();
        sprites->AnchorFrozen = Look();

        testing_support::SetHolderLinkMagnetTemplates(*field);
        field->InitDictionary();
        Frame();
    }

    static Sprites::SpriteRef Look() { return testing_support::BlankSprite(); }

    static int Emitted(const std::string& name) {
        return static_cast<int>(std::count(RecordEffect::Log.begin(), RecordEffect::Log.end(), name));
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
