#include "effects/camera_controller.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "field/balls.h"
#include "gun/balls_gun.h"

#include <algorithm>
#include <cmath>

namespace Tundrix_Engine {

namespace {

// The shadow fades are counted in frames: ten steps of a tenth.
constexpr float kShadowStep = 0.1f;

// How far in front of the camera the vignette's plane lies.
constexpr float kVignetteDepthOffset = 1.4f;

engine::Routine ShadowFade(engine::Ref<engine::SpriteRenderer> shadow, engine::Color target,
                           bool deactivateAtEnd) {
    engine::SpriteRenderer* sprite = shadow.Get();
    if (!sprite) co_return;
    sprite->Object().SetActive(true);
    const engine::Color from = sprite->GetColor();
    float f = 0;
    do {
        if (engine::SpriteRenderer* s = shadow.Get())
            s->SetColor(engine::Color::Lerp(from, target, f));
        co_await engine::NextFrame();
        f += kShadowStep;
    } while (f <= 1);
    if (engine::SpriteRenderer* s = shadow.Get()) {
        if (deactivateAtEnd) {
            s->Object().SetActive(false);
        } else {
            s->SetColor(target);
        }
    }
    co_await engine::NextFrame();
}

}  // namespace

// ---------------------------------------------------------------- CameraController

engine::Vec3 CameraController::Pos() const {
    if (engine::Camera* cam = Cam.Get()) return cam->GetTransform().Position();
    return GetTransform().Position();
}

void CameraController::SetPosFromRow(int rowNum) {
    currRowNum = rowNum;
    GetTransform().SetLocalPosition({0, static_cast<float>(rowNum), 0});
}

void CameraController::ResetPos() {
    SetPosFromRow(0);
    restarted = true;
    // A move under way ends here, where the reset put the rig: left running, it would carry
    // the camera of the new field back up to the old field's row.
    if (Moving()) {
        StopRoutine(moveRoutine_);
        moveRoutine_ = {};
        MoveFinished.Raise(GetTransform().Position().XY());
    }
    if (CameraShake* shaker = CameShaker.Get()) shaker->ResetPos();
    FrameField();
    if (Tundrix_Engine::Background* back = Background.Get()) {
        back->ResetPos();
        back->UpdateScale();
    }
    if (BallsGun* gun = Balls::Gun()) gun->AlignPos();
}

void CameraController::FrameField() {
    engine::Camera* cam = Cam.Get();
    if (!cam) return;
    cam->SetFrame({}, 1.0f);
    Balls* balls = Balls::i();
    const float w = cam->PixelWidth();
    const float h = cam->PixelHeight();
    if (!balls || !(w > 0) || !(h > 0) || !(InterfaceWidth > 0)) return;
    const bool levels = Balls::Mode == GameMode::Levels;
    const float unit = w / InterfaceWidth;
    const float freeTop = h - HudTopInset * unit;
    const float freeRight = w - (levels ? HudRightInsetInLevels : 0.0f) * unit;

    // The field's farthest reach: the top of its first row (an Endless line stands half a
    // row higher) and, in the campaign, the outer edge of its last column.
    const engine::SceneObject* topWall = balls->TopWall.Get();
    if (!topWall) return;
    const float top = topWall->GetTransform().Position().y +
                      (Balls::Mode == GameMode::Endless ? 1.0f : 0.5f);
    const float right = static_cast<float>(Balls::MAX_COLS) * 0.5f;
    const engine::Vec3 reach =
        cam->WorldToScreenPoint({GetTransform().Position().x + right, top, 0});
    float scale = 1.0f;
    if (reach.y > freeTop && reach.y > 0) scale = std::min(scale, freeTop / reach.y);
    if (levels && reach.x > freeRight && reach.x > 0) scale = std::min(scale, freeRight / reach.x);
    // The picture keeps its bottom edge, where the gun is; sideways it stays in the middle
    // unless that would put the field under the right inset.
    const float centred = 0.5f * w * (1.0f - scale);
    const float fieldRight = centred + scale * reach.x;
    const float x = levels && fieldRight > freeRight
                        ? std::max(0.0f, centred - (fieldRight - freeRight))
                        : centred;
    cam->SetFrame({x, 0}, scale);
}

bool CameraController::Moving() const {
    return moveRoutine_ && GetScene().Routines().Running(moveRoutine_);
}

void CameraController::MoveUp(float distance) {
    restarted = false;
    // Two moves at once would both write the rig and leave it between rows: the first is
    // finished at once and the second starts from its end.
    if (Moving()) {
        StopRoutine(moveRoutine_);
        GetTransform().SetLocalPosition({moveTo_.x, moveTo_.y, 0});
    }
    moveRoutine_ = StartRoutine(MoveRoutine(1, distance));
    ++currRowNum;
}

engine::Routine CameraController::MoveRoutine(float speed, float distance) {
    const engine::Vec3 local = GetTransform().LocalPosition();
    const engine::Vec2 from{local.x, local.y};
    engine::Vec2 to{from.x, from.y + distance};
    moveTo_ = to;
    float f = 0;
    for (;;) {
        engine::Vec2 p = engine::Vec2::Lerp(from, to, f);
        if (restarted) {
            // The reset has placed the rig already; the move ends where it stands.
            const engine::Vec3 now = GetTransform().LocalPosition();
            to = {now.x, now.y};
            break;
        }
        GetTransform().SetLocalPosition({p.x, p.y, 0});
        co_await engine::NextFrame();
        f += speed * engine::Time::DeltaTime();
        if (f > 1) break;
    }
    GetTransform().SetLocalPosition({to.x, to.y, 0});
    moveRoutine_ = {};
    MoveFinished.Raise(GetTransform().Position().XY());
}

void CameraController::Shake(float amount, float time) {
    if (CameraShake* shaker = CameShaker.Get()) shaker->Shake(amount, time);
}

void CameraController::ShowShadow(float alpha) {
    StartRoutine(ShadowFadeInRoutine(alpha));
}

void CameraController::HideShadow() {
    StartRoutine(ShadowFadeOutRoutine());
}

engine::Routine CameraController::ShadowFadeInRoutine(float alpha) {
    return ShadowFade(Shadow, {0, 0, 0, alpha}, false);
}

engine::Routine CameraController::ShadowFadeOutRoutine() {
    return ShadowFade(Shadow, {0, 0, 0, 0}, true);
}

// ---------------------------------------------------------------- CameraShake

void CameraShake::Shake(float amount, float duration) {
    shakeAmount = amount;
    shakeDuration = duration;
}

float CameraShake::GetCamZ(float width, float height, bool endlessMode) {
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        engine::Debug::LogWarningf("[CameraShake] screen of %g x %g pixels; using 540 x 960",
                                   static_cast<double>(width), static_cast<double>(height));
        width = 540;
        height = 960;
    }
    // Back in proportion to the screen's height-to-width ratio, so a fixed vertical field of
    // view shows the same field width on every screen shape.
    const float a = -8.0f * height / width;
    return endlessMode ? std::min(a + 2.0f, -11.0f) : std::min(a, -15.0f);
}

engine::Vec3 CameraShake::GetCamPos(bool endlessMode) const {
    const engine::SceneObject& cam = camTransform ? *camTransform : Object();
    float width = 540, height = 960;
    if (const engine::Camera* camera = cam.GetComponent<engine::Camera>()) {
        width = camera->PixelWidth();
        height = camera->PixelHeight();
    } else if (const engine::Camera* main = engine::Camera::Main()) {
        width = main->PixelWidth();
        height = main->PixelHeight();
    }
    const engine::Vec3 local = cam.GetTransform().LocalPosition();
    float z = GetCamZ(width, height, endlessMode);
    const engine::Camera* lens = cam.GetComponent<engine::Camera>();
    if (endlessMode && EndlessTopReach > local.y && lens) {
        // The view reaches tan(fov / 2) × distance above the camera.
        const float tanHalfFov = std::tan(lens->FieldOfView() * 0.5f * 3.14159265f / 180.0f);
        if (tanHalfFov > 0) z = std::min(z, -(EndlessTopReach - local.y) / tanHalfFov);
    }
    return {local.x, local.y, z};
}

void CameraShake::ResetPos() {
    OriginalPos = GetCamPos(Balls::Mode == GameMode::Endless);
    engine::SceneObject& cam = camTransform ? *camTransform : Object();
    cam.GetTransform().SetLocalPosition(OriginalPos);
}

void CameraShake::OnEnable() {
    ResetPos();
}

void CameraShake::LateUpdate() {
    engine::SceneObject& cam = camTransform ? *camTransform : Object();
    if (shakeDuration > 0) {
        // The radius holds until the time runs out; depth jitters too.
        cam.GetTransform().SetLocalPosition(OriginalPos +
                                            engine::Random::InsideUnitSphere() * shakeAmount);
        shakeDuration -= engine::Time::DeltaTime() * decreaseFactor;
    } else {
        shakeDuration = 0;
        cam.GetTransform().SetLocalPosition(OriginalPos);
    }
}

// ---------------------------------------------------------------- Background

engine::Color Background::Color() const {
    if (engine::SpriteRenderer* r = Renderer.Get()) return r->GetColor();
    return targetColor;
}

void Background::SetColor(engine::Color c) {
    if (engine::SpriteRenderer* r = Renderer.Get()) r->SetColor(c);
}

void Background::SetDefaultColor() {
    targetColor = DefaultColor;
}

void Background::SetRandomColor() {
    SetColorIndex(engine::Random::Range(0, static_cast<int>(BackColors.size())));
}

void Background::SetColorIndex(int index) {
    if (index < 0 || index >= static_cast<int>(BackColors.size())) {
        engine::Debug::LogWarningf("[Background] colour %d is not in the palette of %zu", index,
                                   BackColors.size());
        return;
    }
    colorIndex = index;
    targetColor = BackColors[static_cast<std::size_t>(index)];
}

void Background::ResetPos() {
    GetTransform().SetPosition(startPos);
}

void Background::UpdateScale() {
    engine::SceneObject* vignette = Vingette.Get();
    CameraController* rig = CameraController::i();
    engine::Camera* cam = rig ? rig->Cam.Get() : nullptr;
    if (!vignette || !cam) return;
    // The picture's bottom-left corner at this depth gives half the visible area's extent.
    const engine::Vec2 frame = cam->FrameOffset();
    const engine::Vec3 p =
        cam->ScreenToWorldPoint({frame.x, frame.y, rig->Pos().z + kVignetteDepthOffset});
    engine::Transform& t = vignette->GetTransform();
    t.SetLocalScale({std::abs(p.x) * 0.5f, std::abs(p.y) * 0.5f, t.LocalScale().z});
}

void Background::Start() {
    startPos = GetTransform().Position();
    SetColor(DefaultColor);
    targetColor = DefaultColor;
    UpdateScale();
}

void Background::LateUpdate() {
    SetColor(Color() + (targetColor - Color()) * 0.1f);

    engine::SpriteRenderer* sprite = Renderer.Get();
    CameraController* rig = CameraController::i();
    if (!sprite || !rig) return;
    const float h = sprite->Size().y * std::abs(sprite->GetTransform().LossyScale().y);
    if (!(h > 0)) return;
    // Follow the rig in steps of a third of the backdrop, at most one a frame.
    const float third = h / 3.0f;
    const float ry = rig->GetTransform().Position().y;
    const engine::Vec3 here = GetTransform().Position();
    if (ry < here.y - third) {
        GetTransform().SetPosition({here.x, here.y - third, here.z});
    } else if (ry > here.y + third) {
        GetTransform().SetPosition({here.x, here.y + third, here.z});
    }
}

}  // namespace Tundrix_Engine
