// A frame is rasterized only when its drawing calls differ from those of the frame on screen:
// the skip must never hide a change, and must happen when nothing changed.
#include "engine/render/accelerator_probe.h"
#include "tests/engine/render/render_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

namespace {

using engine::Color32;
using render_test::Near;
using render_test::PixelAt;
using render_test::Show;

const Color32 kRed{255, 0, 0};
const Color32 kGreen{0, 255, 0};

class FrameSkipTest : public render_test::RenderFixture {
  protected:
    // Draws a frame and tells whether it was put on screen.
    bool Presents() {
        testing_support::StepFrame(*scene);
        renderer->Draw(*scene);
        return renderer->Presented();
    }
};

TEST_F(FrameSkipTest, AnUnchangedFrameIsNotDrawnAndEveryChangeIs) {
    auto& sprite = AddSprite("ball", {0, 0, 0}, kRed);
    int overlayColor = 0;
    renderer->AddOverlayPass([&](engine::RenderContext& ctx) {
        ctx.FillRect({0, 0, 30, 30}, overlayColor == 0 ? engine::Color{0, 0, 1, 1}
                                                       : engine::Color{1, 1, 0, 1});
    });
    EXPECT_TRUE(Presents()) << "the first frame";
    EXPECT_FALSE(Presents()) << "nothing changed";
    EXPECT_TRUE(renderer->LastFrameStats().skipped);
    EXPECT_EQ(renderer->LastFrameStats().copies, 1) << "the frame was still recorded";

    // Each kind of change shows: a move, a tint, new pixels in the same texture, an overlay.
    sprite.Object().GetTransform().SetPosition({1, 0, 0});
    EXPECT_TRUE(Presents()) << "moved";
    EXPECT_FALSE(Presents());
    sprite.SetColor({0.5f, 0.5f, 0.5f, 1});
    EXPECT_TRUE(Presents()) << "tinted";
    sprite.GetSprite()->GetTexture()->SetPixel(0, 0, kGreen);
    EXPECT_TRUE(Presents()) << "repainted";
    overlayColor = 1;
    EXPECT_TRUE(Presents()) << "overlay";
    camera->SetBackgroundColor({0, 0, 0, 1});
    EXPECT_TRUE(Presents()) << "background";
    EXPECT_FALSE(Presents());
    renderer->Invalidate();
    EXPECT_TRUE(Presents()) << "asked to redraw";

    // What is read back is the latest state, whether or not the last Draw skipped.
    engine::Image shot = renderer->Capture();
    Color32 yellow = PixelAt(shot, {5, 5});
    EXPECT_TRUE(Near(yellow, {255, 255, 0})) << Show(yellow);
}

TEST_F(FrameSkipTest, ASwappedTextureWithTheSameLookIsStillDrawn) {
    // A new texture at the address of a freed one must not pass for the old one.
    auto& sprite = AddSprite("ball", {0, 0, 0}, kRed);
    EXPECT_TRUE(Presents());
    sprite.SetSprite(engine::Sprite::FromTexture(render_test::SolidTexture(20, 20, kGreen), 20.0f));
    EXPECT_TRUE(Presents());
    engine::Image shot = renderer->Capture();
    Color32 at = PixelAt(shot, Project({0, 0, 0}));
    EXPECT_TRUE(Near(at, kGreen)) << Show(at);
}

TEST_F(FrameSkipTest, ATextureFreedWhileTheFrameIsRecordedIsLeftOutAndRedrawnNextFrame) {
    auto texture = render_test::SolidTexture(20, 20, kRed);
    engine::PixelRect all{0, 0, 20, 20};
    renderer->AddOverlayPass([&](engine::RenderContext& ctx) {
        if (texture) ctx.DrawTexture(*texture, {0, 0, 20, 20}, engine::Color::White(), &all);
        texture.reset();  // gone before the frame is rasterized
    });
    EXPECT_TRUE(Presents());
    EXPECT_TRUE(Presents()) << "the frame with the hole is not taken for a finished one";
    EXPECT_FALSE(Presents());
}

// A sprite or a strip that drifts by a fraction of a pixel draws the same pixels on the
// software renderer, so the frame is not drawn again; a whole pixel is.
TEST_F(FrameSkipTest, DriftWithinAPixelIsNotDrawnAgainAndAWholePixelIs) {
    auto& sprite = AddSprite("ball", {0, 0, 0}, kRed);
    float sway = 0;
    renderer->AddOverlayPass([&](engine::RenderContext& ctx) {
        const engine::ScreenVertex v[3] = {{{10.2f + sway, 10.3f}, engine::Color::White(), {}},
                                           {{60.4f + sway, 12.1f}, engine::Color::White(), {}},
                                           {{30.6f + sway, 50.7f}, engine::Color::White(), {}}};
        ctx.DrawTriangles(nullptr, v);
    });
    ASSERT_TRUE(Presents());
    struct Step {
        float sprite, strip;  // sprite x in world units (about 55 pixels a unit), strip x in pixels
        bool drawn;
    };
    const Step steps[] = {
        {0.002f, 0, false},  // a tenth of a pixel
        {0.002f, 0.3f, false},
        {0.002f, 0.75f, true},  // a corner crosses into the next pixel
        {0.02f, 0.75f, true},   // one pixel
        {0.02f, 0.75f, false},
    };
    for (const Step& s : steps) {
        sprite.Object().GetTransform().SetPosition({s.sprite, 0, 0});
        sway = s.strip;
        EXPECT_EQ(Presents(), s.drawn) << "sprite " << s.sprite << ", strip " << s.strip;
    }
}

// A screen whose backdrop covers the whole screen opaquely hides the world under it: the
// world moving there changes nothing the player sees, so nothing is drawn; whatever lets
// the world show through (a see-through tint or pixel, a clip, a part of the screen left
// uncovered) keeps it drawn.
TEST_F(FrameSkipTest, WhatAnOpaqueBackdropHidesDoesNotRedrawTheFrame) {
    struct Case {
        const char* what;
        Color32 backdropPixel;
        engine::Color tint;
        engine::ScreenRect cover;
        bool clipped;
        bool hidden;
    };
    const float w = 540, h = 960;
    const Case cases[] = {
        {"opaque, whole screen", {90, 90, 200, 255}, {1, 1, 1, 1}, {0, 0, w, h}, false, true},
        {"opaque, tinted", {90, 90, 200, 255}, {0.5f, 1, 0.2f, 1}, {-4, -4, w + 8, h + 8}, false,
         true},
        {"see-through tint", {90, 90, 200, 255}, {1, 1, 1, 0.99f}, {0, 0, w, h}, false, false},
        {"a see-through pixel", {90, 90, 200, 254}, {1, 1, 1, 1}, {0, 0, w, h}, false, false},
        {"a row left uncovered", {90, 90, 200, 255}, {1, 1, 1, 1}, {0, 1, w, h}, false, false},
        {"under a clip", {90, 90, 200, 255}, {1, 1, 1, 1}, {0, 0, w, h}, true, false},
    };
    auto& ball = AddSprite("ball", {0, 0, 0}, kRed);
    for (const Case& c : cases) {
        auto backdrop = render_test::SolidTexture(8, 8, c.backdropPixel, "backdrop");
        const int token = renderer->AddOverlayPass([&](engine::RenderContext& ctx) {
            if (c.clipped) {
                const engine::ScreenRect clip{0, 0, w, h - 10};
                ctx.SetClip(&clip);
            }
            ctx.DrawTexture(*backdrop, c.cover, c.tint);
        });
        renderer->Invalidate();
        ASSERT_TRUE(Presents()) << c.what;
        auto& at = ball.Object().GetTransform();
        at.SetPosition({at.Position().x + 1, 0, 0});
        EXPECT_EQ(Presents(), !c.hidden) << c.what;
        renderer->RemoveOverlayPass(token);
    }
}

// The skip above relies on SDL's software rasterizer placing triangle corners on whole
// pixels; if a newer SDL drew fractions, moves would be hidden. Checked on SDL itself.
TEST(SoftwareRasterizerTest, TriangleCornersLandOnWholePixels) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(r, nullptr);
    const SDL_Rect viewport{3, 5, 58, 57};
    auto draw = [&](const SDL_Vertex (&v)[3]) {
        SDL_RenderSetViewport(r, nullptr);
        SDL_SetRenderDrawColor(r, 10, 20, 30, 255);
        SDL_RenderClear(r);
        SDL_RenderSetViewport(r, &viewport);
        SDL_RenderGeometry(r, nullptr, v, 3, nullptr, 0);
        SDL_RenderFlush(r);
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels);
        return std::vector<std::uint8_t>(p, p + surface->pitch * surface->h);
    };
    // Corners off the screen's edge too: truncation runs towards zero there.
    const SDL_FPoint corners[][3] = {
        {{2, 3}, {40, 7}, {20, 50}}, {{-6, 10}, {30, -4}, {55, 44}}, {{0, 0}, {57, 1}, {1, 56}}};
    const float fractions[] = {0.25f, 0.5f, 0.9f};
    for (const auto& c : corners) {
        SDL_Vertex whole[3], drifted[3];
        for (int k = 0; k < 3; ++k) {
            const SDL_Color colour{static_cast<Uint8>(60 * k + 40), 200, 90, 180};
            whole[k] = {c[k], colour, {0, 0}};
            drifted[k] = whole[k];
        }
        const auto reference = draw(whole);
        for (float f : fractions) {
            for (int k = 0; k < 3; ++k) {
                const float away = c[k].x < 0 ? -f : f;  // within the same whole pixel
                drifted[k].position = {c[k].x + away, c[k].y + (c[k].y < 0 ? -f : f)};
            }
            EXPECT_EQ(draw(drifted), reference) << "corners drifted by " << f;
        }
        for (int k = 0; k < 3; ++k) drifted[k].position = {c[k].x + 1, c[k].y};
        EXPECT_NE(draw(drifted), reference) << "a whole pixel must show";
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

TEST(RendererChoiceTest, NamesParse) {
    struct Case {
        const char* text;
        bool ok;
        engine::RendererChoice want;
    };
    const Case cases[] = {
        {"auto", true, engine::RendererChoice::Auto},
        {"Software", true, engine::RendererChoice::Software},
        {"ACCELERATED", true, engine::RendererChoice::Accelerated},
        {"opengl", true, engine::RendererChoice::Accelerated},
        {"gpu", true, engine::RendererChoice::Accelerated},
        {"soft", false, engine::RendererChoice::Auto},
        {"softwares", false, engine::RendererChoice::Auto},
        {"", false, engine::RendererChoice::Auto},
    };
    for (const Case& c : cases) {
        engine::RendererChoice got = engine::RendererChoice::Auto;
        EXPECT_EQ(engine::ParseRendererChoice(c.text, got), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(got, c.want) << c.text;
        }
    }
}

TEST(RendererChoiceTest, SoftwareRasterizersAreKnownByName) {
    // Strings as Mesa and GPU drivers report them.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
    };
    for (const auto& [name, soft] : cases) EXPECT_EQ(engine::IsSoftwareRasterizer(name), soft) << name;
}

}  // namespace

namespace {

// The calls that stay put are drawn once into a layer and copied after that; what the player
// sees must be the same pixels as drawing everything.
TEST_F(FrameSkipTest, AFrameOverACachedLayerIsTheFrameDrawnWhole) {
    const Color32 colors[4] = {{200, 40, 40, 160}, {40, 200, 40, 200}, {40, 40, 200, 255},
                               {250, 250, 250, 90}};
    for (int i = 0; i < 12; ++i) {
        // Half-transparent, overlapping, some tinted: blends that must come out the same.
        auto& s = AddSprite("still" + std::to_string(i),
                            {static_cast<float>(i % 4) - 2, static_cast<float>(i / 4) - 1, 0},
                            colors[i % 4], 30, 30);
        if (i % 3 == 0) s.SetColor({1, 0.8f, 0.5f, 1});
    }
    auto& mover = AddSprite("mover", {0, 0, 0}, {255, 255, 0, 255});
    mover.SetSortingOrder(10);  // drawn after the still ones
    renderer->AddOverlayPass([](engine::RenderContext& ctx) {
        engine::ScreenRect clip{10, 10, 200, 200};
        ctx.SetClip(&clip);
        ctx.FillRect({0, 0, 100, 100}, {0, 0, 0, 0.5f});
    });
    ASSERT_TRUE(Presents());
    for (int f = 1; f <= 3; ++f) {
        mover.Object().GetTransform().SetPosition({0.4f * static_cast<float>(f), 0, 0});
        ASSERT_TRUE(Presents()) << f;
    }
    const engine::Image layered = renderer->Capture();

    // The same state through a fresh renderer, which has no layer yet.
    renderer.reset();
    renderer = std::make_unique<engine::Renderer>(engine::RendererConfig{.headless = true});
    renderer->AddOverlayPass([](engine::RenderContext& ctx) {
        engine::ScreenRect clip{10, 10, 200, 200};
        ctx.SetClip(&clip);
        ctx.FillRect({0, 0, 100, 100}, {0, 0, 0, 0.5f});
    });
    renderer->Draw(*scene);
    const engine::Image whole = renderer->Capture();
    ASSERT_EQ(layered.Width(), whole.Width());
    ASSERT_EQ(layered.Height(), whole.Height());
    EXPECT_TRUE(layered.Bytes().size() == whole.Bytes().size() &&
                std::equal(layered.Bytes().begin(), layered.Bytes().end(), whole.Bytes().begin()))
        << "a layered frame differs from the frame drawn whole";
}

}  // namespace
