#include "platform/callback_queue.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace engine::platform {

void CallbackQueue::Post(std::function<void()> fn, int afterDeliveries) {
    if (!fn) return;
    const auto wait = static_cast<std::uint64_t>(std::max(1, afterDeliveries));
    waiting_.push_back({deliveries_ + wait, ++posted_, std::move(fn)});
}

void CallbackQueue::Deliver() {
    ++deliveries_;
    // The due entries leave the queue before any runs: a callback may post more, clear the
    // queue or even deliver again.
    auto due = std::stable_partition(waiting_.begin(), waiting_.end(),
                                     [&](const Entry& e) { return e.due > deliveries_; });
    if (due == waiting_.end()) return;
    std::vector<Entry> batch(std::make_move_iterator(due), std::make_move_iterator(waiting_.end()));
    waiting_.erase(due, waiting_.end());
    std::stable_sort(batch.begin(), batch.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Entry& e : batch) e.fn();
}

void CallbackQueue::Clear() {
    waiting_.clear();
}

}  // namespace engine::platform
