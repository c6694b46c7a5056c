// The field of tests/field with the bombs, lightning balls and rockets in it: their real
// components on test bodies (no gravity, so a ball stays where it is put), an effect pool
// whose templates only count their emissions, and a broken-wall mark.
#pragma once

#include "balls/bombs.h"
#include "balls/lightning_balls.h"
#include "balls/rockets.h"
#include "effects/lightning.h"
#include "engine/physics/contact.h"
#include "engine/render/line_renderer.h"
#include "levels/walls.h"
#include "tests/field/field_fixture.h"

#include <string>

namespace blast_test {

using namespace field_test;
using namespace Tundrix_Engine;

// Lightning balls whose strike limit a test can lower.
class ShortLightning : public LightningBall {
  public:
    void SetLimit(int n) { limit = n; }
};

class BlastWorld : public FieldWorld {
  protected:
    BlastWorld() {
        engine::SceneObject& poolObj = scene->CreateObject("Effects");
        pool = &poolObj.AddComponent<Effects>();
        for (engine::Template<Effect>* t :
             {&pool->SimpleBallEffect, &pool->BombBallEffect, &pool->LigthningBallEffect,
              &pool->RocketBallEffect, &pool->ExplodedBallEffect, &pool->CrashedBallEffect,
              &pool->FrozenBallEffect, &pool->FreezeProcessEffect, &pool->JoinEffect,
              &pool->BallCollisionEffect, &pool->WallCollisionEffect, &pool->AnchorBallEffect}) {
            *t = MarkTemplate("Mark");
        }
        pool->LightningEffect = engine::Template<Effect>("Bolt", [](engine::SceneObject& o) {
            ++bolts;
            auto& line = o.AddComponent<engine::LineRenderer>();
            o.AddComponent<Lightning>().Line = line;
        });
        bolts = 0;
        field->BombBallTemplate = BallTemplate<BombBall>("BombBall");
        field->BombColoredBallTemplate = BallTemplate<BombColored>("BombColored");
        field->LightningBallTemplate = BallTemplate<ShortLightning>("LightningBall");
        field->LightningColoredBallTemplate = BallTemplate<LightningColored>("LightningColored");
        field->BackTemplate = engine::Template<BrokenWall>(
            "BrokenWall", [](engine::SceneObject& o) { o.AddComponent<BrokenWall>(); });
        // Every blast's mark stays, so a test can count the blasts by them.
        field->BrokenWallsMaxCount = 1000;
        field->InitDictionary();

        engine::SceneObject& wallObj = scene->CreateObject("Wall");
        wallObj.SetTag("wall");
        wallObj.SetLayer(9);
        wall = &wallObj;
    }

    engine::Contact ContactWith(engine::SceneObject& other, engine::Vec2 point) const {
        engine::Contact c;
        c.gameObject = &other;
        c.pointCount = 1;
        c.points[0].point = point;
        return c;
    }
    engine::Contact WallContact(engine::Vec2 point) const { return ContactWith(*wall, point); }

    // Balls of a kind destroyed so far (the journal's record of removals).
    static int DestroyedOf(BallType type) {
        int n = 0;
        for (const JournalEntry& e : Journal::Entries()) {
            if (e.type == "ball_destroyed" && e.a == static_cast<int>(type)) ++n;
        }
        return n;
    }

    static inline int bolts = 0;  // lightning bolts drawn
    Effects* pool = nullptr;
    engine::SceneObject* wall = nullptr;
};

}  // namespace blast_test
