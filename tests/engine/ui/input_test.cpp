// The pointer: clicks on buttons, press feedback, disabled and hidden buttons, who is on top,
// modal panels, the interface capturing the pointer from the game, scale and rotation in hit
// testing, and the runner's hooks (click by name, visible labels and buttons).
#include "engine/base/tween.h"
#include "tests/engine/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using namespace ui_test;

namespace {

// Feeds pointer events to buttons frame by frame and reads the outcome from click counters, button
// state and the Canvas queries. CountingButton ties a button to a local counter, which therefore
// has to outlive the clicks. Press, Move, Release and Tap act at canvas positions, and most tests
// run a frame after building the screen so that the elements are in place before the first event.
// Canvas::Click follows the same rules as the pointer but names the reason when it refuses, so
// several tests check both routes.
constexpr Vec2 kCentre{270, 480};
constexpr Vec2 kField{270, 100};  // no element there

}  // namespace

TEST_F(UITest, ClickNeedsPressAndReleaseOverTheSameButton) {
    struct Step {
        enum Kind { Down, Move, Up, DownUpInOneFrame } kind;
        // Ignored for Up: Release takes no position, so the pointer is let go wherever the last
        // step left it.
        Vec2 at;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int clicksA, clicksB;
    };
    // A covers x 50 to 250 and B 290 to 490, with a gap between them; `off` is above both.
    const Vec2 a{150, 480}, b{390, 480}, off{150, 700};
    const Case cases[] = {
        {"press and release inside", {{Step::Down, a}, {Step::Up, a}}, 1, 0},
        {"released outside", {{Step::Down, a}, {Step::Move, off}, {Step::Up, off}}, 0, 0},
        {"pressed outside", {{Step::Down, off}, {Step::Move, a}, {Step::Up, a}}, 0, 0},
        {"out and back in",
         {{Step::Down, a}, {Step::Move, off}, {Step::Move, a}, {Step::Up, a}},
         1,
         0},
        {"pressed on one, released on the other",
         {{Step::Down, a}, {Step::Move, b}, {Step::Up, b}},
         0,
         0},
        {"press and release in one frame", {{Step::DownUpInOneFrame, b}}, 0, 1},
    };
    for (const Case& c : cases) {
        // A new world per case, so a press or a counter from one case cannot affect the next.
        Reset(540, 960);
        int clicksA = 0, clicksB = 0;
        world->CountingButton("A", {200, 100}, a, clicksA);
        world->CountingButton("B", {200, 100}, b, clicksB);
        world->Frame();
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case Step::Down:
                    world->Press(s.at);
                    break;
                case Step::Move:
                    world->Move(s.at);
                    break;
                case Step::Up:
                    world->Release();
                    break;
                case Step::DownUpInOneFrame:
                    // Both events are queued before a single frame runs. A button that merely
                    // compared the pointer's state between frames would see it up both times and
                    // miss the click.
                    world->Inject(InputEventKind::PointerDown, s.at);
                    world->Inject(InputEventKind::PointerUp);
                    world->Frame();
                    break;
            }
        }
        // One more frame lets a late or repeated click show up before the counts are compared.
        world->Frame();
        EXPECT_EQ(clicksA, c.clicksA) << c.what;
        EXPECT_EQ(clicksB, c.clicksB) << c.what;
    }
}

TEST_F(UITest, HeldButtonsShrinkAndComeBack) {
    int clicks = 0;
    Button& b = world->CountingButton("B", {200, 100}, kCentre, clicks);
    world->Frame();
    // Taken at rest, since the expected widths below are relative to it.
    const float width = b.Rect().ScreenBounds().width;
    world->Press(kCentre);
    world->Frame(5);
    EXPECT_TRUE(b.Pressed());
    // Read after several held frames rather than at once, which gives the shrinking time to
    // finish.
    EXPECT_NEAR(b.Rect().ScreenBounds().width, width * Button::kPressedScale, 0.01f);
    // The transform is left alone for tweens.
    EXPECT_EQ(b.GetTransform().LocalScale(), (Vec3{1, 1, 1}));
    world->Release();
    world->Frame(5);
    EXPECT_FALSE(b.Pressed());
    EXPECT_NEAR(b.Rect().ScreenBounds().width, width, 0.01f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, AGuardedButtonIgnoresPressesForAMomentEachTimeItComesIntoView) {
    int clicks = 0;
    Button& b = world->CountingButton("Offer", {200, 100}, kCentre, clicks);
    // The guard has to be asked for; the plain button at the end of this test goes without it.
    b.SetShowGuard(Button::kShowGuardSeconds);
    // Rounded down to whole frames, so this wait alone can fall short of the moment by part of a
    // frame. The waits below also have the frames of the pointer steps around them.
    const int guardFrames = static_cast<int>(Button::kShowGuardSeconds / kFrameTime);
    // Shown under the finger (its parent comes up, as a dialog's offer does): every press
    // begun within the moment clicks nothing, and shows no press either.
    b.Object().SetActive(false);
    // A frame with the button hidden, then one with it shown, so that it is seen to come into
    // view.
    world->Frame();
    b.Object().SetActive(true);
    world->Frame();
    world->Press(kCentre);
    EXPECT_FALSE(b.Pressed());
    world->Release();
    // Asking and clicking give the same answer while the guard lasts.
    EXPECT_EQ(Canvas::CanClick("Offer"), Canvas::ClickResult::Guarded);
    EXPECT_EQ(Canvas::Click("Offer"), Canvas::ClickResult::Guarded) << "refused, not a silent no-op";
    // Held past the moment: still the press meant for what was there before.
    world->Press(kCentre);
    // The press is judged by when it began: by the release the moment is over, yet the click still
    // does not count.
    world->Frame(guardFrames);
    world->Release();
    EXPECT_EQ(clicks, 0);
    // After the moment it works as any button.
    world->Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    // Hidden and shown again, the moment starts over.
    b.Object().SetActive(false);
    world->Frame();
    b.Object().SetActive(true);
    // Half the moment has passed, so the tap that follows is still refused and the count stays at
    // 1.
    world->Frame(guardFrames / 2);
    world->Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    world->Frame(guardFrames);
    // CanClick returns Clicked to mean that a click would work; the counter shows that none took
    // place.
    EXPECT_EQ(Canvas::CanClick("Offer"), Canvas::ClickResult::Clicked);
    EXPECT_EQ(clicks, 1) << "asking presses nothing";
    EXPECT_EQ(Canvas::Click("Offer"), Canvas::ClickResult::Clicked);
    EXPECT_EQ(clicks, 2);
    // Unguarded buttons (the default) answer the first frame they are up.
    int plain = 0;
    world->CountingButton("Plain", {200, 100}, {270, 700}, plain);
    world->Frame();
    world->Tap({270, 700});
    EXPECT_EQ(plain, 1);
}

TEST_F(UITest, DisabledButtonsAreGreyIgnoreThePointerAndKeepItFromTheGame) {
    int clicks = 0;
    Button& off = world->CountingButton("Off", {200, 100}, kCentre, clicks);
    int other = 0;
    world->CountingButton("On", {200, 100}, {270, 700}, other);
    off.SetInteractable(false);
    // The second button is the reference for the normal look: same size, enabled, in the same
    // picture.
    const Image shot = world->Shot();
    const Color32 grey = PixelAt(shot, kCentre), normal = PixelAt(shot, {270, 700});
    // The margin of 60 in the red channel makes the difference plain and not a matter of rounding.
    EXPECT_LT(grey.r, normal.r - 60) << Show(grey) << " vs " << Show(normal);

    world->Press(kCentre);
    // The disabled button still takes the pointer. Otherwise a tap on it would go through to the
    // game behind.
    EXPECT_TRUE(Canvas::PointerOverInterface());
    EXPECT_FALSE(off.Pressed());
    world->Release();
    EXPECT_EQ(clicks, 0);
    // By name the refusal has its own result, different from a missing or covered button.
    EXPECT_EQ(Canvas::Click("Off"), Canvas::ClickResult::NotInteractable);
    EXPECT_EQ(clicks, 0);

    // Enabling is enough to make it work again; nothing from the refused press is left over.
    off.SetInteractable(true);
    world->Tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, TheInterfaceOwnsTheGesturesThatBeginOnIt) {
    int clicks = 0;
    world->CountingButton("B", {200, 100}, kCentre, clicks);
    world->Solid("Picture", {200, 100}, {270, 800}, {90, 90, 90, 255});  // not a target
    world->Frame();

    // No button is held here, so these two checks concern hovering alone.
    world->Move(kCentre);
    EXPECT_TRUE(Canvas::PointerOverInterface()) << "hovering a button";
    world->Move({270, 800});
    EXPECT_FALSE(Canvas::PointerOverInterface()) << "hovering a picture";

    // A press on the field stays the game's even when it slides over the button.
    world->Press(kField);
    EXPECT_FALSE(Canvas::PointerOverInterface());
    world->Move(kCentre);
    EXPECT_FALSE(Canvas::PointerOverInterface());
    world->Release();
    EXPECT_FALSE(Canvas::PointerOverInterface());
    EXPECT_EQ(clicks, 0);

    // A press on the button stays the interface's until the frame it ends.
    world->Press(kCentre);
    EXPECT_TRUE(Canvas::PointerOverInterface()) << "press frame";
    world->Move(kField);
    EXPECT_TRUE(Canvas::PointerOverInterface()) << "dragged off";
    // The frame of the release still belongs to the interface. If it were given up here, the game
    // would see a release over the field and could act on it.
    world->Release();
    EXPECT_TRUE(Canvas::PointerOverInterface()) << "release frame";
    // Ownership ends with the next frame, when the pointer's position decides again.
    world->Frame();
    EXPECT_FALSE(Canvas::PointerOverInterface()) << "after the release, over the field";
}

TEST_F(UITest, ModalPanelsBlockEverythingBelowThem) {
    int below = 0, onDialog = 0;
    world->CountingButton("Below", {200, 100}, {270, 200}, below);
    UISprite& dim = world->Solid("Dim", {}, {}, {0, 0, 0, 128});
    // Fills the canvas, so the empty size and position above do not matter.
    dim.Rect().Stretch();
    dim.Rect().SetModal(true);
    // Hidden before the first frame, to show that an inactive modal panel does not count as open.
    dim.Object().SetActive(false);
    world->Frame();
    EXPECT_FALSE(Canvas::ModalOpen());

    dim.Object().SetActive(true);
    // (0, 0) is relative to Dim, which puts the button at the screen's centre. As a child of the
    // modal panel it lies above it and stays reachable.
    world->CountingButton("Ok", {200, 100}, {0, 0}, onDialog, &dim.GetTransform());
    world->Frame();
    EXPECT_TRUE(Canvas::ModalOpen());
    EXPECT_TRUE(Canvas::PointerOverInterface()) << "the whole screen is the dialog's";
    // Right on Below, which was created before Dim and so lies under it.
    world->Tap({270, 200});
    EXPECT_EQ(below, 0);
    world->Tap(kCentre);
    EXPECT_EQ(onDialog, 1) << "the dialog's own buttons work";
    // Clicking by name respects the panel too: the button is found, but reported as covered.
    EXPECT_EQ(Canvas::Click("Below"), Canvas::ClickResult::Covered);
    EXPECT_EQ(below, 0);

    // Hiding the panel frees what is below it without further calls.
    dim.Object().SetActive(false);
    world->Tap({270, 200});
    EXPECT_EQ(below, 1);
}

TEST_F(UITest, TheTopmostTargetTakesThePress) {
    int first = 0, second = 0, topCanvas = 0;
    // A canvas enabled first but sorted above the default one.
    SceneObject& overlay = world->scene->CreateObject("Overlay");
    overlay.AddComponent<Canvas>().SetSortingOrder(10);
    // Shares its place with Hidden below, which is created later but on the default canvas, so the
    // sorting order has to outweigh the order of creation.
    world->CountingButton("Top", {100, 100}, {100, 100}, topCanvas, &overlay.GetTransform());
    world->CountingButton("First", {200, 100}, kCentre, first);
    // Covers x 220 to 420 and First 170 to 370. The tap at 330 is in both and must go to this
    // later one; the tap at 190 is in First alone.
    world->CountingButton("Second", {200, 100}, kCentre + Vec2{50, 0}, second);
    // Counts into `first` on purpose: if it took the tap at (100, 100), `first` would be 2 instead
    // of 1.
    world->CountingButton("Hidden", {100, 100}, {100, 100}, first);
    world->Frame();
    world->Tap(kCentre + Vec2{60, 0});
    world->Tap(kCentre - Vec2{80, 0});
    world->Tap({100, 100});
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(topCanvas, 1);
}

TEST_F(UITest, InactiveButtonsTakeNoPointer) {
    int clicks = 0;
    SceneObject& group = world->Element("Group", {300, 300}, kCentre);
    Button& b = world->CountingButton("B", {200, 100}, {}, clicks, &group.GetTransform());
    // Hides the parent and not the button, so the button must look at more than its own state.
    group.SetActive(false);
    world->Frame();
    world->Press(kCentre);
    EXPECT_FALSE(Canvas::PointerOverInterface());
    world->Release();
    EXPECT_EQ(clicks, 0);
    // NotFound and not a refusal: an inactive button does not exist for clicks by name, nor for
    // FindButton.
    EXPECT_EQ(Canvas::Click("B"), Canvas::ClickResult::NotFound);
    EXPECT_EQ(Canvas::FindButton("B"), nullptr);

    // Hidden while held: the press is dropped and its release clicks nothing.
    group.SetActive(true);
    world->Press(kCentre);
    EXPECT_TRUE(b.Pressed());
    group.SetActive(false);
    // A frame has to run while the group is hidden, so that the held press is dropped. Showing the
    // group again must not revive it, though the pointer is still down over the same spot.
    world->Frame();
    group.SetActive(true);
    world->Release();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b.Pressed());
}

TEST_F(UITest, ScaleTweensAndRotationMoveTheHitArea) {
    int clicks = 0;
    Button& b = world->CountingButton("B", {200, 100}, kCentre, clicks);
    world->Frame();
    Tween::ScaleTo(b.Object(), {0.5f, 0.5f, 1}, 0.2f, 0, Ease::Linear);
    // The frames must outlast the 0.2 second tween, so that the taps meet the final size. At half
    // scale the button is 100 wide and reaches 50 from its centre: 80 misses and 40 hits.
    world->Frame(20);
    world->Tap(kCentre + Vec2{80, 0});  // inside at full size, outside at half
    EXPECT_EQ(clicks, 0);
    world->Tap(kCentre + Vec2{40, 0});
    EXPECT_EQ(clicks, 1);

    // Scaled to nothing (a reveal that has not started), it takes no press.
    b.GetTransform().SetLocalScale({0, 0, 1});
    world->Tap(kCentre);
    EXPECT_EQ(clicks, 1);

    b.GetTransform().SetLocalScale({1, 1, 1});
    // After a quarter turn the button reaches 100 up and down but 50 to the sides, so 80 above
    // hits and 80 to the right misses.
    b.GetTransform().SetLocalRotation(Quat::FromZ(90));
    world->Tap(kCentre + Vec2{0, 80});
    EXPECT_EQ(clicks, 2);
    world->Tap(kCentre + Vec2{80, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UITest, ClickHandlersMayDestroyTheirButton) {
    int clicks = 0;
    Button& b = world->CountingButton("B", {200, 100}, kCentre, clicks);
    // The handler holds the object's address and runs before the object goes, so it must not be
    // used after the click.
    SceneObject* obj = &b.Object();
    // Added next to the counting handler from CountingButton; the count of 1 shows that both run
    // for the click.
    b.OnClick.Add([obj] { obj->GetScene().Destroy(*obj); });
    world->Frame();
    world->Tap(kCentre);
    // A further frame after the handler's Destroy, before the button is looked up again.
    world->Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Canvas::FindButton("B"), nullptr);
    // The same spot once more: no trace of the destroyed button may react.
    world->Tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, ClickByNameActsLikeThePointer) {
    int play = 0, okA = 0, okB = 0, hidden = 0;
    world->CountingButton("Play", {200, 100}, {270, 150}, play);
    SceneObject& dialogA = world->Element("DialogA", {300, 200}, {270, 400});
    SceneObject& dialogB = world->Element("DialogB", {300, 200}, {270, 700});
    // Two buttons share a name, so telling them apart takes the parent's name in the path.
    world->CountingButton("Ok", {100, 50}, {}, okA, &dialogA.GetTransform());
    world->CountingButton("Ok", {100, 50}, {}, okB, &dialogB.GetTransform());
    Button& h = world->CountingButton("Hidden", {100, 50}, {100, 900}, hidden);
    h.Object().SetActive(false);
    world->Frame();

    EXPECT_EQ(Canvas::Click("Play"), Canvas::ClickResult::Clicked);
    EXPECT_EQ(play, 1);
    // A path may start partway down; it need not begin at the canvas.
    EXPECT_EQ(Canvas::Click("DialogA/Ok"), Canvas::ClickResult::Clicked);
    EXPECT_EQ(okA, 1);
    EXPECT_EQ(okB, 0);
    // Without a path the topmost one: the dialog drawn last.
    EXPECT_EQ(Canvas::Click("Ok"), Canvas::ClickResult::Clicked);
    EXPECT_EQ(okB, 1);
    // The full path from the canvas works as well.
    EXPECT_EQ(Canvas::Click("Canvas/DialogB/Ok"), Canvas::ClickResult::Clicked);
    EXPECT_EQ(okB, 2);
    // The parent's name has to match: the search does not fall back to some other "Ok".
    EXPECT_EQ(Canvas::Click("Nowhere/Ok"), Canvas::ClickResult::NotFound);
    EXPECT_EQ(Canvas::Click("Hidden"), Canvas::ClickResult::NotFound);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(Canvas::FindButton("DialogA/Ok"),
              dialogA.GetTransform().GetChild(0)->Object().GetComponent<Button>());
}

TEST_F(UITest, VisibleLabelsAndButtonsAreListed) {
    auto addLabel = [&](const std::string& name, const std::string& text, Vec2 at,
                        Transform* parent = nullptr) -> Label& {
        SceneObject& o = world->Element(name, {200, 50}, at, parent);
        Label& l = o.AddComponent<Label>();
        l.SetText(text);
        return l;
    };
    SceneObject& panel = world->Element("Panel", {540, 400}, {270, 480});
    addLabel("Title", "Настройки", {0, 150}, &panel.GetTransform());
    addLabel("Empty", "", {0, 100}, &panel.GetTransform());
    // Fully transparent text counts as not visible, though the label is active and has text.
    addLabel("Faded", "gone", {0, 50}, &panel.GetTransform()).SetColor({1, 1, 1, 0});
    // 900 right of the panel's centre is x = 1170, beyond the 540-wide screen.
    addLabel("Away", "off screen", {900, 50}, &panel.GetTransform());
    SceneObject& hiddenGroup = world->Element("Hidden", {100, 100}, {0, 0}, &panel.GetTransform());
    // Active itself, but under a parent that is switched off below.
    addLabel("Inside", "hidden", {}, &hiddenGroup.GetTransform());
    hiddenGroup.SetActive(false);
    int clicks = 0;
    Button& b =
        world->CountingButton("Resume", {200, 80}, {0, -100}, clicks, &panel.GetTransform());
    addLabel("Caption", "Resume", {}, &b.GetTransform());
    // Disabled, yet both the button and its caption are expected in the lists: they are about what
    // is seen, not what can be pressed.
    b.SetInteractable(false);
    world->Frame();

    std::vector<Canvas::VisibleText> labels;
    Canvas::CollectVisibleLabels(labels);
    // ASSERT stops the test here, because the lines below index the list. The empty, faded,
    // off-screen and hidden labels must be gone, which leaves two of six.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].path, "Canvas/Panel/Title");
    EXPECT_EQ(labels[0].text, "Настройки");
    // The bounds are the label's box from its lower-left corner, not the extent of the letters: x
    // is 270 - 100 and y is 480 + 150 - 25.
    EXPECT_NEAR(labels[0].bounds.x, 170, 0.01f);
    EXPECT_NEAR(labels[0].bounds.y, 605, 0.01f);
    EXPECT_EQ(labels[1].path, "Canvas/Panel/Resume/Caption");

    std::vector<Canvas::VisibleButton> buttons;
    Canvas::CollectVisibleButtons(buttons);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].path, "Canvas/Panel/Resume");
    // A disabled button is reported with its state, so a caller can tell it from one that is
    // absent.
    EXPECT_FALSE(buttons[0].interactable);
}
