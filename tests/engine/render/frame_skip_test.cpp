// A frame is rasterized only when its drawing calls differ from those of the frame on screen:
// the skip must never hide a change, and must happen when nothing changed.
#include "engine/render/accelerator_probe.h"
#include "tests/engine/render/render_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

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

// The frame loop slows down for frames in which only scenery moved: any other change in the
// same frame, or a frame drawn whole, must not pass for one.
TEST_F(FrameSkipTest, AFrameWhereOnlyAmbientRenderersChangedIsToldApart) {
    auto& ball = AddSprite("ball", {0, 0, 0}, kRed);
    auto& garland = AddSprite("garland", {0, 3, 0}, kGreen);
    garland.SetAmbient(true);
    int overlay = 0;
    // Clipped, as the interface draws: the clip calls around a change are no change.
    renderer->AddOverlayPass([&](engine::RenderContext& ctx) {
        const engine::ScreenRect clip{0, 0, 200, 100};
        ctx.SetClip(&clip);
        ctx.FillRect({0, 0, 20.0f + static_cast<float>(overlay) * 10.0f, 20}, {0, 0, 1, 1});
        ctx.SetClip(nullptr);
    });
    ASSERT_TRUE(Presents());
    EXPECT_FALSE(renderer->PresentedOnlyAmbient()) << "the first frame is drawn whole";
    float x = 0;
    struct Step {
        const char* what;
        std::function<void()> change;
        bool presented, onlyAmbient;
    };
    const Step steps[] = {
        {"garland sways", [&] { garland.Object().GetTransform().SetPosition({x += 1, 3, 0}); },
         true, true},
        {"nothing", [] {}, false, false},
        {"garland and ball",
         [&] {
             garland.Object().GetTransform().SetPosition({x += 1, 3, 0});
             ball.Object().GetTransform().SetPosition({x, 0, 0});
         },
         true, false},
        {"ball alone", [&] { ball.Object().GetTransform().SetPosition({x += 1, 0, 0}); }, true,
         false},
        {"garland and the interface",
         [&] {
             garland.Object().GetTransform().SetPosition({x += 1, 3, 0});
             ++overlay;
         },
         true, false},
        {"garland gone", [&] { garland.Object().SetActive(false); }, true, true},
        {"garland back", [&] { garland.Object().SetActive(true); }, true, true},
        {"a new sprite", [&] { AddSprite("new", {-2, -2, 0}, kRed); }, true, false},
        {"the whole picture asked for",
         [&] {
             garland.Object().GetTransform().SetPosition({x += 1, 3, 0});
             renderer->Invalidate();
         },
         true, false},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(Presents(), s.presented) << s.what;
        EXPECT_EQ(renderer->PresentedOnlyAmbient(), s.onlyAmbient) << s.what;
    }
}

// Where only part of a frame changed only that part is drawn again, over what the last frame
// left; every frame must still be, pixel for pixel, the frame drawn whole.
TEST_F(FrameSkipTest, AFrameDrawnOnlyWhereItChangedIsTheFrameDrawnWhole) {
    const Color32 colors[4] = {{200, 40, 40, 160}, {40, 200, 40, 200}, {40, 40, 200, 255},
                               {250, 250, 250, 90}};
    std::vector<engine::SpriteRenderer*> still;
    for (int i = 0; i < 12; ++i) {
        auto& s = AddSprite("still" + std::to_string(i),
                            {static_cast<float>(i % 4) * 1.3f - 2, static_cast<float>(i / 4) * 1.1f - 1, 0},
                            colors[i % 4], 30, 30);
        if (i % 3 == 0) s.SetColor({1, 0.8f, 0.5f, 1});
        still.push_back(&s);
    }
    // A backdrop stretched past what pre-tinted copies hold, tinted, half off the screen.
    auto& backdrop = AddSprite("backdrop", {3, 2, 0}, {90, 140, 200, 255}, 8, 16);
    backdrop.Object().GetTransform().SetLocalScale({30, 34, 1});
    backdrop.SetColor({0.6f, 0.7f, 1, 1});
    backdrop.SetSortingOrder(-10);
    auto& mover = AddSprite("mover", {0, 0, 0}, {255, 255, 0, 200});
    mover.SetSortingOrder(10);
    auto& blinker = AddSprite("blinker", {2, 3, 0}, {0, 255, 255, 255});
    float sway = 0;
    Color32 panel{0, 0, 0, 128};
    renderer->AddOverlayPass([&](engine::RenderContext& ctx) {
        const engine::ScreenRect clip{10, 10, 200, 200};
        ctx.SetClip(&clip);
        ctx.FillRect({0, 0, 100, 100}, panel.ToColor());
        const engine::ScreenVertex v[3] = {{{150 + sway, 40}, {1, 0, 1, 0.6f}, {}},
                                           {{260 + sway, 60}, {1, 1, 0, 0.6f}, {}},
                                           {{190 + sway, 170}, {0, 1, 1, 0.6f}, {}}};
        ctx.DrawTriangles(nullptr, v);
        ctx.SetClip(nullptr);
        ctx.FillRect({400, 800, 100, 60}, panel.ToColor());  // a corner of its own
    });
    // One change a frame, of every kind: moves, a call added and taken away, a swap of
    // drawing order in place, a tint, a repaint, a clipped strip and a fill.
    const std::vector<std::function<void()>> changes = {
        [&] { mover.Object().GetTransform().SetPosition({0.4f, 0.2f, 0}); },
        [&] { mover.Object().GetTransform().SetPosition({3.5f, -4, 0}); },
        [&] { blinker.SetEnabled(false); },
        [&] { blinker.SetEnabled(true); },
        [&] { still[5]->SetSortingOrder(20); },
        [&] { still[6]->SetColor({0.2f, 1, 1, 0.7f}); },
        [&] { still[7]->GetSprite()->GetTexture()->SetPixel(3, 3, kGreen); },
        [&] { sway = 37; },
        [&] { panel = {200, 0, 0, 200}; },
        [&] {
            mover.Object().GetTransform().SetPosition({-3, 5, 0});
            still[1]->Object().GetTransform().SetPosition({0, -6, 0});
        },
    };
    ASSERT_TRUE(Presents());
    const long long whole = 540LL * 960;
    for (std::size_t f = 0; f < changes.size(); ++f) {
        changes[f]();
        ASSERT_TRUE(Presents()) << f;
        EXPECT_LT(renderer->LastFrameStats().redrawnPixels, whole / 2) << "change " << f;
        const engine::Image partly = renderer->Capture();
        renderer->Invalidate();
        ASSERT_TRUE(Presents());
        EXPECT_EQ(renderer->LastFrameStats().redrawnPixels, whole);
        const engine::Image all = renderer->Capture();
        ASSERT_EQ(partly.Bytes().size(), all.Bytes().size());
        EXPECT_TRUE(std::equal(partly.Bytes().begin(), partly.Bytes().end(), all.Bytes().begin()))
            << "change " << f << ": the frame drawn where it changed differs from the whole frame";
    }
}

// Pre-tinted copies are let go once no frame shows them for a while (a screen left behind),
// but not while they stand on screen outside the part drawn again.
TEST_F(FrameSkipTest, TintedCopiesGoWhenNoFrameShowsThemAndStayWhileShown) {
    auto& still = AddSprite("still", {-3, 0, 0}, kRed);
    still.SetColor({0.5f, 1, 1, 1});
    auto& mover = AddSprite("mover", {2, 0, 0}, kGreen);
    mover.SetColor({1, 0.5f, 1, 1});
    int moves = 0;
    auto step = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            auto& t = mover.Object().GetTransform();
            t.SetPosition({t.Position().x, ++moves % 2 ? 0.5f : -0.5f, 0});
            ASSERT_TRUE(Presents());
        }
    };
    step(1);
    EXPECT_EQ(renderer->LastFrameStats().tintCacheEntries, 2);
    step(400);
    EXPECT_LT(renderer->LastFrameStats().redrawnPixels, 540LL * 960 / 4) << "only the mover redrawn";
    EXPECT_EQ(renderer->LastFrameStats().tintCacheEntries, 2) << "the still sprite is on screen";
    still.SetEnabled(false);
    step(400);
    EXPECT_EQ(renderer->LastFrameStats().tintCacheEntries, 1) << "the still sprite's copy is let go";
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

// A stretched sprite too big for the tint cache is kept resampled and copied 1:1 with its
// tint; that must be what SDL draws when asked to stretch and tint it in one copy.
TEST(SoftwareRasterizerTest, AStretchedTintedCopyIsTheResampledPictureCopiedWithTheTint) {
    constexpr int kW = 120, kH = 200;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(r, nullptr);
    std::vector<std::uint32_t> noise(32 * 48), under(kW * kH);
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (auto& p : noise) p = next();
    for (auto& p : under) p = next() | 0xff000000u;
    SDL_Texture* picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 32, 48);
    SDL_Texture* ground = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kW, kH);
    SDL_Texture* kept = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 211, 333);
    ASSERT_TRUE(picture && ground && kept);
    SDL_UpdateTexture(picture, nullptr, noise.data(), 32 * 4);
    SDL_UpdateTexture(ground, nullptr, under.data(), kW * 4);
    SDL_SetTextureBlendMode(ground, SDL_BLENDMODE_NONE);
    const SDL_FRect dst{-40, -70, 211, 333};  // larger than the screen on every side
    auto read = [&] {
        SDL_RenderFlush(r);
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels);
        return std::vector<std::uint8_t>(p, p + surface->pitch * surface->h);
    };
    const SDL_Color tints[] = {{255, 255, 255, 255}, {76, 81, 150, 255}, {255, 255, 255, 200},
                               {90, 200, 30, 120}};
    for (const SDL_Color& t : tints) {
        SDL_RenderCopy(r, ground, nullptr, nullptr);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(picture, t.r, t.g, t.b);
        SDL_SetTextureAlphaMod(picture, t.a);
        SDL_RenderCopyF(r, picture, nullptr, &dst);
        const auto direct = read();

        SDL_SetRenderTarget(r, kept);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_RenderClear(r);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(picture, 255, 255, 255);
        SDL_SetTextureAlphaMod(picture, 255);
        SDL_RenderCopy(r, picture, nullptr, nullptr);  // resampled whole, at its drawn size
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderCopy(r, ground, nullptr, nullptr);
        SDL_SetTextureBlendMode(kept, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(kept, t.r, t.g, t.b);
        SDL_SetTextureAlphaMod(kept, t.a);
        const SDL_Rect part{40, 70, kW, kH};  // the part on the screen, copied 1:1
        SDL_RenderCopy(r, kept, &part, nullptr);
        EXPECT_EQ(read(), direct) << "tint " << int{t.r} << "," << int{t.g} << "," << int{t.b}
                                  << "," << int{t.a};
    }
    SDL_DestroyTexture(kept);
    SDL_DestroyTexture(ground);
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

// A picture of one colour stretched far past the screen (the shade under a dialog) is drawn
// from a copy of it at the screen's size: SDL's own stretch-and-tint must give those pixels.
TEST(SoftwareRasterizerTest, AStretchedPictureOfOneColourIsAnyPartOfItsResampledCopy) {
    constexpr int kW = 120, kH = 200;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(r, nullptr);
    std::vector<std::uint32_t> under(kW * kH);
    std::uint32_t seed = 777;
    for (auto& p : under) p = (seed = seed * 1664525u + 1013904223u) | 0xff000000u;
    SDL_Texture* ground = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kW, kH);
    SDL_Texture* kept = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW, kH);
    ASSERT_TRUE(ground && kept);
    SDL_UpdateTexture(ground, nullptr, under.data(), kW * 4);
    SDL_SetTextureBlendMode(ground, SDL_BLENDMODE_NONE);
    auto read = [&] {
        SDL_RenderFlush(r);
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels);
        return std::vector<std::uint8_t>(p, p + surface->pitch * surface->h);
    };
    const std::uint32_t colours[] = {0xffffffffu, 0xb428c878u};  // white; a see-through green
    const SDL_Color tints[] = {{0, 0, 0, 128}, {255, 255, 255, 255}, {90, 200, 30, 120}};
    for (const std::uint32_t colour : colours) {
        std::vector<std::uint32_t> one(8 * 8, colour);
        SDL_Texture* picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 8, 8);
        ASSERT_NE(picture, nullptr);
        SDL_UpdateTexture(picture, nullptr, one.data(), 8 * 4);
        for (const SDL_Color& t : tints) {
            SDL_RenderCopy(r, ground, nullptr, nullptr);
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(picture, t.r, t.g, t.b);
            SDL_SetTextureAlphaMod(picture, t.a);
            const SDL_FRect dst{-950, -701, 2440, 2440};
            SDL_RenderCopyF(r, picture, nullptr, &dst);
            const auto direct = read();

            SDL_SetRenderTarget(r, kept);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
            SDL_RenderClear(r);
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(picture, 255, 255, 255);
            SDL_SetTextureAlphaMod(picture, 255);
            SDL_RenderCopy(r, picture, nullptr, nullptr);  // resampled at the screen's size
            SDL_SetRenderTarget(r, nullptr);
            SDL_RenderCopy(r, ground, nullptr, nullptr);
            SDL_SetTextureBlendMode(kept, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(kept, t.r, t.g, t.b);
            SDL_SetTextureAlphaMod(kept, t.a);
            const SDL_Rect part{0, 0, kW, kH};
            SDL_RenderCopy(r, kept, &part, nullptr);
            EXPECT_EQ(read(), direct) << std::hex << colour << std::dec << " tint " << int{t.r}
                                      << "," << int{t.g} << "," << int{t.b} << "," << int{t.a};
        }
        SDL_DestroyTexture(picture);
    }
    SDL_DestroyTexture(kept);
    SDL_DestroyTexture(ground);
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

// Frames drawn one over the other where they changed end as the same pixels as the frame a
// fresh renderer draws of the same scene.
TEST_F(FrameSkipTest, FramesDrawnOverTheLastEndAsAFreshRendererDrawsThem) {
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
    const engine::Image drawn = renderer->Capture();

    // The same state through a fresh renderer, which has nothing on screen yet.
    renderer.reset();
    renderer = std::make_unique<engine::Renderer>(engine::RendererConfig{.headless = true});
    renderer->AddOverlayPass([](engine::RenderContext& ctx) {
        engine::ScreenRect clip{10, 10, 200, 200};
        ctx.SetClip(&clip);
        ctx.FillRect({0, 0, 100, 100}, {0, 0, 0, 0.5f});
    });
    renderer->Draw(*scene);
    const engine::Image whole = renderer->Capture();
    ASSERT_EQ(drawn.Width(), whole.Width());
    ASSERT_EQ(drawn.Height(), whole.Height());
    EXPECT_TRUE(drawn.Bytes().size() == whole.Bytes().size() &&
                std::equal(drawn.Bytes().begin(), drawn.Bytes().end(), whole.Bytes().begin()))
        << "a frame drawn where it changed differs from the frame drawn whole";
}

}  // namespace
