// UIManager's black cross-fade between two screens.
#include "engine/ui/button.h"
#include "tests/ui/framework/framework_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace framework_test {
namespace {

using Strings = std::vector<std::string>;

// Checks the order, timing and pointer blocking of the switch UIManager makes between two menus
// under a black sprite. The fixture builds that sprite on a canvas sorted at 1000, modal,
// transparent and inactive, and hands it to ui->Black. A typical test shows a first menu, lets a
// second pass, calls ShowPanel and then steps frames, since the call itself only starts the
// switch. The menus write to the shared log, while listeners added by RecordAlphas store the
// black's alpha at the same events, which ties what happened to how dark the screen was.
class CrossFadeTest : public FrameworkTest {
  public:
    // The base constructor has already built the root and ui, so the layer can hang under them.
    // Being modal, the black takes the pointer while active even when nearly clear, so it starts
    // inactive and not merely transparent.
    CrossFadeTest() {
        engine::SceneObject& layer = scene->CreateObject("BlackLayer", &root->GetTransform());
        layer.AddComponent<engine::Canvas>().SetSortingOrder(1000);
        engine::SceneObject& o = engine::CreateUIObject("Black", layer.GetTransform(), {0, 0});
        engine::EnsureRect(o).Stretch();
        engine::EnsureRect(o).SetModal(true);
        black = &o.AddComponent<engine::UISprite>();
        black->SetColor({0, 0, 0, 0});
        o.SetActive(false);
        ui->Black = *black;
    }
    // The black's alpha when the log got `line`, recorded by a listener.
    float AlphaWhen(const std::string& line) const {
        // Gives the first match. The -1 below lies outside the alpha range, so an event that did
        // not happen fails a comparison with 1.
        for (const auto& [l, a] : alphas) {
            if (l == line) return a;
        }
        return -1;
    }
    // Has to be called before the switch it is to record. The name is copied into the listeners
    // because they outlive this call.
    void RecordAlphas(LoggedMenu& m) {
        const std::string n = m.Object().Name();
        m.HideStarted.Add([this, n] { alphas.push_back({n + ".HideStarted", black->Alpha()}); });
        m.ShowStarted.Add([this, n] { alphas.push_back({n + ".ShowStarted", black->Alpha()}); });
    }

    engine::UISprite* black = nullptr;
    std::vector<std::pair<std::string, float>> alphas;
};

TEST_F(CrossFadeTest, HidesAndShowsOnlyUnderOpaqueBlackThenFadesBack) {
    LoggedMenu& from = MakeMenu("Main");
    LoggedMenu& to = MakeMenu("Play");
    RecordAlphas(from);
    RecordAlphas(to);
    from.Show();
    Seconds(1);
    // Drops the entries of the first Show, so that the loop below stops at the first event of the
    // switch. alphas keeps its earlier Main.ShowStarted entry, which is not looked up.
    log.clear();

    ui->ShowPanel(&from, &to);
    EXPECT_TRUE(log.empty()) << "ShowPanel returns before anything switches";
    EXPECT_TRUE(black->Object().ActiveSelf());
    int frames = 0;
    float lastAlpha = 0;
    bool rising = true;
    // Ends in the frame that brings the first menu event, so the four-line comparison below also
    // proves that the hide and the show start in that same frame. 200 frames, about 3.3 s, bound a
    // switch that hangs.
    while (log.empty() && frames < 200) {
        Frame();
        ++frames;
        if (log.empty()) {
            rising = rising && black->Alpha() >= lastAlpha;
            lastAlpha = black->Alpha();
        }
    }
    EXPECT_TRUE(rising);
    EXPECT_EQ(AlphaWhen("Main.HideStarted"), 1.0f);
    EXPECT_EQ(AlphaWhen("Play.ShowStarted"), 1.0f);
    EXPECT_EQ(log, (Strings{"Main.HideStarted", "Main.Hide", "Play.ShowStarted", "Play.Show"}));
    const int blackOut = FramesUntil([&] { return !black->Object().ActiveSelf(); });
    EXPECT_EQ(black->Alpha(), 0.0f);
    // 1 / 1.5 s a half: about 1.33 s for the whole switch.
    EXPECT_NEAR((frames + blackOut) * kFrame, 1.0 / 1.5 * 2, 0.06);
    // The first half is 1 / 1.5 = 0.667 s, or 40 frames, with about 2 frames allowed either way;
    // the whole switch is 80 frames.
    EXPECT_NEAR(frames * kFrame, 1.0 / 1.5, 0.04);
    Seconds(1);
    EXPECT_FALSE(from.Active());
    EXPECT_TRUE(to.Active());
}

TEST_F(CrossFadeTest, TheBlackTakesThePointerWhileItIsUp) {
    LoggedMenu& from = MakeMenu("Main");
    LoggedMenu& to = MakeMenu("Play");
    engine::SceneObject& b = engine::CreateUIObject("Go", from.GetTransform(), {200, 100});
    engine::EnsureRect(b).SetPointerTarget(true);
    int clicks = 0;
    b.AddComponent<engine::Button>().OnClick.Add([&] { ++clicks; });
    from.Show();
    Seconds(1);
    ui->ShowPanel(&from, &to);
    // Five of the roughly 40 frames that darken the screen: the black is still faint, yet the
    // button beneath must already be covered.
    Frames(5);
    EXPECT_TRUE(engine::Canvas::ModalOpen());
    EXPECT_EQ(engine::Canvas::Click("Go"), engine::Canvas::ClickResult::Covered);
    EXPECT_EQ(clicks, 0);
    FramesUntil([&] { return !ui->Switching(); });
    Frame();
    EXPECT_FALSE(engine::Canvas::ModalOpen());
}

TEST_F(CrossFadeTest, ASecondSwitchWaitsForTheFirst) {
    LoggedMenu& main = MakeMenu("Main");
    LoggedMenu& list = MakeMenu("List");
    LoggedMenu& play = MakeMenu("Play");
    main.Show();
    Seconds(1);
    log.clear();
    ui->ShowPanel(&main, &list);
    // Ten frames in, the first switch is still darkening, as the menus change at about frame 40.
    // Run at once, the second switch would ask List to hide before it was shown, which a
    // "List.Hide refused" entry would reveal.
    Frames(10);
    ui->ShowPanel(&list, &play);  // the list is not even up yet
    // This wait has to cover the queued switch too. One switch takes 1.33 s, so if the second
    // began only now, its black would still be up after the extra second, and the last check would
    // fail.
    FramesUntil([&] { return !ui->Switching(); });
    Seconds(1);
    EXPECT_FALSE(main.Active());
    EXPECT_FALSE(list.Active()) << "the list was hidden by the second switch";
    EXPECT_TRUE(play.Active());
    EXPECT_EQ(std::count(log.begin(), log.end(), "List.Hide refused"), 0);
    EXPECT_FALSE(black->Object().ActiveSelf());
}

TEST_F(CrossFadeTest, APausedGameStillGetsThroughTheBlack) {
    LoggedMenu& from = MakeMenu("Pause");
    LoggedMenu& to = MakeMenu("Main");
    from.Show();
    Seconds(1);
    // With a scale of 0, a fade counted in scaled time would make no progress at all.
    engine::Time::SetTimeScale(0);
    ui->ShowPanel(&from, &to);
    const int frames = FramesUntil([&] { return !black->Object().ActiveSelf(); });
    EXPECT_NEAR(frames * kFrame, 2.0 / 1.5, 0.06) << "the black comes and goes in real time";
    EXPECT_TRUE(std::find(log.begin(), log.end(), "Main.ShowStarted") != log.end());
    // The scale is set through a static call, so the test puts it back itself.
    engine::Time::SetTimeScale(1);
}

TEST_F(CrossFadeTest, BlackAloneAndMissingPieces) {
    ui->ShowBlack(3.0f);
    EXPECT_TRUE(black->Object().ActiveSelf());
    // The speed is alpha per second: 3 takes 1/3 s, or 20 frames.
    const int in = FramesUntil([&] { return black->Alpha() >= 1.0f; });
    EXPECT_NEAR(in * kFrame, 1.0 / 3.0, 0.04);
    Frames(30);
    EXPECT_TRUE(black->Object().ActiveSelf()) << "the black stays until hidden";
    {
        engine::LogCapture capture;
        // The fallback speed is 1.5, so the fade out takes 40 frames, not the 20 that the speed
        // given to ShowBlack would need. The tolerance of 0.04 s tells the two apart.
        ui->HideBlack(0);  // no speed: the manager's own is used
        EXPECT_TRUE(capture.Contains("not positive"));
    }
    const int out = FramesUntil([&] { return !black->Object().ActiveSelf(); });
    EXPECT_NEAR(out * kFrame, 1.0 / 1.5, 0.04);
    // A switch with neither menu, or without a black, still runs its course.
    LoggedMenu& to = MakeMenu("Play");
    // With the black reference cleared and no menu to hide, the switch must keep its 80 frames, so
    // its length does not depend on the sprite being there.
    ui->Black = {};
    ui->ShowPanel(nullptr, &to);
    const int all = FramesUntil([&] { return !ui->Switching(); });
    EXPECT_TRUE(to.Active());
    EXPECT_NEAR(all * kFrame, 2.0 / 1.5, 0.06);
}

}  // namespace
}  // namespace framework_test
