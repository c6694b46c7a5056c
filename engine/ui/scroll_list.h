// A scroll list of N items shown by a few reused page objects, dragged with the pointer and
// flicked with inertia, with an optional CenterOnChild that snaps it to the nearest item.
//
// The list's object is the viewport (its rectangle clips the pages by default); the content
// is a child object (the first child unless SetContent names one) whose children are the
// pages. Item i sits at i × spacing along the axis, and the scroll position is the item
// coordinate at the viewport's pivot: position 0 shows item 0 there, position 2 × spacing
// item 2. Only the items overlapping the viewport get a page: a page that comes into view is
// moved to its item's place (local x = slot × spacing, or y = −slot × spacing vertically),
// activated, and handed to UpdateItem with the item index; pages not needed are deactivated.
// With wrap-around the items repeat endlessly (… N−1, 0, 1 …) and a page's slot may be
// negative or beyond N, so use the item index given, not the page's position.
// All motion runs in real time: the list scrolls while the game is paused.
#pragma once

#include "engine/base/event.h"
#include "engine/base/handle.h"
#include "engine/ui/ui_element.h"

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

enum class ScrollAxis : std::uint8_t { Horizontal, Vertical };

class CenterOnChild;

class ScrollList : public UIElement {
  public:
    using ItemCallback = std::function<void(SceneObject& page, int itemIndex)>;

    ScrollAxis Axis() const { return axis_; }
    void SetAxis(ScrollAxis axis) { axis_ = axis; }

    int ItemCount() const { return itemCount_; }
    // Negative counts are logged and taken as 0.
    void SetItemCount(int count);
    // Canvas units from one item to the next; values ≤ 0 are logged and ignored.
    float ItemSpacing() const { return spacing_; }
    void SetItemSpacing(float spacing);
    bool WrapAround() const { return wrap_; }
    void SetWrapAround(bool wrap) { wrap_ = wrap; }

    // The object whose children are the pages.
    SceneObject* Content() const { return content_.Get(); }
    void SetContent(SceneObject& content);
    // Called for every page that comes into view, with the item it now shows.
    void SetItemCallback(ItemCallback callback) { callback_ = std::move(callback); }

    // ---- motion

    float ScrollPosition() const { return position_; }
    // Jumps there (kept inside the items without wrap-around); motion goes on from there.
    void SetScrollPosition(float position);
    // Canvas units per second along the scroll position.
    float Velocity() const { return velocity_; }
    // Ends inertia and any snap in progress.
    void StopMotion();
    bool Dragging() const { return dragging_; }
    // The share of its speed a flick keeps after one second.
    float DecelerationRate() const { return deceleration_; }
    void SetDecelerationRate(float rate) { deceleration_ = Clamp(rate, 0.0f, 0.999f); }

    // ---- items

    // The item index shown at `slot` (wrap-around maps every slot into 0..N−1); −1 when the
    // slot holds no item.
    int ItemAt(int slot) const;
    // The slot nearest the scroll position.
    int NearestSlot() const;
    // The item nearest the viewport's pivot; −1 without items.
    int CenteredItem() const { return ItemAt(NearestSlot()); }
    // The page showing `slot` now, or nullptr.
    SceneObject* PageAt(int slot) const;
    // Moves pages into view now (normally done every frame after motion).
    void Refresh();
    // Hands every page in view to UpdateItem again (the items' data changed).
    void RefreshItems();
    // The pages, as collected from the content (once, on first use).
    int PageCount() const { return static_cast<int>(pages_.size()); }

    bool HandlesDrag() const override { return true; }

  protected:
    // Fills `page` for `itemIndex`; calls the item callback.
    virtual void UpdateItem(SceneObject& page, int itemIndex);

    void OnCreate() override;
    void LateUpdate() override;

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event, bool inside) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;

  private:
    friend class CenterOnChild;
    static constexpr int kNoSlot = INT_MIN;

    void CollectPages();
    float MinPosition() const { return 0.0f; }
    float MaxPosition() const;
    CenterOnChild* Centerer() const;
    void Sample(double time);
    float ReleaseVelocity(double time) const;
    void PlacePage(SceneObject& page, int slot);

    ScrollAxis axis_ = ScrollAxis::Horizontal;
    int itemCount_ = 0;
    float spacing_ = 540.0f;
    bool wrap_ = false;
    Ref<SceneObject> content_;
    ItemCallback callback_;

    float position_ = 0.0f;
    float velocity_ = 0.0f;
    float deceleration_ = 0.135f;
    bool dragging_ = false;

    struct SamplePoint {
        double time = 0;
        float position = 0;
    };
    std::array<SamplePoint, 8> samples_{};
    int sampleCount_ = 0;
    int sampleNext_ = 0;

    bool pagesCollected_ = false;
    std::vector<Ref<SceneObject>> pages_;
    std::vector<int> pageSlot_;
    bool warnedPool_ = false;
};

// Snaps a ScrollList on the same object to the nearest item when a drag ends (a fast flick
// goes on to the neighbour in its direction) and raises Centered once the item is in place.
class CenterOnChild : public Component {
  public:
    // The page and the item index it shows, once per snap, when the snap arrives.
    Event<SceneObject&, int> Centered;

    // How fast the snap closes in: the remaining distance shrinks by e^(−strength) a second.
    float Strength() const { return strength_; }
    void SetStrength(float strength) { strength_ = strength > 0 ? strength : 10.0f; }
    // A release faster than this (canvas units per second) moves on to the next item.
    float FlickVelocity() const { return flickVelocity_; }
    void SetFlickVelocity(float velocity) { flickVelocity_ = velocity; }

    // Centres the item (the nearest copy of it with wrap-around); with `animate` false the
    // list jumps there and Centered is raised at once. Out-of-range items are logged.
    void CenterOn(int itemIndex, bool animate = true);
    bool Snapping() const { return snapping_; }
    // The slot the snap goes to (or went to last).
    int TargetSlot() const { return targetSlot_; }

  private:
    friend class ScrollList;
    ScrollList* List() const;
    void BeginSnap(ScrollList& list, float velocity);
    void SnapTo(ScrollList& list, int slot);
    void Step(ScrollList& list, float dt);
    void Arrive(ScrollList& list);
    void Cancel() { snapping_ = false; }

    float strength_ = 10.0f;
    float flickVelocity_ = 300.0f;
    bool snapping_ = false;
    int targetSlot_ = 0;
};

}  // namespace engine
