#include "engine/base/handle.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

using Slot = detail::HandleSlot;

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
    std::uint32_t freeHead = 0;
    std::uint32_t live = 0;
};

// Never destroyed: objects that outlive static destruction (class-wide state torn down late)
// still release their handles, and Alive reads the slots without asking here.
Table& GetTable() {
    static Table* t = new Table;
    return *t;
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
        detail::handleSlots = {t.slots.data(), static_cast<std::uint32_t>(t.slots.size())};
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

std::uint32_t HandleTable::LiveCount() { return GetTable().live; }

}  // namespace engine
