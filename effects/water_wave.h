// WaterWave: a water surface drawn as a line of spring columns that ripples when balls pass
// through its trigger. Wave: a one-shot pulse (scale, ripple strength and fade over a fixed
// time) that switches its object off when done and replays when switched on again. Both run by
// themselves; their look and place are the scene's.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/base/scene.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"

#include <map>
#include <vector>

namespace engine {
class LineRenderer;
}

namespace Tundrix_Engine {

class WaterWave : public engine::Component {
  public:
    struct WaterColumn {
        float Height = 0;
        float Speed = 0;
        float PosX = 0;   // world x
        int IntPos = 0;   // PosX truncated towards zero
        int Num = 0;      // index in columns
    };

    // ---- scene settings
    float Tension = 0.025f;   // spring constant back to rest
    float Dampening = 0.025f; // velocity damping per frame
    float Spread = 0.25f;     // share of a height difference passed to each neighbour per frame
    // Draws the surface; its vertex count fixes the number of columns.
    engine::Ref<engine::LineRenderer> line;
    // Their world x bound the surface.
    engine::Ref<engine::SceneObject> LeftTrigger, RightTrigger;
    float DeltaY = 0;  // vertical offset of the drawn surface

    bool Active() const { return active; }
    // True first clears the line's colours to transparent; then the object follows the value.
    void SetActive(bool value);
    // Colours the surface and gives its middle a nudge.
    void SetLineColor(engine::Color col);
    // Excites the column stored under `xPos` truncated (speed clamped to [-5, 5]); nothing
    // where no column is stored.
    void Splash(float xPos, float speed);
    // Excites the middle column (speed clamped to [-1, 1]).
    void Splash(float speed);

    const std::vector<WaterColumn>& Columns() const { return columns; }
    std::vector<WaterColumn>& Columns() { return columns; }
    const std::vector<engine::Vec3>& Points() const { return points; }

  protected:
    void Start() override;
    void LateUpdate() override;
    void OnTriggerBegin(engine::Collider& other) override;

    bool active = false;
    std::vector<engine::Vec3> points;
    std::vector<engine::Vec2> points2D;
    std::vector<WaterColumn> columns;
    std::vector<float> lDeltas, rDeltas;
    std::map<int, WaterColumn> colDic;
};

class Wave : public engine::Component {
  public:
    // ---- scene settings
    float Duration = 1;
    engine::FloatCurve ScaleProgress;
    engine::Vec3 ScalePower{1, 1, 1};
    engine::FloatCurve PropertyProgress;
    float PropertyPower = 0;
    engine::FloatCurve AlphaProgress;

    float ElapsedTime() const { return _elapsedTime; }

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void Update() override;

    engine::MaterialPropertyBlock _propertyBlock;
    float _elapsedTime = 0;
    engine::Ref<engine::SpriteRenderer> _renderer;
};

}  // namespace Tundrix_Engine
