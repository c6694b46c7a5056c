// The world pass as the drawing components see it: the frame's camera projection, the draw
// offset hook and the two ways of putting pixels down. Internal to the render module.
#pragma once

#include "engine/base/math.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

#include <span>
#include <vector>

namespace engine {

class SceneObject;

class WorldPass {
  public:
    WorldPass(Renderer& renderer, const Projection& view) : renderer_(&renderer), view_(view) {}

    const Projection& View() const { return view_; }
    Vec3 DrawOffset(const SceneObject& object) const { return renderer_->DrawOffset(object); }

    // A textured quad given by its world corners (bottom-left, bottom-right, top-right,
    // top-left of the source rectangle). Quads that project to an unrotated rectangle become
    // rectangle copies (pre-tinted on the software renderer); others become two triangles.
    // Skipped when a corner is outside the clip planes. `texture` null: a plain quad.
    void DrawQuad(const Texture* texture, const PixelRect& source, const Vec3 (&corners)[4],
                  Color tint, bool flipX, bool flipY);

    // Reusable buffers for triangle lists in screen pixels; callers clear them first.
    std::vector<ScreenVertex>& Vertices() { return vertices_; }
    std::vector<int>& Indices() { return indices_; }
    void DrawTriangles(const Texture* texture, std::span<const ScreenVertex> vertices,
                       std::span<const int> indices);

  private:
    Renderer* renderer_;
    Projection view_;
    std::vector<ScreenVertex>& vertices_ = ScratchVertices();
    std::vector<int>& indices_ = ScratchIndices();
    static std::vector<ScreenVertex>& ScratchVertices();
    static std::vector<int>& ScratchIndices();
};

}  // namespace engine
