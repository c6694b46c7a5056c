// An image element: a sprite (or a plain colour) over the element's rectangle, with a tint,
// nine-slice borders, an aspect-keeping option and a fill amount.
#pragma once

#include "engine/render/texture.h"
#include "engine/ui/ui_element.h"

#include <cmath>
#include <cstdint>

namespace engine {

// The border widths of a nine-slice sprite in sprite pixels: the corners keep their size, the
// edges stretch along one axis and the centre along both.
struct SliceBorder {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
    bool operator==(const SliceBorder&) const = default;
};

enum class FillMethod : std::uint8_t {
    Horizontal,  // from the left edge (reversed: from the right)
    Vertical,    // from the bottom edge (reversed: from the top)
    Radial360,   // a sector from the top, clockwise (reversed: counter-clockwise)
};

class UISprite : public UIElement {
  public:
    // Nullptr draws a plain rectangle of the colour.
    const SpritePtr& GetSprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }

    // Multiplies the sprite's pixels; its alpha fades the element.
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float Alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }

    // Nine-slice borders; negative widths count as 0. With none the sprite stretches whole.
    SliceBorder Border() const { return border_; }
    void SetBorder(SliceBorder border);
    // Canvas units one sprite pixel takes in the corners and for SetNativeSize (default 1).
    // Values ≤ 0 are logged and ignored.
    float PixelScale() const { return pixelScale_; }
    void SetPixelScale(float unitsPerPixel);
    // Whether a nine-slice sprite draws its centre (a frame without a middle when off).
    bool FillCenter() const { return fillCenter_; }
    void SetFillCenter(bool fill) { fillCenter_ = fill; }

    // A sprite without borders keeps its aspect: it is drawn as large as fits the rectangle,
    // centred in it.
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve) { preserveAspect_ = preserve; }

    // How much of the image shows, 0..1 (clamped; NaN counts as 0), along the fill method.
    // Nine-slice sprites fill horizontally or vertically; the radial fill is for sprites
    // without borders (a sliced sprite draws whole with it).
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : Clamp01(amount); }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    bool FillReversed() const { return fillReversed_; }
    void SetFillReversed(bool reversed) { fillReversed_ = reversed; }

    // Sizes the rectangle to the sprite's pixels times PixelScale. Nothing without a sprite.
    void SetNativeSize();

  protected:
    void Draw(UIDrawContext& context) override;

  private:
    void DrawSliced(UIDrawContext& context, const Rect2& rect, const Rect2& source,
                    Color color) const;
    void DrawRadial(UIDrawContext& context, const Rect2& rect, const Rect2& source,
                    Color color) const;

    SpritePtr sprite_;
    Color color_ = Color::White();
    SliceBorder border_;
    float pixelScale_ = 1.0f;
    bool fillCenter_ = true;
    bool preserveAspect_ = false;
    float fillAmount_ = 1.0f;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    bool fillReversed_ = false;
};

}  // namespace engine
