// BlockPool: a free list of equal blocks for a component that play makes and removes by the
// dozen (a spring joint each time a ball joins another). Blocks are taken from the heap in
// chunks, given back to the list when their object goes and never returned to the system, so
// once enough wait (Reserve, before play) making such an object touches no heap.
// Game thread only. Constant-initialised with a trivial destructor: an object deleted while
// statics are being torn down still finds its pool.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>

namespace engine {

class BlockPool {
  public:
    constexpr explicit BlockPool(std::size_t blockBytes)
        : blockBytes_(Rounded(std::max(blockBytes, sizeof(Free)))) {}

    // A block of `bytes`, from the list when it fits one; anything else (a larger derived
    // class) comes from the heap as usual.
    void* Take(std::size_t bytes) {
        if (bytes > blockBytes_) return ::operator new(bytes);
        if (!free_) Refill(kChunk);
        Free* b = free_;
        free_ = b->next;
        --waiting_;
        return b;
    }
    void Give(void* p, std::size_t bytes) noexcept {
        if (!p) return;
        if (bytes > blockBytes_) {
            ::operator delete(p);
            return;
        }
        auto* b = static_cast<Free*>(p);
        b->next = free_;
        free_ = b;
        ++waiting_;
    }
    // Makes sure at least `count` blocks wait, in one allocation.
    void Reserve(std::size_t count) {
        if (waiting_ < count) Refill(count - waiting_);
    }
    std::size_t Waiting() const { return waiting_; }
    std::size_t BlockBytes() const { return blockBytes_; }

  private:
    struct Free {
        Free* next;
    };
    // A list that has run dry gets this many blocks at once.
    static constexpr std::size_t kChunk = 16;
    static constexpr std::size_t Rounded(std::size_t n) {
        constexpr std::size_t a = alignof(std::max_align_t);
        return (n + a - 1) / a * a;
    }
    void Refill(std::size_t blocks) {
        auto* chunk = static_cast<unsigned char*>(::operator new(blocks * blockBytes_));
        for (std::size_t k = 0; k < blocks; ++k) {
            auto* b = reinterpret_cast<Free*>(chunk + k * blockBytes_);
            b->next = free_;
            free_ = b;
        }
        waiting_ += blocks;
    }

    std::size_t blockBytes_;
    Free* free_ = nullptr;
    std::size_t waiting_ = 0;
};

}  // namespace engine
