#include "art/catalog.h"

#include "art/canvas.h"
#include "art/names.h"
#include "art/paint.h"
#include "art/palette.h"
#include "art/registry.h"
#include "core/ball_kinds.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/ui/text_cache.h"
#include "tests/art/shared_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

using engine::Color32;
using engine::Image;

bool IsSnakeCase(std::string_view s) {
    if (s.empty() || !(s[0] >= 'a' && s[0] <= 'z')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

const Image& Pixels(const art::Catalog& c, std::string_view name) {
    return c.Sprite(name).GetTexture()->GetImage();
}

// Every asset the catalog lists is real: named in lower_snake_case, once, made without
// falling back to the missing picture, with sizes and nine-slice borders that fit, and
// painted in greys when the renderer is meant to tint it.
TEST(Catalog, EverySpriteIsRealAndFitsItsContract) {
    art::Catalog& catalog = art_test::PictureCatalog();
    const Image& missing = Pixels(catalog, art::sprite::kMissing);
    std::set<std::string_view> seen;
    ASSERT_GE(catalog.SpriteNames().size(), 180u);
    for (auto name : catalog.SpriteNames()) {
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(IsSnakeCase(name));
        EXPECT_TRUE(seen.insert(name).second) << "listed twice";
        const art::SpriteInfo* info = catalog.FindSpriteInfo(name);
        ASSERT_NE(info, nullptr);
        const Image& img = Pixels(catalog, name);
        ASSERT_FALSE(img.Empty());
        EXPECT_EQ(img.Width(), info->width);
        EXPECT_EQ(img.Height(), info->height);
        if (name != art::sprite::kMissing) {
            EXPECT_NE(img, missing);
        }
        EXPECT_LT(info->border.left + info->border.right, img.Width());
        EXPECT_LT(info->border.top + info->border.bottom, img.Height());
        int opaque = 0, coloured = 0;
        for (int y = 0; y < img.Height(); ++y) {
            for (int x = 0; x < img.Width(); ++x) {
                Color32 p = img.GetPixel(x, y);
                if (p.a < 128) continue;
                ++opaque;
                int spread = std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
                if (spread > 12) ++coloured;
            }
        }
        EXPECT_GT(opaque, 0) << "nothing visible";
        if (info->tinted) {
            EXPECT_LE(coloured, opaque / 100) << "a tinted sprite has colour of its own";
        }
    }
}

// Ball sprites: the disc is one world unit across at natural size, centred, opaque inside
// and clear in the corners, for every kind, so kinds can swap sprites without moving.
TEST(Catalog, BallSpritesShareTheDiscGeometry) {
    art::Catalog& catalog = art_test::PictureCatalog();
    const float r = art::kBallRadius * static_cast<float>(art::kBallSize);
    int balls = 0;
    for (auto name : catalog.SpriteNames()) {
        if (name.substr(0, 5) != "ball_" && name != art::sprite::kBall) continue;
        if (name == art::sprite::kBallGloss || name == art::sprite::kBallLightningGlow ||
            name == art::sprite::kBallBrushPaint || name == art::sprite::kBallIceBlock ||
            name == art::sprite::kBallBubble) {
            continue;  // overlays, the ice cube and the see-through bubble
        }
        SCOPED_TRACE(std::string(name));
        ++balls;
        const engine::Sprite& s = catalog.Sprite(name);
        ASSERT_EQ(s.Rect().width, art::kBallSize);
        EXPECT_NEAR(s.NaturalSize().x * (2.0f * r) / static_cast<float>(art::kBallSize), 1.0f,
                    1e-3f);
        const Image& img = s.GetTexture()->GetImage();
        const int c = art::kBallSize / 2;
        const int in = static_cast<int>(r * 0.85f);
        for (auto [dx, dy] : {std::pair{0, 0}, {in, 0}, {-in, 0}, {0, in}, {0, -in}}) {
            EXPECT_GE(img.GetPixel(c + dx, c + dy).a, 90) << dx << "," << dy;
        }
        EXPECT_EQ(img.GetPixel(1, 1).a, 0);
        EXPECT_EQ(img.GetPixel(art::kBallSize - 2, art::kBallSize - 2).a, 0);
    }
    EXPECT_GE(balls, 40);
}

// The names the game's data spells itself resolve: the level buttons' "stars0".."stars3" and
// the language buttons' flag names.
TEST(Catalog, NamesFromTheGamesDataResolve) {
    art::Catalog& catalog = art_test::PictureCatalog();
    for (const char* n : {"stars0", "stars1", "stars2", "stars3"})
        EXPECT_TRUE(catalog.HasSprite(n)) << n;
    for (const auto& [alias, target] : art::kSpriteAliases) {
        EXPECT_TRUE(catalog.HasSprite(alias)) << alias;
        EXPECT_EQ(catalog.SharedSprite(alias), catalog.SharedSprite(target)) << alias;
    }
}

// Every ball kind and every state sprite the kinds switch to has a picture, and no two kinds
// share one: a player tells every kind apart at a glance.
TEST(Catalog, EveryBallKindAndStateHasItsOwnSprite) {
    art::Catalog catalog({.threads = -1, .sounds = false});
    std::set<std::string_view> used;
    for (int t = 1; t < Tundrix_Engine::kBallTypeCount; ++t) {
        auto type = static_cast<Tundrix_Engine::BallType>(t);
        std::string_view name = Tundrix_Engine::KindOf(type).sprite;
        EXPECT_TRUE(catalog.HasSprite(name)) << Tundrix_Engine::ToString(type);
        EXPECT_TRUE(used.insert(name).second)
            << Tundrix_Engine::ToString(type) << " shares " << name;
    }
    for (const auto& [state, name] : art::kStateSprites)
        EXPECT_TRUE(catalog.HasSprite(name)) << state;
}

TEST(Catalog, UnknownNamesGiveVisibleFallbacksAndOneLogLine) {
    art::Catalog catalog({.threads = -1});
    engine::LogCapture log;
    const engine::Sprite& a = catalog.Sprite("no_such_sprite");
    const engine::Sprite& b = catalog.Sprite("no_such_sprite");
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.GetTexture()->GetImage().GetPixel(0, 0), (Color32{255, 0, 255, 255}));
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("no_such_sprite"));
    auto clip = catalog.Clip("no_such_clip");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->Empty());
    EXPECT_EQ(log.Lines(), 2);
    EXPECT_FALSE(catalog.IsReady("no_such_sprite"));
    EXPECT_EQ(catalog.FindSpriteInfo("no_such_sprite"), nullptr);
    EXPECT_EQ(catalog.FindClipInfo("no_such_clip"), nullptr);
}

// A catalog made without pictures or sound (state-only runs) stands in for all of them on
// purpose, without a log line per name.
TEST(Catalog, LeftOutKindsFallBackQuietly) {
    art::Catalog catalog({.threads = -1, .pictures = false, .sounds = false});
    engine::LogCapture log;
    EXPECT_EQ(catalog.SharedSprite(art::sprite::kBall)->Name(),
              catalog.SharedSprite("missing")->Name());
    EXPECT_TRUE(catalog.Clip(art::clip::kShot)->Empty());
    EXPECT_EQ(log.Lines(), 0);
}

// Without workers nothing is made until asked; asking makes exactly that asset. With workers
// the same pixels come out, whatever the game's shared random stream holds.
TEST(Catalog, MakesOnRequestAndThePixelsNeverDependOnScheduling) {
    engine::Random::InitState(12345);
    art::Catalog lazy({.threads = -1, .sounds = false});
    EXPECT_EQ(art::Catalog::Current(), &lazy);
    EXPECT_FALSE(lazy.IsReady(art::sprite::kBall));
    EXPECT_EQ(lazy.Stats().madeSprites, 0);
    const std::string_view sample[] = {art::sprite::kBall,     art::sprite::kBallFigureRed,
                                       art::sprite::kBallRust, art::sprite::kIconSettings,
                                       art::sprite::kBackdrop, art::sprite::kPanel};
    for (auto n : sample) lazy.Sprite(n);
    EXPECT_TRUE(lazy.IsReady(art::sprite::kBall));
    EXPECT_FALSE(lazy.IsReady(art::sprite::kBallBomb));
    EXPECT_EQ(lazy.Stats().madeSprites, static_cast<int>(std::size(sample)));
    engine::Random::InitState(777);
    art::Catalog& eager = art_test::PictureCatalog();
    for (auto n : sample) EXPECT_EQ(Pixels(lazy, n), Pixels(eager, n)) << n;
}

TEST(Catalog, CurrentFollowsTheLiveCatalog) {
    {
        art::Catalog c({.threads = -1, .pictures = false, .sounds = false});
        EXPECT_EQ(art::Catalog::Current(), &c);
    }
    EXPECT_EQ(art::Catalog::Current(), nullptr);
}

TEST(Catalog, StatsCountWhatWasMade) {
    const art::Catalog& pictures = art_test::PictureCatalog();
    art::CatalogStats s = pictures.Stats();
    EXPECT_EQ(s.madeSprites, s.sprites);
    EXPECT_GT(s.imageBytes, std::size_t{10} << 20);
    EXPECT_LT(s.imageBytes, std::size_t{48} << 20) << "keep the pictures within a phone's means";
    for (auto n : pictures.SpriteNames()) EXPECT_TRUE(pictures.IsReady(n)) << n;
    art::CatalogStats sound = art_test::SoundCatalog().Stats();
    EXPECT_EQ(sound.madeClips, sound.clips);
    EXPECT_EQ(sound.madeSprites, 1) << "only the missing sprite";
    EXPECT_GT(sound.sampleBytes, std::size_t{1} << 20);
    EXPECT_LT(sound.sampleBytes, std::size_t{24} << 20);
}

// Intersection over union of two coverage masks.
double Overlap(const art::Canvas& a, const art::Canvas& b) {
    double both = 0, either = 0;
    auto pa = a.Pixels(), pb = b.Pixels();
    for (std::size_t k = 0; k < pa.size(); ++k) {
        both += static_cast<double>(std::min(pa[k].a, pb[k].a));
        either += static_cast<double>(std::max(pa[k].a, pb[k].a));
    }
    return either > 0 ? both / either : 1.0;
}

// The band along a mask's outline (a soft edge a few pixels wide).
art::Canvas Outline(const art::Canvas& mask) {
    art::Canvas band = mask.Blurred(4.0f);
    for (art::Px& p : band.MutablePixels()) p.a = std::min(1.0f, 4.0f * p.a * (1.0f - p.a));
    return band;
}

// Colour-blind figures: eight shapes that cannot be mistaken for each other, each standing
// out from its own ball. Figures of about the same size always share much of their area,
// so the test that matters is the outline: two figures a player could confuse would run
// along the same edge for most of their length; these share at most half of it (they stay
// under 0.4 today). The areas may overlap, but never so much that one looks like the other
// grown or shrunk.
TEST(Catalog, ColourFiguresAreDistinctAndContrastWithTheirBall) {
    std::vector<art::Canvas> masks;
    for (int c = 1; c <= 8; ++c) masks.push_back(art::FigureMask(c));
    for (std::size_t i = 0; i < 8; ++i) {
        for (std::size_t j = i + 1; j < 8; ++j) {
            SCOPED_TRACE("figures of colours " + std::to_string(i + 1) + " and " +
                         std::to_string(j + 1));
            EXPECT_LT(Overlap(Outline(masks[i]), Outline(masks[j])), 0.5);
            EXPECT_LT(Overlap(masks[i], masks[j]), 0.8);
        }
    }
    art::Catalog& catalog = art_test::PictureCatalog();
    const std::string_view names[] = {
        art::sprite::kBallFigureWhite,  art::sprite::kBallFigureBlack,
        art::sprite::kBallFigureGreen,  art::sprite::kBallFigureAqua,
        art::sprite::kBallFigureRed,    art::sprite::kBallFigureBlue,
        art::sprite::kBallFigureYellow, art::sprite::kBallFigureViolet};
    for (int c = 1; c <= 8; ++c) {
        SCOPED_TRACE(std::string(names[c - 1]));
        const Image& img = Pixels(catalog, names[c - 1]);
        art::Canvas shrunk = masks[static_cast<std::size_t>(c - 1)];
        // Mean colour well inside the figure against the ball just outside it.
        double fig[3] = {0, 0, 0}, ball[3] = {0, 0, 0};
        int nf = 0, nb = 0;
        const float r = art::kBallRadius * static_cast<float>(art::kBallSize);
        const float centre = 0.5f * static_cast<float>(art::kBallSize);
        // Neighbourhoods in proportion to the sprite (8 and 10 pixels of a 256-pixel ball).
        const int near8 = art::kBallSize * 8 / 256, near10 = art::kBallSize * 10 / 256;
        for (int y = 0; y < img.Height(); ++y) {
            for (int x = 0; x < img.Width(); ++x) {
                float inside = shrunk.Get(x, y).a;
                float dist =
                    std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
                Color32 p = img.GetPixel(x, y);
                double* acc = nullptr;
                bool nearFigure = shrunk.Get(x - near10, y).a + shrunk.Get(x + near10, y).a +
                                      shrunk.Get(x, y - near10).a + shrunk.Get(x, y + near10).a >
                                  0.0f;
                if (inside >= 1.0f && shrunk.Get(x - near8, y).a >= 1.0f &&
                    shrunk.Get(x + near8, y).a >= 1.0f) {
                    acc = fig;
                    ++nf;
                } else if (inside <= 0.0f && !nearFigure && dist < r * 0.8f) {
                    acc = ball;
                    ++nb;
                }
                if (!acc) continue;
                acc[0] += p.r / 255.0;
                acc[1] += p.g / 255.0;
                acc[2] += p.b / 255.0;
            }
        }
        ASSERT_GT(nf, 100);
        ASSERT_GT(nb, 100);
        auto mean = [](double* v, int n) {
            return engine::Color{static_cast<float>(v[0] / n), static_cast<float>(v[1] / n),
                                 static_cast<float>(v[2] / n), 1};
        };
        float lf = art::Luminance(mean(fig, nf)), lb = art::Luminance(mean(ball, nb));
        float contrast = (std::max(lf, lb) + 0.05f) / (std::min(lf, lb) + 0.05f);
        EXPECT_GE(contrast, 3.0f) << "figure luminance " << lf << ", ball " << lb;
    }
}

// The label fonts exist and cover their languages: Latin accents and the sharp s for the
// display font, the whole Russian alphabet for the Cyrillic one.
TEST(Catalog, FontsCoverTheirLanguages) {
    // The labels' own font cache, so the faces are opened as the game opens them.
    std::shared_ptr<engine::TextCache> cache = engine::TextCache::Acquire();
    ASSERT_NE(cache, nullptr);
    struct Case {
        art::FontRole role;
        std::u32string text;
    };
    const Case cases[] = {
        {art::FontRole::Latin, U"AZaz09éèêàçùëïöüßñ¿¡ÉÀÇ"},
        {art::FontRole::Cyrillic,
         U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"},
    };
    for (const Case& c : cases) {
        std::string path = art::Catalog::FontPath(c.role);
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
        // A file that does not open as a font is answered with the fallback face.
        const int font = cache->FontId(path);
        ASSERT_GE(font, 0) << path;
        ASSERT_EQ(cache->FontPath(font), path) << path << " did not open as a font";
        for (char32_t ch : c.text) {
            EXPECT_TRUE(cache->Provides(font, static_cast<std::uint32_t>(ch)))
                << path << " lacks U+" << std::hex << static_cast<unsigned>(ch);
        }
    }
}

}  // namespace
