// Labels: Latin, accented and Cyrillic text through SDL_ttf, fitting the rectangle (wrap,
// auto-shrink, alignment), real pixel sizes on large screens, outline and shadow, the font
// fallbacks, and the bounded cache of rendered lines.
#include "tests/engine/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace engine;
using namespace ui_test;

namespace {

// Checks Label from two sides: the pixels of a captured frame, and what the label reports about
// itself, such as shown font size, line count, text bounds and font path. Tests build their labels
// with MakeLabel, take a Shot or run frames, then compare ink with the label's rectangle. Most
// sizes are given for a 540 x 960 screen, where one canvas unit is one pixel and y grows upwards.
// Line cache figures are read through static calls on Label, so they cover the labels together,
// not one of them.
constexpr const char* kDosis = "/usr/share/fonts/opentype/dosis/Dosis-Bold.otf";

// The default position is the middle of the 540 x 960 canvas. The fallback font is set explicitly,
// so a test that wants another font calls SetFont afterwards. The reference points into the scene
// object, so a label is made anew after Reset.
Label& MakeLabel(UIWorld& w, const std::string& text, Vec2 size, Vec2 at = {270, 480},
                 float fontSize = 40) {
    SceneObject& o = w.Element("Label", size, at);
    Label& l = o.AddComponent<Label>();
    l.SetFont(Label::FallbackFont());
    l.SetFontSize(fontSize);
    l.SetText(text);
    return l;
}

// The slack widens the outer rectangle on all four sides, half a pixel by default, so antialiased
// edges do not fail a fit. A zero-size rectangle lying within the outer one passes too, so callers
// must check separately that something was drawn.
bool Inside(const ScreenRect& inner, const ScreenRect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

std::string Describe(const ScreenRect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           " x " + std::to_string(r.height) + ")";
}

}  // namespace

TEST_F(UITest, LabelsDrawLatinAccentedAndCyrillicText) {
    // Starts from a fresh world for each text, so the measured ink belongs to that text alone.
    auto ink = [&](const std::string& text) {
        Reset(540, 960);
        MakeLabel(*world, text, {500, 100});
        return InkBounds(world->Shot());
    };
    for (const char* text : {"Play", "Élève à Noël", "Straße", "Играть", "Рекорд: 120"}) {
        ScreenRect r = ink(text);
        EXPECT_GT(r.width, 40.0f) << text;
        EXPECT_GT(r.height, 15.0f) << text;
    }
    // The accent is drawn: É reaches higher than E.
    const ScreenRect plain = ink("E"), accented = ink("É");
    // With y pointing up, y + height is the top edge. Comparing tops rather than heights shows
    // that the extra ink sits above the letter.
    EXPECT_GT(accented.y + accented.height, plain.y + plain.height + 3);
    // Cyrillic letters are real glyphs, not the boxes of characters the font lacks.
    Reset(540, 960);
    MakeLabel(*world, "ЖЖЖ", {500, 100});
    const Image cyrillic = world->Shot();
    Reset(540, 960);
    // Three repeats of one character, at the same size and place as the Cyrillic text. If both
    // strings came out as the same placeholder boxes, the two images would be equal.
    MakeLabel(*world, "\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD", {500, 100});
    const Image boxes = world->Shot();
    EXPECT_NE(cyrillic, boxes);
}

TEST_F(UITest, AutoShrinkKeepsLongTextInsideItsRectangle) {
    struct Case {
        const char* text;
        Vec2 size;
        bool wrap;
    };
    // Both ways of fitting are covered: a single line that can only get smaller, and wrapped text
    // that may also use the height.
    const Case cases[] = {
        {"Bestenlistenübersichtsseite", {200, 60}, false},
        {"Höchstpunktzahl erreicht, weiter so!", {220, 120}, true},
        {"Niveau terminé", {120, 40}, false},
        {"Уровень пройден! Отлично", {180, 100}, true},
    };
    for (const Case& c : cases) {
        Reset(540, 960);
        Label& l = MakeLabel(*world, c.text, c.size, {270, 480}, 48);
        l.SetWordWrap(c.wrap);
        l.SetAutoShrink(true, 6);
        const Image shot = world->Shot();
        const ScreenRect rect = l.Rect().ScreenBounds();
        const ScreenRect ink = InkBounds(shot);
        EXPECT_LT(l.ShownFontSize(), 48.0f) << c.text;
        // A lower limit, because tiny text would pass the fit check trivially. For the 200 unit
        // wide case the ink must be wider than 100 pixels.
        EXPECT_GT(ink.width, c.size.x * 0.5f) << c.text << ": shrunk too far";
        EXPECT_TRUE(Inside(ink, rect))
            << c.text << ": ink " << Describe(ink) << " outside " << Describe(rect);
        // Text bounds are relative to the rectangle's centre, in canvas units: a 200 x 60 label
        // allows -100 to 100 across and -30 to 30 up. This checks the reported layout, while the
        // ink above checks the drawing.
        const Rect2 b = l.TextBounds();
        EXPECT_GE(b.min.x, -c.size.x / 2 - 0.01f) << c.text;
        EXPECT_LE(b.max.x, c.size.x / 2 + 0.01f) << c.text;
        EXPECT_GE(b.min.y, -c.size.y / 2 - 0.01f) << c.text;
        EXPECT_LE(b.max.y, c.size.y / 2 + 0.01f) << c.text;
        if (c.wrap) {
            // Without this, a label that ignored wrapping and shrank everything onto one line
            // could still pass.
            EXPECT_GE(l.LineCount(), 2) << c.text;
        }
    }
    // Without shrinking the same word does overflow: the check above can see it.
    Reset(540, 960);
    Label& l = MakeLabel(*world, "Bestenlistenübersichtsseite", {200, 60}, {270, 480}, 48);
    const ScreenRect ink = InkBounds(world->Shot());
    EXPECT_FALSE(Inside(ink, l.Rect().ScreenBounds()));
    EXPECT_FLOAT_EQ(l.ShownFontSize(), 48.0f);
}

TEST_F(UITest, ShortTextIsNotShrunk) {
    Label& l = MakeLabel(*world, "OK", {200, 80});
    l.SetAutoShrink(true);
    world->Frame();
    // Shrinking is an upper limit on size, not a fit to the rectangle: text with room to spare
    // keeps exactly the 40 it was given.
    EXPECT_FLOAT_EQ(l.ShownFontSize(), 40.0f);
    EXPECT_EQ(l.LineCount(), 1);
}

TEST_F(UITest, WordWrapBreaksAtSpacesAndLineBreaks) {
    // This rectangle spans x 85 to 215 and y 330 to 630, the area counted at the end. The second
    // label's rectangle starts at x 250, so its text stays out of that count.
    Label& wrapped = MakeLabel(*world, "one two three four", {130, 300}, {150, 480}, 30);
    wrapped.SetWordWrap(true);
    // No word wrap is requested here, so the second line comes from the line break in the text.
    Label& broken = MakeLabel(*world, "first\nsecond", {300, 200}, {400, 480}, 30);
    const Image shot = world->Shot();
    EXPECT_GE(wrapped.LineCount(), 2);
    EXPECT_EQ(broken.LineCount(), 2);
    const Rect2 b = wrapped.TextBounds();
    EXPECT_LE(b.max.x - b.min.x, 130.0f);
    // Two lines stack: the text is taller than one line.
    EXPECT_GT(broken.TextBounds().Size().y, 60.0f);
    EXPECT_GT(CountPixels(shot, 85, 330, 215, 630, NotBackground), 100);
}

TEST_F(UITest, AlignmentPlacesTheTextInsideTheRectangle) {
    struct Case {
        TextAlign align;
        TextVAlign valign;
    };
    // Three pairs are enough to reach all six checks below, since horizontal and vertical
    // placement are checked separately.
    const Case cases[] = {{TextAlign::Left, TextVAlign::Top},
                          {TextAlign::Right, TextVAlign::Bottom},
                          {TextAlign::Center, TextVAlign::Middle}};
    for (const Case& c : cases) {
        Reset(540, 960);
        Label& l = MakeLabel(*world, "Menu", {400, 200}, {270, 480}, 40);
        l.SetAlignment(c.align, c.valign);
        const ScreenRect ink = InkBounds(world->Shot());
        const std::string what = std::to_string(static_cast<int>(c.align)) + "/" +
                                 std::to_string(static_cast<int>(c.valign));
        // Rectangle (70, 380)..(470, 580); glyphs keep a few pixels of bearing and the
        // font's line gap from the edges.
        if (c.align == TextAlign::Left) {
            EXPECT_NEAR(ink.x, 70, 5) << what;
        }
        if (c.align == TextAlign::Right) {
            EXPECT_NEAR(ink.x + ink.width, 470, 5) << what;
        }
        if (c.align == TextAlign::Center) {
            EXPECT_NEAR(ink.x + ink.width / 2, 270, 3) << what;
        }
        if (c.valign == TextVAlign::Top) {
            // The top edge of the rectangle is 480 + 100 = 580, and the ink's top is y + height.
            // The vertical tolerance is wider than the horizontal one because line height includes
            // room above and below these letters.
            EXPECT_NEAR(ink.y + ink.height, 580, 14) << what;
        }
        if (c.valign == TextVAlign::Bottom) {
            EXPECT_NEAR(ink.y, 380, 14) << what;
        }
        if (c.valign == TextVAlign::Middle) {
            // "Menu" has no descenders, so its ink is not centred exactly within the line's
            // height.
            EXPECT_NEAR(ink.y + ink.height / 2, 480, 8) << what;
        }
    }
}

TEST_F(UITest, TextIsRenderedAtTheScreensRealPixelSize) {
    MakeLabel(*world, "Level 12", {400, 100});
    const ScreenRect small = InkBounds(world->Shot());
    const std::size_t smallBytes = Label::CacheStats().bytes;
    Reset(1080, 1920);
    Label& l = MakeLabel(*world, "Level 12", {400, 100});
    const ScreenRect large = InkBounds(world->Shot());
    const std::size_t largeBytes = Label::CacheStats().bytes;
    // The shown size is in canvas units, so it stays 40 although the glyphs are now rendered with
    // twice the pixels.
    EXPECT_FLOAT_EQ(l.ShownFontSize(), 40.0f);
    EXPECT_NEAR(large.width, 2 * small.width, 4);
    EXPECT_NEAR(large.height, 2 * small.height, 4);
    // Rendered at twice the pixel size, not stretched: the line holds four times the pixels.
    const double ratio = static_cast<double>(largeBytes) / static_cast<double>(smallBytes);
    // Doubling both sides gives a ratio near 4, with room for rounding to whole pixels. The
    // smaller line must be gone from the cache by now: counting both would give about 5 and fail
    // the upper limit.
    EXPECT_GT(ratio, 3.4);
    EXPECT_LT(ratio, 4.6);
}

TEST_F(UITest, OutlineAndShadowDrawAroundTheGlyphs) {
    // Mid grey lies far from black, red and white, so the three pixel counts below cannot pick up
    // the backdrop.
    world->Solid("Back", {540, 960}, {270, 480}, {128, 128, 128, 255});
    Label& l = MakeLabel(*world, "Star", {400, 120}, {270, 480}, 50);
    // Measured before the decoration is added, as the baseline for the growth checks.
    const Rect2 plain = l.TextBounds();
    l.SetOutline(3, Color::Black());
    // The shadow falls 6 to the right and 6 down, since y points up.
    l.SetShadow({6, -6}, {1, 0, 0, 1});
    const Image shot = world->Shot();
    const Rect2 decorated = l.TextBounds();
    // An outline of 3 adds 6 across both sides, and the shadow's offset is 6. Neither reaches 8
    // alone, so the bounds must take in both.
    EXPECT_GT(decorated.Size().x, plain.Size().x + 8);
    EXPECT_GT(decorated.Size().y, plain.Size().y + 8);
    const int dark = CountPixels(shot, 70, 420, 470, 540,
                                 [](Color32 c) { return c.r < 40 && c.g < 40 && c.b < 40; });
    // Reaches 10 pixels further right and 20 further down than the label's rectangle, to include
    // the offset shadow.
    const int red = CountPixels(shot, 70, 400, 480, 540,
                                [](Color32 c) { return c.r > 200 && c.g < 60 && c.b < 60; });
    const int white = CountPixels(shot, 70, 420, 470, 540,
                                  [](Color32 c) { return c.r > 240 && c.g > 240 && c.b > 240; });
    EXPECT_GT(dark, 200) << "outline";
    EXPECT_GT(red, 100) << "shadow";
    EXPECT_GT(white, 200) << "the text itself";
}

TEST_F(UITest, MissingOrDamagedFontFallsBackWithOneLogLine) {
    const std::string damaged =
        (std::filesystem::path(::testing::TempDir()) / "damaged.ttf").string();
    {
        // The inner block closes the stream, so the bytes are on disk before a label opens the
        // file.
        std::ofstream out(damaged, std::ios::binary);
        out << "this is not a font at all, just some bytes";
    }
    const std::string missing = "/nonexistent/fonts/Nothing.ttf";
    // Must exist before the fonts are set, so a message logged at that moment is captured as well.
    LogCapture log;
    Label& a = MakeLabel(*world, "Play", {300, 80}, {270, 700});
    Label& b = MakeLabel(*world, "Again", {300, 80}, {270, 500});
    Label& c = MakeLabel(*world, "Broken", {300, 80}, {270, 300});
    a.SetFont(missing);
    // Two labels share the missing path, so a single log entry has to serve both of them.
    b.SetFont(missing);
    c.SetFont(damaged);
    const Image shot = world->Shot();
    // Further frames give a repeated load attempt the chance to log again.
    world->Frame(3);
    EXPECT_EQ(a.ShownFontPath(), Label::FallbackFont());
    EXPECT_EQ(c.ShownFontPath(), Label::FallbackFont());
    for (int y : {700, 500, 300}) {
        EXPECT_GT(CountPixels(shot, 120, y - 40, 420, y + 40, NotBackground), 100) << y;
    }
    std::size_t first = log.Text().find(missing);
    // Must stop the test here: npos + 1 wraps to 0, and the search for a second mention would then
    // pass without having found a first.
    ASSERT_NE(first, std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find(missing, first + 1), std::string::npos) << "logged twice";
    EXPECT_NE(log.Text().find(damaged), std::string::npos);
    std::filesystem::remove(damaged);
}

TEST_F(UITest, TextTheFontCannotShowUsesTheFallback) {
    if (!std::filesystem::exists(kDosis)) GTEST_SKIP() << "fonts-dosis is not installed";
    Label& latin = MakeLabel(*world, "Play", {300, 80}, {270, 600});
    Label& russian = MakeLabel(*world, "Играть", {300, 80}, {270, 400});
    latin.SetFont(kDosis);
    russian.SetFont(kDosis);
    LogCapture log;
    const Image shot = world->Shot();
    EXPECT_EQ(latin.ShownFontPath(), kDosis);
    // The font is chosen by label and text: both labels ask for the same font, yet only the one
    // with Cyrillic letters moves to the fallback.
    EXPECT_EQ(russian.ShownFontPath(), Label::FallbackFont());
    EXPECT_GT(CountPixels(shot, 120, 360, 420, 440, NotBackground), 100);
    // Switching back to a text the font covers returns to the font.
    russian.SetText("Jouer");
    // Read with no frame in between, so the path must already reflect the new text.
    EXPECT_EQ(russian.ShownFontPath(), kDosis);
}

TEST_F(UITest, ChangingTextEveryFrameKeepsTheCacheBounded) {
    Label& counter = MakeLabel(*world, "0", {300, 80});
    MakeLabel(*world, "Score", {300, 80}, {270, 700});
    world->Frame();
    // Taken after the first frame, so the lines for "0" and "Score" are not counted as rendered in
    // the loop.
    const TextCacheStats before = Label::CacheStats();
    for (int i = 1; i <= 600; ++i) {
        // Gives a different number each time, 37, 74 and so on up to 22200, so no frame can reuse
        // an earlier line.
        counter.SetText(std::to_string(i * 37));
        world->Frame();
        // One new line arrives per frame, so frames translate directly into entries: those an
        // unused line may stay, those until the next sweep, and 4 spare for lines on show.
        ASSERT_LE(Label::CacheStats().entries,
                  static_cast<int>(TextCache::kKeepFrames + TextCache::kSweepEvery) + 4)
            << "frame " << i;
    }
    const TextCacheStats during = Label::CacheStats();
    EXPECT_GE(during.rendered - before.rendered, 600);
    EXPECT_GT(during.dropped, 300);
    // Once the count stops, the old numbers go and the two shown texts stay.
    world->Frame(static_cast<int>(TextCache::kKeepFrames + 2 * TextCache::kSweepEvery));
    EXPECT_EQ(Label::CacheStats().entries, 2);
    EXPECT_LT(Label::CacheStats().bytes, std::size_t{200000});
}

TEST_F(UITest, HiddenLabelsLoseTheirLinesAndGetThemBack) {
    Label& l = MakeLabel(*world, "Paused", {300, 80});
    world->Frame();
    l.Object().SetActive(false);
    world->Frame(static_cast<int>(TextCache::kKeepFrames + 2 * TextCache::kSweepEvery));
    // An inactive label does not keep its line in use, so the cache empties completely.
    EXPECT_EQ(Label::CacheStats().entries, 0);
    l.Object().SetActive(true);
    const Image shot = world->Shot();
    // No setter is called after reactivation: the label must render its line again by itself.
    EXPECT_EQ(Label::CacheStats().entries, 1);
    EXPECT_GT(CountPixels(shot, 120, 440, 420, 520, NotBackground), 100);
}

TEST_F(UITest, EmptyTextDrawsNothing) {
    LogCapture log;
    MakeLabel(*world, "", {300, 80});
    // Spaces count as one line of text although they leave no ink.
    Label& spaces = MakeLabel(*world, "   ", {300, 80}, {270, 200});
    const Image shot = world->Shot();
    EXPECT_EQ(InkBounds(shot).width, 0.0f);
    EXPECT_EQ(spaces.LineCount(), 1);
    // Text without pixels is a normal case and must not be reported as a rendering failure.
    EXPECT_EQ(log.Text().find("UI:"), std::string::npos) << log.Text();
}
