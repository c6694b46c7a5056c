/*
 * Appends events to one process-wide list while recording is on, each stamped with the current
 * frame count. Switching recording off keeps the entries; only Clear empties the list.
 */
#include "core/journal.h"

#include "engine/base/time.h"

namespace Tundrix_Engine {
namespace {
bool enabled = false;
// Built on first use, so it exists whenever a caller needs it.
std::vector<JournalEntry>& Store() {
    static std::vector<JournalEntry> entries;
    return entries;
}
}  // namespace

void Journal::SetEnabled(bool e) { enabled = e; }
bool Journal::Enabled() { return enabled; }

void Journal::Record(std::string_view type, int a, int b) {
    if (!enabled) return;
    Store().push_back({engine::Time::FrameCount(), std::string(type), a, b});
}

const std::vector<JournalEntry>& Journal::Entries() { return Store(); }
void Journal::Clear() { Store().clear(); }

int Journal::Count(std::string_view type) {
    int n = 0;
    for (const auto& e : Store()) n += e.type == type ? 1 : 0;
    return n;
}

}  // namespace Tundrix_Engine
