#include "engine/base/routine.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <new>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/time.h"

namespace engine {
namespace {

// Size-classed free lists for coroutine frames. Frames are small and short-lived (a kill, a
// fade); recycling them keeps steady play free of heap traffic. Game thread only.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled

// The link is stored inside the freed frame itself, so the lists need no memory of their own.
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* freeLists[kClasses] = {};

// Rounds up to whole granules: 64 bytes is class 1, 65 is class 2, and 1984 is class 31, the last
// one pooled.
std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }

// Waits compare with a tolerance: summed frame times drift (144 × 1/144 ≠ 1).
constexpr double kWaitTolerance = 1e-5;

// A class that has run dry gets this many blocks in one allocation.
constexpr std::size_t kChunk = 16;

void Refill(std::size_t c, std::size_t blocks) {
    auto* chunk = static_cast<unsigned char*>(::operator new(blocks * c * kGranule));
    for (std::size_t k = 0; k < blocks; ++k) {
        auto* b = reinterpret_cast<FreeBlock*>(chunk + k * c * kGranule);
        b->next = freeLists[c];
        freeLists[c] = b;
    }
}

}  // namespace

namespace routine_detail {

void* TakeBlock(std::size_t size) {
    const std::size_t c = std::max<std::size_t>(1, ClassOf(size));
    if (c >= kClasses) return ::operator new(size);
    if (!freeLists[c]) Refill(c, kChunk);
    FreeBlock* b = freeLists[c];
    freeLists[c] = b->next;
    return b;
}

void GiveBlock(void* p, std::size_t size) noexcept {
    const std::size_t c = std::max<std::size_t>(1, ClassOf(size));
    if (c >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = freeLists[c];
    freeLists[c] = b;
}

}  // namespace routine_detail

void* Routine::promise_type::operator new(std::size_t size) {
    return routine_detail::TakeBlock(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    routine_detail::GiveBlock(p, size);
}

void Routine::ReserveFrames(std::size_t count, std::size_t largestBytes) {
    const std::size_t last = std::min(kClasses - 1, ClassOf(largestBytes));
    for (std::size_t c = 1; c <= last; ++c) {
        std::size_t waiting = 0;
        for (const FreeBlock* b = freeLists[c]; b && waiting < count; b = b->next) ++waiting;
        if (waiting < count) Refill(c, count - waiting);
    }
}

void Routine::promise_type::unhandled_exception() noexcept {
    Debug::LogError("a timed routine threw an exception; game logic must not throw");
    std::abort();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        // Ownership has moved, so the source must forget the frame or both destructors would
        // destroy it.
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();  // never started
}

void WaitAwaiter::await_suspend(Routine::CoHandle h) const {
    auto& p = h.promise();
    assert(p.scheduler && "a routine awaited before it was started by a component");
    p.scheduler->SetWait(p.slot, kind_, seconds_);
}

bool Routine::ChildAwaiter::await_suspend(Routine::CoHandle parent) {
    auto& p = parent.promise();
    assert(p.scheduler && "a routine awaited before it was started by a component");
    RoutineScheduler* s = p.scheduler;
    // The child gets the parent's owner, so StopOwner reaches both.
    RoutineHandle child = s->Start(std::move(child_), s->OwnerOf(p.slot));
    if (!s->Running(child)) return false;  // it finished in its first step: go on at once
    s->WaitFor(p.slot, child);
    return true;
}

bool RoutineEndAwaiter::await_ready() const noexcept { return !handle_; }

bool RoutineEndAwaiter::await_suspend(Routine::CoHandle h) const {
    auto& p = h.promise();
    assert(p.scheduler && "a routine awaited before it was started by a component");
    // A target that has already ended will wake nobody any more, so the routine goes on instead of
    // waiting forever.
    if (!p.scheduler->Running(handle_)) return false;
    p.scheduler->WaitFor(p.slot, handle_);
    return true;
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

void RoutineScheduler::Reserve(std::size_t routines, std::size_t owners) {
    slots_.reserve(routines);
    ownerHeads_.reserve(owners);
    // The owner table's nodes wait in the pool like frames: put in and taken out again.
    std::size_t k = 0;
    for (; ownerHeads_.size() < owners; ++k) {
        ownerHeads_.try_emplace(reinterpret_cast<const void*>(~std::uintptr_t{0} - k), kNone);
    }
    for (std::size_t j = 0; j < k; ++j) {
        ownerHeads_.erase(reinterpret_cast<const void*>(~std::uintptr_t{0} - j));
    }
}

RoutineHandle RoutineScheduler::Start(Routine routine, const void* owner) {
    Routine::CoHandle h = routine.Release();
    if (!h) return {};
    std::uint32_t i;
    if (freeHead_ != kNone) {
        i = freeHead_;
        freeHead_ = slots_[i].nextFree;
    } else {
        i = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[i];
    s = Slot{};
    s.id = (++lastSerial_ << 32) | i;
    s.h = h;
    s.owner = owner;
    s.used = true;
    ++live_;
    LinkOwner(i);
    h.promise().scheduler = this;
    h.promise().slot = i;
    RoutineHandle handle{s.id};
    Resume(i);  // the first step runs at once
    return handle;
}

void RoutineScheduler::LinkOwner(std::uint32_t i) {
    auto [it, fresh] = ownerHeads_.try_emplace(slots_[i].owner, i);
    if (fresh) return;
    slots_[i].ownerNext = it->second;
    slots_[it->second].ownerPrev = i;
    it->second = i;
}

void RoutineScheduler::UnlinkOwner(std::uint32_t i) {
    Slot& s = slots_[i];
    if (s.ownerPrev != kNone) {
        slots_[s.ownerPrev].ownerNext = s.ownerNext;
    } else if (s.ownerNext != kNone) {
        ownerHeads_[s.owner] = s.ownerNext;
    } else {
        ownerHeads_.erase(s.owner);
    }
    if (s.ownerNext != kNone) slots_[s.ownerNext].ownerPrev = s.ownerPrev;
    s.ownerPrev = s.ownerNext = kNone;
}

void RoutineScheduler::UnlinkWaiter(std::uint32_t i) {
    Slot& w = slots_[i];
    if (w.wait != WaitKind::Routine) return;
    // The routine waited for may be marked stopped and still be running its step: it still
    // holds the list.
    const auto t = static_cast<std::uint32_t>(w.waitFor & 0xFFFFFFFFu);
    if (t >= slots_.size() || !slots_[t].used || slots_[t].id != w.waitFor) return;
    for (std::uint32_t* link = &slots_[t].waitersHead; *link != kNone;
         link = &slots_[*link].waitNext) {
        if (*link == i) {
            *link = w.waitNext;
            break;
        }
    }
    w.waitNext = kNone;
}

void RoutineScheduler::Resume(std::uint32_t i) {
    std::coroutine_handle<> h = slots_[i].h;
    // While this is set, the stop methods only flag the slot: a coroutine must not be destroyed
    // while it is executing. The check after the step then finishes it.
    slots_[i].running = true;
    slots_[i].wait = WaitKind::None;
    h.resume();
    // slots_ may have grown during the step: index again.
    Slot& s = slots_[i];
    s.running = false;
    if (h.done() || s.cancelled) Finish(i, s.cancelled);
}

void RoutineScheduler::Finish(std::uint32_t i, bool cancelled) {
    // A routine stopped while it waited for another leaves that one's list of waiters.
    UnlinkWaiter(i);
    UnlinkOwner(i);
    Slot& s = slots_[i];
    std::coroutine_handle<> h = s.h;
    const std::uint64_t id = s.id;
    std::uint32_t waiter = s.waitersHead;
    s.waitersHead = kNone;
    s.used = false;
    s.h = nullptr;
    s.nextFree = freeHead_;
    freeHead_ = i;
    --live_;
    h.destroy();

    // Wake whoever waited for this routine: at once after a normal end (like returning from a
    // call), at the next routine stage after a stop (the stop may come from deep inside a
    // destruction). The list is taken apart before anyone runs, since a woken routine may
    // start, stop or wait for others; a routine is almost always awaited by one other.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> more;
    std::pair<std::uint32_t, std::uint64_t> first{kNone, 0};
    while (waiter != kNone) {
        Slot& w = slots_[waiter];
        const std::uint32_t next = w.waitNext;
        w.waitNext = kNone;
        if (w.used && w.wait == WaitKind::Routine && w.waitFor == id) {
            if (cancelled || w.running) {
                w.wait = WaitKind::NextFrame;
                w.frame = 0;
            } else {
                w.wait = WaitKind::None;
                if (first.first == kNone) {
                    first = {waiter, w.id};
                } else {
                    more.emplace_back(waiter, w.id);
                }
            }
        }
        waiter = next;
    }
    auto wake = [this](std::pair<std::uint32_t, std::uint64_t> w) {
        // It may have been stopped by a routine woken before it.
        if (FindSlot(w.second) == w.first && !slots_[w.first].running) Resume(w.first);
    };
    if (first.first != kNone) wake(first);
    for (const auto& w : more) wake(w);
}

void RoutineScheduler::Stop(RoutineHandle h) {
    std::uint32_t i = FindSlot(h.id);
    if (i == kNone) return;
    if (slots_[i].running) {
        slots_[i].cancelled = true;
    } else {
        Finish(i, true);
    }
}

void RoutineScheduler::StopOwner(const void* owner) {
    // Only this owner's routines are visited. A stopped routine's end may change the list (its
    // frame is destroyed), so the walk starts again from the head after each one; the running
    // ones (at most the chain of steps now executing) are only marked and stay.
    auto head = [this, owner] {
        auto it = ownerHeads_.find(owner);
        return it == ownerHeads_.end() ? kNone : it->second;
    };
    std::uint32_t i = head();
    while (i != kNone) {
        Slot& s = slots_[i];
        if (s.running) {
            s.cancelled = true;
            i = s.ownerNext;
            continue;
        }
        Finish(i, true);
        i = head();
        while (i != kNone && slots_[i].running && slots_[i].cancelled) i = slots_[i].ownerNext;
    }
}

void RoutineScheduler::StopAll() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].used) continue;
        if (slots_[i].running) {
            slots_[i].cancelled = true;
        } else {
            Finish(i, true);
        }
    }
}

bool RoutineScheduler::Running(RoutineHandle h) const { return FindSlot(h.id) != kNone; }

std::uint32_t RoutineScheduler::FindSlot(std::uint64_t id) const {
    if (id == 0) return kNone;
    const auto i = static_cast<std::uint32_t>(id & 0xFFFFFFFFu);
    if (i >= slots_.size()) return kNone;
    const Slot& s = slots_[i];
    return s.used && s.id == id && !s.cancelled ? i : kNone;
}

void RoutineScheduler::SetWait(std::uint32_t slot, WaitKind kind, double seconds) {
    Slot& s = slots_[slot];
    s.wait = kind;
    // ResumeFrame skips waits stamped with the current frame, so even a wait of zero seconds
    // recorded here lasts until a later frame.
    s.frame = time_->frameCount;
    switch (kind) {
        case WaitKind::GameTime:
            // Deadlines are absolute: 0.5 seconds requested at time 10 gives 10.5, and the
            // tolerance accepts 10.49999.
            s.until = time_->time + seconds;
            break;
        case WaitKind::RealTime:
            s.until = time_->realTime + seconds;
            break;
        case WaitKind::EndOfFrame:
            // Awaited while end-of-frame waits are being resumed: that is next frame's end.
            if (inEndOfFramePass_) s.frame = time_->frameCount + 1;
            break;
        default:
            break;
    }
}

void RoutineScheduler::WaitFor(std::uint32_t slot, RoutineHandle target) {
    const std::uint32_t t = FindSlot(target.id);
    Slot& s = slots_[slot];
    s.wait = WaitKind::Routine;
    s.waitFor = target.id;
    s.frame = time_->frameCount;
    if (t == kNone) {
        // Already over: go on at the next routine stage.
        s.wait = WaitKind::NextFrame;
        return;
    }
    s.waitNext = slots_[t].waitersHead;
    slots_[t].waitersHead = slot;
}

void RoutineScheduler::ResumeFrame(const TimeState& time) {
    // Slots appended during the pass are not visited.
    const std::size_t n = slots_.size();
    for (std::uint32_t i = 0; i < n; ++i) {
        const Slot& s = slots_[i];
        if (!s.used || s.running || s.cancelled || s.frame >= time.frameCount) continue;
        bool ready = false;
        switch (s.wait) {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::GameTime:
                ready = time.time + kWaitTolerance >= s.until;
                break;
            case WaitKind::RealTime:
                ready = time.realTime + kWaitTolerance >= s.until;
                break;
            // Waits for a routine are woken by Finish, and end-of-frame waits by the other pass.
            default:
                break;
        }
        if (ready) Resume(i);
    }
}

void RoutineScheduler::ResumeEndOfFrame(const TimeState& time) {
    inEndOfFramePass_ = true;
    const std::size_t n = slots_.size();
    for (std::uint32_t i = 0; i < n; ++i) {
        const Slot& s = slots_[i];
        if (!s.used || s.running || s.cancelled || s.wait != WaitKind::EndOfFrame) continue;
        // Unlike ResumeFrame, this accepts waits stamped in the current frame: one made in frame 7
        // resumes at the end of frame 7, but one made during this pass carries 8 and is left for
        // the next.
        if (s.frame <= time.frameCount) Resume(i);
    }
    inEndOfFramePass_ = false;
}

}  // namespace engine
