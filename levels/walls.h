// The scene pieces that bound and furnish the field: Walls fits the boundary colliders and the
// decorative walls to the screen; Portal carries balls across; BrokenWall is the crack an
// explosion leaves on the back wall; PlatformBall holds the balls that touch it as bases.
#pragma once

#include "core/enums.h"
#include "engine/base/event.h"
#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/base/routine.h"
#include "engine/base/scene.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class EdgeCollider2D;
class Collider;
class Rigidbody2D;
class SpringJoint2D;
class SpriteRenderer;
class Sprite;
}  // namespace engine

namespace Tundrix_Engine {

class Ball;

// Fits the field's boundary colliders and the decorative walls to what the camera sees.
class Walls : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> LeftWall3D, RightWall3D, TopWall3D, BottomWall3D;  // scene
    engine::Ref<engine::EdgeCollider2D> ReflectedWallCollider;                          // scene
    engine::Ref<engine::EdgeCollider2D> WallCollider;                                   // scene
    // A copy of the reflecting boundary's points (the aim laser reads them).
    std::array<engine::Vec2, 4> MirrorPoints{};

    // Fits everything to the main camera's view of the field plane: decorative walls at its
    // edges, the solid boundary 0.1 outside it (open at the bottom), the reflecting one 0.6
    // inside; in Endless mode both tops are 2 units higher. Without a camera it logs and
    // changes nothing.
    void CorrectWalls();

  protected:
    // Fits the walls again whenever the object becomes active (once a camera exists).
    void OnEnable() override;
};

// Data carried by a wall object.
class Wall : public engine::Component {
  public:
    std::string CollisionTag;
    float MinVel = 10;
};

// Carries a ball whose tag is Tag to the x and y of Out (at z = −1), keeping its velocity.
class Portal : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> Out;  // scene: the exit
    std::string Tag;                       // scene: tag of objects that may pass

  protected:
    void OnTriggerBegin(engine::Collider& other) override;
};

// The crack mark an explosion leaves on the back wall: a hole picture that grows in about a
// third of a second, mirrored, sized and turned at random; it removes itself once the camera
// stops more than 15 units away from it.
class BrokenWall : public engine::Component {
  public:
    engine::Ref<engine::SpriteRenderer> SpriteRenderer;      // scene
    engine::Ref<engine::SpriteRenderer> BackgroundRenderer;  // scene
  protected:
    bool destroyed = false;

  public:
    engine::Ref<engine::SceneObject> HoleTransform;                 // scene
    std::vector<std::shared_ptr<const engine::Sprite>> BG_Sprites;  // scene

    // Whether Destroy has run.
    bool IsDestroyed() const { return destroyed; }
    // Stops listening to camera moves and removes the mark's object (at the end of the frame).
    void Destroy();
    // The mark appears anew where it now stands (a new size, turn and backdrop, growing in),
    // so the field can move its oldest mark instead of making one more.
    void Restart();
    // `scale` with x replaced by the negative of the mark's own x scale.
    engine::Vec3 FlipX(engine::Vec3 scale) const;
    // `scale` with y replaced by the negative of the mark's own y scale.
    engine::Vec3 FlipY(engine::Vec3 scale) const;

  protected:
    void Start() override;
    void OnDestroy() override;
    void Appear();
    engine::Routine GrowRoutine(engine::Vec3 target);
    void CameraController_MoveFinished(engine::Vec2 camPos);
    engine::EventToken moveToken = 0;
};

// A moving platform: every ball of JoinTag that touches it is held by a spring and becomes a
// base; MoveUp lets them go, rises one honeycomb row and leaves a new ball where it stood.
class PlatformBall : public engine::Component {
  public:
    engine::Ref<engine::Rigidbody2D> Body;   // scene
    engine::Ref<engine::Collider> Collider;  // scene
  protected:
    std::vector<engine::Ref<engine::SpringJoint2D>> joints;
    std::vector<engine::Ref<Ball>> joinedBalls;

  public:
    std::string JoinTag = "ball";  // scene

    // A spring from the platform to `body`: distance 1, the given frequency and damping, no
    // collision between the two.
    engine::SpringJoint2D* CreateJointWithBall(engine::Rigidbody2D& body, float frequency,
                                               float dampingRatio);
    // Disables the platform's collider, removes every joint and lets every held ball go (it is
    // no longer a base).
    void ClearJoints();
    // ClearJoints, rise 0.8660254, collide again, and create a ball of `type` in a random
    // colour where the platform stood. `oddLine` is not used.
    void MoveUp(BallType type, bool oddLine);
    // The balls held now, in the order they touched.
    const std::vector<engine::Ref<Ball>>& JoinedBalls() const { return joinedBalls; }

  protected:
    void OnContactBegin(const engine::Contact& contact) override;
};

}  // namespace Tundrix_Engine
