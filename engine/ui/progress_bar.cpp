/*
 * Shows a 0..1 value through a fill sprite, either by its fill amount or by anchoring its
 * rectangle to that fraction of the bar; each setter stores its field and calls Apply, which does
 * nothing until a fill is set.
 */
#include "engine/ui/progress_bar.h"

#include <cmath>

namespace engine {

void ProgressBar::SetValue(float value) {
    value_ = std::isnan(value) ? 0.0f : Clamp01(value);
    Apply();
}

void ProgressBar::SetDirection(BarDirection direction) {
    direction_ = direction;
    Apply();
}

void ProgressBar::SetFill(UISprite& fill) {
    fill_ = &fill;
    Apply();
}

void ProgressBar::SetStretchFill(bool stretch) {
    stretch_ = stretch;
    Apply();
}

void ProgressBar::Apply() {
    UISprite* fill = fill_.Get();
    if (!fill) return;
    const bool horizontal = direction_ == BarDirection::Horizontal;
    if (!stretch_) {
        fill->SetFillMethod(horizontal ? FillMethod::Horizontal : FillMethod::Vertical);
        fill->SetFillReversed(false);
        fill->SetFillAmount(value_);
        return;
    }
    // A partial fill amount left from the other mode would cut the stretched sprite.
    fill->SetFillAmount(1.0f);
    UIRect& r = fill->Rect();
    // Value 0.25 gives anchors (0, 0) to (0.25, 1).
    r.SetAnchors({0, 0}, horizontal ? Vec2{value_, 1} : Vec2{1, value_});
    r.SetPivot({0, 0});
    r.SetSize(0, 0);
    Transform& t = fill->GetTransform();
    t.SetLocalPosition({0, 0, t.LocalPosition().z});
}

}  // namespace engine
