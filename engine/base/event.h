// Multicast events. Handlers run synchronously in the order they were added. Raising an event
// with no handler does nothing, so there is never a need to test before raising. A handler
// added while the event is being raised waits for the next raise; one removed while it is
// being raised is not called any more, even later in the same raise.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <deque>

namespace engine {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // `owner` lets a component drop all of its handlers at once with RemoveOwner.
    EventToken Add(Handler handler, const void* owner = nullptr) {
        EventToken token = ++lastToken_;
        entries_.push_back({token, owner, std::move(handler), true});
        return token;
    }
    bool Remove(EventToken token) {
        for (auto& e : entries_) {
            if (e.token == token && e.alive) {
                Drop(e);
                CompactIfIdle();
                return true;
            }
        }
        return false;
    }
    void RemoveOwner(const void* owner) {
        if (!owner) return;
        for (auto& e : entries_) {
            if (e.owner == owner && e.alive) Drop(e);
        }
        CompactIfIdle();
    }
    void Clear() {
        for (auto& e : entries_) {
            if (e.alive) Drop(e);
        }
        CompactIfIdle();
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& e : entries_) n += e.alive ? 1 : 0;
        return n;
    }

    template <class... CallArgs>
    void Raise(CallArgs&&... args) {
        ++depth_;
        const std::size_t n = entries_.size();  // handlers added during the raise wait
        for (std::size_t i = 0; i < n; ++i) {
            // A removed handler stays stored (but dead) until the outermost raise ends, so
            // a handler may remove itself or others while it runs.
            if (entries_[i].alive) entries_[i].handler(args...);
        }
        if (--depth_ == 0 && removed_) Compact();
    }
    template <class... CallArgs>
    void operator()(CallArgs&&... args) { Raise(std::forward<CallArgs>(args)...); }

private:
    struct Entry {
        EventToken token;
        const void* owner;
        Handler handler;
        bool alive;
    };
    // Marks the entry dead. The dead are erased only once no loop walks the entries: an
    // erase in the middle of the walk would pull the entries out from under it.
    void Drop(Entry& e) {
        e.alive = false;
        ++removed_;
    }
    void CompactIfIdle() {
        if (depth_ == 0 && removed_ > 0) Compact();
    }
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
        removed_ = 0;
    }

    std::deque<Entry> entries_;  // stable while a handler adds another
    EventToken lastToken_ = 0;
    int depth_ = 0;
    int removed_ = 0;
};

}  // namespace engine
