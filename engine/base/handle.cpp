/*
 * Hands out index and generation pairs from one process-wide table and tells whether a pair still
 * names a live entry. Released slots form a free list linked by index, with 0 as its end, and the
 * latest one released is reused first.
 */
#include "engine/base/handle.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Slot {
    std::uint32_t generation = 1;
    std::uint32_t nextFree = 0;
    bool used = false;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
    std::uint32_t freeHead = 0;
    std::uint32_t live = 0;
};

Table& GetTable() {
    static Table t;
    return t;
}

}  // namespace

Handle HandleTable::Acquire() {
    Table& t = GetTable();
    std::uint32_t index;
    if (t.freeHead != 0) {
        index = t.freeHead;
        t.freeHead = t.slots[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& s = t.slots[index];
    s.used = true;
    ++t.live;
    return {index, s.generation};
}

void HandleTable::Release(Handle h) {
    Table& t = GetTable();
    assert(h.index != 0 && h.index < t.slots.size() && "release of a handle never acquired");
    Slot& s = t.slots[h.index];
    assert(s.used && s.generation == h.generation && "handle released twice");
    s.used = false;
    // Changing the generation makes every copy of the released handle test dead, even after the
    // slot is reused. Zero is skipped because it is the generation of a default Handle.
    if (++s.generation == 0) s.generation = 1;
    s.nextFree = t.freeHead;
    t.freeHead = h.index;
    --t.live;
}

bool HandleTable::Alive(Handle h) {
    const Table& t = GetTable();
    return h.index != 0 && h.index < t.slots.size() && t.slots[h.index].used &&
           t.slots[h.index].generation == h.generation;
}

std::uint32_t HandleTable::LiveCount() { return GetTable().live; }

}  // namespace engine
