// The base of every interface widget (sprites, labels, buttons, scroll lists) and what the
// canvas hands it: a drawing context in the element's local canvas units, and pointer events.
#pragma once

#include "engine/base/scene.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_rect.h"

#include <span>

namespace engine {

class Canvas;
class Texture;

// One step of a pointer gesture, in game screen pixels (bottom-left origin, y up).
struct PointerEvent {
    Vec2 position;       // where the pointer is now
    Vec2 pressPosition;  // where the gesture's press began
    Vec2 delta;          // moved since the previous event of this gesture
    double time = 0;     // real seconds of the scene clock
};

// Drawing calls for one element, in its local canvas units (origin at its pivot, y up). Valid
// during the element's Draw only.
class UIDrawContext {
  public:
    // The most points DrawTriangles takes in one call.
    static constexpr int kMaxPoints = 64;

    UIDrawContext(RenderContext& render, const Affine2D& toScreen, const Rect2& rect, Color tint,
                  float canvasScale)
        : render_(&render), toScreen_(toScreen), rect_(rect), tint_(tint), scale_(canvasScale) {}

    RenderContext& Render() const { return *render_; }
    // Local units to screen pixels.
    const Affine2D& ToScreen() const { return toScreen_; }
    // The element's rectangle in local units.
    const Rect2& Rect() const { return rect_; }
    // What the parents multiply the element's colours by (their alpha, a disabled button's
    // grey); widgets multiply their own colour by it.
    Color Tint() const { return tint_; }
    // Screen pixels per canvas unit.
    float CanvasScale() const { return scale_; }

    // The local point nearest to `local` whose screen point lies on whole pixels when the
    // placement is upright; `local` itself otherwise. Pieces drawn between snapped edges meet
    // without gaps or overlaps.
    Vec2 SnapToPixels(Vec2 local) const;

    // `source` pixels of `texture` (x right, y DOWN from the texture's top row, as in image
    // files) stretched over the local rectangle `local`, multiplied by `color`. A null
    // texture fills with `color`. Upright placements of whole-pixel sources draw as fast
    // rectangle copies; rotated ones, and fractional sources, as two triangles.
    void DrawQuad(const Texture* texture, const Rect2& local, const Rect2& source, Color color);
    // A triangle list of local points with texture coordinates in 0..1 (y down), every three
    // indices forming a triangle. More than kMaxPoints points are logged and dropped.
    void DrawTriangles(const Texture* texture, std::span<const Vec2> points,
                       std::span<const Vec2> uvs, std::span<const int> indices, Color color);

  private:
    RenderContext* render_;
    Affine2D toScreen_;
    Rect2 rect_;
    Color tint_;
    float scale_;
};

class UIElement : public Component {
  public:
    // The object's rectangle (added when missing).
    UIRect& Rect();
    // The canvas this element is drawn by, or nullptr.
    Canvas* GetCanvas() const;

    // Multiplies the placement's scale for this element and its children (press feedback),
    // without touching the transform that tweens animate.
    virtual float SubtreeScale() const { return 1.0f; }
    // Multiplies the colours of this element and its children.
    virtual Color SubtreeTint() const { return Color::White(); }

  protected:
    friend class Canvas;
    friend class UIInputRouter;

    // Makes sure the object has a UIRect; widgets that override it call this first.
    void OnCreate() override;

    // Draws the element; called by its canvas in hierarchy order (parents before children,
    // siblings in order) while it is active and enabled.
    virtual void Draw(UIDrawContext& context) { (void)context; }

    // Whether this element takes presses and clicks, or drags. A pointer target passes the
    // press to the nearest element, itself or above it, that handles presses, and its drags
    // to the nearest one that handles drags (a button in a scroll list: the button is
    // pressed; once the pointer moves past the drag threshold the press is cancelled and
    // the list is dragged).
    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }

    virtual void OnPointerDown(const PointerEvent& event) { (void)event; }
    // The press ended; `inside` when it was released over this element.
    virtual void OnPointerUp(const PointerEvent& event, bool inside) {
        (void)event;
        (void)inside;
    }
    // Released over the element it was pressed on (after OnPointerUp).
    virtual void OnPointerClick(const PointerEvent& event) { (void)event; }
    // The press was taken over by a drag, or the element went away during it.
    virtual void OnPointerCancel() {}
    virtual void OnBeginDrag(const PointerEvent& event) { (void)event; }
    virtual void OnDrag(const PointerEvent& event) { (void)event; }
    virtual void OnEndDrag(const PointerEvent& event) { (void)event; }
};

}  // namespace engine
