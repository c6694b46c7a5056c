// A progress bar: a value 0..1 shown by a fill sprite, horizontally (from the left) or
// vertically (from the bottom).
#pragma once

#include "engine/base/handle.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_sprite.h"

#include <cstdint>

namespace engine {

enum class BarDirection : std::uint8_t { Horizontal, Vertical };

class ProgressBar : public UIElement {
  public:
    float Value() const { return value_; }
    // Clamped to 0..1 (a NaN counts as 0) and shown at once.
    void SetValue(float value);

    BarDirection Direction() const { return direction_; }
    void SetDirection(BarDirection direction);

    // The sprite that shows the value, usually on a child object.
    UISprite* Fill() const { return fill_.Get(); }
    void SetFill(UISprite& fill);

    // Off (the default): the fill keeps its rectangle and its fill amount follows the value.
    // On: the fill's rectangle is anchored inside the bar and sized to the value, so a
    // nine-slice fill keeps its rounded ends at every value.
    bool StretchFill() const { return stretch_; }
    void SetStretchFill(bool stretch);

  protected:
    void OnEnable() override { Apply(); }

  private:
    void Apply();

    float value_ = 0.0f;
    BarDirection direction_ = BarDirection::Horizontal;
    bool stretch_ = false;
    Ref<UISprite> fill_;
};

}  // namespace engine
