// The camera the gun and the aim laser convert screen points with: the camera rig's camera,
// or the scene's main camera when the rig has none.
#pragma once

namespace engine {
class Camera;
}

namespace Tundrix_Engine {

// May be none (a scene without any camera).
engine::Camera* SharedCamera();

}  // namespace Tundrix_Engine
