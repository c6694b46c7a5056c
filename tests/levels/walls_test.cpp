// The field's boundary, portals, broken-wall marks and the platform ball, on the real physics
// world and camera.
#include "levels/walls.h"

#include "effects/camera_controller.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/colliders.h"
#include "engine/physics/contact.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "field/ball.h"
#include "field/balls.h"
#include "tests/levels/levels_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace Tundrix_Engine {
namespace {

using engine::Vec2;
using engine::Vec3;

// ---------------------------------------------------------------- Walls

class WallsTest : public levels_test::EngineTest {
  protected:
    WallsTest() {
        // The camera looks at the field plane from 15 units away with a 50 degree view. HalfField
        // repeats these numbers, so the two must be changed together.
        engine::SceneObject& camObj = Scene().CreateObject("camera");
        camObj.GetTransform().SetPosition({0, 0, -15});
        cam_ = &camObj.AddComponent<engine::Camera>();
        cam_->SetFieldOfView(50);

        engine::SceneObject& w = Scene().CreateObject("walls");
        walls_ = &w.AddComponent<Walls>();
        walls_->LeftWall3D = &Scene().CreateObject("left", &w.GetTransform());
        walls_->RightWall3D = &Scene().CreateObject("right", &w.GetTransform());
        walls_->TopWall3D = &Scene().CreateObject("top", &w.GetTransform());
        walls_->BottomWall3D = &Scene().CreateObject("bottom", &w.GetTransform());
        // All four start at one odd position, so that a coordinate CorrectWalls should leave alone
        // can be recognised by its value afterwards.
        for (engine::SceneObject* o : {walls_->LeftWall3D.Get(), walls_->RightWall3D.Get(),
                                       walls_->TopWall3D.Get(), walls_->BottomWall3D.Get()}) {
            o->GetTransform().SetPosition({0.25f, -0.75f, 1.5f});
        }
        walls_->WallCollider = &Scene()
                                    .CreateObject("boundary", &w.GetTransform())
                                    .AddComponent<engine::EdgeCollider2D>();
        walls_->ReflectedWallCollider = &Scene()
                                             .CreateObject("mirror", &w.GetTransform())
                                             .AddComponent<engine::EdgeCollider2D>();
        // Balls::Mode is shared by the whole program and the tests change it; the destructor puts
        // the saved value back so that later tests are not affected.
        mode_ = Balls::Mode;
    }
    ~WallsTest() override { Balls::Mode = mode_; }

    // The visible field's half-width and half-height at the field plane.
    Vec2 HalfField() const {
        // Half of the 50 degree view at distance 15: 15 * tan(25 degrees) is about 7.0 upwards,
        // and the aspect ratio turns that into the half-width.
        const float h = 15.0f * std::tan(25.0f * engine::kDeg2Rad);
        return {h * cam_->Aspect(), h};
    }

    engine::Ref<engine::Camera> cam_;
    engine::Ref<Walls> walls_;
    GameMode mode_;
};

// The order of the points counts as well. The size assertion leaves just this helper, not the
// calling test, but it keeps the loop from reading past a shorter list.
void ExpectPoints(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4f);
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4f);
    }
}

TEST_F(WallsTest, BoundariesFollowTheVisibleField) {
    // The mode is set first because CorrectWalls picks the height of the top corners from it.
    Balls::Mode = GameMode::Levels;
    walls_->CorrectWalls();
    const Vec2 h = HalfField();
    const float x0 = h.x, y0 = h.y;
    ASSERT_GT(x0, 0);
    ASSERT_GT(y0, x0) << "a portrait screen";
    // The outer boundary lies 0.1 beyond the view and runs from the bottom left over the top to
    // the bottom right: with a half-height of about 7.0 the top is at about 7.1.
    ExpectPoints(walls_->WallCollider->Points(), {{-x0 - 0.1f, -y0 - 0.1f},
                                                  {-x0 - 0.1f, y0 + 0.1f},
                                                  {x0 + 0.1f, y0 + 0.1f},
                                                  {x0 + 0.1f, -y0 - 0.1f}});
    // The mirror line lies 0.6 inside the sides and the top, but its ends stay at the lower edge
    // of the view without an inset.
    const std::vector<Vec2> mirror = {
        {0.6f - x0, -y0}, {0.6f - x0, y0 - 0.6f}, {x0 - 0.6f, y0 - 0.6f}, {x0 - 0.6f, -y0}};
    ExpectPoints(walls_->ReflectedWallCollider->Points(), mirror);
    ExpectPoints({walls_->MirrorPoints.begin(), walls_->MirrorPoints.end()}, mirror);
}

TEST_F(WallsTest, EndlessTopsAreTwoUnitsHigher) {
    Balls::Mode = GameMode::Adventure;
    walls_->CorrectWalls();
    const std::vector<Vec2> wall = walls_->WallCollider->Points();
    const std::vector<Vec2> mirror = walls_->ReflectedWallCollider->Points();
    Balls::Mode = GameMode::Endless;
    walls_->CorrectWalls();
    const std::vector<Vec2> endlessWall = walls_->WallCollider->Points();
    const std::vector<Vec2> endlessMirror = walls_->ReflectedWallCollider->Points();
    ASSERT_EQ(endlessWall.size(), 4u);
    ASSERT_EQ(endlessMirror.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const float rise = (i == 1 || i == 2) ? 2.0f : 0.0f;  // the top corners only
        EXPECT_FLOAT_EQ(endlessWall[i].x, wall[i].x);
        EXPECT_NEAR(endlessWall[i].y, wall[i].y + rise, 1e-5f);
        EXPECT_FLOAT_EQ(endlessMirror[i].x, mirror[i].x);
        EXPECT_NEAR(endlessMirror[i].y, mirror[i].y + rise, 1e-5f);
    }
}

TEST_F(WallsTest, DecorativeWallsMoveOnOneAxisOnly) {
    walls_->CorrectWalls();
    const Vec2 h = HalfField();
    const auto pos = [](const engine::Ref<engine::SceneObject>& o) {
        return o->GetTransform().Position();
    };
    EXPECT_NEAR(pos(walls_->LeftWall3D).x, -h.x, 1e-4f);
    EXPECT_NEAR(pos(walls_->RightWall3D).x, h.x, 1e-4f);
    EXPECT_NEAR(pos(walls_->TopWall3D).y, h.y, 1e-4f);
    EXPECT_NEAR(pos(walls_->BottomWall3D).y, -h.y, 1e-4f);
    for (auto* o : {&walls_->LeftWall3D, &walls_->RightWall3D}) {
        EXPECT_FLOAT_EQ(pos(*o).y, -0.75f);
        EXPECT_FLOAT_EQ(pos(*o).z, 1.5f);
    }
    for (auto* o : {&walls_->TopWall3D, &walls_->BottomWall3D}) {
        EXPECT_FLOAT_EQ(pos(*o).x, 0.25f);
        EXPECT_FLOAT_EQ(pos(*o).z, 1.5f);
    }
}

TEST_F(WallsTest, BecomingActiveFitsTheWallsAgain) {
    walls_->CorrectWalls();
    const float before = walls_->MirrorPoints[2].x;
    // CorrectWalls is not called after this change, so the wider walls are expected from switching
    // the object off and on. The half-height grows from about 7.0 to 10.5, and the half-width by
    // the same factor.
    cam_->SetFieldOfView(70);
    walls_->Object().SetActive(false);
    walls_->Object().SetActive(true);
    EXPECT_GT(walls_->MirrorPoints[2].x, before + 1.0f) << "a wider view, wider walls";
}

TEST_F(WallsTest, WithoutACameraNothingMoves) {
    walls_->CorrectWalls();
    // Saved before the camera goes, to show that a failed correction leaves the earlier walls
    // standing.
    const auto mirror = walls_->MirrorPoints;
    const std::vector<Vec2> wall = walls_->WallCollider->Points();
    Scene().DestroyImmediate(cam_->Object());
    engine::LogCapture log;
    walls_->CorrectWalls();
    EXPECT_TRUE(log.Contains("no camera"));
    EXPECT_EQ(walls_->MirrorPoints, mirror);
    ExpectPoints(walls_->WallCollider->Points(), wall);
}

// ---------------------------------------------------------------- Portal

class PortalTest : public levels_test::EngineTest {
  protected:
    PortalTest() {
        engine::SceneObject& p = Scene().CreateObject("portal");
        p.AddComponent<engine::CircleCollider2D>(0.5f).SetIsTrigger(true);
        portal_ = &p.AddComponent<Portal>();
        portal_->Tag = "ball";
        engine::SceneObject& out = Scene().CreateObject("exit");
        // The exit's depth differs from the -1 that an arriving ball gets, so a copied z would be
        // noticed.
        out.GetTransform().SetPosition({4, 6, 3});
        portal_->Out = &out;
    }

    // A free body overlapping the portal, drifting right and up.
    engine::SceneObject& Body(const char* tag, bool withBall) {
        engine::SceneObject& b = Scene().CreateObject("body");
        b.SetTag(tag);
        b.SetLayer(8);
        // At 0.3 from the portal's centre, two circles of radius 0.5 overlap from the start.
        // Without gravity the velocity stays (3, 1) unless the portal alters it.
        b.GetTransform().SetPosition({-0.3f, 0, 0});
        auto& rb = b.AddComponent<engine::Rigidbody2D>();
        rb.SetGravityScale(0);
        rb.SetVelocity({3, 1});
        b.AddComponent<engine::CircleCollider2D>(0.5f);
        if (withBall) b.AddComponent<SimpleBall>();
        return b;
    }

    engine::Ref<Portal> portal_;
};

TEST_F(PortalTest, ABallOfTheTagComesOutAtTheExitAtSpeed) {
    engine::SceneObject& ball = Body("ball", true);
    // Two frames at 60 per second can carry the ball on by 0.1 in x and 0.03 in y, which the
    // tolerances below allow for.
    Frames(2);
    const Vec3 p = ball.GetTransform().Position();
    EXPECT_NEAR(p.x, 4.0f, 0.15f);
    EXPECT_NEAR(p.y, 6.0f, 0.05f);
    // The ball arrives at a depth of -1, taking neither its own 0 nor the exit's 3.
    EXPECT_FLOAT_EQ(p.z, -1.0f);
    const Vec2 v = ball.GetComponent<engine::Rigidbody2D>()->Velocity();
    EXPECT_NEAR(v.x, 3.0f, 1e-4f);
    EXPECT_NEAR(v.y, 1.0f, 1e-4f);
}

TEST_F(PortalTest, AnythingElsePassesUnchanged) {
    struct Case {
        const char* what;
        const char* tag;
        bool withBall;
    };
    for (Case k : {Case{"a ball of another tag", "wall", true},
                   Case{"the tag without a ball", "ball", false}}) {
        SCOPED_TRACE(k.what);
        engine::SceneObject& body = Body(k.tag, k.withBall);
        Frames(2);
        const Vec3 p = body.GetTransform().Position();
        // Without a jump the body drifts from -0.3 to about -0.2, while the exit would put it near
        // 4.
        EXPECT_LT(p.x, 0.5f) << "still beside the portal";
        EXPECT_FLOAT_EQ(p.z, 0.0f);
        Scene().DestroyImmediate(body);
    }
}

// ---------------------------------------------------------------- BrokenWall

class BrokenWallTest : public levels_test::EngineTest {
  protected:
    BrokenWallTest() {
        auto texture = engine::Texture::Create(engine::Image(4, 4, {255, 255, 255, 255}), "crack");
        sprites_ = {engine::Sprite::Create(texture, {0, 0, 2, 2}),
                    engine::Sprite::Create(texture, {2, 2, 2, 2})};
    }

    // Growth, turn and flip show on the hole, a child object, while the mark's own height counts
    // for the distance to the camera.
    BrokenWall& Mark(float y) {
        engine::SceneObject& m = Scene().CreateObject("mark");
        m.GetTransform().SetPosition({1, y, 0.5f});
        engine::SceneObject& hole = Scene().CreateObject("hole", &m.GetTransform());
        engine::SceneObject& back = Scene().CreateObject("back", &m.GetTransform());
        auto& wall = m.AddComponent<BrokenWall>();
        wall.HoleTransform = &hole;
        wall.BackgroundRenderer = &back.AddComponent<engine::SpriteRenderer>();
        wall.BG_Sprites = sprites_;
        return wall;
    }

    std::vector<std::shared_ptr<const engine::Sprite>> sprites_;
};

TEST_F(BrokenWallTest, TheHoleGrowsToItsSizeInAThirdOfASecond) {
    BrokenWall& wall = Mark(0);
    Frames(1);
    const engine::Transform& hole = wall.HoleTransform->GetTransform();
    EXPECT_LT(std::fabs(hole.LocalScale().y), 0.1f);
    Frames(9);  // 0.17 s: about half grown
    // Final sizes run from 0.8 to 1.0, so half way the hole measures about 0.4 to 0.5; the bounds
    // leave room for the frame steps.
    EXPECT_GT(std::fabs(hole.LocalScale().y), 0.3f);
    EXPECT_LT(std::fabs(hole.LocalScale().y), 0.6f);
    Frames(15);
    const Vec3 s = hole.LocalScale();
    EXPECT_GE(s.y, 0.8f);
    EXPECT_LE(s.y, 1.0f);
    EXPECT_FLOAT_EQ(s.z, s.y);
    // A flipped hole has x = -1 and not -s.y, because FlipX takes the mark's own scale, which is 1
    // here.
    EXPECT_TRUE(s.x == s.y || s.x == -1.0f) << s.x;
    EXPECT_LE(std::fabs(hole.LocalRotation().ZDegrees()), 30.0f + 1e-3f);
    const auto& sprite = wall.BackgroundRenderer->GetSprite();
    EXPECT_TRUE(sprite == sprites_[0] || sprite == sprites_[1]);
}

TEST_F(BrokenWallTest, MarksVaryInSizeTurnAndFlip) {
    std::set<bool> flips;
    std::set<int> turns;
    // One mark shows a single random outcome; 24 give both flips and several angles room to turn
    // up.
    for (int i = 0; i < 24; ++i) Mark(0);
    Frames(25);
    std::vector<BrokenWall*> marks;
    Scene().FindObjectsOfType(marks);
    ASSERT_EQ(marks.size(), 24u);
    for (BrokenWall* m : marks) {
        const engine::Transform& hole = m->HoleTransform->GetTransform();
        flips.insert(hole.LocalScale().x < 0);
        // Turns are sorted into steps of 10 degrees. floor keeps the two sides of zero apart: -5
        // goes to -1 and 5 to 0, where a plain cast would put both into 0.
        turns.insert(static_cast<int>(std::floor(hole.LocalRotation().ZDegrees() / 10.0f)));
    }
    EXPECT_EQ(flips.size(), 2u) << "some marks are mirrored, some not";
    EXPECT_GE(turns.size(), 3u);
}

TEST_F(BrokenWallTest, MarksFarFromTheCameraGo) {
    struct Case {
        float markY, camY;
        bool stays;
    };
    // The limit is a vertical distance of 15 and includes 15 itself. The mark at 20 proves that
    // the difference counts and not the camera's own height: 20 - 5 = 15 stays, 20 - 4.9 = 15.1
    // goes.
    for (Case k : {Case{0, 15, true}, Case{0, 15.1f, false}, Case{0, -15, true},
                   Case{0, -15.1f, false}, Case{20, 5, true}, Case{20, 4.9f, false}}) {
        SCOPED_TRACE(testing::Message() << "mark at " << k.markY << ", camera at " << k.camY);
        engine::Ref<BrokenWall> wall = &Mark(k.markY);
        Frames(1);
        CameraController::MoveFinished.Raise(Vec2{0, k.camY});
        // Removal comes in two steps: the mark is flagged during Raise, and the reference is empty
        // after the next frame.
        EXPECT_EQ(wall->IsDestroyed(), !k.stays);
        Frames(1);
        EXPECT_EQ(static_cast<bool>(wall), k.stays);
        if (wall) Scene().DestroyImmediate(wall->Object());
    }
}

TEST_F(BrokenWallTest, AGoneMarkListensNoMore) {
    const std::size_t before = CameraController::MoveFinished.Count();
    BrokenWall& a = Mark(0);
    BrokenWall& b = Mark(0);
    Frames(1);
    EXPECT_EQ(CameraController::MoveFinished.Count(), before + 2);
    a.Destroy();
    EXPECT_TRUE(a.IsDestroyed());
    // Destroy unsubscribes at once, without waiting for the frame that removes the object.
    EXPECT_EQ(CameraController::MoveFinished.Count(), before + 1);
    // Removed with the field, not through its own Destroy.
    Scene().DestroyImmediate(b.Object());
    EXPECT_EQ(CameraController::MoveFinished.Count(), before);
    Frames(1);
    // Far beyond the limit: a listener left behind would be called on an object that no longer
    // exists.
    CameraController::MoveFinished.Raise(Vec2{0, 100});
}

TEST_F(BrokenWallTest, FlipsNegateTheMarksOwnScale) {
    BrokenWall& wall = Mark(0);
    // Three different scales, and arguments that match none of them, show where a result comes
    // from: FlipX gives -2 from the mark and not -0.9 from the argument, and passes y and z
    // through.
    wall.GetTransform().SetLocalScale({2, 3, 1});
    const Vec3 x = wall.FlipX({0.9f, 0.8f, 0.7f});
    const Vec3 y = wall.FlipY({0.9f, 0.8f, 0.7f});
    EXPECT_EQ(x, (Vec3{-2, 0.8f, 0.7f}));
    EXPECT_EQ(y, (Vec3{0.9f, -3, 0.7f}));
}

// ---------------------------------------------------------------- PlatformBall

class PlatformTest : public levels_test::EngineTest {
  protected:
    PlatformTest() {
        engine::SceneObject& p = Scene().CreateObject("platform");
        p.GetTransform().SetPosition({0, 0, 0});
        auto& body = p.AddComponent<engine::Rigidbody2D>();
        body.SetIsKinematic(true);
        auto& collider = p.AddComponent<engine::CircleCollider2D>(0.5f);
        platform_ = &p.AddComponent<PlatformBall>();
        platform_->Body = &body;
        platform_->Collider = &collider;
    }

    // A free ball just above the platform, falling onto it.
    SimpleBall& FallingBall(const char* tag = "ball") {
        engine::SceneObject& b = Scene().CreateObject("ball");
        b.SetTag(tag);
        b.SetLayer(8);
        // Circles of radius 0.5 touch at a distance of 1, which leaves a gap of 0.1. At speed 4
        // the ball covers 0.067 a frame and meets the platform in the second one, so three frames
        // are enough.
        b.GetTransform().SetPosition({0, 1.1f, 0});
        auto& rb = b.AddComponent<engine::Rigidbody2D>();
        rb.SetGravityScale(0);
        rb.SetVelocity({0, -4});
        b.AddComponent<engine::CircleCollider2D>(0.5f);
        return b.AddComponent<SimpleBall>();
    }

    // What the platform would hear if `ball` touched it once more.
    void TouchAgain(engine::SceneObject& other) {
        // The contact is filled in by hand and delivered directly, so a touch can be repeated, or
        // come from an object that is not near the platform. The rigidbody is null for an object
        // without one.
        engine::Contact c;
        c.gameObject = &other;
        c.collider = other.GetComponent<engine::Collider>();
        c.rigidbody = other.GetComponent<engine::Rigidbody2D>();
        c.thisCollider = c.otherCollider = platform_->Collider.Get();
        c.otherRigidbody = platform_->Body.Get();
        engine::Scene::DeliverContact(*platform_, c);
    }

    std::vector<engine::SpringJoint2D*> Joints() const {
        std::vector<engine::SpringJoint2D*> joints;
        platform_->Object().GetComponents(joints);
        return joints;
    }

    engine::Ref<PlatformBall> platform_;
};

TEST_F(PlatformTest, ABallThatTouchesItBecomesABase) {
    SimpleBall& ball = FallingBall();
    Frames(3);
    ASSERT_EQ(platform_->JoinedBalls().size(), 1u);
    EXPECT_EQ(platform_->JoinedBalls()[0], &ball);
    EXPECT_TRUE(ball.ConnectedWithBase);
    const std::vector<engine::SpringJoint2D*> joints = Joints();
    ASSERT_EQ(joints.size(), 1u);
    const engine::SpringJoint2D& j = *joints[0];
    EXPECT_EQ(j.ConnectedBody(), ball.GetComponent<engine::Rigidbody2D>());
    // A damping ratio of 1 is critical damping, so the ball settles without swinging. The distance
    // of 1 is the sum of the two radii, which holds the ball where it touched.
    EXPECT_FLOAT_EQ(j.Frequency(), 20.0f);
    EXPECT_FLOAT_EQ(j.DampingRatio(), 1.0f);
    EXPECT_FLOAT_EQ(j.Distance(), 1.0f);
    EXPECT_FALSE(j.EnableCollision());
    EXPECT_TRUE(j.IsJoined());
}

TEST_F(PlatformTest, TouchingTwiceJoinsOnce) {
    SimpleBall& ball = FallingBall();
    Frames(3);
    ASSERT_EQ(Joints().size(), 1u);
    // Later contacts from a held ball must change nothing, or the list and the joints would grow
    // with each touch.
    TouchAgain(ball.Object());
    TouchAgain(ball.Object());
    EXPECT_EQ(Joints().size(), 1u);
    EXPECT_EQ(platform_->JoinedBalls().size(), 1u);
}

TEST_F(PlatformTest, OnlyBallsOfItsTagWithABodyAreHeld) {
    struct Case {
        const char* what;
        const char* tag;
        bool withBall;
        bool withBody;
    };
    // Three conditions apply together: the platform's tag, a ball component and a rigidbody. Each
    // case drops one and keeps the other two.
    for (Case k : {Case{"another tag", "wall", true, true}, Case{"no ball", "ball", false, true},
                   Case{"no body", "ball", true, false}}) {
        SCOPED_TRACE(k.what);
        engine::SceneObject& o = Scene().CreateObject("other");
        o.SetTag(k.tag);
        if (k.withBody) o.AddComponent<engine::Rigidbody2D>();
        o.AddComponent<engine::CircleCollider2D>(0.5f);
        if (k.withBall) o.AddComponent<SimpleBall>();
        TouchAgain(o);
        EXPECT_TRUE(Joints().empty());
        EXPECT_TRUE(platform_->JoinedBalls().empty());
        if (Ball* b = o.GetComponent<Ball>()) {
            EXPECT_FALSE(b->ConnectedWithBase);
        }
        Scene().DestroyImmediate(o);
    }
}

TEST_F(PlatformTest, ClearJointsLetsGoOfEverything) {
    SimpleBall& a = FallingBall();
    Frames(3);
    ASSERT_EQ(platform_->JoinedBalls().size(), 1u);
    platform_->ClearJoints();
    EXPECT_FALSE(a.ConnectedWithBase);
    EXPECT_TRUE(platform_->JoinedBalls().empty());
    EXPECT_FALSE(platform_->Collider->Enabled());
    // The flag, the list and the collider must change at once; the joints themselves are checked
    // one frame later, on the object and in the physics world.
    Frames(1);
    EXPECT_TRUE(Joints().empty());
    EXPECT_EQ(engine_.Physics().SpringJointCount(), 0);
}

// Needs the field manager to make the new ball.
TEST_F(PlatformTest, MoveUpRisesOneRowAndLeavesABallBehind) {
    engine::SceneObject& field = Scene().CreateObject("balls");
    // The field stands off the origin, so a mix-up of local and world positions would show in the
    // coordinates below.
    field.GetTransform().SetPosition({0.5f, -2, 0});
    Balls& balls = field.AddComponent<Balls>();
    balls.SimpleBallTemplate = engine::Template<Ball>("ball", [](engine::SceneObject& o) {
        o.SetTag("ball");
        o.SetLayer(8);
        o.AddComponent<engine::Rigidbody2D>().SetGravityScale(0);
        auto& ball = o.AddComponent<SimpleBall>();
        ball.BallCollider = &o.AddComponent<engine::CircleCollider2D>(0.5f);
    });
    balls.InitDictionary();
    platform_->GetTransform().SetParent(&field.GetTransform());
    // Set after the parent, as a world position: the coordinates expected below are world
    // positions too.
    platform_->GetTransform().SetPosition({2, 3, 0});
    SimpleBall& held = FallingBall();
    held.GetTransform().SetPosition({2, 4.1f, 0});
    Frames(3);
    ASSERT_EQ(platform_->JoinedBalls().size(), 1u);

    platform_->MoveUp(BallType::Simple, true);
    EXPECT_FALSE(held.ConnectedWithBase);
    EXPECT_TRUE(platform_->JoinedBalls().empty());
    // ClearJoints alone leaves the collider off; after MoveUp it has to be on again to catch balls
    // in the new place.
    EXPECT_TRUE(platform_->Collider->Enabled());
    const Vec3 p = platform_->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    // One honeycomb row is sqrt(3) / 2 = 0.8660254 high for balls of diameter 1, so 3 becomes
    // 3.8660254.
    EXPECT_NEAR(p.y, 3.8660254f, 1e-5f);
    ASSERT_EQ(balls.AllBalls().size(), 1u);
    // The held ball is not one of the manager's, so the single entry is the new ball, left at the
    // platform's old place (2, 3).
    const Ball& made = *balls.AllBalls()[0];
    EXPECT_NEAR(made.GetTransform().Position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(made.GetTransform().Position().y, 3.0f, 1e-5f);
    EXPECT_NE(made.BallColor(), BallColor::None);
    EXPECT_EQ(made.BallType(), BallType::Simple);
}

}  // namespace
}  // namespace Tundrix_Engine
