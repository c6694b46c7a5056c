/*
 * Works out where interface rectangles land on the screen. A placement query climbs from the
 * object through its parents until it meets an enabled canvas, then on the way back multiplies
 * each level's local frame onto the one above. No result is kept here, so a query reflects the
 * transforms as they stand at the call. Size, corners, bounds, centre and the screen-to-local
 * conversion all derive from that one placement.
 */
#include "engine/ui/ui_rect.h"

#include "engine/ui/canvas.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <limits>

namespace engine {

Vec2 AnchorPoint(Anchor anchor) {
    switch (anchor) {
        case Anchor::BottomLeft:
            return {0, 0};
        case Anchor::Bottom:
            return {0.5f, 0};
        case Anchor::BottomRight:
            return {1, 0};
        case Anchor::Left:
            return {0, 0.5f};
        case Anchor::Center:
            return {0.5f, 0.5f};
        case Anchor::Right:
            return {1, 0.5f};
        case Anchor::TopLeft:
            return {0, 1};
        case Anchor::Top:
            return {0.5f, 1};
        case Anchor::TopRight:
            return {1, 1};
    }
    // Reached only by a value outside the enumeration, which then counts as the centre.
    return {0.5f, 0.5f};
}

void UIRect::SetAnchors(Vec2 min, Vec2 max) {
    anchored_ = true;
    anchorMin_ = min;
    anchorMax_ = max;
}

void UIRect::SetAnchor(Anchor anchor, bool alsoPivot) {
    Vec2 p = AnchorPoint(anchor);
    SetAnchors(p, p);
    if (alsoPivot) pivot_ = p;
}

// With margins left 20 and right 40 in a parent 540 wide and a pivot of 0.5, the size delta is -60
// and the width resolves to 480. The local x is 20 + 0.5 × -60 = -10, so the pivot lands at 270 -
// 10 = 260 and the left edge at 260 - 240 = 20. The position depends on the pivot of this moment,
// so set the pivot first.
void UIRect::Stretch(float left, float bottom, float right, float top) {
    SetAnchors({0, 0}, {1, 1});
    sizeDelta_ = {-(left + right), -(bottom + top)};
    // The anchor point sits at the pivot's fraction of the parent; the rectangle's corner must
    // land `left`/`bottom` inside the parent's whatever the pivot.
    Transform& t = GetTransform();
    Vec3 p = t.LocalPosition();
    t.SetLocalPosition({left + pivot_.x * sizeDelta_.x, bottom + pivot_.y * sizeDelta_.y, p.z});
}

Vec2 UIRect::ResolveSize(Vec2 parentSize) const {
    Vec2 size = sizeDelta_;
    if (anchored_) {
        size.x += (anchorMax_.x - anchorMin_.x) * parentSize.x;
        size.y += (anchorMax_.y - anchorMin_.y) * parentSize.y;
    }
    // Margins wider than the parent make the sum negative; the clamp keeps a rectangle's min from
    // passing its max.
    return {std::max(0.0f, size.x), std::max(0.0f, size.y)};
}

UIPlacement UIRect::Placement() const {
    UIPlacement out;
    if (!ui_layout::PlaceUpward(Object(), out)) {
        // Outside every canvas the rectangle is still useful for sizes: place it in an
        // empty parent at the origin.
        ui_layout::LocalFrame f = ui_layout::Place(Object(), this, Rect2{}, 1.0f);
        // This map ends at the parent's local units, not at pixels, which is why ScreenToLocal
        // tests the canvas pointer first.
        out.toScreen = f.toParent;
        out.rect = f.rect;
        out.canvas = nullptr;
    }
    return out;
}

Vec2 UIRect::Size() const {
    return Placement().rect.Size();
}

std::array<Vec2, 4> UIRect::ScreenCorners() const {
    UIPlacement p = Placement();
    const Rect2& r = p.rect;
    return {p.toScreen.Apply(r.min), p.toScreen.Apply({r.max.x, r.min.y}), p.toScreen.Apply(r.max),
            p.toScreen.Apply({r.min.x, r.max.y})};
}

ScreenRect UIRect::ScreenBounds() const {
    auto corners = ScreenCorners();
    // Bounds start inside out so that the first corner sets both. The upper one needs lowest(),
    // since min() of a float is a tiny positive number.
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (Vec2 c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 UIRect::ScreenCenter() const {
    UIPlacement p = Placement();
    return p.toScreen.Apply(p.rect.Center());
}

bool UIRect::ScreenToLocal(Vec2 screen, Vec2& local) const {
    UIPlacement p = Placement();
    // A zero scale on the element or on a parent flattens the map, which then has no inverse.
    // `local` keeps its value on failure.
    if (!p.canvas || !p.toScreen.Invertible()) return false;
    local = p.toScreen.Inverse().Apply(screen);
    return true;
}

UIRect& EnsureRect(SceneObject& object) {
    if (UIRect* r = object.GetComponent<UIRect>()) return *r;
    return object.AddComponent<UIRect>();
}

SceneObject& CreateUIObject(std::string name, Transform& parent, Vec2 size, Vec2 position) {
    SceneObject& obj = parent.Object().GetScene().CreateObject(std::move(name), &parent);
    obj.GetTransform().SetLocalPosition({position.x, position.y, 0});
    obj.AddComponent<UIRect>().SetSize(size);
    return obj;
}

namespace ui_layout {

ObjectTraits Scan(const SceneObject& object) {
    ObjectTraits t;
    for (const auto& c : object.Components()) {
        // A component marked for destruction can still be in the list and must no longer shape the
        // layout.
        if (c->IsDestroying()) continue;
        Component* comp = c.get();
        if (auto* r = dynamic_cast<UIRect*>(comp)) {
            // The first live rectangle wins, while the scales and tints of several enabled
            // elements multiply together.
            if (!t.rect) t.rect = r;
        } else if (auto* e = dynamic_cast<UIElement*>(comp)) {
            if (!e->Enabled()) continue;
            t.scale *= e->SubtreeScale();
            t.tint = t.tint * e->SubtreeTint();
        } else if (auto* cv = dynamic_cast<Canvas*>(comp)) {
            if (cv->Enabled()) t.canvas = true;
        }
    }
    return t;
}

LocalFrame Place(const SceneObject& object, const UIRect* rect, const Rect2& parentRect,
                 float extraScale) {
    Vec2 parentSize = parentRect.Size();
    Vec2 size = rect ? rect->ResolveSize(parentSize) : Vec2{};
    Vec2 pivot = rect ? rect->Pivot() : Vec2{0.5f, 0.5f};
    // Without anchors this stays at zero, the parent's local origin.
    Vec2 ref;
    if (rect && rect->Anchored()) {
        Vec2 f{LerpUnclamped(rect->AnchorMin().x, rect->AnchorMax().x, pivot.x),
               LerpUnclamped(rect->AnchorMin().y, rect->AnchorMax().y, pivot.y)};
        ref = {parentRect.min.x + f.x * parentSize.x, parentRect.min.y + f.y * parentSize.y};
    }
    const Transform& t = object.GetTransform();
    Vec3 lp = t.LocalPosition();
    Vec3 ls = t.LocalScale();
    LocalFrame out;
    out.toParent = Affine2D::TRS(ref + lp.XY(), t.LocalRotation().ZDegrees(),
                                 {ls.x * extraScale, ls.y * extraScale});
    out.rect = {{-pivot.x * size.x, -pivot.y * size.y},
                {(1.0f - pivot.x) * size.x, (1.0f - pivot.y) * size.y}};
    return out;
}

bool PlaceUpward(const SceneObject& object, UIPlacement& out) {
    ObjectTraits traits = Scan(object);
    if (traits.canvas) {
        out = object.GetComponent<Canvas>()->RootPlacement();
        return true;
    }
    const Transform* parent = object.GetTransform().Parent();
    if (!parent) return false;
    // A local result, so that a failed climb leaves the caller's `out` as it was.
    UIPlacement above;
    if (!PlaceUpward(parent->Object(), above)) return false;
    LocalFrame f = Place(object, traits.rect, above.rect, traits.scale);
    // The right-hand map applies first: local units to the parent's, then the parent's to the
    // screen. Swapping the two would rotate and scale about the wrong origin.
    out.toScreen = above.toScreen * f.toParent;
    out.rect = f.rect;
    out.canvas = above.canvas;
    return true;
}

}  // namespace ui_layout

}  // namespace engine
