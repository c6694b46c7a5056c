// Ball templates and the field's other templates.
#include <vector>

#include "art/catalog.h"
#include "art/names.h"
#include "balls/anchors.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite_renderer.h"
#include "field/balls.h"
#include "levels/walls.h"
#include "scene/templates.h"
#include "scene/values.h"

namespace scene {
namespace {

using namespace Tundrix_Engine;
namespace sprite = art::sprite;

// The body, collider and renderer every ball shares; `T` is the kind's component.
template <class T>
engine::Template<Ball> BallTemplate(const char* name, const art::Catalog& art,
                                    std::string_view spriteName) {
    // The sizes and sprites are fetched once, when the template is made, and each ball built from
    // it shares them.
    const scene_values::BallBody v;
    engine::SpritePtr look = art.SharedSprite(spriteName);
    engine::SpritePtr gloss = art.SharedSprite(sprite::kBallGloss);
    // Captures copies, not references: the builder runs after this function's locals are gone, and
    // it needs nothing more from the catalog.
    return engine::Template<Ball>(name, [v, look, gloss](engine::SceneObject& o) {
        o.SetTag(scene_values::kBallTag);
        o.SetLayer(scene_values::kBallsLayer);
        auto& body = o.AddComponent<engine::Rigidbody2D>();
        body.SetMass(v.mass);
        body.SetGravityScale(v.gravityScale);
        body.SetDrag(v.drag);
        body.SetAngularDrag(v.angularDrag);
        // Without the flag the body keeps its default constraints.
        if (v.freezeRotation) body.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        // The physical radius and the drawn size are separate values. Changing one does not change
        // the other, so a ball can look larger or smaller than what it collides with.
        auto& collider = o.AddComponent<engine::CircleCollider2D>(v.radius);
        collider.SetMaterial({v.friction, v.restitution});
        auto& renderer = o.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(look);
        renderer.SetSize({v.drawSize, v.drawSize});
        // A tint only darkens: the white highlight is a second sprite drawn over the ball.
        engine::SceneObject& shine = o.GetScene().CreateObject("Gloss", &o.GetTransform());
        // A child of the ball, so it moves with it, but with its own renderer, which a tint set on
        // the ball's renderer does not reach.
        auto& highlight = shine.AddComponent<engine::SpriteRenderer>();
        highlight.SetSprite(gloss);
        highlight.SetSize({v.drawSize, v.drawSize});
        // One above the ball's own renderer, whose order is left at its default.
        highlight.SetSortingOrder(1);
        auto& ball = o.AddComponent<T>();
        // The kind's component is handed the collider directly, so the collider has to be created
        // before this point.
        ball.BallCollider = collider;
    });
}

}  // namespace

void SetBallTemplates(Balls& balls, const art::Catalog& art) {
    balls.SimpleBallTemplate = BallTemplate<SimpleBall>("SimpleBall", art, sprite::kBall);
    balls.AnchorBallTemplate = BallTemplate<AnchorBall>("AnchorBall", art, sprite::kBallAnchor);
    balls.AnchoredBallTemplate =
        BallTemplate<AnchoredBall>("AnchoredBall", art, sprite::kBallAnchored);
    // Called after the three assignments, so that the templates are in place for whatever it
    // reads. A new ball template belongs above this line.
    balls.InitDictionary();
}

void SetFieldTemplates(Balls& balls, const art::Catalog& art) {
    // Sprites are looked up here and captured by value, as in BallTemplate, so these builders do
    // not depend on the catalog later either.
    engine::SpritePtr rail = art.SharedSprite(sprite::kSliderRail);
    balls.SliderTemplate = engine::Template<engine::SceneObject>(
        "SliderRail", [rail](engine::SceneObject& o) {
            auto& r = o.AddComponent<engine::SpriteRenderer>();
            r.SetSprite(rail);
            r.SetSize({12.5f, 0.3f});
            // Below the default order, so the rail is drawn behind the balls that sit on it.
            r.SetSortingOrder(-1);
        });

    engine::SpritePtr crack = art.SharedSprite(sprite::kWallCrack);
    engine::SpritePtr hole = art.SharedSprite(sprite::kWallHole);
    std::vector<engine::SpritePtr> backs = {art.SharedSprite(sprite::kWallHoleBack1),
                                            art.SharedSprite(sprite::kWallHoleBack2),
                                            art.SharedSprite(sprite::kWallHoleBack3)};
    balls.BackTemplate = engine::Template<BrokenWall>("BrokenWall", [=](engine::SceneObject& o) {
        auto& mark = o.AddComponent<BrokenWall>();
        // The cracks on the back wall, the hole in their middle, and what shows through it.
        auto& cracks = o.AddComponent<engine::SpriteRenderer>();
        cracks.SetSprite(crack);
        cracks.SetSize({2.6f, 2.6f});
        // The three parts are layered by order: cracks at -7, the hole at -8, the back at -9. A
        // smaller number is further behind, and all of them stay behind the slider rail at -1.
        cracks.SetSortingOrder(-7);
        engine::SceneObject& holeObj = o.GetScene().CreateObject("Hole", &o.GetTransform());
        auto& holeLook = holeObj.AddComponent<engine::SpriteRenderer>();
        holeLook.SetSprite(hole);
        holeLook.SetSize({1.5f, 1.5f});
        holeLook.SetSortingOrder(-8);
        // A child of the hole, not of the wall, so moving or scaling the hole carries the back
        // along while the cracks stay as they are.
        engine::SceneObject& backObj = o.GetScene().CreateObject("Back", &holeObj.GetTransform());
        auto& back = backObj.AddComponent<engine::SpriteRenderer>();
        // The renderer gets a size and an order but no sprite; the three candidates go to the
        // component through BG_Sprites.
        back.SetSize({1.2f, 1.2f});
        back.SetSortingOrder(-9);
        mark.SpriteRenderer = cracks;
        mark.BackgroundRenderer = back;
        mark.HoleTransform = holeObj;
        mark.BG_Sprites = backs;
    });

    engine::SpritePtr hub = art.SharedSprite(sprite::kPlatformBall);
    balls.PlatformBallTemplate =
        engine::Template<PlatformBall>("PlatformBall", [hub](engine::SceneObject& o) {
            o.SetLayer(scene_values::kBallsLayer);
            auto& body = o.AddComponent<engine::Rigidbody2D>();
            // Kinematic, so gravity and hits from balls do not push it; it moves only when code
            // moves it.
            body.SetIsKinematic(true);
            auto& col = o.AddComponent<engine::CircleCollider2D>(0.5f);
            o.AddComponent<engine::SpriteRenderer>().SetSprite(hub);
            auto& p = o.AddComponent<PlatformBall>();
            p.Body = body;
            p.Collider = col;
            // The hub shares the balls' layer but does not carry their tag itself; it is only told
            // which tag to look for.
            p.JoinTag = scene_values::kBallTag;
        });
}

}  // namespace scene
