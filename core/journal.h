// The journal of game events (a chain burst, a ball removed, a coin, a level won or lost, a new
// line, a field saved), kept in order for the headless runner's state dump and for tests.
// Off by default, so normal play pays nothing for it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tundrix_Engine {

struct JournalEntry {
    std::uint64_t frame = 0;
    std::string type;
    int a = 0;  // meaning depends on the type (e.g. chain size)
    int b = 0;  // (e.g. points)
};

class Journal {
public:
    static void SetEnabled(bool enabled);
    static bool Enabled();
    static void Record(std::string_view type, int a = 0, int b = 0);
    static const std::vector<JournalEntry>& Entries();
    static void Clear();
    // How many entries of `type` were recorded.
    static int Count(std::string_view type);
};

}  // namespace Tundrix_Engine
