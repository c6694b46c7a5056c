/*
 * Keeps one table of layer names, indexed by layer number, and uses it to turn names into numbers,
 * numbers into names and lists of names into bit masks. A name belongs to at most one layer,
 * because registering it again takes it away from its old one.
 */
#include "engine/base/log.h"
#include "engine/physics/physics.h"

#include <array>
#include <string>

namespace engine {

namespace {

std::array<std::string, kPhysicsLayerCount>& Names() {
    static std::array<std::string, kPhysicsLayerCount> names = [] {
        std::array<std::string, kPhysicsLayerCount> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}

}  // namespace

bool LayerMask::RegisterLayer(std::string_view name, int layer) {
    if (name.empty() || layer < 0 || layer >= kPhysicsLayerCount) {
        Debug::LogErrorf("physics: layer name \"%.*s\" for layer %d ignored",
                         static_cast<int>(name.size()), name.data(), layer);
        return false;
    }
    // The name is cleared wherever it stood before it is stored, so moving it from layer 3 to
    // layer 5 leaves layer 3 unnamed, and NameToLayer cannot find a stale first match.
    auto& names = Names();
    for (auto& n : names) {
        if (n == name) n.clear();
    }
    names[static_cast<std::size_t>(layer)] = std::string(name);
    return true;
}

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kPhysicsLayerCount; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kPhysicsLayerCount) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = None();
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer < 0) {
            Debug::LogWarningf("physics: no layer is named \"%.*s\"", static_cast<int>(n.size()),
                               n.data());
            continue;
        }
        // Layer 3 sets bit 3, so layers 0 and 3 together give 1 | 8 = 9.
        mask.value |= 1u << layer;
    }
    return mask;
}

}  // namespace engine
