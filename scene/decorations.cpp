// The decorations of the play field: the water at the gun and the rope garland under the top
// of the view (both built with the camera rig, so they climb with it in Endless), and the
// pulse that the holders' bursts carry.
#include "art/catalog.h"
#include "art/names.h"
#include "effects/rope.h"
#include "effects/water_wave.h"
#include "field/balls.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "scene/templates.h"
#include "scene/values.h"

#include <algorithm>
#include <string>
#include <vector>

namespace scene {
namespace {

using namespace Tundrix_Engine;

// The surface starts transparent; once it has set itself up, this gives it its colour and
// bows out.
class WaterTint : public engine::Component {
  public:
    engine::Ref<WaterWave> water;
    engine::Color color;

  protected:
    void LateUpdate() override {
        if (WaterWave* w = water.Get()) w->SetLineColor(color);
        SetEnabled(false);
    }
};

// Tells the surface about the field balls that cross it, as its trigger would. The water has no
// collider of its own: any collider added to the physics world changes the order in which
// Box2D reports the balls' contacts, and with it which of two touching balls joins first, so a
// decoration would change how a seeded game plays. A ball crossing the line is one that was
// above it last frame and is on or below it now.
class WaterFeeler : public engine::Component {
  public:
    engine::Ref<WaterWave> water;

  protected:
    void LateUpdate() override {
        WaterWave* w = water.Get();
        Balls* field = Balls::i();
        if (!w || !field) return;
        const float surface = w->GetTransform().Position().y;
        const auto& balls = field->AllBalls();
        if (above.size() < balls.size()) above.resize(balls.size() + 32, false);
        for (std::size_t k = 0; k < balls.size(); ++k) {
            Ball* b = balls[k].Get();
            if (!b) continue;
            const bool isAbove = b->Pos().y > surface;
            if (!isAbove && above[k] && !b->Moving() && !b->IsKinematic() && !b->Destroying()) {
                w->Splash(b->Pos().x, std::max(10.0f * b->Vel().y, 0.2f));
            }
            above[k] = isAbove;
        }
    }

  private:
    // Whether the ball at each index of the field's list stood above the surface last frame
    // (a list that changes order only mis-times one frame's splash).
    std::vector<bool> above;
};

}  // namespace

void BuildDecorations(engine::Scene& scene, engine::Transform& rig, engine::Transform& gun,
                      const art::Catalog& art) {
    (void)art;
    const scene_values::Decorations v;

    // Water across the collector line.
    engine::SceneObject& water = scene.CreateObject("Water", &gun);
    water.GetTransform().SetLocalPosition({0, v.waterY, 0});
    auto& line = water.AddComponent<engine::LineRenderer>();
    line.SetPositionCount(v.waterColumns);
    line.SetWidth(v.waterWidth, v.waterWidth);
    line.SetSortingOrder(-4);  // behind the gun's tray: the gun stands in the water
    line.SetAmbient(true);
    auto& surface = water.AddComponent<WaterWave>();
    surface.line = line;
    surface.DeltaY = v.waterDeltaY;
    // The surface's columns are laid between the triggers' world x, which stay at the walls
    // however the rig climbs.
    engine::SceneObject& left = scene.CreateObject("WaterLeft", &water.GetTransform());
    left.GetTransform().SetLocalPosition({-v.waterHalfWidth, 0, 0});
    engine::SceneObject& right = scene.CreateObject("WaterRight", &water.GetTransform());
    right.GetTransform().SetLocalPosition({v.waterHalfWidth, 0, 0});
    surface.LeftTrigger = left;
    surface.RightTrigger = right;
    auto& tint = water.AddComponent<WaterTint>();
    tint.water = surface;
    tint.color = v.waterColor;
    water.AddComponent<WaterFeeler>().water = surface;

    // The rope: links with no collider (nothing in play touches them), the two ends fixed.
    engine::SceneObject& ropeObj = scene.CreateObject("Rope", &rig);
    auto& ropeLine = ropeObj.AddComponent<engine::LineRenderer>();
    ropeLine.SetWidth(v.ropeWidth, v.ropeWidth);
    ropeLine.SetColors(v.ropeColor, v.ropeColor);
    ropeLine.SetSortingOrder(-2);
    ropeLine.SetAmbient(true);
    auto& rope = ropeObj.AddComponent<Rope>();
    rope.Line = ropeLine;
    engine::Rigidbody2D* previous = nullptr;
    for (int i = 0; i < v.ropeLinks; ++i) {
        engine::SceneObject& link =
            scene.CreateObject("RopeLink" + std::to_string(i), &ropeObj.GetTransform());
        const float k = static_cast<float>(i) / static_cast<float>(v.ropeLinks - 1);
        link.GetTransform().SetLocalPosition({-v.ropeHalfSpan + 2 * v.ropeHalfSpan * k, v.ropeY, 0});
        auto& body = link.AddComponent<engine::Rigidbody2D>();
        body.SetIsKinematic(i == 0 || i == v.ropeLinks - 1);
        body.SetGravityScale(v.ropeGravityScale);
        body.SetMass(0.2f);
        body.SetDrag(0.8f);
        rope.Bodies.emplace_back(body);
        if (previous) {
            auto& spring = link.AddComponent<engine::SpringJoint2D>();
            spring.SetConnectedBody(previous);
            spring.SetDistance(1);
            spring.SetFrequency(v.ropeSpringFrequency);
            spring.SetDampingRatio(0.3f);
            rope.Joints.emplace_back(spring);
        }
        previous = &body;
    }
}

void AddHolderPulse(engine::SceneObject& effect, const art::Catalog& art) {
    const scene_values::Decorations v;
    engine::SceneObject& o = effect.GetScene().CreateObject("Pulse", &effect.GetTransform());
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(art.SharedSprite(art::sprite::kParticleRing));
    r.SetSize({1, 1});
    r.SetSortingOrder(4);
    auto& wave = o.AddComponent<Wave>();
    wave.Duration = v.pulseDuration;
    wave.ScaleProgress.keys = {{0, 0.2f}, {0.4f, 0.75f}, {1, 1}};
    wave.ScalePower = {v.pulseSize, v.pulseSize, 1};
    wave.PropertyProgress.keys = {{0, 1}, {1, 0}};
    wave.PropertyPower = v.pulseRipple * v.pulseSize;
    wave.AlphaProgress.keys = {{0, 0.9f}, {0.6f, 0.5f}, {1, 0}};
}

}  // namespace scene
