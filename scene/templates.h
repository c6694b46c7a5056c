// The template builders of the game scene, one per kind of object, each with its designer
// values from scene/values.h.
#pragma once

#include "effects/effect.h"
#include "engine/base/scene.h"
#include "field/ball.h"

namespace art {
class Catalog;
}
namespace Tundrix_Engine {
class Balls;
class Effects;
}

namespace scene {

// The ball templates of every kind that exists, on the field manager.
void SetBallTemplates(Tundrix_Engine::Balls& balls, const art::Catalog& art);
// The field manager's other templates: slider rail, broken-wall mark, platform ball.
void SetFieldTemplates(Tundrix_Engine::Balls& balls, const art::Catalog& art);
// The decorations: the water at the gun's collector and the rope under the top of the view,
// built with the camera rig.
void BuildDecorations(engine::Scene& scene, engine::Transform& rig, engine::Transform& gun,
                      const art::Catalog& art);
// The ripple a holder's burst sends out (a child of the effect's object).
void AddHolderPulse(engine::SceneObject& effect, const art::Catalog& art);
// Every effect template of the pool.
void SetEffectTemplates(Tundrix_Engine::Effects& effects, const art::Catalog& art);
// The clones made before play for the effects that chain reactions emit.
void PrewarmEffects(Tundrix_Engine::Effects& effects);

}  // namespace scene
