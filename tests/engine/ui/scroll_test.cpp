// The scroll list and its centre-on-child snapper: dragging, flicks and their deceleration,
// snapping with one callback per snap, wrap-around indexing across the ends, pages reused
// and filled as they come into view, buttons on pages, and bounded lists.
#include "engine/ui/scroll_list.h"
#include "tests/engine/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace engine;
using namespace ui_test;

namespace {

// A full-screen horizontal list of `items` pages 540 units apart, shown by `pages` page
// objects that each carry a button.
struct ListRig {
    ScrollList* list = nullptr;
    CenterOnChild* center = nullptr;
    std::vector<std::pair<SceneObject*, int>> filled;  // item callback calls, in order
    std::vector<int> centred;                          // Centered items, in order
    int clicks = 0;

    ListRig(UIWorld& w, int items, int pages, bool wrap, bool snap) {
        SceneObject& view = w.Element("List", {540, 600}, {270, 480});
        list = &view.AddComponent<ScrollList>();
        list->SetItemCount(items);
        list->SetItemSpacing(540);
        list->SetWrapAround(wrap);
        SceneObject& content = w.scene->CreateObject("Content", &view.GetTransform());
        for (int i = 0; i < pages; ++i) {
            SceneObject& page =
                w.Element("Page" + std::to_string(i), {540, 600}, {}, &content.GetTransform());
            w.CountingButton("Level", {100, 100}, {}, clicks, &page.GetTransform());
        }
        list->SetItemCallback(
            [this](SceneObject& page, int item) { filled.emplace_back(&page, item); });
        if (snap) {
            center = &view.AddComponent<CenterOnChild>();
            center->Centered.Add([this](SceneObject&, int item) { centred.push_back(item); });
        }
        w.Frame();
    }

    std::vector<int> Items() const {
        std::vector<int> out;
        for (const auto& f : filled) out.push_back(f.second);
        return out;
    }
};

constexpr Vec2 kMid{270, 480};

}  // namespace

TEST_F(UITest, DraggingMovesTheListByTheFingersDistance) {
    ListRig rig(*world, 40, 2, false, false);
    world->Drag(kMid + Vec2{100, 0}, kMid - Vec2{100, 0}, 10, 10);
    EXPECT_NEAR(rig.list->ScrollPosition(), 200, 0.01f);
    EXPECT_FLOAT_EQ(rig.list->Velocity(), 0.0f) << "the finger rested before letting go";

    // On a larger screen the same finger distance in pixels is half as many canvas units.
    Reset(1080, 1920);
    ListRig big(*world, 40, 2, false, false);
    world->Drag(Vec2{540, 960} + Vec2{200, 0}, Vec2{540, 960} - Vec2{200, 0}, 10, 10);
    EXPECT_NEAR(big.list->ScrollPosition(), 200, 0.01f);
}

TEST_F(UITest, AFlickGlidesOnAndSlowsDown) {
    ListRig rig(*world, 40, 2, false, false);
    world->Drag(kMid + Vec2{150, 0}, kMid - Vec2{150, 0}, 5, 0);
    const float released = rig.list->ScrollPosition();
    const float speed = rig.list->Velocity();
    EXPECT_GT(speed, 1000.0f);
    float last = released, lastSpeed = speed;
    for (int i = 0; i < 30; ++i) {
        world->Frame();
        EXPECT_GT(rig.list->ScrollPosition(), last) << "frame " << i;
        EXPECT_LT(rig.list->Velocity(), lastSpeed) << "frame " << i;
        last = rig.list->ScrollPosition();
        lastSpeed = rig.list->Velocity();
    }
    world->Frame(600);
    EXPECT_FLOAT_EQ(rig.list->Velocity(), 0.0f);
    const float rest = rig.list->ScrollPosition();
    world->Frame(10);
    EXPECT_FLOAT_EQ(rig.list->ScrollPosition(), rest);
    // A touch catches a gliding list.
    world->Drag(kMid + Vec2{150, 0}, kMid - Vec2{150, 0}, 5, 0);
    world->Frame(3);
    world->Press(kMid);
    const float caught = rig.list->ScrollPosition();
    world->Frame(5);
    EXPECT_FLOAT_EQ(rig.list->ScrollPosition(), caught);
    world->Release();
}

TEST_F(UITest, SnapCentresAPageAndRaisesTheCallbackOnce) {
    struct Case {
        const char* what;
        float distance;  // finger travel to the left, pixels
        int steps, rest;
        int item;
    };
    const Case cases[] = {
        {"short slow drag falls back", 200, 20, 10, 0},
        {"past half a page goes on", 300, 20, 10, 1},
        {"a short fast flick turns the page", 120, 3, 0, 1},
        {"dragging back snaps back", -200, 20, 10, 0},
    };
    for (const Case& c : cases) {
        Reset(540, 960);
        ListRig rig(*world, 40, 2, false, true);
        world->Drag(kMid + Vec2{c.distance / 2, 0}, kMid - Vec2{c.distance / 2, 0}, c.steps,
                    c.rest);
        world->Frame(90);
        EXPECT_FLOAT_EQ(rig.list->ScrollPosition(), 540.0f * static_cast<float>(c.item)) << c.what;
        ASSERT_EQ(rig.centred.size(), 1u) << c.what;
        EXPECT_EQ(rig.centred[0], c.item) << c.what;
        world->Frame(30);
        EXPECT_EQ(rig.centred.size(), 1u) << c.what << ": raised again";
    }
}

TEST_F(UITest, CenterOnJumpsOrAnimatesToAnItem) {
    ListRig rig(*world, 40, 2, false, true);
    rig.center->CenterOn(7, false);
    EXPECT_FLOAT_EQ(rig.list->ScrollPosition(), 7 * 540.0f);
    ASSERT_EQ(rig.centred, std::vector<int>{7});
    ASSERT_NE(rig.list->PageAt(7), nullptr);
    EXPECT_EQ(rig.filled.back().second, 7);

    rig.center->CenterOn(9);
    world->Frame(120);
    EXPECT_FLOAT_EQ(rig.list->ScrollPosition(), 9 * 540.0f);
    EXPECT_EQ(rig.centred, (std::vector<int>{7, 9}));

    LogCapture log;
    rig.center->CenterOn(40);
    EXPECT_TRUE(log.Contains("not one of the 40 items"));
    EXPECT_FLOAT_EQ(rig.list->ScrollPosition(), 9 * 540.0f);
}

TEST_F(UITest, WrapAroundJoinsTheLastItemToTheFirst) {
    ListRig rig(*world, 40, 2, true, true);
    ASSERT_EQ(rig.Items(), std::vector<int>{0});
    // Dragging right from item 0 shows item 39 on the left.
    world->Drag(kMid - Vec2{150, 0}, kMid + Vec2{150, 0}, 20, 10);
    world->Frame(90);
    EXPECT_EQ(rig.list->CenteredItem(), 39);
    EXPECT_EQ(rig.centred, std::vector<int>{39});
    EXPECT_FLOAT_EQ(rig.list->ScrollPosition(), -540.0f);
    ASSERT_NE(rig.list->PageAt(-1), nullptr);
    // And on, leftwards, across the end: 38.
    world->Drag(kMid - Vec2{150, 0}, kMid + Vec2{150, 0}, 20, 10);
    world->Frame(90);
    EXPECT_EQ(rig.list->CenteredItem(), 38);
    // CenterOn picks the nearest copy: from 38, item 1 is three pages to the right.
    rig.center->CenterOn(1, false);
    EXPECT_FLOAT_EQ(rig.list->ScrollPosition(), 540.0f);
    EXPECT_EQ(rig.list->ItemAt(-41), 39);
    EXPECT_EQ(rig.list->ItemAt(80), 0);

    // Bounded, the list stops at its ends.
    Reset(540, 960);
    ListRig bounded(*world, 40, 2, false, true);
    world->Drag(kMid - Vec2{150, 0}, kMid + Vec2{150, 0}, 20, 10);
    world->Frame(90);
    EXPECT_FLOAT_EQ(bounded.list->ScrollPosition(), 0.0f);
    EXPECT_EQ(bounded.list->ItemAt(-1), -1);
}

TEST_F(UITest, PagesAreReusedAndFilledAsTheyComeIntoView) {
    ListRig rig(*world, 40, 2, false, false);
    ASSERT_EQ(rig.filled.size(), 1u);
    SceneObject* first = rig.filled[0].first;
    EXPECT_EQ(rig.filled[0].second, 0);
    EXPECT_EQ(rig.list->PageCount(), 2);

    // Scroll from item 0 to item 3 in small steps: each item is filled once, in order, on
    // the two pages taking turns.
    for (int i = 1; i <= 3 * 54; ++i) {
        rig.list->SetScrollPosition(static_cast<float>(i) * 10.0f);
        world->Frame();
    }
    EXPECT_EQ(rig.Items(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_NE(rig.filled[1].first, first);
    EXPECT_EQ(rig.filled[2].first, first);
    // A page is placed at its item before the callback sees it, and the idle one is off.
    SceneObject* shown = rig.list->PageAt(3);
    ASSERT_NE(shown, nullptr);
    EXPECT_FLOAT_EQ(shown->GetTransform().LocalPosition().x, 3 * 540.0f);
    int active = 0;
    for (auto* p : {rig.filled[0].first, rig.filled[1].first}) active += p->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, 1);

    // Refreshing the items calls back for the pages in view only.
    rig.filled.clear();
    rig.list->RefreshItems();
    EXPECT_EQ(rig.Items(), std::vector<int>{3});
}

TEST_F(UITest, TooFewPagesAreReportedOnce) {
    SceneObject& view = world->Element("List", {540, 600}, kMid);
    auto& list = view.AddComponent<ScrollList>();
    list.SetItemCount(10);
    list.SetItemSpacing(100);  // five or six items in view
    SceneObject& content = world->scene->CreateObject("Content", &view.GetTransform());
    for (int i = 0; i < 2; ++i) world->Element("Page", {100, 100}, {}, &content.GetTransform());
    LogCapture log;
    world->Frame(3);
    list.SetScrollPosition(250);
    world->Frame(3);
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    EXPECT_TRUE(log.Contains("only 2 pages"));
    EXPECT_NE(list.PageAt(list.NearestSlot()), nullptr) << "the centre keeps its page";
}

TEST_F(UITest, ButtonsOnPagesClickOnATapButNotOnADrag) {
    ListRig rig(*world, 40, 2, false, true);
    world->Tap(kMid);
    EXPECT_EQ(rig.clicks, 1);
    // A small wobble under the drag threshold is still a tap.
    world->Press(kMid);
    world->Move(kMid + Vec2{6, 0});
    world->Release();
    EXPECT_EQ(rig.clicks, 2);
    EXPECT_FLOAT_EQ(rig.list->ScrollPosition(), 0.0f);
    // Past the threshold the list takes the gesture and the button lets go.
    Button* level =
        rig.list->PageAt(0)->GetTransform().GetChild(0)->Object().GetComponent<Button>();
    world->Press(kMid);
    EXPECT_TRUE(level->Pressed());
    world->Move(kMid - Vec2{40, 0});
    EXPECT_FALSE(level->Pressed());
    EXPECT_TRUE(rig.list->Dragging());
    EXPECT_NEAR(rig.list->ScrollPosition(), 40, 0.01f);
    world->Move(kMid);
    world->Release();
    EXPECT_EQ(rig.clicks, 2);
}

TEST_F(UITest, ListsScrollWhileTheGameIsPaused) {
    ListRig rig(*world, 40, 2, false, true);
    world->scene->Clock().SetTimeScale(0);
    world->Drag(kMid + Vec2{200, 0}, kMid - Vec2{200, 0}, 20, 10);
    world->Frame(90);
    EXPECT_FLOAT_EQ(rig.list->ScrollPosition(), 540.0f);
    EXPECT_EQ(rig.centred, std::vector<int>{1});
}

TEST_F(UITest, VerticalListsScrollAlongY) {
    SceneObject& view = world->Element("List", {300, 400}, kMid);
    auto& list = view.AddComponent<ScrollList>();
    list.SetAxis(ScrollAxis::Vertical);
    list.SetItemCount(10);
    list.SetItemSpacing(100);
    SceneObject& content = world->scene->CreateObject("Content", &view.GetTransform());
    for (int i = 0; i < 6; ++i) world->Element("Row", {300, 100}, {}, &content.GetTransform());
    world->Frame();
    // Pushing the rows up shows later ones from below.
    world->Drag(kMid - Vec2{0, 100}, kMid + Vec2{0, 100}, 10, 10);
    EXPECT_NEAR(list.ScrollPosition(), 200, 0.01f);
    SceneObject* row = list.PageAt(4);
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->GetComponent<UIRect>()->ScreenCenter().y, 480 - 200, 0.01f);
}
