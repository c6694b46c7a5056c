// The rectangle of an interface element: its size, its pivot and its optional anchoring to the
// parent's rectangle.
//
// Placement rules, in canvas units (a canvas is 540 units wide, y up):
// - the element's local origin is its pivot; its rectangle spans −pivot × size to
//   (1 − pivot) × size around it;
// - without anchors the transform's local position is the pivot's offset from the parent's
//   pivot (the parent's local origin), like any transform;
// - with anchors the position is the offset from the anchor point: the point of the parent's
//   rectangle at Lerp(anchorMin, anchorMax, pivot). Where anchorMin and anchorMax differ the
//   element stretches: its size on that axis is the anchored span of the parent plus the size
//   set here (so a size of 0 with anchors 0..1 fills the parent exactly);
// - the transform's local rotation about z and its x/y scale apply about the pivot, to the
//   element and to its children, so scale tweens move hit testing with the picture.
// An object without a UIRect under a canvas is an empty group: a zero-size rectangle at its
// origin.
#pragma once

#include "engine/base/scene.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_geometry.h"

#include <array>
#include <cstdint>

namespace engine {

class Canvas;

// Named points of a rectangle, for anchors and pivots.
enum class Anchor : std::uint8_t {
    BottomLeft,
    Bottom,
    BottomRight,
    Left,
    Center,
    Right,
    TopLeft,
    Top,
    TopRight,
};

// The point as a fraction of a rectangle: (0, 0) bottom-left to (1, 1) top-right.
Vec2 AnchorPoint(Anchor anchor);

// Where an element is on the screen.
struct UIPlacement {
    // The element's local canvas units (origin at its pivot) to screen pixels.
    Affine2D toScreen;
    // The element's rectangle in its local units.
    Rect2 rect;
    // The canvas the element belongs to; nullptr when it is under none.
    Canvas* canvas = nullptr;
};

class UIRect : public Component {
  public:
    // The size for axes that are not stretched; added to the anchored span on axes that are.
    // Negative sizes count as 0. A new rectangle is 100 × 100.
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetSize(Vec2 size) { sizeDelta_ = size; }
    void SetSize(float width, float height) { sizeDelta_ = {width, height}; }

    // The element's origin as a fraction of its rectangle, (0.5, 0.5) by default. Children
    // without anchors are placed relative to it.
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot) { pivot_ = pivot; }
    void SetPivot(Anchor pivot) { pivot_ = AnchorPoint(pivot); }

    // Whether the position counts from an anchor point of the parent (see the rules above).
    bool Anchored() const { return anchored_; }
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    // Anchors to the part of the parent's rectangle between `min` and `max` (fractions).
    void SetAnchors(Vec2 min, Vec2 max);
    // Anchors to one point of the parent's rectangle; with `alsoPivot` the pivot moves to the
    // same point of this rectangle, so a position of (−20, −20) with TopRight keeps the
    // element's corner 20 units inside the parent's corner.
    void SetAnchor(Anchor anchor, bool alsoPivot = true);
    // Back to plain placement relative to the parent's pivot.
    void ClearAnchors() { anchored_ = false; }
    // Fills the parent, leaving the given margins (canvas units); sets the anchors, the size
    // and the transform's local x/y.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // The size as laid out in the current parent (canvas units).
    Vec2 Size() const;
    // The element's placement as of now, computed through its parents.
    UIPlacement Placement() const;
    // The four corners on the screen (pixels, bottom-left origin): bottom-left, bottom-right,
    // top-right, top-left of the rectangle.
    std::array<Vec2, 4> ScreenCorners() const;
    // The upright box around the corners.
    ScreenRect ScreenBounds() const;
    // The screen point of the rectangle's centre.
    Vec2 ScreenCenter() const;
    // A screen point in this element's local units; false when the element is scaled to
    // nothing or outside every canvas.
    bool ScreenToLocal(Vec2 screen, Vec2& local) const;

    // Pointer targets take the pointer: the topmost one under a press receives it (and the
    // press is the interface's, not the game's). Buttons and scroll lists turn this on.
    bool PointerTarget() const { return pointerTarget_; }
    void SetPointerTarget(bool target) { pointerTarget_ = target; }
    // A modal element blocks the pointer everywhere below it in drawing order, whether or not
    // the pointer is over it, and the game then sees the pointer as the interface's.
    bool Modal() const { return modal_; }
    void SetModal(bool modal) { modal_ = modal; }
    // Multiplies the alpha of the element and everything under it.
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = Clamp01(alpha); }
    // Children are drawn, and take the pointer, only inside this rectangle (its upright
    // bounds on the screen when rotated).
    bool ClipChildren() const { return clipChildren_; }
    void SetClipChildren(bool clip) { clipChildren_ = clip; }

    // The rectangle in the parent's rectangle `parentSize` (the size resolution of the rules
    // above). For the layout.
    Vec2 ResolveSize(Vec2 parentSize) const;

  private:
    Vec2 sizeDelta_{100, 100};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    bool anchored_ = false;
    bool pointerTarget_ = false;
    bool modal_ = false;
    bool clipChildren_ = false;
    float alpha_ = 1.0f;
};

// The object's UIRect, added when it has none.
UIRect& EnsureRect(SceneObject& object);

// A new object under `parent` with a UIRect of `size` at local `position`.
SceneObject& CreateUIObject(std::string name, Transform& parent, Vec2 size, Vec2 position = {});

}  // namespace engine
