// Finger: an image of a finger that follows the pointer and plays a short press animation
// when the screen is pressed and the reverse when it is released (for showing touches in
// recordings and demonstrations).
#pragma once

#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/base/routine.h"
#include "engine/base/scene.h"

#include <array>

namespace engine {
class Camera;
}

namespace Tundrix_Engine {

class Finger : public engine::Component {
  public:
    // Seconds each frame of the press and release animations shows.
    static constexpr float kFrameSeconds = 0.05f;

    // The three frames of the image, from released (0) to fully pressed (2) (scene values).
    std::array<engine::Ref<engine::SceneObject>, 3> Fingers;
    // Maps the pointer into the world (scene value). Without one the finger is an interface
    // element and follows the pointer in its canvas's units.
    engine::Ref<engine::Camera> cam;
    // The pointer is down.
    bool pressed = false;

    // Places the finger at the world point of the screen position `touchPos` (x and y in
    // pixels, z the depth passed to the camera), with z set to 0.
    void UpdatePos(engine::Vec3 touchPos);
    // Activates Fingers[k] and deactivates the other two.
    void ShowFrame(int k);

  protected:
    // After every other per-frame stage: press, release, follow.
    void LateUpdate() override;

  private:
    engine::Routine PressRoutine();
    engine::Routine ReleaseRoutine();
    engine::RoutineHandle animation_;
};

}  // namespace Tundrix_Engine
