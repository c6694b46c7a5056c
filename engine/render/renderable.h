// Base of the components the world pass draws (sprites, lines, particles). The pass draws
// them by sorting order first, then far to near, then in creation order; inactive objects and
// disabled renderers are skipped.
#pragma once

#include "engine/base/math.h"
#include "engine/base/scene.h"

#include <cstdint>
#include <vector>

namespace engine {

class WorldPass;

class Renderable : public Component {
  public:
    Renderable();
    ~Renderable() override;

    // Lower orders are drawn first (further back).
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Scenery in motion (a garland swaying, water rippling): frames in which only ambient
    // renderers changed count as still for the pacing of a window's frames, so such scenery
    // alone is drawn at a still window's slower rate instead of keeping it at the full one.
    bool Ambient() const { return ambient_; }
    void SetAmbient(bool ambient) { ambient_ = ambient; }

    // Creation order, the last tie-breaker of the draw order.
    std::uint64_t Sequence() const { return sequence_; }

    // Every enabled renderer on an active object, of every scene, in no particular order.
    static const std::vector<Renderable*>& Enabled();
    // Room for `count` enabled renderers, made before play (effects enable theirs by the dozen).
    static void Reserve(std::size_t count);

  protected:
    // Subclasses that override these must call them.
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Renderer;
    // The world point whose view depth sorts this renderer; false to skip it this frame.
    virtual bool SortPoint(const WorldPass& pass, Vec3& world) const = 0;
    virtual void Render(WorldPass& pass) = 0;

    void Unregister();

    int sortingOrder_ = 0;
    std::uint64_t sequence_;
    std::size_t registryIndex_ = 0;
    bool registered_ = false;
    bool ambient_ = false;
};

}  // namespace engine
