/*
 * Each frame, pointer edges start a press or release routine that steps through the finger images,
 * and then the finger is moved to the pointer. Both routines share one handle, so only one drives
 * the images at a time.
 */
#include "effects/finger.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace Tundrix_Engine {

void Finger::ShowFrame(int k) {
    for (int i = 0; i < static_cast<int>(Fingers.size()); ++i) {
        // Empty slots are skipped; a k outside 0 to 2 would hide every frame.
        if (engine::SceneObject* f = Fingers[static_cast<std::size_t>(i)].Get()) {
            f->SetActive(i == k);
        }
    }
}

void Finger::UpdatePos(engine::Vec3 touchPos) {
    if (const engine::Camera* c = cam.Get()) {
        engine::Vec3 world = c->ScreenToWorldPoint(touchPos);
        world.z = 0;
        GetTransform().SetPosition(world);
        return;
    }
    // With neither camera nor canvas the finger stays where it is.
    if (const engine::Canvas* canvas = Object().GetComponentInParent<engine::Canvas>()) {
        const engine::Vec2 p = canvas->ScreenToCanvas(touchPos.XY());
        GetTransform().SetLocalPosition({p.x, p.y, 0});
    }
}

void Finger::LateUpdate() {
    // A newer gesture's animation takes over from one still playing.
    if (engine::Input::PointerDown() && !pressed) {
        pressed = true;
        if (animation_) StopRoutine(animation_);
        animation_ = StartRoutine(PressRoutine());
    }
    // A release counts only after a recorded press.
    if (engine::Input::PointerUp() && pressed) {
        pressed = false;
        if (animation_) StopRoutine(animation_);
        animation_ = StartRoutine(ReleaseRoutine());
    }
    const engine::Vec2 p = engine::Input::PointerPosition();
    // The world finger lies on the field plane, as far along the view as the field.
    const engine::Camera* c = cam.Get();
    // A camera at z = -15 gives depth 15.
    UpdatePos({p.x, p.y, c ? -c->GetTransform().Position().z : 0.0f});
}

engine::Routine Finger::PressRoutine() {
    for (int k = 0; k < 3; ++k) {
        ShowFrame(k);
        co_await engine::WaitSeconds(kFrameSeconds);
    }
}

engine::Routine Finger::ReleaseRoutine() {
    // Starts at frame 2 even if the press was cut short, and leaves frame 0 showing.
    for (int k = 2; k >= 0; --k) {
        ShowFrame(k);
        co_await engine::WaitSeconds(kFrameSeconds);
    }
}

}  // namespace Tundrix_Engine
