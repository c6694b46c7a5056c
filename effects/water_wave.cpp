/*
 * Runs two separate surface effects. WaterWave builds its columns in Start, one per vertex of the
 * line, plus a map from whole world x to column; the Splash calls only set a column's speed, and
 * LateUpdate turns that into heights, spreads them sideways and writes the line. That simulation
 * counts in frames, while Wave advances its curves by elapsed time.
 */
#include "effects/water_wave.h"

#include "engine/base/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "field/ball.h"

#include <algorithm>

namespace Tundrix_Engine {

// ---------------------------------------------------------------- WaterWave

void WaterWave::SetActive(bool value) {
    // Clearing the colours before the object comes on means a colour set earlier is lost; call
    // SetLineColor after this.
    if (value) {
        if (engine::LineRenderer* l = line.Get()) l->SetColors({0, 0, 0, 0}, {0, 0, 0, 0});
    }
    active = value;
    Object().SetActive(value);
}

void WaterWave::SetLineColor(engine::Color col) {
    if (engine::LineRenderer* l = line.Get()) l->SetColors(col, col);
    // Splash negates its argument, so -0.5 sends the middle column upward at 0.5.
    Splash(-0.5f);
}

void WaterWave::Splash(float xPos, float speed) {
    // Columns more than a unit apart leave integer positions without a column; a ball that
    // enters there (or beyond the ends) stirs nothing.
    auto it = colDic.find(static_cast<int>(xPos));
    if (it == colDic.end()) return;
    const int num = it->second.Num;
    if (num < 0 || num >= static_cast<int>(columns.size())) return;
    columns[static_cast<std::size_t>(num)].Speed = -std::clamp(speed, -5.0f, 5.0f);
}

void WaterWave::Splash(float speed) {
    if (columns.empty()) return;
    columns[static_cast<std::size_t>(static_cast<int>(static_cast<float>(columns.size()) * 0.5f))]
        .Speed = -std::clamp(speed, -1.0f, 1.0f);
}

void WaterWave::Start() {
    engine::LineRenderer* l = line.Get();
    // Without a line there are no columns, and the loops and splashes below do nothing.
    const int n = l ? l->PositionCount() : 0;
    colDic.clear();
    columns.assign(static_cast<std::size_t>(n), WaterColumn{});
    lDeltas.assign(static_cast<std::size_t>(n), 0.0f);
    rDeltas.assign(static_cast<std::size_t>(n), 0.0f);
    const float left = LeftTrigger ? LeftTrigger->GetTransform().Position().x : 0.0f;
    const float right = RightTrigger ? RightTrigger->GetTransform().Position().x : 0.0f;
    for (int i = 0; i < n; ++i) {
        WaterColumn& c = columns[static_cast<std::size_t>(i)];
        const float k = n > 1 ? std::clamp(static_cast<float>(i) / static_cast<float>(n - 1),
                                           0.0f, 1.0f)
                              : 0.0f;
        c.PosX = left + (right - left) * k;
        c.IntPos = static_cast<int>(c.PosX);
        c.Num = i;
        c.Height = c.Speed = 0;
        // Columns sharing a truncated x overwrite each other, so the last one wins. Truncation
        // goes towards zero: columns at -0.6 and 0.4 both land on key 0. The stored copy's height
        // and speed go stale; only Num is read from it.
        colDic[c.IntPos] = c;
    }
    points.assign(static_cast<std::size_t>(n), engine::Vec3{});
    points2D.assign(static_cast<std::size_t>(n), engine::Vec2{});
    // Has to follow the filling of columns, because it also splashes the middle one.
    SetLineColor({0, 0, 0, 0});
}

void WaterWave::OnTriggerBegin(engine::Collider& other) {
    Ball* ball = other.GetComponent<Ball>();
    if (!ball || ball->Moving() || ball->IsKinematic() || ball->Destroying()) return;
    Splash(ball->Pos().x, std::max(10.0f * ball->Vel().y, 0.2f));
}

void WaterWave::LateUpdate() {
    const std::size_t n = columns.size();
    // Heights stay untouched in this pass so that each difference is taken from the same state;
    // the next loop applies them. With Spread 0.25, heights 0, 1, 0 become 0.25, 0.5, 0.25, the
    // sum unchanged.
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            lDeltas[i] = Spread * (columns[i].Height - columns[i - 1].Height);
            columns[i - 1].Speed += lDeltas[i];
        }
        if (i + 1 < n) {
            rDeltas[i] = Spread * (columns[i].Height - columns[i + 1].Height);
            columns[i + 1].Speed += rDeltas[i];
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) columns[i - 1].Height += lDeltas[i];
        if (i + 1 < n) columns[i + 1].Height += rDeltas[i];
    }
    const engine::Vec3 origin = GetTransform().Position();
    engine::LineRenderer* l = line.Get();
    for (std::size_t i = 0; i < n; ++i) {
        WaterColumn& c = columns[i];
        c.Speed += -c.Height * Tension - Dampening * c.Speed;
        // Uses the speed just updated: at rest with height 1 and Tension 0.025, speed becomes
        // -0.025 and height 0.975.
        c.Height += c.Speed;
        points2D[i] = {c.PosX, c.Height + DeltaY};
        points[i] = engine::Vec3{points2D[i].x, points2D[i].y, 0} + origin;
        if (l && static_cast<int>(i) < l->PositionCount()) l->SetPosition(static_cast<int>(i), points[i]);
    }
}

// ---------------------------------------------------------------- Wave

void Wave::OnCreate() {
    _renderer = GetComponent<engine::SpriteRenderer>();
}

void Wave::OnEnable() {
    _elapsedTime = 0;
}

void Wave::Update() {
    // Tested before the division, so a Duration of 0 switches off at once instead of dividing by
    // zero. The curves are never evaluated at 1: with Duration 1 and frames of 0.4 s, p runs 0,
    // 0.4, 0.8, then the object goes off.
    if (_elapsedTime >= Duration) {
        Object().SetActive(false);
        return;
    }
    const float p = _elapsedTime / Duration;
    const engine::Vec3 scale = ScalePower * ScaleProgress.Evaluate(p);
    GetTransform().SetLocalScale(scale);
    if (engine::SpriteRenderer* r = _renderer.Get()) {
        // Reads the renderer's current block first, so that writing it back changes only the one
        // property.
        r->GetPropertyBlock(_propertyBlock);
        // Divided by the scale, the ripple keeps its strength however large the pulse grows.
        const float sx = scale.x != 0 ? scale.x : 1.0f;
        _propertyBlock.SetFloat("_DisplacementPower", PropertyProgress.Evaluate(p) * PropertyPower / sx);
        r->SetPropertyBlock(_propertyBlock);
        engine::Color c = r->GetColor();
        c.a = AlphaProgress.Evaluate(p);
        r->SetColor(c);
    }
    _elapsedTime += engine::Time::DeltaTime();
}

}  // namespace Tundrix_Engine
