/*
 * Runs the switch between two menus as frame-by-frame coroutines: fade to black, swap the menus
 * while the screen is covered, fade back. ShowPanel queues each switch behind the previous one
 * through lastSwitch_, whereas ShowBlack and HideBlack start a fade of their own outside that
 * queue. Speeds pass through CheckedSpeed before they reach a fade loop. The remaining functions
 * look up the live manager, a sprite or a canvas position.
 */
#include "ui/ui_manager.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_sprite.h"

#include <cmath>

namespace Tundrix_Engine {

namespace {
constexpr float kFallbackBlackSpeed = 1.5f;

// The black fades in game time; while the game is paused it fades in real time instead,
// or a switch asked for from a paused screen would leave the screen black for good.
float BlackFrameTime() {
    return engine::Time::TimeScale() > 0.0f ? engine::Time::DeltaTime()
                                            : engine::Time::UnscaledDeltaTime();
}
}  // namespace

UIManager* UIManager::Existing() {
    if (UIManager* m = live_.Get()) return m;
    engine::Scene* scene = engine::Scene::Current();
    return scene ? scene->FindObjectOfType<UIManager>(true) : nullptr;
}

void UIManager::OnCreate() {
    live_ = engine::Ref<UIManager>(this);
}

void UIManager::OnDestroy() {
    // Clears the reference only if it still points here, so destroying an older instance cannot
    // drop a newer one.
    if (live_.Get() == this) live_ = {};
    Singleton<UIManager>::OnDestroy();
}

// The fade loops end only once their progress passes 1. A zero, negative or NaN speed would keep
// them running forever, as would infinity times a zero frame time, which is NaN.
float UIManager::CheckedSpeed(float speed) const {
    if (speed > 0.0f && std::isfinite(speed)) return speed;
    const float fallback =
        BlackSpeed > 0.0f && std::isfinite(BlackSpeed) ? BlackSpeed : kFallbackBlackSpeed;
    engine::Debug::LogWarningf("UIManager: black fade speed %g is not positive; using %g",
                               static_cast<double>(speed), static_cast<double>(fallback));
    return fallback;
}

void UIManager::ShowPanel(Menu* fromPanel, Menu* toPanel) {
    // The old handle is copied into the new routine before the assignment replaces it, so three
    // quick calls form a chain, each waiting for the one before.
    lastSwitch_ = StartRoutine(
        ShowPanelRoutine(engine::Ref<Menu>(fromPanel), engine::Ref<Menu>(toPanel), lastSwitch_));
}

void UIManager::ShowBlack(float speed) {
    StartRoutine(BlackInRoutine(CheckedSpeed(speed)));
}

void UIManager::HideBlack(float speed) {
    StartRoutine(BlackOutRoutine(CheckedSpeed(speed)));
}

bool UIManager::Switching() const {
    return GetScene().Routines().Running(lastSwitch_);
}

engine::Routine UIManager::ShowPanelRoutine(engine::Ref<Menu> from, engine::Ref<Menu> to,
                                            engine::RoutineHandle after) {
    // Two switches at once would fight over the black and hide a screen the other one is
    // still showing; the later one waits its turn.
    if (after) co_await after;
    // Read after the wait, so a BlackSpeed changed meanwhile still counts, and both halves share
    // one value.
    const float s = CheckedSpeed(BlackSpeed);
    co_await BlackInRoutine(s);
    if (Menu* f = from.Get()) f->Hide();
    if (Menu* n = to.Get()) n->Show();
    co_await BlackOutRoutine(s);
}

engine::Routine UIManager::BlackInRoutine(float speed) {
    if (engine::UISprite* b = Black.Get()) {
        b->Object().SetActive(true);
        b->SetAlpha(0);
    }
    float t = 0;
    for (;;) {
        co_await engine::NextFrame();
        // At speed 1.5 and 0.1 s frames, progress grows by 0.15: alpha reaches 0.9 on the sixth
        // frame and is set to exactly 1 on the seventh.
        t += BlackFrameTime() * speed;
        engine::UISprite* b = Black.Get();
        if (t > 1.0f) {
            if (b) b->SetAlpha(1);
            break;
        }
        if (b) b->SetAlpha(t);
    }
}

engine::Routine UIManager::BlackOutRoutine(float speed) {
    if (engine::UISprite* b = Black.Get()) {
        b->Object().SetActive(true);
        b->SetAlpha(1);
    }
    float t = 0;
    for (;;) {
        co_await engine::NextFrame();
        t += BlackFrameTime() * speed;
        // Looked up again after each suspension, since the sprite may have gone; the loop still
        // runs its full time without it.
        engine::UISprite* b = Black.Get();
        if (t > 1.0f) {
            if (b) {
                b->SetAlpha(0);
                b->Object().SetActive(false);
            }
            break;
        }
        if (b) b->SetAlpha(1.0f - t);
    }
}

engine::Vec2 UIManager::ScreenToInterface(engine::Vec2 screen) const {
    if (const engine::Canvas* c = RootCanvas.Get()) return c->ScreenToCanvas(screen);
    return screen;
}

engine::SpritePtr UIManager::FindSprite(std::string_view name) const {
    engine::SpritePtr sprite = SpriteNamed ? SpriteNamed(name) : nullptr;
    if (!sprite) {
        // A string_view need not end in a null character, so the length is passed explicitly.
        engine::Debug::LogWarningf("UIManager: no interface sprite named '%.*s'",
                                   static_cast<int>(name.size()), name.data());
    }
    return sprite;
}

}  // namespace Tundrix_Engine
