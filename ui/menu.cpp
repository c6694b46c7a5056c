#include "ui/menu.h"

#include "engine/input/input.h"

namespace Tundrix_Engine {

bool Menu::Active() const { return Object().ActiveSelf(); }

void Menu::SetActive(bool active) { Object().SetActive(active); }

bool Menu::Show() {
    if (InProcess || Object().ActiveSelf()) return false;
    if (auto* p = Panel.Get()) p->GetTransform().SetLocalScale({0, 0, 0});
    Object().SetActive(true);
    StartRoutine(ShowRoutine(ShowDuration));
    return true;
}

bool Menu::Hide() {
    if (InProcess || !Object().ActiveSelf()) return false;
    StartRoutine(HideRoutine(HideDuration));
    return true;
}

engine::Routine Menu::ShowRoutine(float d) {
    InProcess = true;
    ShowStarted.Raise();
    if (auto* p = Panel.Get()) p->GetTransform().SetLocalScale({1, 1, 1});
    co_await engine::WaitSeconds(d);
    ShowCompleted.Raise();
    InProcess = false;
}

engine::Routine Menu::HideRoutine(float d) {
    InProcess = true;
    if (auto* p = Panel.Get()) p->GetTransform().SetLocalScale({0, 0, 0});
    HideStarted.Raise();
    co_await engine::WaitSeconds(d);
    HideCompleted.Raise();
    InProcess = false;
    Object().SetActive(false);
}

void Menu::LateUpdate() {
    if (engine::Input::BackPressed()) {
        BackPressed.Raise();
        OnBackPressed();
    }
}

}  // namespace Tundrix_Engine
