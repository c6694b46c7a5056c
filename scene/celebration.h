// The rockets' celebration: a cleared level sends bursts of rockets over the field while its
// result shows, a long combo sends one burst up from the gun (scene/celebration.cpp).
#pragma once

#include "engine/base/handle.h"
#include "engine/base/routine.h"
#include "engine/base/scene.h"

#include <vector>

namespace art {
class Catalog;
}
namespace Tundrix_Engine {
class RocketEmitter;
}

namespace scene {

class Celebration : public engine::Component {
  public:
    // The emitter the combo's bursts come from; its template and colours serve the show too.
    engine::Ref<Tundrix_Engine::RocketEmitter> ComboEmitter;
    // The points the rockets fly to (the show takes copies of its own, which go with it).
    std::vector<engine::Ref<engine::SceneObject>> Marks;
    // Where a cleared level's show stands: under `ShowParent`, at `ShowLocalPos`.
    engine::Ref<engine::SceneObject> ShowParent;
    engine::Vec3 ShowLocalPos;
    int ComboForRockets = 5;  // the combo count that sends rockets up
    int ComboBurst = 3;
    int ShowBurst = 5;
    float BurstGap = 0.5f;
    float ShowSeconds = 30.0f;
    // The show's emitter while it runs.
    engine::Ref<Tundrix_Engine::RocketEmitter> Show;

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    void LevelCleared();
    void ComboContinued(int combo);
    // The show is over: a new level, a new field.
    void EndShow();
    engine::Routine BurstRoutine(Tundrix_Engine::RocketEmitter& emitter, int count);
    engine::RoutineHandle burst_;
};

// The celebration and its rocket template, on the camera rig.
void BuildCelebration(engine::Scene& scene, engine::Transform& rig, const art::Catalog& art);

}  // namespace scene
