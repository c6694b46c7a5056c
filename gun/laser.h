// Laser: the optional aim line. While the player holds a finger in the aiming zone it casts a
// ray from the gun toward the finger, bounces it off the reflecting walls, draws the polyline,
// marks its end, and keeps the path points the gun hands to the fired ball.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/base/scene.h"
#include "engine/physics/physics.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class LineRenderer;
class ParticleSystem;
}  // namespace engine

namespace Tundrix_Engine {

class Laser : public engine::Component {
  public:
    static constexpr float Infinity = 999;

    // ---- fields, in declared order
    float StartPosOffset = 0;                         // scene; not used by the path
    int MaxReflections = 2;                           // scene
    std::string ReflectedTag = "mirror";              // scene
    engine::Ref<engine::SceneObject> EndPoint;        // scene
    engine::Ref<engine::LineRenderer> LaserRenderer;  // scene
    // Drawn with the line so that it reads on every backdrop and for every ball colour: a wide
    // dark edge under it and a thin light core over it, the core tinted a little by the ball.
    engine::Ref<engine::LineRenderer> EdgeRenderer;  // scene
    engine::Ref<engine::LineRenderer> CoreRenderer;  // scene
    engine::Color EdgeColor{0.02f, 0.02f, 0.06f, 1.0f};
    engine::Color CoreColor{1, 1, 1, 0.95f};
    float CoreTint = 0.3f;  // share of the ball's colour in the core
  protected:
    engine::Color laserColor{0, 0, 0, 0};

  public:
    // The line comes in over this much game time after the press, the same at any frame
    // rate, so it is there while the player still aims.
    float FadeInTime = 0.06f;
    float FadeOutSpeed = 0.01f;

  protected:
    bool active = false;
    float shownFor = 0;  // game seconds since the laser was switched on
    engine::Vec2 startScreenPos;
    engine::Vec2 laserDir{0, 1};
    std::array<engine::RaycastHit, 1> hits{};
    engine::Vec2 mousePos;

  public:
    engine::Ref<engine::ParticleSystem> PS;  // scene
    std::vector<engine::Vec3> Points;

  protected:
    int defaultRayDistance = 100;
    engine::Vec2 startPoint;
    int currentReflections = 0;

  private:
    bool aimPointSet = false;
    engine::Vec2 aimPoint;

  public:
    bool Active() const { return active; }
    void SetActive(bool value);
    engine::Color LaserColor() const;
    void SetLaserColor(engine::Color value);

    // Aims at `screenPoint` (pixels, origin bottom-left) instead of the pointer until
    // ClearAimPoint, and casts the path there at once: keys and a stick aim this way.
    void AimAt(engine::Vec2 screenPoint);
    void ClearAimPoint();
    bool AimsAtPoint() const { return aimPointSet; }

    void UpdateRay(engine::Vec2 direction);
    void ReflectFurther(engine::Vec2 origin, const engine::RaycastHit& hit);
    void ProcessLaserInput();
    // How far the line has come in: 0 at the press, 1 once FadeInTime has passed.
    float FadeShare() const;

  protected:
    void ApplyColors(float share);
    void Start() override;
    void OnEnable() override;
    void Update() override;
};

// A demonstration component: draws two segments between four transforms and moves a marker to
// their intersection, if any.
class LineLineIntersection : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> L1_start, L1_end, L2_start, L2_end, CrossPoint;
    engine::Ref<engine::LineRenderer> lineRenderer1, lineRenderer2;

    // The fast segment test with a tolerance of 1 unit on every comparison; parallel segments
    // do not intersect.
    static bool LineIntersection(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3, engine::Vec2 p4,
                                 engine::Vec2& intersection);

  protected:
    void Update() override;
};

}  // namespace Tundrix_Engine
