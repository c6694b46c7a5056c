/*
 * Keeps one process-wide list of enabled renderers, each remembering its own slot so that leaving
 * takes constant time.
 */
#include "engine/render/renderable.h"

namespace engine {

namespace {

std::vector<Renderable*>& Registry() {
    static std::vector<Renderable*> renderables;
    return renderables;
}

std::uint64_t NextSequence() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace

Renderable::Renderable() : sequence_(NextSequence()) {}

Renderable::~Renderable() {
    // Without this, a renderer destroyed while still registered would leave a dangling pointer in
    // the list; after OnDisable it does nothing.
    Unregister();
}

const std::vector<Renderable*>& Renderable::Enabled() {
    return Registry();
}

void Renderable::Reserve(std::size_t count) {
    Registry().reserve(count);
}

void Renderable::OnEnable() {
    if (registered_) return;
    auto& r = Registry();
    registryIndex_ = r.size();
    r.push_back(this);
    registered_ = true;
}

void Renderable::OnDisable() {
    Unregister();
}

void Renderable::Unregister() {
    if (!registered_) return;
    // Swap-remove: the draw order comes from the sort keys, not from this list.
    auto& r = Registry();
    Renderable* last = r.back();
    r[registryIndex_] = last;
    // Removing A from [A, B, C] gives [C, B], so C's index drops from 2 to 0; the last element
    // merely overwrites itself.
    last->registryIndex_ = registryIndex_;
    r.pop_back();
    registered_ = false;
}

}  // namespace engine
