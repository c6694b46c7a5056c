// Interface placement maths shared by the canvas's per-frame layout and the elements' own
// placement queries, so both always agree. Internal to engine/ui.
#pragma once

#include "engine/base/scene.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui_layout {

// What the components of one object contribute to the layout.
struct ObjectTraits {
    UIRect* rect = nullptr;
    bool canvas = false;          // carries an enabled Canvas
    float scale = 1.0f;           // product of its elements' SubtreeScale
    Color tint = Color::White();  // product of its elements' SubtreeTint
};

ObjectTraits Scan(const SceneObject& object);

// An element's map from its local units to its parent's, and its rectangle, given the
// parent's rectangle in the parent's local units.
struct LocalFrame {
    Affine2D toParent;
    Rect2 rect;
};
LocalFrame Place(const SceneObject& object, const UIRect* rect, const Rect2& parentRect,
                 float extraScale);

// The object's placement through its parents up to the nearest canvas; false (and `out`
// untouched) when it is under no canvas.
bool PlaceUpward(const SceneObject& object, UIPlacement& out);

}  // namespace engine::ui_layout
