/*
 * Checks what leaves the renderer as pixels: screenshots, image files, texture readback and
 * overlay passes. Tests that look at a picture draw a frame first, then compare captured or
 * decoded pixels with expected colours, using a tolerance where encoding or tinting may round.
 * Tests of refused input hold a log capture while they make the bad call, so both the returned
 * result and the logged message are checked. Screen positions count y upward from the bottom left,
 * while image rows count downward from the top.
 */
#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "tests/engine/render/render_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using engine::Color32;
using engine::Image;
using engine::ScreenRect;
using engine::Vec2;
using render_test::Near;
using render_test::PixelAt;
using render_test::Show;

// A file name in the temporary folder, removed at the end of the test.
class TempFile {
  public:
    // The process id and test name keep concurrent runs apart, but two files in one test need
    // different suffixes. The test name is read from the running test, so construct this only
    // inside a test body.
    explicit TempFile(const std::string& suffix)
        : path_(::testing::TempDir() + "tx_render_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix) {}
    // The result is ignored because the file may never have been written if the test stopped
    // early.
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

class CaptureTest : public render_test::RenderFixture {};

TEST_F(CaptureTest, ScreenshotsWriteFilesThatReadBack) {
    AddSprite("red", {0, 0, 0}, {255, 0, 0});
    DrawFrame();
    Image shot = renderer->Capture();

    TempFile png(".png");
    ASSERT_TRUE(renderer->SaveScreenshotPNG(png.Path()));
    auto loaded = Image::Load(png.Path());
    // An assertion that ends the test is needed here, since the next line dereferences the
    // optional.
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, shot);  // lossless, pixel for pixel

    TempFile jpg(".jpg");
    ASSERT_TRUE(renderer->SaveJPG(jpg.Path(), 90));
    auto jpeg = Image::Load(jpg.Path());
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_EQ(jpeg->Width(), 540);
    EXPECT_EQ(jpeg->Height(), 960);
    // JPEG is lossy, so colours are compared within 12 a channel instead of exactly as for the
    // PNG.
    Color32 centre = PixelAt(*jpeg, Project({0, 0, 0}));
    EXPECT_TRUE(Near(centre, {255, 0, 0}, 12)) << Show(centre);
    Color32 corner = PixelAt(*jpeg, {5, 5});
    EXPECT_TRUE(Near(corner, render_test::kBackground, 12)) << Show(corner);
}

TEST_F(CaptureTest, FailuresAreLoggedAndReturnFalse) {
    engine::LogCapture log;
    EXPECT_TRUE(renderer->Capture().Empty());  // nothing drawn yet
    EXPECT_TRUE(log.Contains("nothing drawn"));
    // With a frame drawn, the saves below can no longer fail for want of a picture, only because
    // their folder does not exist.
    DrawFrame();
    const std::string bad = "/nonexistent-folder/deeper/shot.png";
    EXPECT_FALSE(renderer->SaveScreenshotPNG(bad));
    EXPECT_TRUE(log.Contains(bad));
    EXPECT_FALSE(renderer->SaveJPG("/nonexistent-folder/shot.jpg", 80));
    EXPECT_TRUE(log.Contains("shot.jpg"));
    EXPECT_FALSE(Image().SavePNG("empty.png"));
    EXPECT_TRUE(log.Contains("empty image"));
}

TEST_F(CaptureTest, DamagedOrMissingImagesAreRefused) {
    engine::LogCapture log;
    EXPECT_FALSE(Image::Load("/nonexistent-folder/art.png").has_value());
    TempFile png(".png");
    Image img(4, 3, {1, 2, 3, 4});
    ASSERT_TRUE(img.SavePNG(png.Path()));
    // The same file cut short.
    std::vector<std::uint8_t> bytes;
    {
        FILE* f = std::fopen(png.Path().c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // Must be an int: in a char, a 0xFF byte could not be told from EOF and might end the read
        // early.
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(f);
    }
    auto whole = Image::LoadFromMemory(bytes);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(*whole, img);
    // Half the file still begins with the PNG signature, so the refusal has to come from the
    // incomplete data, unlike the junk bytes below.
    bytes.resize(bytes.size() / 2);
    EXPECT_FALSE(Image::LoadFromMemory(bytes).has_value());
    const std::uint8_t junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(Image::LoadFromMemory(junk).has_value());
    EXPECT_FALSE(Image::LoadFromMemory({}).has_value());
    // One line for each of the four refused loads: missing file, truncated, junk and empty input.
    EXPECT_GE(log.Lines(), 4);
    EXPECT_TRUE(Image(-1, 5).Empty());
    EXPECT_TRUE(Image(Image::kMaxSide + 1, 1).Empty());
}

TEST_F(CaptureTest, TexturesReadBackAsUploadedAndAsTinted) {
    Image img(3, 2, {255, 255, 255, 255});
    img.SetPixel(0, 0, {200, 100, 50, 128});
    img.SetPixel(2, 1, {0, 0, 0, 0});
    auto tex = engine::Texture::Create(img, "checker");
    Image back = renderer->ReadTexture(*tex);
    EXPECT_EQ(back, img);
    // The tint multiplies each channel: white becomes 127.5, 255, 0, 127.5, and {200, 100, 50,
    // 128} becomes {100, 100, 0, 64}. The tolerance of 1 absorbs the rounding.
    Image tinted = renderer->ReadTexture(*tex, {0.5f, 1.0f, 0.0f, 0.5f});
    EXPECT_TRUE(Near(tinted.GetPixel(1, 0), {128, 255, 0, 128}, 1)) << Show(tinted.GetPixel(1, 0));
    EXPECT_TRUE(Near(tinted.GetPixel(0, 0), {100, 100, 0, 64}, 1)) << Show(tinted.GetPixel(0, 0));
    // The CPU copy is untouched by drawing.
    EXPECT_EQ(tex->GetImage(), img);
}

TEST_F(CaptureTest, OverlayPassesDrawInScreenPixelsInOrder) {
    std::vector<int> ran;
    // Registered first but with order 10, so it must run after the pass of order 0 and paint blue
    // over its yellow.
    renderer->AddOverlayPass(
        [&ran](engine::RenderContext& ctx) {
            ran.push_back(2);
            ctx.FillRect({0, 0, 100, 50}, {0, 0, 1, 1});  // bottom-left corner
        },
        10);
    int first = renderer->AddOverlayPass(
        [&ran](engine::RenderContext& ctx) {
            ran.push_back(1);
            ctx.FillRect({0, 0, 540, 960}, {1, 1, 0, 1});
            EXPECT_EQ(ctx.Width(), 540);
            EXPECT_EQ(ctx.Height(), 960);
        },
        0);
    Image frame = DrawFrame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(Near(PixelAt(frame, {10, 10}), {0, 0, 255}));
    // The blue rectangle ends at y = 50, so y = 60 still shows the full-screen yellow beneath it.
    EXPECT_TRUE(Near(PixelAt(frame, {10, 60}), {255, 255, 0}));
    // Image row 0 is the top of the screen.
    EXPECT_TRUE(Near(frame.GetPixel(10, 959), {0, 0, 255}));

    renderer->RemoveOverlayPass(first);
    ran.clear();
    frame = DrawFrame();
    EXPECT_EQ(ran, (std::vector<int>{2}));
    EXPECT_TRUE(Near(PixelAt(frame, {10, 60}), render_test::kBackground));
}

TEST_F(CaptureTest, PassesMayRemoveThemselvesAndAddOthers) {
    int token = 0;
    int selfRuns = 0, addedRuns = 0;
    // The token is captured by reference because it is assigned only after this call returns; the
    // pass reads it later, during the draw. Removing and adding here changes the set of passes
    // while the renderer is running them.
    token = renderer->AddOverlayPass([&](engine::RenderContext&) {
        ++selfRuns;
        renderer->RemoveOverlayPass(token);
        renderer->AddOverlayPass([&addedRuns](engine::RenderContext&) { ++addedRuns; });
    });
    DrawFrame();
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(addedRuns, 0);  // from the next frame on
    DrawFrame();
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(addedRuns, 1);
}

TEST_F(CaptureTest, OverlayTexturesTrianglesAndClipping) {
    auto white = render_test::SolidTexture(8, 8, {255, 255, 255});
    // A right triangle whose long side is the line x + y = 400: (150, 150) sums to 300 and lies
    // inside, (250, 250) sums to 500 and lies outside.
    std::vector<engine::ScreenVertex> tri = {
        {{100, 100}, {1, 0, 0, 1}, {0, 0}},
        {{300, 100}, {1, 0, 0, 1}, {1, 0}},
        {{100, 300}, {1, 0, 0, 1}, {0, 1}},
    };
    engine::LogCapture log;
    renderer->AddOverlayPass([&](engine::RenderContext& ctx) {
        ctx.DrawTexture(*white, {400, 800, 40, 40}, {0, 1, 0, 1});
        ctx.DrawTriangles(white.get(), tri);
        // Only indices 0 to 2 exist for three vertices, so 5 must be reported in the log.
        const int bad[] = {0, 1, 5};
        ctx.DrawTriangles(nullptr, tri, bad);
        // Set after the other draws so that it limits only the fill below. That fill spans x 200
        // to 400 and is cut at 270, leaving x = 250 blue and x = 290 background.
        ScreenRect clip{0, 0, 270, 960};
        ctx.SetClip(&clip);
        ctx.FillRect({200, 500, 200, 20}, {0, 0, 1, 1});
    });
    Image frame = DrawFrame();
    EXPECT_TRUE(Near(PixelAt(frame, {420, 820}), {0, 255, 0}));
    EXPECT_TRUE(Near(PixelAt(frame, {150, 150}), {255, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(frame, {250, 250}), render_test::kBackground));
    EXPECT_TRUE(log.Contains("index 5"));
    EXPECT_TRUE(Near(PixelAt(frame, {250, 510}), {0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(frame, {290, 510}), render_test::kBackground));  // clipped
}

}  // namespace
