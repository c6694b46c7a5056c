// The short notice the desktop device shows after a share ("Copied to clipboard"): a dark
// pill near the bottom of the screen that fades in and out. It never takes the pointer.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/scene.h"

#include <string>

namespace engine {
class Label;
class UIRect;
}  // namespace engine

namespace engine::platform {

class NoticePresenter {
  public:
    NoticePresenter() = default;
    ~NoticePresenter();
    NoticePresenter(const NoticePresenter&) = delete;
    NoticePresenter& operator=(const NoticePresenter&) = delete;

    // Puts `text` up in the current scene (replacing a notice on screen).
    void Show(const std::string& text);
    void Hide();
    // Fades by the real seconds left of `total`.
    void Update(double secondsLeft, double total);
    // The notice's object, or nullptr.
    SceneObject* Object() const { return root_.Get(); }

  private:
    Ref<SceneObject> root_;
    Ref<UIRect> pill_;
};

}  // namespace engine::platform
