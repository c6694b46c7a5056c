#include "engine/render/camera.h"

#include "tests/engine/render/render_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vec2;
using engine::Vec3;
using render_test::RenderFixture;

constexpr float kTan30 = 0.57735027f;

class CameraTest : public RenderFixture {};

TEST_F(CameraTest, ScreenSizeComesFromTheRenderer) {
    EXPECT_EQ(renderer->ScreenWidth(), 540);
    EXPECT_EQ(renderer->ScreenHeight(), 960);
    EXPECT_FLOAT_EQ(camera->PixelWidth(), 540.0f);
    EXPECT_FLOAT_EQ(camera->PixelHeight(), 960.0f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 60.0f);
}

// Game code finds the visible field by passing the camera's own (negative) z as the depth of
// the bottom-left corner: the point mirrors through the camera, so x and y come out as the
// positive half-width and half-height of the plane at that distance.
TEST_F(CameraTest, NegativeDepthOfTheBottomLeftCornerGivesTheVisibleHalfExtents) {
    for (float camZ : {-15.0f, -12.22f}) {
        SCOPED_TRACE(camZ);
        camera->GetTransform().SetPosition({0, 0, camZ});
        Vec3 corner = camera->ScreenToWorldPoint({0, 0, camZ});
        float halfHeight = -camZ * kTan30;
        float halfWidth = halfHeight * 540.0f / 960.0f;
        EXPECT_NEAR(corner.x, halfWidth, 1e-4f);
        EXPECT_NEAR(corner.y, halfHeight, 1e-4f);
        EXPECT_NEAR(corner.z, 2.0f * camZ, 1e-4f);
        // The half extents are exactly where the field plane's top-right corner is drawn.
        Vec3 topRight = camera->WorldToScreenPoint({corner.x, corner.y, 0});
        EXPECT_NEAR(topRight.x, 540.0f, 1e-2f);
        EXPECT_NEAR(topRight.y, 960.0f, 1e-2f);
        EXPECT_NEAR(topRight.z, -camZ, 1e-4f);
    }
    // The plain numbers for the default camera, so a change of lens is noticed.
    camera->GetTransform().SetPosition({0, 0, -15});
    Vec3 c = camera->ScreenToWorldPoint({0, 0, -15});
    EXPECT_NEAR(c.x, 4.8714f, 1e-3f);
    EXPECT_NEAR(c.y, 8.6603f, 1e-3f);
}

TEST_F(CameraTest, WorldAndScreenRoundTrip) {
    const Vec3 cameraPositions[] = {{0, 0, -15}, {0, 0, -12.22f}, {1.5f, -2.0f, -20.0f}};
    const Vec3 screens[] = {{0, 0, 15}, {270, 480, 15}, {540, 960, 3}, {12.5f, 900, 40}};
    for (Vec3 cam : cameraPositions) {
        camera->GetTransform().SetPosition(cam);
        for (Vec3 s : screens) {
            Vec3 w = camera->ScreenToWorldPoint(s);
            Vec3 back = camera->WorldToScreenPoint(w);
            EXPECT_NEAR(back.x, s.x, 1e-2f);
            EXPECT_NEAR(back.y, s.y, 1e-2f);
            EXPECT_NEAR(back.z, s.z, 1e-4f);
        }
    }
}

// A framed camera draws its whole picture into a smaller rectangle: the picture's corners
// land on the frame's, sizes shrink with it, and the conversions stay each other's inverse,
// so the mirrored corner taken at the frame's offset still gives the same half extents.
TEST_F(CameraTest, AFrameDrawsThePictureSmallerWhereItIsPlaced) {
    camera->GetTransform().SetPosition({0, 0, -15});
    const Vec3 halfExtents = camera->ScreenToWorldPoint({0, 0, -15});
    const float unframedPixels = camera->GetProjection().PixelsPerUnit(15);
    camera->SetFrame({40, 0}, 0.8f);
    EXPECT_EQ(camera->FrameOffset(), (Vec2{40, 0}));
    EXPECT_FLOAT_EQ(camera->FrameScale(), 0.8f);

    const Vec3 topRight = camera->WorldToScreenPoint({halfExtents.x, halfExtents.y, 0});
    EXPECT_NEAR(topRight.x, 40 + 540 * 0.8f, 1e-2f);
    EXPECT_NEAR(topRight.y, 960 * 0.8f, 1e-2f);
    const Vec3 bottomLeft = camera->WorldToScreenPoint({-halfExtents.x, -halfExtents.y, 0});
    EXPECT_NEAR(bottomLeft.x, 40, 1e-2f);
    EXPECT_NEAR(bottomLeft.y, 0, 1e-2f);
    EXPECT_NEAR(camera->GetProjection().PixelsPerUnit(15), unframedPixels * 0.8f, 1e-3f);

    const Vec3 corner = camera->ScreenToWorldPoint({40, 0, -15});
    EXPECT_NEAR(corner.x, halfExtents.x, 1e-4f);
    EXPECT_NEAR(corner.y, halfExtents.y, 1e-4f);
    for (Vec3 s : {Vec3{0, 0, 15}, Vec3{300, 500, 7}, Vec3{540, 960, 30}}) {
        const Vec3 back = camera->WorldToScreenPoint(camera->ScreenToWorldPoint(s));
        EXPECT_NEAR(back.x, s.x, 1e-2f);
        EXPECT_NEAR(back.y, s.y, 1e-2f);
    }

    // A frame that is not a number fills the screen again; the scale stays in its range.
    camera->SetFrame({NAN, 0}, 0.5f);
    EXPECT_FLOAT_EQ(camera->FrameScale(), 1.0f);
    EXPECT_EQ(camera->FrameOffset(), (Vec2{0, 0}));
    camera->SetFrame({}, 7.0f);
    EXPECT_FLOAT_EQ(camera->FrameScale(), 1.0f);
}

TEST_F(CameraTest, ProjectsTheFieldPlaneAroundTheScreenCentre) {
    // 960 / 2 / (15 · tan 30°) pixels a unit at the field plane.
    const float ppu = 480.0f / (15.0f * kTan30);
    Vec3 origin = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(origin.x, 270.0f, 1e-3f);
    EXPECT_NEAR(origin.y, 480.0f, 1e-3f);
    EXPECT_NEAR(origin.z, 15.0f, 1e-5f);
    Vec3 p = camera->WorldToScreenPoint({1, 2, 0});
    EXPECT_NEAR(p.x, 270.0f + ppu, 1e-2f);
    EXPECT_NEAR(p.y, 480.0f + 2 * ppu, 1e-2f);
    // Farther things are smaller and move toward the centre.
    Vec3 far = camera->WorldToScreenPoint({1, 2, 15});
    EXPECT_NEAR(far.x, 270.0f + ppu / 2, 1e-2f);
    EXPECT_NEAR(far.z, 30.0f, 1e-4f);
}

TEST_F(CameraTest, FollowsTheTransformRotation) {
    // Turned half a turn about y, the camera at z = +15 looks back toward −z at the field.
    camera->GetTransform().SetPosition({0, 0, 15});
    camera->GetTransform().SetRotation(engine::Quat::AngleAxis(180, {0, 1, 0}));
    Vec3 p = camera->WorldToScreenPoint({1, 0, 0});
    EXPECT_NEAR(p.z, 15.0f, 1e-4f);
    EXPECT_LT(p.x, 270.0f);  // world +x is now on the left
    Vec3 back = camera->ScreenToWorldPoint(p);
    EXPECT_NEAR(back.x, 1.0f, 1e-4f);
    EXPECT_NEAR(back.z, 0.0f, 1e-4f);
}

TEST_F(CameraTest, ScreenPointToRayHitsTheProjectedPoint) {
    Vec3 target{-2.5f, 3.0f, 0};
    Vec2 s = camera->WorldToScreenPoint(target).XY();
    engine::Ray ray = camera->ScreenPointToRay(s);
    EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
    float t = (0 - ray.origin.z) / ray.direction.z;
    Vec3 hit = ray.GetPoint(t);
    EXPECT_NEAR(hit.x, target.x, 1e-3f);
    EXPECT_NEAR(hit.y, target.y, 1e-3f);
}

TEST_F(CameraTest, MainIsTheMarkedCameraElseTheFirstEnabled) {
    EXPECT_EQ(engine::Camera::Main(), camera);
    auto& second = scene->CreateObject("Second").AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::Main(), camera);
    second.SetMarkedMain(true);
    EXPECT_EQ(engine::Camera::Main(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(engine::Camera::Main(), camera);
    camera->Object().SetActive(false);
    EXPECT_EQ(engine::Camera::Main(), nullptr);
    second.SetEnabled(true);
    EXPECT_EQ(engine::Camera::Main(), &second);
    scene->DestroyImmediate(second.Object());
    EXPECT_EQ(engine::Camera::Main(), nullptr);
}

TEST_F(CameraTest, RejectsImpossibleLenses) {
    engine::LogCapture log;
    camera->SetFieldOfView(NAN);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 60.0f);
    EXPECT_TRUE(log.Contains("field of view"));
    camera->SetFieldOfView(500);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 179.0f);
    camera->SetClipPlanes(-1, -5);
    EXPECT_GT(camera->NearClipPlane(), 0.0f);
    EXPECT_GT(camera->FarClipPlane(), camera->NearClipPlane());
}

}  // namespace
