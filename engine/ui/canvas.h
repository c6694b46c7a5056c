// The interface layer: a Canvas lays out, draws and routes the pointer to the elements under
// its object.
//
// A canvas is 540 units wide and as tall as the screen's aspect makes it (960 on a 9:16
// screen); one canvas unit is ScreenWidth / 540 pixels. Its own rectangle is the whole
// screen with the origin at the bottom-left, so its direct children are placed in canvas
// units from the bottom-left corner (or anchored to its edges, see UIRect). The canvas
// object's own transform is not used, and a canvas under another canvas's object is drawn
// by itself, not by the outer one.
//
// Drawing: every active canvas adds a renderer overlay pass (order kOverlayOrder plus its
// sorting order), drawn after the world. Inside a canvas, elements draw in hierarchy order:
// a parent before its children, siblings in child order. Inactive objects are skipped with
// everything under them.
//
// The pointer, once a frame (the first canvas Update, or the first question asked of it):
// - the target under a point is the topmost active pointer target (UIRect::PointerTarget)
//   whose rectangle, with rotation and scale, contains it; canvases of higher sorting order
//   are above lower ones; a modal element blocks everything below it wherever the point is;
// - a press goes to the nearest element at or above the target that handles presses; once
//   the pointer moves more than kDragThreshold canvas units the press is cancelled and the
//   nearest element that handles drags gets the drag instead;
// - a release over the element that took the press (the target under the release point
//   leads to it again) is a click.
#pragma once

#include "engine/base/scene.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_rect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Button;
class Label;

class Canvas : public Component {
  public:
    // Canvas units across the screen.
    static constexpr float kReferenceWidth = 540.0f;
    // The renderer overlay order of canvases with sorting order 0.
    static constexpr int kOverlayOrder = 1000;
    // How far (canvas units) a press travels before it becomes a drag.
    static constexpr float kDragThreshold = 10.0f;

    Canvas() = default;
    ~Canvas() override;

    // Screen pixels per canvas unit: the renderer's screen width / 540 (1 without renderer).
    float Scale() const;
    // The canvas in canvas units: 540 × 540 · screen height / screen width.
    Vec2 Size() const;
    // Higher orders draw later (above) and take the pointer first.
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);

    Vec2 ScreenToCanvas(Vec2 screen) const { return screen / Scale(); }
    Vec2 CanvasToScreen(Vec2 canvas) const { return canvas * Scale(); }
    // The canvas's own rectangle and screen mapping.
    UIPlacement RootPlacement() const;

    // ---- the pointer, for game code

    // Whether the interface has the pointer this frame, so the game must not act on it:
    // during a press (and in the frame it is released) whether the press began on an
    // interface target; with no press, whether the pointer is over one; and always while a
    // modal element is up.
    static bool PointerOverInterface();
    // Whether an active modal element is up in any canvas of the current scene.
    static bool ModalOpen();

    // ---- for the headless runner, tests and the state dump

    enum class ClickResult {
        Clicked,
        NotFound,         // no active, enabled button of that name in an active canvas
        NotInteractable,  // found, but its Interactable flag is off
        Covered,          // found, but a press on its centre would reach something else
        Guarded,          // found, but it has just come into view and ignores presses yet
    };
    // The button whose object is called `name` in the active canvases of the current scene,
    // the topmost when several are; `name` may end in parents' names too ("Pause/Close").
    // nullptr when there is none.
    static Button* FindButton(std::string_view name);
    // Presses and releases the named button at its centre as the pointer would: refused
    // (with a log line) when it is not interactable or something above it would take the
    // press.
    static ClickResult Click(std::string_view name);
    // What Click would answer now, without pressing anything or logging.
    static ClickResult CanClick(std::string_view name);

    struct VisibleText {
        std::string path;  // object names from the canvas down, joined by '/'
        std::string text;
        ScreenRect bounds;  // the label's rectangle on the screen
    };
    // The labels drawn now with a non-empty text, in drawing order of the canvases from the
    // lowest up: active, enabled, not transparent, not scaled to nothing, at least partly on
    // the screen and inside their clips.
    static void CollectVisibleLabels(std::vector<VisibleText>& out);

    struct VisibleButton {
        std::string path;
        bool interactable = true;
        ScreenRect bounds;
    };
    static void CollectVisibleButtons(std::vector<VisibleButton>& out);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    friend class UIInputRouter;

    // The button a click on `name` would press (its canvas and node with it), or why there
    // is none.
    static ClickResult Locate(std::string_view name, Canvas*& canvas, int& node, Button*& button);

    // One object of the laid-out hierarchy.
    struct Node {
        SceneObject* object = nullptr;
        UIRect* rect = nullptr;
        Affine2D toScreen;
        Affine2D fromScreen;
        Rect2 local;
        Color tint;
        int parent = -1;
        int clip = -1;  // index into clips_, -1 for none
        int firstElement = 0;
        int elementCount = 0;
        bool target = false;
        bool modal = false;
        bool invertible = false;
    };

    void EnsurePass();
    void RemovePass();
    void DrawPass(RenderContext& render);
    // Lays out every active element, unless nothing the last layout read has changed since.
    void EnsureLayout();
    // Lays out every active element now.
    void Layout();
    void LayoutChildren(const SceneObject& object, int parentIndex, std::size_t seenIndex);
    // Whether laying out again would give what nodes_ hold: everything the last layout read
    // (the screen, and under the canvas every object's placement, activity, children and
    // components, with each rectangle's and element's values) is as it was.
    bool LayoutHolds() const;
    // Notes what the layout reads of `object` (and, when `walked`, of its list of children).
    std::size_t See(const SceneObject& object);
    void SeeChildren(const SceneObject& object, std::size_t seenIndex);
    int AddNode(SceneObject& object, UIRect* rect, const Affine2D& toScreen, const Rect2& local,
                Color tint, int parent, int clip);
    // Whether node `index` takes the pointer at `screen` (inside its rectangle and clip).
    bool NodeContains(int index, Vec2 screen) const;
    bool NodeVisibleOnScreen(int index) const;
    std::string NodePath(int index) const;
    // Calls `visit(canvas, nodeIndex, node, element)` for every active element of type T on a
    // node shown on screen, topmost canvas first (the runner's lists of labels and buttons).
    template <class T, class Visit>
    static void ForEachShown(Visit&& visit);

    int sortingOrder_ = 0;
    int passToken_ = 0;
    std::uint64_t passRenderer_ = 0;  // Renderer::Id() the pass was added to
    std::uint64_t sequence_ = 0;      // order of enabling, for equal sorting orders

    std::vector<Node> nodes_;
    std::vector<UIElement*> elements_;
    std::vector<Rect2> clips_;  // screen pixels

    // What the last layout read, in the order it read it: an object is noted before its
    // children, so when it is checked its children are known to be alive before theirs are.
    struct SeenObject {
        const SceneObject* object = nullptr;
        Vec3 position, scale;
        Quat rotation;
        bool active = false, destroying = false;
        std::uint32_t firstComponent = 0, componentCount = 0;
        bool walked = false;  // its children were laid out (their list is in seenChildren_)
        std::uint32_t firstChild = 0, childCount = 0;
    };
    // Objects and components are known by handle: one made where a destroyed one stood is
    // not taken for it.
    struct SeenComponent {
        Handle component;
        bool enabled = false, destroying = false;
        // The interface's own kinds, whose values the layout reads.
        const UIRect* rect = nullptr;
        const UIElement* element = nullptr;
        Vec2 size, pivot, anchorMin, anchorMax;
        bool anchored = false, target = false, modal = false, clip = false;
        float alpha = 1, subtreeScale = 1;
        Color subtreeTint;
    };
    std::vector<SeenObject> seenObjects_;
    std::vector<SeenComponent> seenComponents_;
    std::vector<Handle> seenChildren_;
    float seenScale_ = 0;
    Vec2 seenSize_;
    bool laidOut_ = false;
};

}  // namespace engine
