/*
 * Converts between world and screen coordinates and picks the camera a scene is seen through.
 * Enabling a camera enters it in a shared list and disabling or destroying it takes it out; the
 * main-camera lookup searches that list. Camera's own conversions take a fresh Projection from the
 * transform, lens, frame and renderer size, so a Projection kept by a caller does not follow later
 * changes.
 */
#include "engine/render/camera.h"

#include "engine/base/log.h"
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Enabled cameras of every scene; few enough that a linear search per frame costs nothing.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

std::uint64_t NextSequence() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace

Vec3 Projection::WorldToScreen(Vec3 world) const {
    Vec3 v = ToView(world);
    if (std::fabs(v.z) < 1e-6f) return {width * 0.5f, height * 0.5f, v.z};
    // Dividing by depth puts the visible picture in -1..1 on both axes. With height 960,
    // tanHalfFov 0.57735 and a full frame, view y 5.7735 at depth 10 gives ndcY 1, so screen y
    // 960.
    float ndcX = v.x / (v.z * tanHalfFov * Aspect());
    float ndcY = v.y / (v.z * tanHalfFov);
    return {frameOffset.x + (ndcX + 1.0f) * 0.5f * width * frameScale,
            frameOffset.y + (ndcY + 1.0f) * 0.5f * height * frameScale, v.z};
}

Vec3 Projection::ScreenToWorld(Vec3 screen) const {
    float d = screen.z;
    // The frame is undone first, because WorldToScreen applies it last.
    screen.x = (screen.x - frameOffset.x) / frameScale;
    screen.y = (screen.y - frameOffset.y) / frameScale;
    Vec3 view{(screen.x / width * 2.0f - 1.0f) * d * tanHalfFov * Aspect(),
              (screen.y / height * 2.0f - 1.0f) * d * tanHalfFov, d};
    return position + rotation * view;
}

float Projection::PixelsPerUnit(float depth) const {
    if (depth <= 0) return 0;
    return height * 0.5f * frameScale / (depth * tanHalfFov);
}

Camera::Camera() : sequence_(NextSequence()) {}

Camera::~Camera() {
    // Without this the list would keep a pointer to a destroyed camera.
    if (registered_) OnDisable();
}

void Camera::OnEnable() {
    if (registered_) return;
    registered_ = true;
    Registry().push_back(this);
}

void Camera::OnDisable() {
    if (!registered_) return;
    registered_ = false;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Camera* Camera::Main() {
    Scene* s = Scene::Current();
    return s ? MainIn(*s) : nullptr;
}

Camera* Camera::MainIn(const Scene& scene) {
    Camera* first = nullptr;
    Camera* marked = nullptr;
    for (Camera* c : Registry()) {
        if (&c->GetScene() != &scene || c->IsDestroying() || !c->IsActiveAndEnabled()) continue;
        // The list is in order of enabling, and a re-enabled camera goes to its end, so creation
        // order has to come from the sequence numbers.
        if (!first || c->sequence_ < first->sequence_) first = c;
        if (c->markedMain_ && (!marked || c->sequence_ < marked->sequence_)) marked = c;
    }
    return marked ? marked : first;
}

void Camera::SetFieldOfView(float degrees) {
    if (!std::isfinite(degrees)) {
        Debug::LogWarning("Camera: ignoring a non-finite field of view");
        return;
    }
    fov_ = Clamp(degrees, 1.0f, 179.0f);
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    if (!std::isfinite(nearPlane) || !std::isfinite(farPlane)) {
        Debug::LogWarning("Camera: ignoring non-finite clip planes");
        return;
    }
    near_ = std::max(nearPlane, 0.001f);
    // Measured from the clamped near plane: (5, 2) becomes near 5, far 5.001.
    far_ = std::max(farPlane, near_ + 0.001f);
}

float Camera::PixelWidth() const {
    Renderer* r = Renderer::Current();
    // The fallback also covers a renderer reporting zero width, which keeps later divisions by the
    // size valid.
    return r && r->ScreenWidth() > 0 ? static_cast<float>(r->ScreenWidth()) : 540.0f;
}

float Camera::PixelHeight() const {
    Renderer* r = Renderer::Current();
    return r && r->ScreenHeight() > 0 ? static_cast<float>(r->ScreenHeight()) : 960.0f;
}

Projection Camera::GetProjection() const {
    Projection p;
    const Transform& t = GetTransform();
    p.position = t.Position();
    p.rotation = t.Rotation();
    p.tanHalfFov = std::tan(fov_ * 0.5f * kDeg2Rad);
    p.width = PixelWidth();
    p.height = PixelHeight();
    p.nearPlane = near_;
    p.farPlane = far_;
    p.frameOffset = frameOffset_;
    p.frameScale = frameScale_;
    return p;
}

void Camera::SetFrame(Vec2 offset, float scale) {
    if (!std::isfinite(scale) || !std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        // Unlike the lens setters, bad input here resets the frame instead of keeping the previous
        // one.
        Debug::LogWarning("[Camera] a frame that is not a number; the picture fills the screen");
        offset = {};
        scale = 1.0f;
    }
    frameOffset_ = offset;
    frameScale_ = Clamp(scale, 0.05f, 1.0f);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    Projection p = GetProjection();
    // Any positive depth gives the same direction; depth 0 would return the camera's own position
    // and leave no direction to normalize.
    Vec3 through = p.ScreenToWorld({screen.x, screen.y, 1.0f});
    return {p.position, (through - p.position).Normalized()};
}

}  // namespace engine
