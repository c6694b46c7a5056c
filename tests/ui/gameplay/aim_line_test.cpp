// The aim line as the player sees it a tenth of a second after the press, for every ball colour,
// and the balls of every colour, on the backdrops where they are hardest to see: drawn by the
// real scene, read back from the screen. With TUNDRIX_UI_SHOT_DIR set, it goes through every backdrop and saves every picture
// and a contact sheet of them all there.
#include "art/palette.h"
#include "effects/camera_controller.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "gun/laser.h"
#include "levels/game_manager.h"
#include "tests/ui/gameplay/gameplay_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace gameplay_test {
namespace {

float Lightness(engine::Color32 c) {
    return (0.2126f * static_cast<float>(c.r) + 0.7152f * static_cast<float>(c.g) +
            0.0722f * static_cast<float>(c.b)) /
           255.0f;
}

// What a cross-section of the line shows against the backdrop beside it.
struct Section {
    float lighter = 0;  // the lightest pixel across the line, above the backdrop's lightness
    float darker = 0;   // the darkest, below it
};

Section Across(const engine::Image& shot, engine::Vec2 at, engine::Vec2 side) {
    auto pixel = [&](engine::Vec2 p) {
        return shot.GetPixel(static_cast<int>(std::lround(p.x)),
                             shot.Height() - 1 - static_cast<int>(std::lround(p.y)));
    };
    const float backdrop = Lightness(pixel(at + side * 30.0f));
    Section s;
    for (float d = -12; d <= 12; d += 1) {
        const float l = Lightness(pixel(at + side * d));
        s.lighter = std::max(s.lighter, l - backdrop);
        s.darker = std::max(s.darker, backdrop - l);
    }
    return s;
}

class AimLine : public GameplayTest {};

TEST_F(AimLine, TheLineATenthOfASecondAfterThePressAndTheBallsReadOnTheBackdrops) {
    Build(540, 960, true);
    Play(GameMode::Levels, 1);
    BallsGun::LaserEnabled = true;
    Background* backdrop = GameManager::i()->Background.Get();
    ASSERT_NE(backdrop, nullptr);
    Laser* laser = gun->laserAim.Get();
    ASSERT_NE(laser, nullptr);
    const char* dir = std::getenv("TUNDRIX_UI_SHOT_DIR");
    const bool save = dir && *dir;

    constexpr int kTileW = 100, kTileH = 150;
    const int backdrops = static_cast<int>(backdrop->BackColors.size());
    ASSERT_GT(backdrops, 0);
    engine::Image sheet(kTileW * 8, kTileH * backdrops, {0, 0, 0, 255});

    // Without pictures to save, the darkest, the lightest and the greenest backdrop: drawing
    // is what takes the time.
    std::vector<int> chosen;
    if (save) {
        for (int k = 0; k < backdrops; ++k) chosen.push_back(k);
    } else {
        auto pick = [&](auto score) {
            int best = 0;
            for (int k = 1; k < backdrops; ++k) {
                if (score(backdrop->BackColors[static_cast<std::size_t>(k)]) >
                    score(backdrop->BackColors[static_cast<std::size_t>(best)]))
                    best = k;
            }
            if (std::find(chosen.begin(), chosen.end(), best) == chosen.end()) chosen.push_back(best);
        };
        auto light = [](engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
        pick([&](engine::Color c) { return -light(c); });
        pick(light);
        pick([](engine::Color c) { return c.g - 0.5f * (c.r + c.b); });
    }
    for (int k : chosen) {
        backdrop->SetColorIndex(k);
        backdrop->SetColor(backdrop->BackColors[static_cast<std::size_t>(k)]);
        for (int c = 1; c <= 8; ++c) {
            const auto color = static_cast<BallColor>(c);
            const std::string where = "backdrop " + std::to_string(k) + " ball " + std::to_string(c);
            Ball* loaded = gun->BallForShot();
            ASSERT_NE(loaded, nullptr) << where;
            loaded->SetBallColor(color);
            const engine::Vec2 shotPos = gun->ShotScreenPos();
            Inject(engine::InputEventKind::PointerDown, shotPos + engine::Vec2{-70, 420});
            Frames(6);  // 0.1 s
            ASSERT_TRUE(laser->Active()) << where;
            ASSERT_GE(laser->Points.size(), 2u) << where;
            engine_->Draw();
            const engine::Image shot = engine_->GetRenderer().Capture();

            const engine::Vec2 a = gun->WorldToScreePoint(laser->Points[0]);
            const engine::Vec2 b = gun->WorldToScreePoint(laser->Points[1]);
            const engine::Vec2 along = (b - a).Normalized();
            const engine::Vec2 side{-along.y, along.x};
            // Beside the gun and in the open middle, where only the backdrop is behind it.
            for (float f : {0.25f, 0.4f, 0.55f}) {
                const Section s = Across(shot, a + (b - a) * f, side);
                EXPECT_GT(s.lighter, 0.3f) << where << " at " << f << ": no light core";
                EXPECT_GT(s.darker, 0.12f) << where << " at " << f << ": no dark edge";
            }

            const engine::Vec2 mid = a + (b - a) * 0.4f;
            const int x0 = static_cast<int>(mid.x) - kTileW / 2;
            const int y0 = shot.Height() - 1 - static_cast<int>(mid.y) - kTileH / 2;
            for (int y = 0; y < kTileH; ++y) {
                for (int x = 0; x < kTileW; ++x) {
                    sheet.SetPixel((c - 1) * kTileW + x, k * kTileH + y,
                                   shot.GetPixel(x0 + x, y0 + y));
                }
            }
            if (save) {
                EXPECT_TRUE(shot.SavePNG(std::string(dir) + "/aim-line-backdrop" +
                                         std::to_string(k) + "-ball" + std::to_string(c) + ".png"));
            }

            // Off the aim without a shot: down below the gun, where the press becomes a swipe.
            Inject(engine::InputEventKind::PointerMove, shotPos + engine::Vec2{0, -120});
            Frames(2);
            Inject(engine::InputEventKind::PointerUp, shotPos + engine::Vec2{0, -120});
            Frames(2);
            ASSERT_FALSE(laser->Active()) << where;
        }
    }
    if (save) {
        EXPECT_TRUE(sheet.SavePNG(std::string(dir) + "/aim-line-sheet.png"));
    }

    // The balls themselves: an Endless field whose lowest row holds every colour, on each of
    // the chosen backdrops. Each ball's edge, where nothing but the backdrop is below it,
    // must stand apart from the backdrop there (a green ball on green, a black one on dark).
    Play(GameMode::Endless);
    float lowest = 1e9f;
    for (const engine::Ref<Ball>& b : balls->AllBalls()) {
        if (b) lowest = std::min(lowest, b->Pos().y);
    }
    std::vector<Ball*> row;
    for (const engine::Ref<Ball>& b : balls->AllBalls()) {
        if (b && b->Pos().y < lowest + 0.01f) row.push_back(b.Get());
    }
    ASSERT_GE(row.size(), 8u);
    std::sort(row.begin(), row.end(), [](Ball* a, Ball* b) { return a->Pos().x < b->Pos().x; });
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i]->SetBallColor(static_cast<BallColor>(1 + i % 8));
    }
    Frames(2);
    engine::Image fields(540, 330 * static_cast<int>(chosen.size()), {0, 0, 0, 255});
    for (std::size_t n = 0; n < chosen.size(); ++n) {
        const int k = chosen[n];
        backdrop->SetColorIndex(k);
        backdrop->SetColor(backdrop->BackColors[static_cast<std::size_t>(k)]);
        Frames(2);
        engine_->Draw();
        const engine::Image shot = engine_->GetRenderer().Capture();
        auto at = [&](engine::Vec2 p) {
            return Lightness(shot.GetPixel(static_cast<int>(std::lround(p.x)),
                                           shot.Height() - 1 - static_cast<int>(std::lround(p.y))));
        };
        for (Ball* b : row) {
            const engine::Vec3 p = b->GetTransform().Position();
            const engine::Vec2 c = gun->WorldToScreePoint(p);
            const float r = (gun->WorldToScreePoint(p + engine::Vec3{0.5f, 0, 0}) - c).Magnitude();
            float apart = 0;
            for (float deg = -40; deg <= 40; deg += 10) {
                const float a = (-90.0f + deg) * 3.14159265f / 180.0f;
                const engine::Vec2 out{std::cos(a), std::sin(a)};
                const float back = at(c + out * (r + 5.0f));
                for (float d = r - 3.0f; d <= r - 0.5f; d += 0.5f) {
                    apart = std::max(apart, std::abs(at(c + out * d) - back));
                }
            }
            EXPECT_GT(apart, 0.12f) << "backdrop " << k << " ball colour "
                                    << static_cast<int>(b->BallColor())
                                    << ": its edge melts into the backdrop";
        }
        for (int y = 0; y < 330; ++y) {
            for (int x = 0; x < 540; ++x) {
                fields.SetPixel(x, static_cast<int>(n) * 330 + y, shot.GetPixel(x, 90 + y));
            }
        }
    }
    if (save) {
        EXPECT_TRUE(fields.SavePNG(std::string(dir) + "/balls-on-backdrops.png"));
    }
}

}  // namespace
}  // namespace gameplay_test
