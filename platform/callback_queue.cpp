#include "platform/callback_queue.h"

#include <algorithm>
#include <utility>

namespace engine::platform {

// Room for a service's answers in flight, made with the service before play.
constexpr std::size_t kRoom = 16;

CallbackQueue::CallbackQueue() {
    waiting_.reserve(kRoom);
    spare_.reserve(kRoom);
}

void CallbackQueue::Post(std::function<void()> fn, int afterDeliveries) {
    if (!fn) return;
    const auto wait = static_cast<std::uint64_t>(std::max(1, afterDeliveries));
    waiting_.push_back({deliveries_ + wait, ++posted_, std::move(fn)});
}

void CallbackQueue::Deliver() {
    ++deliveries_;
    // The due entries leave the queue before any runs: a callback may post more, clear the
    // queue or even deliver again. They go into a kept buffer (a delivery in a callback makes
    // its own), and the rest close up in posting order, so a delivery touches no heap.
    std::vector<Entry> batch = std::move(spare_);
    batch.clear();
    auto kept = waiting_.begin();
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if (it->due > deliveries_) {
            if (kept != it) *kept = std::move(*it);
            ++kept;
        } else {
            batch.push_back(std::move(*it));
        }
    }
    waiting_.erase(kept, waiting_.end());
    // Posting order numbers are unique, so a plain sort keeps posting order within a delivery.
    std::sort(batch.begin(), batch.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Entry& e : batch) e.fn();
    batch.clear();
    if (batch.capacity() > spare_.capacity()) spare_ = std::move(batch);
}

void CallbackQueue::Clear() {
    waiting_.clear();
}

}  // namespace engine::platform
