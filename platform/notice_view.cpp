/*
 * Keeps at most one text pill on an overlay canvas of the current scene. Show clears the old one
 * and builds the new one fully transparent; it appears only as Update is called with the time
 * left. Hide, also run by the destructor, destroys the canvas with the pill.
 */
#include "platform/notice_view.h"

#include "core/draw_order.h"
#include "platform/overlay_widgets.h"

#include <algorithm>

namespace engine::platform {

namespace {
constexpr double kFadeInSeconds = 0.15;
constexpr double kFadeOutSeconds = 0.35;
}  // namespace

NoticePresenter::~NoticePresenter() {
    Hide();
}

void NoticePresenter::Show(const std::string& text) {
    Hide();
    Scene* scene = Scene::Current();
    if (!scene) return;
    SceneObject& root = MakeOverlayCanvas(*scene, "Notice", draw_order::kNoticeCanvas);
    root_ = root;
    SceneObject& pill =
        Place(root.GetTransform(), "NoticePill", {300, 64}, Anchor::Bottom, {0, 150});
    AddRoundedPanel(pill, Color{0.06f, 0.07f, 0.14f, 0.88f}, 32);
    SceneObject& label = Fill(pill.GetTransform(), "Text");
    Label& l = AddText(label, text, 26, Color::White());
    // Shrinking stays off while measuring, so a text 200 wide gives 256 and one 600 wide stops at
    // 500.
    l.SetAutoShrink(false);
    // As wide as the text, within the screen.
    const float width = std::clamp(l.TextBounds().Size().x + 56, 160.0f, 500.0f);
    UIRect& rect = EnsureRect(pill);
    rect.SetSize({width, 64});
    l.SetAutoShrink(true, 14);
    rect.SetAlpha(0);
    pill_ = rect;
}

void NoticePresenter::Hide() {
    if (SceneObject* root = root_.Get()) root->GetScene().Destroy(*root);
    root_.Reset();
    pill_.Reset();
}

void NoticePresenter::Update(double secondsLeft, double total) {
    UIRect* pill = pill_.Get();
    if (!pill) return;
    const double shown = total - secondsLeft;
    // With a total of 2, 1.95 left gives 0.33 and 0.07 left gives 0.2.
    const double alpha = std::min({1.0, shown / kFadeInSeconds, secondsLeft / kFadeOutSeconds});
    pill->SetAlpha(static_cast<float>(std::max(0.0, alpha)));
}

}  // namespace engine::platform
