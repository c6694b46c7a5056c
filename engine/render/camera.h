// The perspective camera. It looks along +z of its transform (the game keeps it unrotated at a
// negative z, facing the field at z = 0); screen points are game pixels with the origin at
// the bottom-left, y up, and a depth measured along the view direction.
#pragma once

#include "engine/base/math.h"
#include "engine/base/scene.h"

#include <cstdint>

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A snapshot of a camera's placement and lens for one screen size: the maths behind
// Camera's conversions, also used by the renderer for a whole frame.
struct Projection {
    Vec3 position;
    Quat rotation;
    float tanHalfFov = 0.57735f;  // tan(vertical fov / 2)
    float width = 540;            // screen pixels
    float height = 960;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    // The picture can be drawn smaller than the screen: scaled by frameScale and moved by
    // frameOffset pixels (a frame of 1 at (0, 0) fills the screen), so that parts of the
    // screen covered by the interface are left to it. Every conversion includes the frame.
    Vec2 frameOffset;
    float frameScale = 1.0f;

    float Aspect() const { return height > 0 ? width / height : 1.0f; }
    // World point -> view space (x right, y up, z along the view).
    Vec3 ToView(Vec3 world) const { return rotation.Inverse() * (world - position); }
    // World point -> (screen x, screen y, depth along the view). Points at depth 0 have no
    // screen position and give the screen centre.
    Vec3 WorldToScreen(Vec3 world) const;
    // (screen x, screen y, depth) -> world point. A negative depth mirrors through the camera:
    // the bottom-left corner at depth −d is the top-right of the visible plane at +d.
    Vec3 ScreenToWorld(Vec3 screen) const;
    // Screen pixels per world unit at `depth` (0 at depth ≤ 0).
    float PixelsPerUnit(float depth) const;
};

class Camera : public Component {
  public:
    Camera();
    ~Camera() override;

    // The main camera of the current scene: an enabled one marked main, else the first
    // enabled camera in creation order; nullptr when there is none.
    static Camera* Main();
    static Camera* MainIn(const Scene& scene);

    // Vertical field of view in degrees, kept in 1..179.
    float FieldOfView() const { return fov_; }
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return near_; }
    float FarClipPlane() const { return far_; }
    // Near is kept above 0.001, far above near.
    void SetClipPlanes(float nearPlane, float farPlane);
    Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }
    bool IsMarkedMain() const { return markedMain_; }
    void SetMarkedMain(bool main) { markedMain_ = main; }

    // Screen size from the live renderer (540 × 960 without one).
    float PixelWidth() const;
    float PixelHeight() const;
    float Aspect() const { return PixelWidth() / PixelHeight(); }

    // Where the picture stands on the screen (see Projection): the screen point the
    // picture's bottom-left corner goes to, and its scale (kept in 0.05..1).
    Vec2 FrameOffset() const { return frameOffset_; }
    float FrameScale() const { return frameScale_; }
    void SetFrame(Vec2 offset, float scale);

    Projection GetProjection() const;
    Vec3 WorldToScreenPoint(Vec3 world) const { return GetProjection().WorldToScreen(world); }
    Vec3 ScreenToWorldPoint(Vec3 screen) const { return GetProjection().ScreenToWorld(screen); }
    // The ray from the camera through a screen point.
    Ray ScreenPointToRay(Vec2 screen) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    float fov_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    Color background_{0.0f, 0.0f, 0.0f, 1.0f};
    bool markedMain_ = false;
    Vec2 frameOffset_;
    float frameScale_ = 1.0f;
    bool registered_ = false;
    std::uint64_t sequence_;
};

}  // namespace engine
