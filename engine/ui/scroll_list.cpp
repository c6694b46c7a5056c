/*
 * Shows a long list of items through a small pool of pages. Setters, drags, inertia and snapping
 * change the scroll position; Refresh, run at the end of LateUpdate, then moves the content and
 * hands pages to the slots in view. A slot is a whole multiple of the spacing and may be negative
 * or past the last item when the list wraps; ItemAt turns it into an item index. CenterOnChild, on
 * the same object, picks a target slot on release and is stepped by LateUpdate in place of
 * inertia.
 */
#include "engine/ui/scroll_list.h"

#include "engine/base/log.h"
#include "engine/base/time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Velocity is measured over the pointer's last movements within this window; a finger that
// rests longer than this before letting go releases without a flick.
constexpr double kVelocityWindow = 0.1;
// Below this speed (canvas units a second) inertia stops.
constexpr float kRestSpeed = 1.0f;
// Past an end without wrap-around, a drag moves the list half as far as the finger.
constexpr float kOverscrollDrag = 0.5f;
// How fast an overscrolled list returns inside its ends (per second, like a snap).
constexpr float kReturnStrength = 12.0f;

int FloorDiv(float value) {
    return static_cast<int>(std::floor(value));
}

}  // namespace

void ScrollList::SetItemCount(int count) {
    if (count < 0) {
        Debug::LogWarningf("ScrollList %s: item count %d taken as 0", Object().Name().c_str(),
                           count);
        count = 0;
    }
    itemCount_ = count;
    // Clamps again, so a shortened list is not left past its new end. Pages already in view are
    // not refilled; RefreshItems does that.
    SetScrollPosition(position_);
}

void ScrollList::SetItemSpacing(float spacing) {
    // NearestSlot, Refresh and BeginSnap divide by the spacing, so zero, negative, NaN and
    // infinite values are refused.
    if (!(spacing > 0.0f) || !std::isfinite(spacing)) {
        Debug::LogWarningf("ScrollList %s: item spacing %g ignored", Object().Name().c_str(),
                           static_cast<double>(spacing));
        return;
    }
    spacing_ = spacing;
}

void ScrollList::SetContent(SceneObject& content) {
    content_ = &content;
    pagesCollected_ = false;
}

float ScrollList::MaxPosition() const {
    return static_cast<float>(std::max(0, itemCount_ - 1)) * spacing_;
}

void ScrollList::SetScrollPosition(float position) {
    if (!std::isfinite(position)) return;
    if (!wrap_) position = Clamp(position, MinPosition(), MaxPosition());
    position_ = position;
}

void ScrollList::StopMotion() {
    velocity_ = 0.0f;
    if (CenterOnChild* c = Centerer()) c->Cancel();
}

int ScrollList::ItemAt(int slot) const {
    if (itemCount_ <= 0 || slot == kNoSlot) return -1;
    // The % of a negative slot is negative or zero, hence the added count: with 5 items, slot -1
    // gives (-1 + 5) % 5 = 4.
    if (wrap_) return ((slot % itemCount_) + itemCount_) % itemCount_;
    return slot >= 0 && slot < itemCount_ ? slot : -1;
}

int ScrollList::NearestSlot() const {
    int slot = static_cast<int>(std::lround(position_ / spacing_));
    if (!wrap_) slot = Clamp(slot, 0, std::max(0, itemCount_ - 1));
    return slot;
}

SceneObject* ScrollList::PageAt(int slot) const {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pageSlot_[i] == slot) return pages_[i].Get();
    }
    return nullptr;
}

CenterOnChild* ScrollList::Centerer() const {
    CenterOnChild* c = GetComponent<CenterOnChild>();
    return c && c->Enabled() ? c : nullptr;
}

void ScrollList::OnCreate() {
    UIElement::OnCreate();
    Rect().SetPointerTarget(true);
    Rect().SetClipChildren(true);
}

// Reads the children once; pages added to the content later are not seen until SetContent clears
// the flag. With no content set, the list's first child serves, and while there is none each
// Refresh tries again.
void ScrollList::CollectPages() {
    if (pagesCollected_) return;
    if (!content_) {
        const Transform& t = GetTransform();
        if (t.ChildCount() == 0) return;
        content_ = &t.GetChild(0)->Object();
    }
    pagesCollected_ = true;
    pages_.clear();
    pageSlot_.clear();
    const Transform& c = content_->GetTransform();
    for (int i = 0; i < c.ChildCount(); ++i) {
        pages_.emplace_back(c.GetChild(i)->Object());
        pageSlot_.push_back(kNoSlot);
    }
}

void ScrollList::PlacePage(SceneObject& page, int slot) {
    Transform& t = page.GetTransform();
    Vec3 p = t.LocalPosition();
    const float at = static_cast<float>(slot) * spacing_;
    if (axis_ == ScrollAxis::Horizontal) {
        p.x = at;
    } else {
        p.y = -at;
    }
    t.SetLocalPosition(p);
}

// Slots out of view are freed before new ones are filled, so a page leaving one end can serve the
// other in the same call. Pages left without a slot are switched off last, which spares a reused
// page an off and on.
void ScrollList::Refresh() {
    CollectPages();
    SceneObject* content = content_.Get();
    if (!content) return;

    // The content moves opposite to the scroll position.
    Transform& ct = content->GetTransform();
    Vec3 cp = ct.LocalPosition();
    Vec3 want = cp;
    if (axis_ == ScrollAxis::Horizontal) {
        want.x = -position_;
    } else {
        want.y = position_;
    }
    if (!(want == cp)) ct.SetLocalPosition(want);

    // Slots overlapping the viewport: |slot × spacing − position| < (view + spacing) / 2.
    int first = 0, last = -1;
    if (itemCount_ > 0) {
        const Vec2 size = Rect().Size();
        const float view = axis_ == ScrollAxis::Horizontal ? size.x : size.y;
        const float reach = (view + spacing_) * 0.5f;
        // Floor + 1 and ceil - 1 leave out pages that only touch an edge: with view 300 and
        // spacing 100 (reach 200), position 0 gives slots -1..1, not -2..2.
        first = FloorDiv((position_ - reach) / spacing_) + 1;
        last = static_cast<int>(std::ceil((position_ + reach) / spacing_)) - 1;
        if (!wrap_) {
            first = std::max(first, 0);
            last = std::min(last, itemCount_ - 1);
        }
        const int pool = static_cast<int>(pages_.size());
        if (last - first + 1 > pool) {
            if (!warnedPool_) {
                warnedPool_ = true;
                Debug::LogWarningf(
                    "ScrollList %s: %d items in view but only %d pages; the "
                    "farthest stay empty",
                    Object().Name().c_str(), last - first + 1, pool);
            }
            // Keep the slots nearest the centre.
            const int centre = NearestSlot();
            // With 3 pages, slots 1..5 in view and centre 3, first becomes 2 and last 4. An empty
            // pool gives an empty range.
            first = std::max(first, centre - (pool - 1) / 2);
            last = std::min(last, first + pool - 1);
        }
    }

    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (!pages_[i]) {
            pageSlot_[i] = kNoSlot;
        } else if (pageSlot_[i] != kNoSlot && (pageSlot_[i] < first || pageSlot_[i] > last)) {
            pageSlot_[i] = kNoSlot;
        }
    }
    for (int slot = first; slot <= last; ++slot) {
        if (PageAt(slot)) continue;
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            SceneObject* page = pages_[i].Get();
            if (!page || pageSlot_[i] != kNoSlot) continue;
            pageSlot_[i] = slot;
            // Placed before it is activated, so that the page's own activation code sees
            // where it stands.
            PlacePage(*page, slot);
            page->SetActive(true);
            UpdateItem(*page, ItemAt(slot));
            break;
        }
    }
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        SceneObject* page = pages_[i].Get();
        if (page && pageSlot_[i] == kNoSlot && page->ActiveSelf()) page->SetActive(false);
    }
}

void ScrollList::RefreshItems() {
    Refresh();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        SceneObject* page = pages_[i].Get();
        if (page && pageSlot_[i] != kNoSlot) UpdateItem(*page, ItemAt(pageSlot_[i]));
    }
}

void ScrollList::UpdateItem(SceneObject& page, int itemIndex) {
    if (callback_) callback_(page, itemIndex);
}

// Runs on unscaled time, so scrolling goes on while game time is slowed or stopped. During a drag,
// inertia, snapping and the return to the ends all wait.
void ScrollList::LateUpdate() {
    const float dt = Time::UnscaledDeltaTime();
    if (!dragging_) {
        CenterOnChild* centerer = Centerer();
        if (centerer && centerer->Snapping()) {
            centerer->Step(*this, dt);
        } else if (velocity_ != 0.0f) {
            position_ += velocity_ * dt;
            // The factor is the share of speed left after one second, whatever the frame rate: at
            // 0.1, a speed of 1000 falls to 100.
            velocity_ *= std::pow(deceleration_, dt);
            if (std::fabs(velocity_) < kRestSpeed) velocity_ = 0.0f;
        }
        if (!wrap_) {
            const float inside = Clamp(position_, MinPosition(), MaxPosition());
            if (inside != position_) {
                velocity_ = 0.0f;
                // Closes about 70% of the gap in 0.1 s (1 - e^-1.2) at any frame rate. The
                // approach never quite ends by itself, so the last half unit is jumped.
                position_ += (inside - position_) * (1.0f - std::exp(-kReturnStrength * dt));
                if (std::fabs(inside - position_) < 0.5f) position_ = inside;
            }
        }
    }
    Refresh();
}

void ScrollList::OnPointerDown(const PointerEvent&) {
    // A touch catches a moving list.
    StopMotion();
}

// OnPointerDown may have stopped a snap between two items, so it starts afresh here; without a
// centerer the list stays where it was caught.
void ScrollList::OnPointerUp(const PointerEvent&, bool) {
    // A tap that did not drag leaves the list where a snap would put it.
    if (CenterOnChild* c = Centerer()) c->BeginSnap(*this, 0.0f);
}

void ScrollList::Sample(double time) {
    samples_[static_cast<std::size_t>(sampleNext_)] = {time, position_};
    sampleNext_ = (sampleNext_ + 1) % static_cast<int>(samples_.size());
    sampleCount_ = std::min(sampleCount_ + 1, static_cast<int>(samples_.size()));
}

// For positions 200, 250 and 300 at 0.85, 0.95 and 1.00 s, the first sample is too old and the
// result is 50 / 0.05 = 1000 units a second.
float ScrollList::ReleaseVelocity(double time) const {
    if (sampleCount_ < 2) return 0.0f;
    const int n = static_cast<int>(samples_.size());
    const SamplePoint& newest = samples_[static_cast<std::size_t>((sampleNext_ - 1 + n) % n)];
    if (time - newest.time > kVelocityWindow) return 0.0f;
    // The oldest sample still inside the window before the newest.
    const SamplePoint* oldest = &newest;
    for (int k = 2; k <= sampleCount_; ++k) {
        const SamplePoint& s = samples_[static_cast<std::size_t>((sampleNext_ - k + n) % n)];
        if (newest.time - s.time > kVelocityWindow) break;
        oldest = &s;
    }
    const double span = newest.time - oldest->time;
    if (span <= 1e-6) return 0.0f;
    return static_cast<float>(static_cast<double>(newest.position - oldest->position) / span);
}

void ScrollList::OnBeginDrag(const PointerEvent& event) {
    dragging_ = true;
    StopMotion();
    // Samples of an earlier drag would distort the release speed. The starting position is sampled
    // at once, so a single OnDrag is enough for a velocity.
    sampleCount_ = 0;
    sampleNext_ = 0;
    Sample(event.time);
}

void ScrollList::OnDrag(const PointerEvent& event) {
    UIPlacement p = Rect().Placement();
    if (!p.toScreen.Invertible()) return;
    const Vec2 local = p.toScreen.Inverse().ApplyVector(event.delta);
    float move = axis_ == ScrollAxis::Horizontal ? -local.x : local.y;
    // Tests the position before the move, so the step that crosses an end still counts in full.
    if (!wrap_ && (position_ < MinPosition() || position_ > MaxPosition())) {
        move *= kOverscrollDrag;
    }
    position_ += move;
    Sample(event.time);
}

void ScrollList::OnEndDrag(const PointerEvent& event) {
    dragging_ = false;
    const float v = ReleaseVelocity(event.time);
    if (CenterOnChild* c = Centerer()) {
        velocity_ = 0.0f;
        c->BeginSnap(*this, v);
    } else {
        velocity_ = v;
    }
}

// ---------------------------------------------------------------- CenterOnChild

ScrollList* CenterOnChild::List() const {
    return GetComponent<ScrollList>();
}

void CenterOnChild::CenterOn(int itemIndex, bool animate) {
    ScrollList* list = List();
    if (!list) {
        Debug::LogWarningf("CenterOnChild %s: no scroll list on the object",
                           Object().Name().c_str());
        return;
    }
    const int n = list->ItemCount();
    if (itemIndex < 0 || itemIndex >= n) {
        Debug::LogWarningf("CenterOnChild %s: item %d is not one of the %d items",
                           Object().Name().c_str(), itemIndex, n);
        return;
    }
    int slot = itemIndex;
    if (list->WrapAround()) {
        // The copy of the item nearest to where the list is now.
        const int here = list->NearestSlot();
        const int base = here - list->ItemAt(here);
        // With 10 items and the list at slot 18 (item 8), item 1 first maps to slot 11, 7 back;
        // that is more than half the count, so it becomes slot 21, 3 ahead.
        slot = base + itemIndex;
        if (slot - here > n / 2) slot -= n;
        if (here - slot > n / 2) slot += n;
    }
    // Inertia waits during a snap, so an old speed would carry the list on after arrival.
    list->velocity_ = 0.0f;
    if (!animate) {
        snapping_ = false;
        targetSlot_ = slot;
        list->SetScrollPosition(static_cast<float>(slot) * list->ItemSpacing());
        Arrive(*list);
        return;
    }
    SnapTo(*list, slot);
}

void CenterOnChild::BeginSnap(ScrollList& list, float velocity) {
    if (list.ItemCount() <= 0) return;
    const float spacing = list.ItemSpacing();
    const float position = list.ScrollPosition();
    int slot = static_cast<int>(std::lround(position / spacing));
    // A flick carries on to the neighbour ahead unless the nearest item already is ahead.
    if (std::fabs(velocity) > flickVelocity_ &&
        (static_cast<float>(slot) * spacing - position) * velocity <= 0.0f) {
        // At spacing 100, a fast forward flick at position 130 rounds to slot 1, which lies
        // behind, and goes on to 2; at 170, slot 2 already lies ahead and is kept.
        slot += velocity > 0 ? 1 : -1;
    }
    if (!list.WrapAround()) slot = Clamp(slot, 0, list.ItemCount() - 1);
    SnapTo(list, slot);
}

void CenterOnChild::SnapTo(ScrollList& list, int slot) {
    targetSlot_ = slot;
    snapping_ = true;
    (void)list;
}

void CenterOnChild::Step(ScrollList& list, float dt) {
    const float target = static_cast<float>(targetSlot_) * list.ItemSpacing();
    float position = list.ScrollPosition();
    position += (target - position) * (1.0f - std::exp(-strength_ * dt));
    if (std::fabs(target - position) < 0.5f) {
        list.SetScrollPosition(target);
        // Cleared before Arrive, so a snap started by a Centered handler is not undone.
        snapping_ = false;
        Arrive(list);
        return;
    }
    // Bypasses the clamp in SetScrollPosition, so a list released past an end glides back instead
    // of jumping.
    list.position_ = position;
}

// Refreshes first because the target slot may have no page yet, above all after an unanimated
// CenterOn. Centered is raised only when a page is bound to the slot.
void CenterOnChild::Arrive(ScrollList& list) {
    list.Refresh();
    SceneObject* page = list.PageAt(targetSlot_);
    const int item = list.ItemAt(targetSlot_);
    if (!page || item < 0) {
        Debug::LogWarningf("CenterOnChild %s: no page shows slot %d", Object().Name().c_str(),
                           targetSlot_);
        return;
    }
    Centered.Raise(*page, item);
}

}  // namespace engine
