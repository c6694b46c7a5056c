/*
 * Flattens each canvas's scene objects into a list of nodes, draws that list as a renderer overlay
 * pass, and turns one shared pointer into press, drag and click calls on UI elements. Nodes are
 * stored parent before child and in sibling order, so drawing walks them forwards and hit testing
 * walks them backwards to meet the topmost first. Enabled canvases sit in a registry that a single
 * router sorts and lays out before it reads node indices. A layout is kept with a snapshot of the
 * values it was built from, and is rebuilt when that snapshot no longer matches. The lookup and
 * click functions at the end use the same router, so they see what a real press would.
 */
#include "engine/ui/canvas.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/text_cache.h"
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Enabled canvases of every scene, in the order they were enabled.
std::vector<Canvas*>& Registry() {
    // A function-local static is made on first use, so the list exists whichever canvas asks
    // first.
    static std::vector<Canvas*> canvases;
    return canvases;
}

// Numbers start at 1 and grow with each enable. Among canvases with equal sorting order the
// highest number is treated as topmost, so disabling and enabling a canvas brings it in front of
// its equals.
std::uint64_t NextSequence() {
    static std::uint64_t next = 0;
    return ++next;
}

// Handlers may disable or destroy elements, including the one being called, so callers ask this
// again between one event and the next instead of trusting an earlier answer.
bool Usable(const Ref<UIElement>& e) {
    UIElement* p = e.Get();
    return p && !p->IsDestroying() && p->IsActiveAndEnabled();
}

// Corners become a corner and a size: min (10, 20) and max (110, 50) give 10, 20, 100, 30.
ScreenRect ToScreenRect(const Rect2& r) {
    return {r.min.x, r.min.y, r.max.x - r.min.x, r.max.y - r.min.y};
}

// The axis-aligned box around the four transformed corners. All four are needed because under
// rotation any of them can be the extreme: a unit square turned 45 degrees about its min corner
// spans about -0.71 to 0.71 in x and 0 to 1.41 in y. For a rotated rectangle the box is larger
// than the shape.
Rect2 BoundsOf(const Affine2D& m, const Rect2& r) {
    const Vec2 c[4] = {m.Apply(r.min), m.Apply({r.max.x, r.min.y}), m.Apply(r.max),
                       m.Apply({r.min.x, r.max.y})};
    Rect2 b{c[0], c[0]};
    for (const Vec2& p : c) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

// "A/B/C" names an object C whose parent is B, whose parent is A.
bool MatchesPath(const SceneObject& object, std::string_view path) {
    // Segments are compared from the last to the first, climbing one parent for each. Ancestors
    // above the first segment are not looked at, so "B/C" matches an object at A/B/C: C is
    // compared, then B, and with no slash left the answer is true.
    const SceneObject* o = &object;
    while (true) {
        std::size_t slash = path.rfind('/');
        std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        // A null object here means the path has more segments than the object has ancestors.
        if (!o || o->Name() != last) return false;
        if (slash == std::string_view::npos) return true;
        path = path.substr(0, slash);
        const Transform* parent = o->GetTransform().Parent();
        o = parent ? &parent->Object() : nullptr;
    }
}

}  // namespace

// The pointer's owner across canvases: routes each input frame once, keeps the gesture in
// progress, and answers what the game asks about it.
class UIInputRouter {
  public:
    static UIInputRouter& Get() {
        static UIInputRouter router;
        return router;
    }

    // The node is an index into the canvas's current node list, so a hit is good until that canvas
    // is laid out again. A hit blocked by a modal is still valid: the press counts as taken by the
    // interface, though no element receives it.
    struct Hit {
        Canvas* canvas = nullptr;
        int node = -1;
        bool blockedByModal = false;  // a modal element above swallowed it
        bool Valid() const { return canvas != nullptr; }
    };

    // Gathers and lays out the current scene's canvases, topmost first.
    void Prepare() {
        canvases_.clear();
        modal_ = false;
        Scene* scene = Scene::Current();
        if (!scene) return;
        for (Canvas* c : Registry()) {
            if (&c->GetScene() == scene && c->IsActiveAndEnabled() && !c->IsDestroying()) {
                canvases_.push_back(c);
            }
        }
        // The sequence number breaks ties in sorting order, so the result does not depend on how
        // std::sort treats equal items.
        std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
            if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ > b->sortingOrder_;
            return a->sequence_ > b->sequence_;
        });
        for (Canvas* c : canvases_) {
            // Must come before anything reads the canvas's nodes, here or in the calls that follow
            // Prepare.
            c->EnsureLayout();
            // One modal node on a laid-out canvas is enough, wherever the pointer is.
            for (const Canvas::Node& n : c->nodes_) modal_ = modal_ || n.modal;
        }
    }

    // A modal node ends the search even when the point is outside it. Its descendants have higher
    // indices and were tried already, so what it shuts off is everything beneath. With nodes root
    // 0, button 1, modal panel 2 and the panel's button 3, a point over button 1 misses 3 and 2
    // and comes back as node 2, blocked, without testing 1.
    Hit HitTest(Vec2 screen) const {
        for (Canvas* c : canvases_) {
            for (int i = static_cast<int>(c->nodes_.size()) - 1; i >= 0; --i) {
                const Canvas::Node& n = c->nodes_[static_cast<std::size_t>(i)];
                bool inside = n.target && c->NodeContains(i, screen);
                if (inside) return {c, i, false};
                if (n.modal) return {c, i, true};
            }
        }
        return {};
    }

    // The element that takes a press at `hit`: the nearest, from the target up, that handles
    // presses. `drag` selects drag handlers instead.
    UIElement* Resolve(const Hit& hit, bool drag) const {
        // Climbing through the parents lets an icon or label inside a button pass the press to
        // that button. Where several elements share an object, the first in component order that
        // handles the press takes it.
        if (!hit.Valid() || hit.blockedByModal) return nullptr;
        const Canvas& c = *hit.canvas;
        for (int i = hit.node; i >= 0; i = c.nodes_[static_cast<std::size_t>(i)].parent) {
            const Canvas::Node& n = c.nodes_[static_cast<std::size_t>(i)];
            for (int k = 0; k < n.elementCount; ++k) {
                UIElement* e = c.elements_[static_cast<std::size_t>(n.firstElement + k)];
                // The list was filled at layout time, so activity is asked again here.
                if (!e->IsActiveAndEnabled()) continue;
                if (drag ? e->HandlesDrag() : e->HandlesPress()) return e;
            }
        }
        return nullptr;
    }

    // Works out this input frame's pointer state, once.
    void Route() {
        Input* input = Input::Current();
        Scene* scene = Scene::Current();
        if (!input || !scene) {
            over_ = false;
            modal_ = false;
            return;
        }
        // Makes Route cheap to repeat: the pointer queries and each canvas's Update may call it in
        // any order within a frame, and the first call fixes the answers for the rest.
        if (input == routedInput_ && input->Frame() == routedFrame_ &&
            scene->Id() == routedScene_) {
            return;
        }
        // A new input source or scene ends the old press, so its element is told of the cancel and
        // cannot be clicked by a release that belongs elsewhere.
        if (input != routedInput_ || scene->Id() != routedScene_) ResetGesture();
        routedInput_ = input;
        routedFrame_ = input->Frame();
        routedScene_ = scene->Id();
        dispatched_ = false;

        Prepare();
        const bool down = Input::PointerDown(), up = Input::PointerUp();
        const bool held = Input::PointerHeld();
        // The release frame still has up set, so the gesture lasts through it and ends on the
        // first frame with no pointer activity. The game therefore sees the release itself as
        // belonging to the interface when the press did.
        if (!down && !held && !up) gesture_ = false;  // any earlier gesture is over
        downThisFrame_ = false;
        if (down) {
            gesture_ = true;
            downThisFrame_ = true;
            // Resolved now, while the layout is fresh: the hierarchy may change before the
            // events are delivered.
            Hit hit = HitTest(Input::PointerPressPosition());
            // Includes a press swallowed by a modal element, which keeps it from the game as well.
            captured_ = hit.Valid();
            downPress_ = Resolve(hit, false);
            downDrag_ = Resolve(hit, true);
            // Positions are in screen pixels, so the threshold is multiplied by the canvas's
            // pixels per reference unit. Without a hit the scale does not matter, since no drag
            // element is found either.
            downThreshold_ = Canvas::kDragThreshold * (hit.Valid() ? hit.canvas->Scale() : 1.0f);
        } else if (!gesture_ && (held || up)) {
            // A press that began while no canvas was looking belongs to the game.
            gesture_ = true;
            captured_ = false;
        }
        // During a gesture the answer depends on where it began, not where the pointer is now: a
        // press begun on the game stays with the game while it slides across a button, and one
        // begun on a button stays with the interface after leaving it.
        if (gesture_) {
            over_ = captured_;
        } else {
            over_ = HitTest(Input::PointerPosition()).Valid();
        }
        // With a modal up, the whole screen counts as interface.
        over_ = over_ || modal_;
    }

    // Delivers this frame's pointer events, once.
    void Dispatch() {
        // Each canvas's Update calls this, and the first call in an input frame delivers the
        // events for all of them. If the press and the release fall in the same frame, both halves
        // below run in this one call, so a very quick tap still clicks.
        Route();
        if (dispatched_ || !routedInput_) return;
        // Set before any handler runs, so a handler that leads back here does not deliver the
        // events twice.
        dispatched_ = true;

        const Vec2 pos = Input::PointerPosition();
        const double now = Time::RealTime();
        if (downThisFrame_) {
            // A press that is somehow still held gets its cancel before its place is taken.
            CancelPress();
            press_ = downPress_;
            drag_ = downDrag_;
            // The elements were found in Route, perhaps earlier in the frame through a query, and
            // may have been disabled or destroyed since.
            if (!Usable(press_)) press_.Reset();
            if (!Usable(drag_)) drag_.Reset();
            dragging_ = false;
            pressPos_ = Input::PointerPressPosition();
            lastPos_ = pressPos_;
            dragThreshold_ = downThreshold_;
            PointerEvent e{pressPos_, pressPos_, {}, now};
            if (UIElement* p = press_.Get()) p->OnPointerDown(e);
            // One element can be both the press and the drag candidate, and then it must hear of
            // the press once. Usable is asked again because the first handler may have switched
            // this one off.
            if (drag_ && !(drag_ == press_) && Usable(drag_)) drag_->OnPointerDown(e);
        }
        if (!press_ && !drag_) return;

        // An element disabled while held loses its press, but a separate drag candidate goes on.
        if (press_ && !Usable(press_)) CancelPress();
        // The distance must exceed the threshold. With a threshold of 10 and a press at (100,
        // 100), a pointer at (106, 108) is exactly 10 away and is still a press; (107, 108) is
        // about 10.6 away and starts the drag.
        if (!dragging_ && Usable(drag_) && Vec2::Distance(pos, pressPos_) > dragThreshold_) {
            dragging_ = true;
            // A different element that held the press is told it is cancelled; when the same
            // element does both, it goes straight to the drag. Either way press_ is emptied, so a
            // drag cannot end in a click.
            if (!(press_ == drag_)) CancelPress();
            press_.Reset();
            drag_->OnBeginDrag(PointerEvent{pos, pressPos_, {}, now});
        }
        // In the frame a drag begins this follows OnBeginDrag with that frame's movement. Movement
        // from earlier frames, before the threshold was passed, is not in any delta; it shows in
        // the distance from the press position.
        if (dragging_ && Usable(drag_) && !(pos == lastPos_)) {
            drag_->OnDrag(PointerEvent{pos, pressPos_, pos - lastPos_, now});
        }
        lastPos_ = pos;

        if (Input::PointerUp()) {
            PointerEvent e{pos, pressPos_, {}, now};
            if (dragging_) {
                if (Usable(drag_)) drag_->OnEndDrag(e);
            } else {
                bool inside = false;
                // The release counts as inside when it resolves to the element that was pressed,
                // so letting go over a child icon of a button still clicks the button.
                if (press_) {
                    Prepare();  // handlers earlier in the frame may have changed the layout
                    inside = Resolve(HitTest(pos), false) == press_.Get();
                }
                // The drag candidate hears of the release first, then the pressed element, then
                // comes the click. Button relies on up preceding click: it is already unpressed
                // when OnClick is raised, and a click handler may disable or destroy it without
                // anything here using it afterwards.
                if (drag_ && !(drag_ == press_) && Usable(drag_)) drag_->OnPointerUp(e, inside);
                if (Usable(press_)) {
                    press_->OnPointerUp(e, inside);
                    if (inside && Usable(press_)) press_->OnPointerClick(e);
                }
            }
            press_.Reset();
            drag_.Reset();
            dragging_ = false;
        }
    }

    bool Over() {
        Route();
        return over_;
    }
    bool ModalUp() {
        Route();
        return modal_;
    }
    const std::vector<Canvas*>& Canvases() const { return canvases_; }

  private:
    // Asks whether the element is being destroyed, not whether it is usable, so a disabled element
    // still gets the cancel and can drop its held state. Does nothing when no press is held.
    void CancelPress() {
        if (UIElement* p = press_.Get()) {
            if (!p->IsDestroying()) p->OnPointerCancel();
        }
        press_.Reset();
    }
    void ResetGesture() {
        CancelPress();
        drag_.Reset();
        dragging_ = false;
        gesture_ = false;
        captured_ = false;
    }

    std::vector<Canvas*> canvases_;
    // Input, frame and scene together identify the frame the answers below belong to.
    const Input* routedInput_ = nullptr;
    std::int64_t routedFrame_ = -1;
    std::uint64_t routedScene_ = 0;
    bool dispatched_ = false;

    // A press is held or was released this frame, whether it began on the interface or on the
    // game; captured_ tells which.
    bool gesture_ = false;
    bool captured_ = false;
    bool downThisFrame_ = false;
    bool over_ = false;
    bool modal_ = false;
    // What Route found under a new press. Dispatch moves these into press_ and drag_, which keeps
    // the old press intact until its cancel has been sent.
    Ref<UIElement> downPress_;
    Ref<UIElement> downDrag_;
    float downThreshold_ = Canvas::kDragThreshold;

    // The element that may still be clicked; empty once a drag begins.
    Ref<UIElement> press_;
    // A candidate until dragging_ is set, then the element receiving the drag.
    Ref<UIElement> drag_;
    bool dragging_ = false;
    Vec2 pressPos_;
    // The pointer's position at the previous delivery, updated before a drag begins too, so the
    // first delta covers one frame.
    Vec2 lastPos_;
    float dragThreshold_ = Canvas::kDragThreshold;
};

// ---------------------------------------------------------------- Canvas

Canvas::~Canvas() {
    // Repeats the clean-up of OnDisable and OnDestroy. A second run is harmless: there is nothing
    // left to erase and the pass token is already 0.
    std::erase(Registry(), this);
    RemovePass();
}

// Pixels per reference unit, from the width alone. With a reference width of 1000, a screen 1500
// pixels wide gives 1.5. Before a renderer with a width exists the default screen stands in.
float Canvas::Scale() const {
    Renderer* r = Renderer::Current();
    if (!r || r->ScreenWidth() <= 0) return kDefaultScreenWidth / kReferenceWidth;
    return static_cast<float>(r->ScreenWidth()) / kReferenceWidth;
}

// The width is fixed and the height follows the screen's shape: with a reference width of 1000, a
// 2000 by 1000 screen gives 1000 by 500. Multiplying by Scale() leads back to pixels.
Vec2 Canvas::Size() const {
    Renderer* r = Renderer::Current();
    float w = kDefaultScreenWidth, h = kDefaultScreenHeight;
    if (r && r->ScreenWidth() > 0 && r->ScreenHeight() > 0) {
        w = static_cast<float>(r->ScreenWidth());
        h = static_cast<float>(r->ScreenHeight());
    }
    return {kReferenceWidth, kReferenceWidth * h / w};
}

void Canvas::SetSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    // The renderer is given the order when the pass is added, so a change means removing it and
    // adding it again. A canvas without a pass picks up the new order when it next gets one.
    if (passToken_ != 0) {
        RemovePass();
        EnsurePass();
    }
}

UIPlacement Canvas::RootPlacement() const {
    UIPlacement p;
    const float k = Scale();
    p.toScreen = Affine2D::Scaling(k, k);
    p.rect = {{0, 0}, Size()};
    p.canvas = const_cast<Canvas*>(this);
    return p;
}

bool Canvas::PointerOverInterface() {
    return UIInputRouter::Get().Over();
}

bool Canvas::ModalOpen() {
    return UIInputRouter::Get().ModalUp();
}

void Canvas::OnEnable() {
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) {
        Registry().push_back(this);
    }
    sequence_ = NextSequence();
    EnsurePass();
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
    RemovePass();
}

void Canvas::OnDestroy() {
    std::erase(Registry(), this);
    RemovePass();
}

void Canvas::Update() {
    EnsurePass();
    UIInputRouter::Get().Dispatch();
}

void Canvas::LateUpdate() {
    // A renderer made after the canvas (or replacing the old one) gets the pass before it
    // draws this frame.
    EnsurePass();
}

// Cheap to call repeatedly: it adds a pass when there is none or when the current renderer is not
// the one that holds it. Renderers are told apart by id because a new one could occupy the old
// one's address.
void Canvas::EnsurePass() {
    Renderer* r = Renderer::Current();
    if (!r) {
        passToken_ = 0;
        return;
    }
    if (passToken_ != 0 && passRenderer_ == r->Id()) return;
    // The pass holds a Ref, not a bare pointer, so if it runs after the canvas has gone it finds
    // null and draws nothing.
    Ref<Canvas> self(this);
    passToken_ = r->AddOverlayPass(
        [self](RenderContext& render) {
            if (Canvas* c = self.Get()) c->DrawPass(render);
        },
        kOverlayOrder + sortingOrder_);
    passRenderer_ = r->Id();
}

// A token has meaning for the renderer that issued it. If another has taken over, the token is
// just forgotten, since handing it over could remove someone else's pass.
void Canvas::RemovePass() {
    Renderer* r = Renderer::Current();
    if (passToken_ != 0 && r && r->Id() == passRenderer_) r->RemoveOverlayPass(passToken_);
    passToken_ = 0;
    passRenderer_ = 0;
}

int Canvas::AddNode(SceneObject& object, UIRect* rect, const Affine2D& toScreen, const Rect2& local,
                    Color tint, int parent, int clip) {
    Node n;
    n.object = &object;
    n.rect = rect;
    n.toScreen = toScreen;
    n.invertible = toScreen.Invertible();
    // Computed once per layout for hit testing. A transform with no inverse, such as a zero scale,
    // makes a node that cannot be hit or reported as visible.
    if (n.invertible) n.fromScreen = toScreen.Inverse();
    n.local = local;
    n.tint = tint;
    n.parent = parent;
    n.clip = clip;
    n.target = rect && rect->PointerTarget();
    n.modal = rect && rect->Modal();
    // A node's elements form one unbroken run in elements_, so they must all be added before
    // another node's are.
    n.firstElement = static_cast<int>(elements_.size());
    for (const auto& c : object.Components()) {
        if (c->IsDestroying() || !c->Enabled()) continue;
        if (auto* e = dynamic_cast<UIElement*>(c.get())) elements_.push_back(e);
    }
    n.elementCount = static_cast<int>(elements_.size()) - n.firstElement;
    nodes_.push_back(n);
    return static_cast<int>(nodes_.size()) - 1;
}

void Canvas::EnsureLayout() {
    if (laidOut_ && LayoutHolds()) return;
    Layout();
}

// Rebuilds the nodes and the snapshot together; LayoutHolds compares against the snapshot, so
// neither may be refreshed alone.
void Canvas::Layout() {
    nodes_.clear();
    elements_.clear();
    clips_.clear();
    seenObjects_.clear();
    seenComponents_.clear();
    seenChildren_.clear();
    seenScale_ = Scale();
    seenSize_ = Size();
    SceneObject& root = Object();
    UIPlacement p = RootPlacement();
    UIRect* rect = root.GetComponent<UIRect>();
    Color tint = ui_layout::Scan(root).tint;
    if (rect) {
        // The canvas drives its own rectangle: the screen, from the bottom-left.
        rect->SetSize(p.rect.Size());
        rect->SetPivot({0, 0});
        rect->ClearAnchors();
        tint.a *= rect->Alpha();
    }
    // Comes after the canvas has set its own rectangle, so the snapshot holds the values just
    // written. Taken earlier, it would differ at the next check and force a needless second
    // layout.
    const std::size_t seen = See(root);
    int index = AddNode(root, rect, p.toScreen, p.rect, tint, -1, -1);
    LayoutChildren(root, index, seen);
    laidOut_ = true;
}

// Notes what the layout depends on for one object and returns its index. An index is used because
// the vector may move as it grows.
std::size_t Canvas::See(const SceneObject& object) {
    SeenObject o;
    o.object = &object;
    const Transform& t = object.GetTransform();
    o.position = t.LocalPosition();
    o.rotation = t.LocalRotation();
    o.scale = t.LocalScale();
    o.active = object.ActiveInHierarchy();
    o.destroying = object.IsDestroying();
    o.firstComponent = static_cast<std::uint32_t>(seenComponents_.size());
    for (const auto& c : object.Components()) {
        SeenComponent sc;
        sc.component = c->GetHandle();
        sc.enabled = c->Enabled();
        sc.destroying = c->IsDestroying();
        if (const auto* r = dynamic_cast<const UIRect*>(c.get())) {
            sc.rect = r;
            sc.size = r->SizeDelta();
            sc.pivot = r->Pivot();
            sc.anchorMin = r->AnchorMin();
            sc.anchorMax = r->AnchorMax();
            sc.anchored = r->Anchored();
            sc.target = r->PointerTarget();
            sc.modal = r->Modal();
            sc.clip = r->ClipChildren();
            sc.alpha = r->Alpha();
        } else if (const auto* e = dynamic_cast<const UIElement*>(c.get())) {
            sc.element = e;
            // These change while a button animates: as its scale runs from 1.0 to 0.92 during a
            // press, each change makes the snapshot fail and the layout follow.
            sc.subtreeScale = e->SubtreeScale();
            sc.subtreeTint = e->SubtreeTint();
        }
        seenComponents_.push_back(sc);
    }
    o.componentCount = static_cast<std::uint32_t>(seenComponents_.size()) - o.firstComponent;
    seenObjects_.push_back(o);
    return seenObjects_.size() - 1;
}

// Separate from See because children are noted just for objects whose children get laid out. It
// must run before those children are seen, so that LayoutHolds checks the parent's list of handles
// before it touches a child's stored pointer.
void Canvas::SeeChildren(const SceneObject& object, std::size_t seenIndex) {
    SeenObject& o = seenObjects_[seenIndex];
    const Transform& t = object.GetTransform();
    o.walked = true;
    o.firstChild = static_cast<std::uint32_t>(seenChildren_.size());
    o.childCount = static_cast<std::uint32_t>(t.ChildCount());
    for (int i = 0; i < t.ChildCount(); ++i) seenChildren_.push_back(t.GetChild(i)->Object().GetHandle());
}

bool Canvas::LayoutHolds() const {
    if (Scale() != seenScale_ || !(Size() == seenSize_)) return false;
    for (const SeenObject& o : seenObjects_) {
        // Alive: the root is this canvas's object, any other was checked to be among its
        // parent's children, noted (and checked) before it.
        const SceneObject& object = *o.object;
        const Transform& t = object.GetTransform();
        // Compared exactly, without tolerance: any change rebuilds the layout. The component count
        // has to be checked here, as the loop below indexes the live components by the stored
        // count.
        if (!(t.LocalPosition() == o.position) || !(t.LocalRotation() == o.rotation) ||
            !(t.LocalScale() == o.scale) || object.ActiveInHierarchy() != o.active ||
            object.IsDestroying() != o.destroying ||
            object.Components().size() != o.componentCount) {
            return false;
        }
        for (std::uint32_t k = 0; k < o.componentCount; ++k) {
            const SeenComponent& sc = seenComponents_[o.firstComponent + k];
            const Component* c = object.Components()[k].get();
            // The handle check must come first: the stored rect and element pointers may be used
            // once it is known that the same component is still there.
            if (c->GetHandle() != sc.component || c->Enabled() != sc.enabled ||
                c->IsDestroying() != sc.destroying) {
                return false;
            }
            if (const UIRect* r = sc.rect) {
                if (!(r->SizeDelta() == sc.size) || !(r->Pivot() == sc.pivot) ||
                    !(r->AnchorMin() == sc.anchorMin) || !(r->AnchorMax() == sc.anchorMax) ||
                    r->Anchored() != sc.anchored || r->PointerTarget() != sc.target ||
                    r->Modal() != sc.modal || r->ClipChildren() != sc.clip ||
                    r->Alpha() != sc.alpha) {
                    return false;
                }
            } else if (const UIElement* e = sc.element) {
                if (e->SubtreeScale() != sc.subtreeScale || !(e->SubtreeTint() == sc.subtreeTint)) {
                    return false;
                }
            }
        }
        // Inactive objects, objects being destroyed and nested canvases were seen but not entered,
        // so their children have no effect on this layout.
        if (!o.walked) continue;
        if (static_cast<std::uint32_t>(t.ChildCount()) != o.childCount) return false;
        // Compares order as well as membership, since swapping two siblings changes which is drawn
        // on top.
        for (std::uint32_t i = 0; i < o.childCount; ++i) {
            if (t.GetChild(static_cast<int>(i))->Object().GetHandle() !=
                seenChildren_[o.firstChild + i]) {
                return false;
            }
        }
    }
    return true;
}

// Goes depth first, which gives the parent-before-child order that drawing and hit testing depend
// on.
void Canvas::LayoutChildren(const SceneObject& object, int parentIndex, std::size_t seenIndex) {
    SeeChildren(object, seenIndex);
    // Copied: adding nodes may move the vector.
    const Node parent = nodes_[static_cast<std::size_t>(parentIndex)];
    int childClip = parent.clip;
    if (parent.rect && parent.rect->ClipChildren()) {
        Rect2 box = BoundsOf(parent.toScreen, parent.local);
        // Nested clips narrow each other: a box from 0 to 100 inside a clip from 50 to 200 leaves
        // 50 to 100. The clip applies to the children, while the parent keeps the one it was
        // given. A rotated parent clips to its bounding box.
        if (parent.clip >= 0)
            box = Rect2::Intersect(box, clips_[static_cast<std::size_t>(parent.clip)]);
        clips_.push_back(box);
        childClip = static_cast<int>(clips_.size()) - 1;
    }
    const Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        SceneObject& child = t.GetChild(i)->Object();
        // Seen before the checks that may skip it, so that a hidden child becoming active is
        // noticed.
        const std::size_t seen = See(child);
        if (!child.ActiveInHierarchy() || child.IsDestroying()) continue;
        ui_layout::ObjectTraits traits = ui_layout::Scan(child);
        if (traits.canvas) continue;  // a canvas of its own lays itself out
        ui_layout::LocalFrame f = ui_layout::Place(child, traits.rect, parent.local, traits.scale);
        // Tints multiply down the tree: an alpha of 0.5 under a parent at 0.5 draws at 0.25.
        Color tint = parent.tint * traits.tint;
        if (traits.rect) tint.a *= traits.rect->Alpha();
        int index = AddNode(child, traits.rect, parent.toScreen * f.toParent, f.rect, tint,
                            parentIndex, childClip);
        LayoutChildren(child, index, seen);
    }
}

// The clip is in pixels and is tested with the screen point; the rectangle is tested in the node's
// own space, so a rotated or scaled node is hit by its true shape and not by its bounding box.
bool Canvas::NodeContains(int index, Vec2 screen) const {
    const Node& n = nodes_[static_cast<std::size_t>(index)];
    if (!n.invertible) return false;
    if (n.clip >= 0 && !clips_[static_cast<std::size_t>(n.clip)].Contains(screen)) return false;
    return n.local.Contains(n.fromScreen.Apply(screen));
}

// Works on bounding boxes, so a rotated node whose empty corner alone reaches the screen still
// counts. Being covered by another element is not considered.
bool Canvas::NodeVisibleOnScreen(int index) const {
    const Node& n = nodes_[static_cast<std::size_t>(index)];
    if (!n.invertible || !(n.tint.a > 0.0f)) return false;
    Rect2 box = BoundsOf(n.toScreen, n.local);
    const Vec2 screen = Size() * Scale();
    box = Rect2::Intersect(box, Rect2{{0, 0}, screen});
    if (n.clip >= 0) box = Rect2::Intersect(box, clips_[static_cast<std::size_t>(n.clip)]);
    return !box.Empty();
}

// Built from the leaf upwards in the form MatchesPath reads. It stops at the canvas's own object,
// so names above the canvas are left out.
std::string Canvas::NodePath(int index) const {
    std::string path;
    for (int i = index; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent) {
        const std::string& name = nodes_[static_cast<std::size_t>(i)].object->Name();
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

void Canvas::DrawPass(RenderContext& render) {
    if (!IsActiveAndEnabled() || IsDestroying()) return;
    if (auto cache = TextCache::Existing()) cache->Tick();
    // Checked again at draw time, to catch changes made since the pointer was routed.
    EnsureLayout();
    const float k = Scale();
    int clip = -1;
    bool clipEmpty = false;
    for (const Node& n : nodes_) {
        if (n.elementCount == 0 || !(n.tint.a > 0.0f)) continue;
        // The clip is sent when it differs from that of the last drawn node. An empty clip is not
        // sent; its nodes are skipped until the clip changes.
        if (n.clip != clip) {
            clip = n.clip;
            if (clip < 0) {
                render.SetClip(nullptr);
                clipEmpty = false;
            } else {
                const Rect2& c = clips_[static_cast<std::size_t>(clip)];
                clipEmpty = c.Empty();
                ScreenRect r = ToScreenRect(c);
                if (!clipEmpty) render.SetClip(&r);
            }
        }
        if (clipEmpty) continue;
        UIDrawContext context(render, n.toScreen, n.local, n.tint, k);
        for (int i = 0; i < n.elementCount; ++i) {
            UIElement* e = elements_[static_cast<std::size_t>(n.firstElement + i)];
            if (e->IsActiveAndEnabled()) e->Draw(context);
        }
    }
    // Leaves no clip behind for whatever draws next.
    if (clip >= 0) render.SetClip(nullptr);
}

// ---------------------------------------------------------------- runner hooks

namespace {

struct ButtonAt {
    Canvas* canvas;
    int node;
    Button* button;
};

}  // namespace

// Returns the topmost active match, even if it is covered or not interactable; CanClick answers
// those questions.
Button* Canvas::FindButton(std::string_view name) {
    UIInputRouter& router = UIInputRouter::Get();
    router.Prepare();
    for (Canvas* c : router.Canvases()) {
        for (int i = static_cast<int>(c->nodes_.size()) - 1; i >= 0; --i) {
            const Node& n = c->nodes_[static_cast<std::size_t>(i)];
            if (!MatchesPath(*n.object, name)) continue;
            for (int k = 0; k < n.elementCount; ++k) {
                auto* b = dynamic_cast<Button*>(
                    c->elements_[static_cast<std::size_t>(n.firstElement + k)]);
                if (b && b->IsActiveAndEnabled()) return b;
            }
        }
    }
    return nullptr;
}

// Several buttons may share a name, so all matches are gathered and tried from the topmost down.
// The three output arguments are set just when the result is Clicked.
Canvas::ClickResult Canvas::Locate(std::string_view name, Canvas*& canvas, int& node,
                                   Button*& button) {
    UIInputRouter& router = UIInputRouter::Get();
    router.Prepare();
    std::vector<ButtonAt> found;
    for (Canvas* c : router.Canvases()) {
        for (int i = static_cast<int>(c->nodes_.size()) - 1; i >= 0; --i) {
            const Node& n = c->nodes_[static_cast<std::size_t>(i)];
            if (!MatchesPath(*n.object, name)) continue;
            for (int k = 0; k < n.elementCount; ++k) {
                auto* b = dynamic_cast<Button*>(
                    c->elements_[static_cast<std::size_t>(n.firstElement + k)]);
                if (b && b->IsActiveAndEnabled()) found.push_back({c, i, b});
            }
        }
    }
    if (found.empty()) return ClickResult::NotFound;
    // Reports the failure closest to success: with one match greyed and another interactable but
    // covered, the result is Covered.
    ClickResult result = ClickResult::NotInteractable;
    for (const ButtonAt& at : found) {
        if (!at.button->Interactable()) continue;
        const Node& n = at.canvas->nodes_[static_cast<std::size_t>(at.node)];
        // Tests the button's centre through the same steps as a real press, so modals, clips and
        // elements on top block it in the same way.
        UIInputRouter::Hit hit = router.HitTest(n.toScreen.Apply(n.local.Center()));
        if (router.Resolve(hit, false) != at.button) {
            result = ClickResult::Covered;
            continue;
        }
        // Ends the search: a guarded match is reported without trying lower ones of the same name.
        if (at.button->Guarding()) return ClickResult::Guarded;
        canvas = at.canvas;
        node = at.node;
        button = at.button;
        return ClickResult::Clicked;
    }
    return result;
}

Canvas::ClickResult Canvas::CanClick(std::string_view name) {
    Canvas* canvas = nullptr;
    int node = 0;
    Button* button = nullptr;
    return Locate(name, canvas, node, button);
}

// Locates the button, then sends down, up and click directly to it, leaving the router's gesture
// untouched. A failure is logged with its reason and sends no events.
Canvas::ClickResult Canvas::Click(std::string_view name) {
    Canvas* canvas = nullptr;
    int node = 0;
    Button* button = nullptr;
    const ClickResult result = Locate(name, canvas, node, button);
    const std::string shown(name);
    switch (result) {
        case ClickResult::Clicked:
            break;
        case ClickResult::NotFound:
            Debug::LogWarningf("UI: no button '%s' is up to click", shown.c_str());
            return result;
        case ClickResult::Guarded:
            Debug::LogWarningf("UI: button '%s' cannot be clicked: it has only just come into view",
                               shown.c_str());
            return result;
        case ClickResult::Covered:
        case ClickResult::NotInteractable:
            Debug::LogWarningf("UI: button '%s' cannot be clicked: %s", shown.c_str(),
                               result == ClickResult::Covered ? "something above it takes the press"
                                                              : "it is not interactable");
            return result;
    }
    const Node& n = canvas->nodes_[static_cast<std::size_t>(node)];
    const Vec2 centre = n.toScreen.Apply(n.local.Center());
    // Any of these handlers may disable or destroy the button, so it is held by a Ref and checked
    // before each later call.
    Ref<UIElement> target(button);
    PointerEvent e{centre, centre, {}, Time::RealTime()};
    // Needed even for a synthetic click: Button decides here whether the press is guarded, and
    // would otherwise act on what an earlier press left behind.
    target->OnPointerDown(e);
    if (Usable(target)) target->OnPointerUp(e, true);
    if (Usable(target)) target->OnPointerClick(e);
    return ClickResult::Clicked;
}

// Visits from back to front, in drawing order: canvases from the lowest up, and nodes forwards.
// The visitor gets references into the node list, so it must not cause a layout.
template <class T, class Visit>
void Canvas::ForEachShown(Visit&& visit) {
    UIInputRouter& router = UIInputRouter::Get();
    router.Prepare();
    const auto& canvases = router.Canvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* c = *it;
        for (int i = 0; i < static_cast<int>(c->nodes_.size()); ++i) {
            const Node& n = c->nodes_[static_cast<std::size_t>(i)];
            for (int k = 0; k < n.elementCount; ++k) {
                auto* e =
                    dynamic_cast<T*>(c->elements_[static_cast<std::size_t>(n.firstElement + k)]);
                if (!e || !e->IsActiveAndEnabled() || !c->NodeVisibleOnScreen(i)) continue;
                visit(*c, i, n, *e);
            }
        }
    }
}

// Appends to the list without clearing it. The label's own alpha is multiplied by the node's, so
// text that either one makes fully transparent is left out.
void Canvas::CollectVisibleLabels(std::vector<VisibleText>& out) {
    ForEachShown<Label>([&out](const Canvas& c, int i, const Node& n, const Label& label) {
        if (label.Text().empty() || !(label.GetColor().a * n.tint.a > 0.0f)) return;
        out.push_back({c.NodePath(i), label.Text(), ToScreenRect(BoundsOf(n.toScreen, n.local))});
    });
}

// Buttons that are not interactable are listed too, with the flag telling them apart.
void Canvas::CollectVisibleButtons(std::vector<VisibleButton>& out) {
    ForEachShown<Button>([&out](const Canvas& c, int i, const Node& n, const Button& b) {
        out.push_back(
            {c.NodePath(i), b.Interactable(), ToScreenRect(BoundsOf(n.toScreen, n.local))});
    });
}

}  // namespace engine
