// The camera rig (rows, moves, shadow), the camera's distance and shake, and the backdrop.
#include "engine/render/camera.h"

#include "effects/camera_controller.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"
#include "field/balls.h"
#include "tests/effects/effects_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using namespace Tundrix_Engine;

namespace {

// The scene's arrangement: a rig at the origin with the camera as its child, a backdrop with a
// vignette, and a shadow sprite.
class CameraWorld {
  public:
    // The field mode is a global, so the old value is saved before the body changes it. The new
    // mode must be in place before the shaker is added, because enabling the shaker already sets
    // the camera's distance from it.
    explicit CameraWorld(int width = 540, int height = 960, GameMode mode = GameMode::Levels)
        : savedMode_(Balls::Mode) {
        Balls::Mode = mode;
        engine_ = std::make_unique<Engine>(effects_test::Headless(width, height));
        Scene& scene = engine_->GetScene();

        SceneObject& rigObj = scene.CreateObject("CameraRig");
        rig = &rigObj.AddComponent<CameraController>();

        SceneObject& camObj = scene.CreateObject("Main Camera", &rigObj.GetTransform());
        // The height of 4 and the sideways offset must survive every reset; the -3 is only a start
        // value that the distance rule replaces.
        camObj.GetTransform().SetLocalPosition({0.5f, 4, -3});
        cam = &camObj.AddComponent<Camera>();
        cam->SetFieldOfView(60);
        shaker = &camObj.AddComponent<CameraShake>();
        shaker->camTransform = &camObj;

        SceneObject& shadowObj = scene.CreateObject("Shadow", &camObj.GetTransform());
        shadow = &shadowObj.AddComponent<SpriteRenderer>();
        shadow->SetColor({0, 0, 0, 0});
        shadowObj.SetActive(false);

        SceneObject& backObj = scene.CreateObject("Background");
        backObj.GetTransform().SetPosition({0, 0, 5});
        auto& backSprite = backObj.AddComponent<SpriteRenderer>();
        // The height of 12 sets the backdrop's step of 4 units, and the tests of its movement rely
        // on it.
        backSprite.SetSize({8, 12});
        SceneObject& vignette = scene.CreateObject("Vingette", &backObj.GetTransform());
        // A depth scale other than 1 lets a test see whether resizing the vignette touches it.
        vignette.GetTransform().SetLocalScale({1, 1, 2});
        back = &backObj.AddComponent<Background>();
        back->Renderer = &backSprite;
        back->Vingette = &vignette;
        back->DefaultColor = {0.2f, 0.2f, 0.2f, 1};
        back->BackColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};

        rig->Cam = cam;
        rig->Shadow = shadow;
        rig->Background = back;
        rig->CameShaker = shaker;
    }
    ~CameraWorld() {
        // The engine is torn down while the test's mode still applies, and then the global goes
        // back to what it was.
        engine_.reset();
        Balls::Mode = savedMode_;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->RunFrame();
    }
    // One row is one unit, so this can be compared with row numbers directly.
    float RigY() const { return rig->GetTransform().LocalPosition().y; }
    Vec3 CamLocal() const { return cam->GetTransform().LocalPosition(); }

    CameraController* rig = nullptr;
    Camera* cam = nullptr;
    CameraShake* shaker = nullptr;
    SpriteRenderer* shadow = nullptr;
    Background* back = nullptr;

  private:
    GameMode savedMode_;
    std::unique_ptr<Engine> engine_;
};

// Counts MoveFinished and keeps the last position; drops its handler with the test.
class MoveFinishedProbe {
  public:
    MoveFinishedProbe() {
        // The handler holds a pointer to this probe and the event is static, so the destructor has
        // to remove it by its token.
        token_ = CameraController::MoveFinished.Add([this](Vec2 p) {
            ++count;
            last = p;
        });
    }
    ~MoveFinishedProbe() { CameraController::MoveFinished.Remove(token_); }
    int count = 0;
    Vec2 last;

  private:
    EventToken token_;
};

}  // namespace

// ---------------------------------------------------------------- camera distance

TEST(CameraDistance, FollowsTheScreenShapeWithinTheCaps) {
    // In Endless the distance is -8 · h / w + 2, but no nearer than -11: a 1536 × 2048 tablet
    // would get about -8.7 and is held at -11. The other modes come no nearer than -15, and the
    // tall 1080 × 2160 screen takes them to -16.
    struct Case {
        float w, h;
        float endless, other;
    };
    for (const Case& c : {
             Case{540, 960, -8.0f * 960 / 540 + 2, -15},  // the default window
             Case{1080, 1920, -8.0f * 1920 / 1080 + 2, -15}, Case{1080, 2160, -14, -16},
             Case{1536, 2048, -11, -15},  // a wide tablet: both caps
             Case{960, 540, -11, -15},    // landscape
             Case{800, 800, -11, -15},    // square
         }) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_NEAR(CameraShake::GetCamZ(c.w, c.h, true), c.endless, 1e-4f);
        EXPECT_NEAR(CameraShake::GetCamZ(c.w, c.h, false), c.other, 1e-4f);
    }
    // The same 540 × 960 case as a plain number, so the rule is also held to a value not worked
    // out by a formula in the test.
    EXPECT_NEAR(CameraShake::GetCamZ(540, 960, true), -12.2222f, 1e-3f);
}

// A width of 0 would divide by zero, and NaN would spread into the camera's position. Both are
// logged and answered as for 540 × 960. EXPECT_NEAR fails on NaN, so a leak would be noticed.
TEST(CameraDistance, ADegenerateScreenFallsBackToThePortraitWindow) {
    LogCapture log;
    EXPECT_NEAR(CameraShake::GetCamZ(0, 960, true), CameraShake::GetCamZ(540, 960, true), 1e-5f);
    EXPECT_NEAR(CameraShake::GetCamZ(NAN, NAN, false), -15.0f, 1e-5f);
    EXPECT_TRUE(log.Contains("screen")) << log.Text();
}

TEST(CameraDistance, ResetPosUsesTheLiveScreenAndTheFieldMode) {
    CameraWorld world(1080, 2160, GameMode::Adventure);
    // Enabling the shaker placed the camera already: x and y kept, z from the screen.
    EXPECT_EQ(world.CamLocal(), (Vec3{0.5f, 4, -16}));
    Balls::Mode = GameMode::Endless;
    // The mode is read when the distance is worked out, so a reset after a change of mode is what
    // moves the camera from -16 to -14.
    world.shaker->ResetPos();
    EXPECT_EQ(world.shaker->OriginalPos, (Vec3{0.5f, 4, -14}));
    EXPECT_EQ(world.CamLocal(), world.shaker->OriginalPos);
}

// In Endless the view reaches the fixed line's top with room above it on every screen shape:
// where the distance rule would bring the camera closer (broad screens), it stands back
// instead; where the rule already reaches, nothing changes; the other modes never move.
TEST(CameraDistance, EndlessStandsBackFarEnoughToShowTheTopReach) {
    // Half of the vertical angle: the view reaches this much above the camera for each unit of
    // distance.
    const float tanHalf = std::tan(30.0f * 3.14159265f / 180.0f);  // the world's 60° lens
    struct Case {
        int w, h;
        bool ruleReaches;
    };
    for (const Case& c : {Case{540, 960, true}, Case{768, 1024, false}, Case{600, 960, false},
                          Case{960, 540, false}, Case{1080, 2160, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        CameraWorld world(c.w, c.h, GameMode::Endless);
        // The camera stands 4 above the rig; the reach is 10.8 above it.
        world.shaker->EndlessTopReach = 10.8f;
        world.shaker->ResetPos();
        const float rule = CameraShake::GetCamZ(static_cast<float>(c.w),
                                                static_cast<float>(c.h), true);
        const float z = world.shaker->OriginalPos.z;
        // The field lies at z = 0 and z is negative, so this is the highest visible point there.
        // Reaching 10.8 from a height of 4 takes a distance of 6.8 / 0.577, about 11.78. The
        // rule's 12.22 on 540 × 960 is enough, but the capped 11 on 768 × 1024 is not.
        const float viewTop = 4 - z * tanHalf;
        if (c.ruleReaches) {
            EXPECT_NEAR(z, rule, 1e-4f);
            EXPECT_GE(viewTop, 10.8f - 1e-3f);
        } else {
            EXPECT_LT(z, rule) << "farther back than the rule";
            EXPECT_NEAR(viewTop, 10.8f, 1e-3f) << "just far enough";
        }
        // The reach is still set to 10.8 here, so the plain rule coming back shows that it counts
        // in Endless alone.
        Balls::Mode = GameMode::Levels;
        world.shaker->ResetPos();
        EXPECT_NEAR(world.shaker->OriginalPos.z,
                    CameraShake::GetCamZ(static_cast<float>(c.w), static_cast<float>(c.h), false),
                    1e-4f);
    }
}

// ---------------------------------------------------------------- shake

TEST(CameraShakeTest, ANewShakeReplacesTheRunningOneAndEndsExactlyAtRest) {
    CameraWorld world;
    world.Frames(1);
    // The rest position is what the shake moves around and must return to exactly, without drift
    // from the random offsets.
    const Vec3 rest = world.shaker->OriginalPos;
    world.rig->Shake(1.0f, 2.0f);
    world.Frames(5);
    world.rig->Shake(0.5f, 0.3f);
    EXPECT_FLOAT_EQ(world.shaker->shakeAmount, 0.5f);
    EXPECT_FLOAT_EQ(world.shaker->shakeDuration, 0.3f);
    int shaken = 0;
    bool displaced = false;
    // The first shake has already displaced the camera, so the loop is entered and runs until it
    // is exactly at rest. The limit of 100 frames turns a shake that does not end into a failure
    // instead of a hang.
    while (!(world.CamLocal() == rest) && shaken < 100) {
        world.Frames(1);
        ++shaken;
        // The first shake had a strength of 1, so an offset left from it could break the new limit
        // of 0.5.
        EXPECT_LE((world.CamLocal() - rest).Magnitude(), 0.5f + 1e-5f) << "frame " << shaken;
        displaced = displaced || (world.CamLocal() - rest).Magnitude() > 0.05f;
    }
    EXPECT_TRUE(displaced) << "the camera never shook";
    // 0.3 s at 1/60 s a frame, plus the frame that finds the time used up.
    EXPECT_GE(shaken, 18);
    EXPECT_LE(shaken, 20);
    world.Frames(10);
    EXPECT_EQ(world.CamLocal(), rest);
    EXPECT_EQ(world.shaker->shakeDuration, 0.0f);
}

// ---------------------------------------------------------------- row moves

TEST(CameraRig, SetPosFromRowJumpsToTheRow) {
    // No frame is run in this test: the jump must be complete when the call returns.
    CameraWorld world;
    world.rig->SetPosFromRow(7);
    EXPECT_EQ(world.rig->CurrRowNum(), 7);
    EXPECT_EQ(world.rig->GetTransform().LocalPosition(), (Vec3{0, 7, 0}));
}

// A move follows scaled game time and lasts 60 frames. The logical row changes at the call, while
// the visible position travels and reports once on arrival.
TEST(CameraRig, AMoveTakesOneSecondAndHaltsWhilePaused) {
    CameraWorld world;
    MoveFinishedProbe finished;
    world.rig->SetPosFromRow(3);
    world.rig->MoveUp(1);
    EXPECT_EQ(world.rig->CurrRowNum(), 4) << "the row count advances at once";
    world.Frames(30);
    // Half a second is half a row; the tolerance is a little more than one frame's travel of 1/60.
    EXPECT_NEAR(world.RigY(), 3.5f, 0.02f);
    Time::SetTimeScale(0);
    const float held = world.RigY();
    world.Frames(40);
    EXPECT_EQ(world.RigY(), held) << "a paused game moved the camera";
    EXPECT_EQ(finished.count, 0);
    Time::SetTimeScale(1);
    // Only unpaused frames count: 30 + 28 = 58 is just short of a second, and the next three go
    // past it.
    world.Frames(28);
    EXPECT_LT(world.RigY(), 4.0f) << "the move ended early";
    world.Frames(3);
    EXPECT_EQ(world.RigY(), 4.0f) << "the move must end exactly on the row";
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(finished.last, (Vec2{0, 4}));
    EXPECT_EQ(world.rig->GetTransform().LocalPosition().z, 0.0f);
}

TEST(CameraRig, AResetDuringAMoveStopsItAtTheResetRow) {
    // Restoring a saved field right after the reset jumps to its row: that row must stay too.
    for (int restoredRow : {0, 5}) {
        SCOPED_TRACE(restoredRow);
        CameraWorld world;
        MoveFinishedProbe finished;
        world.rig->SetPosFromRow(2);
        world.rig->MoveUp(1);
        world.Frames(20);
        ASSERT_GT(world.RigY(), 2.0f);
        world.rig->ResetPos();
        // The reset alone covers row 0; for row 5 the jump follows without a frame in between, so
        // the stopped move has no chance to finish first.
        if (restoredRow) world.rig->SetPosFromRow(restoredRow);
        // Longer than a full move, so one that was still running would have pulled the rig to row
        // 3 by now.
        world.Frames(80);
        EXPECT_EQ(world.RigY(), static_cast<float>(restoredRow));
        EXPECT_EQ(world.rig->CurrRowNum(), restoredRow);
        EXPECT_EQ(finished.count, 1) << "the stopped move reports once";
        EXPECT_FALSE(world.rig->Moving());
    }
}

// After 10 frames the rig is only about a sixth of the way up. The second call first settles the
// first move on row 1, so the two together end on exactly 2 and not on a fraction, with a single
// report.
TEST(CameraRig, ASecondMoveStartsFromTheFirstMovesRow) {
    CameraWorld world;
    MoveFinishedProbe finished;
    world.rig->MoveUp(1);
    world.Frames(10);
    world.rig->MoveUp(1);
    world.Frames(70);
    EXPECT_EQ(world.RigY(), 2.0f);
    EXPECT_EQ(world.rig->CurrRowNum(), 2);
    EXPECT_EQ(finished.count, 1);
}

TEST(CameraRig, ResetPosReturnsRigCameraAndBackdrop) {
    CameraWorld world(540, 960, GameMode::Endless);
    world.Frames(1);
    world.rig->SetPosFromRow(12);
    world.Frames(3);  // the backdrop steps up after the rig
    ASSERT_GT(world.back->GetTransform().Position().y, 0.0f);
    // The shake is meant to last 5 seconds, so the reset falls in the middle of it.
    world.rig->Shake(1, 5);
    world.Frames(2);
    world.rig->ResetPos();
    // No frame runs between the reset and these checks, so the rig, the backdrop and the camera's
    // rest position must all be put back by the call itself.
    EXPECT_EQ(world.rig->CurrRowNum(), 0);
    EXPECT_EQ(world.rig->GetTransform().LocalPosition(), (Vec3{}));
    EXPECT_EQ(world.back->GetTransform().Position(), (Vec3{0, 0, 5}));
    EXPECT_NEAR(world.shaker->OriginalPos.z, -8.0f * 960 / 540 + 2, 1e-4f);
}

// ---------------------------------------------------------------- shadow

TEST(CameraRig, ShadowFadesAreCountedInFramesEvenWhilePaused) {
    CameraWorld world;
    Time::SetTimeScale(0);  // menus pause the game when they are in
    // With the time scale at 0, a fade driven by game time would stay at its first value for good.
    world.rig->ShowShadow(0.5f);
    EXPECT_TRUE(world.shadow->Object().ActiveSelf()) << "shown at once";
    float last = 0;
    int frames = 0;
    // The limit of 30 frames ends the loop if the shadow does not get to its target.
    while (world.shadow->GetColor().a < 0.5f && frames < 30) {
        world.Frames(1);
        ++frames;
        EXPECT_GE(world.shadow->GetColor().a, last);
        last = world.shadow->GetColor().a;
    }
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 12);
    // The fade has to land on the requested opacity exactly, without overshooting on its last
    // step.
    EXPECT_EQ(world.shadow->GetColor(), (Color{0, 0, 0, 0.5f}));

    world.rig->HideShadow();
    // Fading out takes about as long as fading in, and the object has to stay active until the
    // fade is over, or the shadow would vanish at once.
    world.Frames(9);
    EXPECT_TRUE(world.shadow->Object().ActiveSelf());
    EXPECT_LT(world.shadow->GetColor().a, 0.5f);
    world.Frames(3);
    EXPECT_FALSE(world.shadow->Object().ActiveSelf()) << "a hidden shadow ends inactive";
}

// ---------------------------------------------------------------- backdrop

TEST(BackgroundTest, StepsAThirdOfItsHeightAFrameTowardTheRig) {
    CameraWorld world;
    world.rig->SetPosFromRow(10);
    std::vector<float> ys;
    for (int i = 0; i < 4; ++i) {
        world.Frames(1);
        ys.push_back(world.back->GetTransform().Position().y);
    }
    // Height 12: steps of 4 until the rig is within 4 units.
    EXPECT_EQ(ys, (std::vector<float>{4, 8, 8, 8}));
    // Downwards the same rule applies: from 8 the backdrop steps to 4 and 0, then stays, since the
    // rig at -3 is less than a step away.
    world.rig->SetPosFromRow(-3);
    world.Frames(4);
    EXPECT_EQ(world.back->GetTransform().Position().y, 0.0f);
    EXPECT_EQ(world.back->GetTransform().Position().x, 0.0f);
    EXPECT_EQ(world.back->GetTransform().Position().z, 5.0f);
    world.back->ResetPos();
    EXPECT_EQ(world.back->GetTransform().Position(), (Vec3{0, 0, 5}));
}

TEST(BackgroundTest, EasesATenthOfTheWayToItsTarget) {
    CameraWorld world;
    world.Frames(1);
    const Color start = world.back->Color();
    EXPECT_EQ(start, (Color{0.2f, 0.2f, 0.2f, 1})) << "starts in the menus' colour";
    world.back->SetColorIndex(1);
    EXPECT_EQ(world.back->ColorIndex(), 1);
    world.Frames(1);
    // One frame covers a tenth of what is left: green goes from 0.2 towards 1 and reaches 0.28,
    // red goes from 0.2 towards 0 and reaches 0.18.
    EXPECT_NEAR(world.back->Color().g, 0.2f + 0.8f * 0.1f, 1e-5f);
    EXPECT_NEAR(world.back->Color().r, 0.2f - 0.2f * 0.1f, 1e-5f);
    // The rest shrinks by a factor of 0.9 a frame, so after this many frames it is far below the
    // tolerance.
    world.Frames(120);
    EXPECT_NEAR(world.back->Color().g, 1.0f, 1e-3f);
    world.back->SetDefaultColor();
    // Choosing a colour sets only the target; the visible colour follows over the next frames.
    EXPECT_EQ(world.back->TargetColor(), (Color{0.2f, 0.2f, 0.2f, 1}));
}

TEST(BackgroundTest, PaletteChoicesStayInsideThePalette) {
    CameraWorld world;
    world.Frames(1);
    {
        // The palette has three entries, so 3 and -1 are just outside it on either side. Both are
        // refused with a log line, and the earlier choice of 1 stays.
        LogCapture log;
        world.back->SetColorIndex(1);
        world.back->SetColorIndex(3);
        world.back->SetColorIndex(-1);
        EXPECT_EQ(world.back->ColorIndex(), 1);
        EXPECT_EQ(world.back->TargetColor(), (Color{0, 1, 0, 1}));
        EXPECT_TRUE(log.Contains("palette")) << log.Text();
    }
    std::vector<int> seen(3, 0);
    // With even draws, the chance that one given colour is missed 60 times is (2/3) to the power
    // of 60, so a random failure is not a practical concern.
    for (int i = 0; i < 60; ++i) {
        world.back->SetRandomColor();
        ++seen[static_cast<std::size_t>(world.back->ColorIndex())];
        EXPECT_EQ(world.back->TargetColor(),
                  world.back->BackColors[static_cast<std::size_t>(world.back->ColorIndex())]);
    }
    for (int n : seen) EXPECT_GT(n, 0) << "every colour can be drawn";
    world.back->BackColors.clear();
    LogCapture log;
    world.back->SetRandomColor();  // nothing to choose from: logged, target kept
    EXPECT_TRUE(log.Contains("palette"));
}

TEST(BackgroundTest, VignetteCoversTheAreaSeenJustInFrontOfTheField) {
    CameraWorld world;
    // From here the field is 15 units away, so a plane 13.6 units in front of the camera lies 1.4
    // units before it.
    world.cam->GetTransform().SetLocalPosition({0, 0, -15});
    world.back->UpdateScale();
    // The plane 13.6 units in front of a 60° camera on a 540 × 960 screen.
    const float halfHeight = 13.6f * std::tan(30.0f * kDeg2Rad);
    // The lens angle is vertical, so the width follows from the screen's shape: 7.85 · 540 / 960
    // is about 4.42.
    const float halfWidth = halfHeight * 540.0f / 960.0f;
    const Vec3 scale = world.back->Vingette->GetTransform().LocalScale();
    // The scale is half of the half extent, which gives about 2.21 across and 3.93 up.
    EXPECT_NEAR(scale.x, halfWidth * 0.5f, 1e-3f);
    EXPECT_NEAR(scale.y, halfHeight * 0.5f, 1e-3f);
    EXPECT_EQ(scale.z, 2.0f) << "depth scale is left alone";
}
