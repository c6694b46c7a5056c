// Timed routines: C++20 coroutines that read like the numbered steps of a behaviour.
//
//   Routine Bomb::FuseRoutine(float delay) {
//       co_await WaitSeconds(delay);      // game time: halts while the time scale is 0
//       Explode();
//       co_await NextFrame();
//       co_await SparkRoutine();          // runs another routine and waits for its end
//   }
//
// A routine is started by a component (Component::StartRoutine), runs its first step at once,
// and belongs to that component: it ends silently, never to resume, when the component is
// destroyed or its object deactivated. Pass what a routine needs as parameters of a member or
// free function; a capturing lambda coroutine leaves its captures dangling.
//
// Every awaiter below has a user-written constructor: g++ 12 destroys members of aggregate
// awaiters twice.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

struct TimeState;
class RoutineScheduler;

namespace routine_detail {
// Blocks of the coroutine frames' pool, for the scheduler's own bookkeeping too (routine.cpp).
void* TakeBlock(std::size_t size);
void GiveBlock(void* p, std::size_t size) noexcept;

// The owner table's nodes come from the frames' pool: a chain reaction starts routines for a
// hundred balls that had none, and each new owner would otherwise be a node on the heap.
template <class T>
struct PooledAllocator {
    using value_type = T;
    PooledAllocator() = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U>&) noexcept {}  // NOLINT: rebinding
    T* allocate(std::size_t n) {
        return static_cast<T*>(n == 1 ? TakeBlock(sizeof(T)) : ::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n == 1) {
            GiveBlock(p, sizeof(T));
        } else {
            ::operator delete(p);
        }
    }
    template <class U>
    bool operator==(const PooledAllocator<U>&) const noexcept {
        return true;
    }
};
}  // namespace routine_detail

// Weak reference to a started routine.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        [[noreturn]] void unhandled_exception() noexcept;

        // Frames come from a pool so that steady play does not touch the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using CoHandle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(h_); }
    CoHandle Release() {
        CoHandle h = h_;
        h_ = nullptr;
        return h;
    }

    // Makes sure `count` frames of every size up to `largestBytes` wait in the pool, so the
    // routines a burst of play starts all at once find theirs there (made before play).
    static void ReserveFrames(std::size_t count, std::size_t largestBytes = 1024);

    class ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    explicit Routine(CoHandle h) : h_(h) {}
    CoHandle h_;
};

enum class WaitKind : std::uint8_t { None, GameTime, RealTime, NextFrame, EndOfFrame, Routine };

// Shared by the time and frame waits.
class WaitAwaiter {
public:
    WaitAwaiter(WaitKind kind, double seconds) : kind_(kind), seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const;
    void await_resume() const noexcept {}

private:
    WaitKind kind_;
    double seconds_;
};

// Game seconds (stops while the time scale is 0). A wait of 0 resumes next frame.
inline WaitAwaiter WaitSeconds(double seconds) { return {WaitKind::GameTime, seconds}; }
// Real seconds, whatever the time scale.
inline WaitAwaiter WaitRealSeconds(double seconds) { return {WaitKind::RealTime, seconds}; }
// Resumes in the routine stage of the next frame.
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0}; }
// Resumes after this frame has been drawn (or the next frame's, when awaited at that point).
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0}; }

class Routine::ChildAwaiter {
public:
    explicit ChildAwaiter(Routine child) : child_(std::move(child)) {}
    bool await_ready() const noexcept { return !child_; }
    bool await_suspend(Routine::CoHandle parent);
    void await_resume() const noexcept {}

private:
    Routine child_;
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter(std::move(*this)); }

// Waits until an already started routine has ended.
class RoutineEndAwaiter {
public:
    explicit RoutineEndAwaiter(RoutineHandle h) : handle_(h) {}
    bool await_ready() const noexcept;
    bool await_suspend(Routine::CoHandle h) const;
    void await_resume() const noexcept {}

private:
    RoutineHandle handle_;
};
inline RoutineEndAwaiter operator co_await(RoutineHandle h) { return RoutineEndAwaiter(h); }

// Every operation on one routine (start, stop, the test of a handle, the end of a routine
// others wait for) and stopping the routines of one owner cost in proportion to the routines
// involved, never to all the routines alive: a field of a thousand balls ends its routines one
// ball at a time without scanning the others'.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& time) : time_(&time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // `owner` identifies the component whose destruction or deactivation ends the routine.
    RoutineHandle Start(Routine routine, const void* owner);
    void Stop(RoutineHandle h);
    void StopOwner(const void* owner);
    void StopAll();
    bool Running(RoutineHandle h) const;
    std::size_t Count() const { return live_; }
    // Room for `routines` at once, started by `owners` components, made before play.
    void Reserve(std::size_t routines, std::size_t owners);

    // Frame stages.
    void ResumeFrame(const TimeState& time);
    void ResumeEndOfFrame(const TimeState& time);

    // For the awaiters.
    void SetWait(std::uint32_t slot, WaitKind kind, double seconds);
    void WaitFor(std::uint32_t slot, RoutineHandle target);
    const void* OwnerOf(std::uint32_t slot) const { return slots_[slot].owner; }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    struct Slot {
        // The low 32 bits are the slot's index, so a handle finds its slot at once; the high
        // bits count starts, so a reused slot never answers for an old handle.
        std::uint64_t id = 0;
        std::coroutine_handle<> h;
        const void* owner = nullptr;
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::uint64_t frame = 0;
        std::uint64_t waitFor = 0;
        std::uint32_t nextFree = 0;
        // The owner's routines, linked both ways.
        std::uint32_t ownerPrev = kNone, ownerNext = kNone;
        // The routines waiting for this one, linked through waitNext.
        std::uint32_t waitersHead = kNone, waitNext = kNone;
        bool used = false;
        bool running = false;
        bool cancelled = false;
    };
    void Resume(std::uint32_t i);
    void Finish(std::uint32_t i, bool cancelled);
    std::uint32_t FindSlot(std::uint64_t id) const;
    void LinkOwner(std::uint32_t i);
    void UnlinkOwner(std::uint32_t i);
    // Takes routine `i` off the list of the routine it waits for.
    void UnlinkWaiter(std::uint32_t i);

    const TimeState* time_;
    std::vector<Slot> slots_;
    std::uint32_t freeHead_ = kNone;
    std::uint64_t lastSerial_ = 0;
    std::size_t live_ = 0;
    bool inEndOfFramePass_ = false;
    // Each owner's first routine.
    std::unordered_map<const void*, std::uint32_t, std::hash<const void*>,
                       std::equal_to<const void*>,
                       routine_detail::PooledAllocator<std::pair<const void* const, std::uint32_t>>>
        ownerHeads_;
};

}  // namespace engine
