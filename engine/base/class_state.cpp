#include "engine/base/class_state.h"

#include <string_view>

namespace engine {

ClassStateEntry::ClassStateEntry(std::source_location where) : where_(where) {
    ClassState::Store().push_back(this);
}

std::string ClassStateEntry::Where() const {
    // A build that names sources relative to its own folder gives "../../field/balls.h".
    std::string_view file = where_.file_name();
    if (const auto up = file.rfind("../"); up != std::string_view::npos) file.remove_prefix(up + 3);
    return std::string(file) + ":" + std::to_string(where_.line());
}

// Constructed by the first member that registers, so it outlives every member.
std::vector<ClassStateEntry*>& ClassState::Store() {
    static std::vector<ClassStateEntry*> entries;
    return entries;
}

const std::vector<ClassStateEntry*>& ClassState::Entries() {
    return Store();
}

void ClassState::ResetAll() {
    for (ClassStateEntry* e : Store()) e->ResetToStart();
}

}  // namespace engine
