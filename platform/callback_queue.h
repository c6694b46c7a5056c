// The queue behind every platform callback: answers are posted when the platform decides them
// and run later, on the game thread, when the service's pump delivers them. A phone SDK calls
// back from its own threads onto the game thread the same way, so game code written against
// these services never sees a callback arrive inside the call that asked for it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine::platform {

class CallbackQueue {
  public:
    CallbackQueue();
    // Runs `fn` at the `afterDeliveries`-th Deliver() from now, counting from 1 (so 1 is the
    // next one); values below 1 mean 1.
    void Post(std::function<void()> fn, int afterDeliveries = 1);
    // Runs the callbacks that are due, in the order they fall due and, within one delivery,
    // in the order posted. Callbacks posted while it runs wait for a later Deliver().
    void Deliver();
    // Drops every waiting callback without running it.
    void Clear();
    std::size_t Pending() const { return waiting_.size(); }

  private:
    struct Entry {
        std::uint64_t due;
        std::uint64_t order;
        std::function<void()> fn;
    };
    std::vector<Entry> waiting_;
    std::vector<Entry> spare_;  // the last delivery's buffer, for the next
    std::uint64_t deliveries_ = 0;
    std::uint64_t posted_ = 0;
};

}  // namespace engine::platform
