// Weak handles. Every scene object and component registers in one table and gets an index and
// a generation; a Ref<T> holds both and tests empty once the thing it points to is gone. This
// is the engine's "presence test": code that keeps another object across frames or across a
// co_await keeps a Ref, never a raw pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

namespace engine {

struct Handle {
    std::uint32_t index = 0;  // 0 is the null handle
    std::uint32_t generation = 0;
    constexpr bool operator==(const Handle&) const = default;
};

namespace detail {
struct HandleSlot {
    std::uint32_t generation = 1;
    std::uint32_t nextFree = 0;
    bool used = false;
};
// The table's slots as Alive reads them, kept by Acquire. Plain data, zero before the first
// Acquire (constant-initialised), so a Ref tested during static initialisation is empty.
struct HandleSlots {
    const HandleSlot* slots = nullptr;
    std::uint32_t count = 0;
};
inline HandleSlots handleSlots;
}  // namespace detail

// Single-threaded by design: everything that creates or tests handles runs on the game thread.
class HandleTable {
public:
    static Handle Acquire();
    static void Release(Handle h);
    // Inline: every Ref::Get asks, and the field's searches ask for every neighbour.
    static bool Alive(Handle h) {
        const detail::HandleSlots& t = detail::handleSlots;
        if (h.index == 0 || h.index >= t.count) return false;
        const detail::HandleSlot& s = t.slots[h.index];
        return s.used && s.generation == h.generation;
    }
    static std::uint32_t LiveCount();
};

// Base of everything a Ref can point to.
class Object {
public:
    Object() : handle_(HandleTable::Acquire()) {}
    virtual ~Object() { HandleTable::Release(handle_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return handle_; }

private:
    Handle handle_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: implicit like a pointer
    Ref(T* p) : ptr_(p), handle_(p ? AsObject(p)->GetHandle() : Handle{}) {}  // NOLINT
    Ref(T& p) : Ref(&p) {}                                                    // NOLINT
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.Raw()), handle_(o.GetHandle()) {}  // NOLINT

    // The object, or nullptr once it has been destroyed.
    T* Get() const { return HandleTable::Alive(handle_) ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() { *this = Ref(); }

    // Identity, whether alive or not: a destroyed object's Ref still equals its other Refs.
    template <class U>
    bool operator==(const Ref<U>& o) const { return handle_ == o.GetHandle(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    T* Raw() const { return ptr_; }  // for identity only: may dangle
    Handle GetHandle() const { return handle_; }

private:
    static const Object* AsObject(const T* p) { return p; }
    T* ptr_ = nullptr;
    Handle handle_;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& r) const noexcept {
        auto h = r.GetHandle();
        return std::hash<std::uint64_t>{}((std::uint64_t{h.generation} << 32) | h.index);
    }
};
