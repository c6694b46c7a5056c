/*
 * Emit restarts a popup's clock, scale and opacity, and Update then lifts it, fades it and ends it
 * through Destroy once its age reaches LifeTime.
 */
#include "effects/add_score_effect.h"

#include "engine/base/time.h"
#include "engine/base/tween.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"

#include <algorithm>

namespace Tundrix_Engine {

void AddScoreEffect::Start() {
    // Before its first frame only a popup that has not been emitted yet starts from nothing:
    // Emit, called right after cloning, has already started the pop-in.
    if (!emitted_) GetTransform().SetLocalScale({0, 0, 0});
}

void AddScoreEffect::Emit(std::string_view text) {
    engine::Transform& t = GetTransform();
    t.SetLocalScale({0, 0, 0});
    moveSpeed = kMoveSpeed;
    t.Translate({kNudge * kCanvasUnitsPerUnit, 0, 0});
    if (engine::Label* label = Object().GetComponent<engine::Label>()) label->SetText(text);
    engine::Tween::ScaleTo(Object(), {1, 1, 1}, kPopSeconds, 0, engine::Ease::Spring);
    emitted_ = true;
    age_ = 0;
    // A kept popup ended its last life faded out, so opacity must be restored before it shows
    // again.
    if (engine::UIRect* rect = Object().GetComponent<engine::UIRect>()) rect->SetAlpha(1);
}

void AddScoreEffect::Destroy() {
    if (Keep) {
        Object().SetActive(false);
        return;
    }
    GetScene().Destroy(Object());
}

void AddScoreEffect::Update() {
    const float dt = engine::Time::DeltaTime();
    // At Emit's speed this is 0.25 * 100 = 25 canvas units a second, whatever the frame rate.
    GetTransform().Translate({0, moveSpeed * dt * kCanvasUnitsPerUnit, 0});
    if (!emitted_) return;
    age_ += dt;
    // With the default times alpha stays 1 until age 0.6, is 0.5 at 0.75 and 0 at 0.9; a zero
    // FadeTime skips the division.
    if (FadeTime > 0.0f) {
        const float left = LifeTime - age_;
        if (engine::UIRect* rect = Object().GetComponent<engine::UIRect>()) {
            rect->SetAlpha(std::clamp(left / FadeTime, 0.0f, 1.0f));
        }
    }
    if (age_ >= LifeTime && !IsDestroying() && !Object().IsDestroying() &&
        Object().ActiveSelf()) {
        Destroy();
    }
}

}  // namespace Tundrix_Engine
