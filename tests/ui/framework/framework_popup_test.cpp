// The score popup's life, and the touch finger's frames.
#include "effects/add_score_effect.h"
#include "effects/finger.h"
#include "engine/base/tween.h"
#include "engine/ui/label.h"
#include "tests/ui/framework/framework_fixture.h"

#include <gtest/gtest.h>

namespace framework_test {
namespace {

// Score popups are emitted from a template and followed through spring, rise, fade and removal,
// and a touch finger is fed injected pointer events while its active frame is read back. The
// fixture's constructor builds the score object and the template; Emit places each popup at the
// score's position and makes it a child of the score. Popups remove themselves, so the tests watch
// them through engine::Ref, which turns false once the object is gone. The plain reference that
// Emit returns must not be used after that.
class PopupTest : public FrameworkTest {
  public:
    PopupTest() {
        score = &engine::CreateUIObject("Score", root->GetTransform(), {160, 50}, {100, 900});
        popup = engine::Template<AddScoreEffect>("Popup", [](engine::SceneObject& o) {
            engine::EnsureRect(o).SetSize(200, 40);
            o.AddComponent<engine::Label>();
            o.AddComponent<AddScoreEffect>();
        });
    }
    AddScoreEffect& Emit(const std::string& text) {
        AddScoreEffect* p =
            popup.Instantiate(score->GetTransform().Position(), &score->GetTransform());
        p->Emit(text);
        return *p;
    }

    engine::SceneObject* score = nullptr;
    engine::Template<AddScoreEffect> popup;
};

TEST_F(PopupTest, PopupSpringsUpRisesFadesAndRemovesItself) {
    AddScoreEffect& p = Emit("+30");
    engine::Ref<engine::SceneObject> o(p.Object());
    EXPECT_EQ(p.Object().GetComponent<engine::Label>()->Text(), "+30");
    EXPECT_EQ(Scale(*o), 0.0f);
    // The score stands at x = 100, and the nudge of 0.05 comes to 5 units here, giving 105.
    EXPECT_FLOAT_EQ(o->GetTransform().Position().x, 100 + 5.0f) << "nudged 0.05 to the right";
    const float y0 = o->GetTransform().Position().y;
    float highest = 0;
    for (int k = 0; k < 15; ++k) {
        Frame();
        highest = std::max(highest, Scale(*o));
    }
    EXPECT_GT(highest, 1.0f) << "a springy pop";
    EXPECT_FLOAT_EQ(Scale(*o), 1.0f);
    // The loop ran 15 frames, or 0.25 s. At 25 units a second the popup has risen 6.25, give or
    // take 1.
    EXPECT_NEAR(o->GetTransform().Position().y - y0, 25.0f * 0.25f, 1.0f);
    // The popup's age is now 0.6 s and it is still opaque. The next wait takes it to 0.75 s, in
    // mid-fade, and the last to 1.05 s, past its removal.
    Seconds(0.35);
    EXPECT_NEAR(engine::EnsureRect(*o).Alpha(), 1.0f, 1e-3f);
    Seconds(0.15);
    const float fading = engine::EnsureRect(*o).Alpha();
    EXPECT_GT(fading, 0.0f);
    EXPECT_LT(fading, 1.0f);
    Seconds(0.3);
    EXPECT_FALSE(o) << "gone after 0.9 s";
}

TEST_F(PopupTest, PopupsInQuickSuccessionAreIndependent) {
    AddScoreEffect& a = Emit("+30");
    engine::Ref<engine::SceneObject> first(a.Object());
    Seconds(0.3);
    AddScoreEffect& b = Emit("+120 X 4");
    engine::Ref<engine::SceneObject> second(b.Object());
    EXPECT_EQ(Scale(*second), 0.0f);
    EXPECT_FLOAT_EQ(Scale(*first), 1.0f) << "the new popup does not touch the old one";
    EXPECT_EQ(b.Object().GetComponent<engine::Label>()->Text(), "+120 X 4");
    EXPECT_GT(first->GetTransform().Position().y, second->GetTransform().Position().y);
    // The first popup is now 0.95 s old and gone, while the second is 0.65 s old and still there.
    // Another 0.3 s brings the second to 0.95 s as well.
    Seconds(0.65);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    Seconds(0.3);
    EXPECT_FALSE(second);
    EXPECT_EQ(score->GetTransform().ChildCount(), 0);
}

TEST_F(PopupTest, FingerFollowsThePointerAndPlaysItsFrames) {
    engine::SceneObject& o = engine::CreateUIObject("Finger", root->GetTransform(), {0, 0});
    Finger& f = o.AddComponent<Finger>();
    std::array<engine::SceneObject*, 3> frames{};
    for (std::size_t i = 0; i < 3; ++i) {
        frames[i] = &engine::CreateUIObject("Frame", o.GetTransform(), {50, 50});
        f.Fingers[i] = *frames[i];
    }
    f.ShowFrame(0);
    // Returns the index of the one active frame, -1 if none is active, and 9 if several are, so
    // two frames left on together cannot pass for a valid index.
    auto shown = [&] {
        int k = -1;
        for (int i = 0; i < 3; ++i) {
            if (frames[static_cast<std::size_t>(i)]->ActiveSelf()) k = k < 0 ? i : 9;
        }
        return k;
    };
    // A release without a press starts nothing.
    Inject(engine::InputEventKind::PointerUp);
    Frame();
    EXPECT_FALSE(f.pressed);
    EXPECT_EQ(shown(), 0);

    Inject(engine::InputEventKind::PointerDown, {270, 480});
    Frame();
    EXPECT_TRUE(f.pressed);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(o.GetTransform().LocalPosition().XY(), engine::Vec2(270, 480));
    // Each step of the animation takes three frames: 0 to 1 and 1 to 2 after the press, then back
    // the same way after the release.
    Frames(3);
    EXPECT_EQ(shown(), 1);
    Frames(3);
    EXPECT_EQ(shown(), 2);
    Inject(engine::InputEventKind::PointerMove, {100, 200});
    Frame();
    EXPECT_EQ(o.GetTransform().LocalPosition().XY(), engine::Vec2(100, 200));
    Inject(engine::InputEventKind::PointerUp);
    Frame();
    EXPECT_FALSE(f.pressed);
    // The release clears pressed at once, but the picture stays on the last frame until its first
    // step back is due.
    EXPECT_EQ(shown(), 2);
    Frames(3);
    EXPECT_EQ(shown(), 1);
    Frames(3);
    EXPECT_EQ(shown(), 0);
}

}  // namespace
}  // namespace framework_test
