// A small screen built the way the game's screens are: a nine-slice panel with a title,
// buttons with icons and captions in English and Russian, a disabled button, a radial timer,
// a progress bar and one page of a level list. It checks the layout rules the screens rely
// on (every caption inside its button, no two texts overlapping) and, with TUNDRIX_UI_SHOT
// set to a file name, saves the picture for a look by eye.
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_list.h"
#include "tests/engine/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;
using namespace ui_test;

namespace {

// Paints box, disc and triangle sprites pixel by pixel, assembles a screen from them, runs a few
// frames and checks the result through label bounds and a picture. The layout numbers are canvas
// units for a 540 × 960 screen; the scale factor enters just where pixels are read and where the
// picture is named. The list and its item callback must be in place before the frames run, because
// the level captions start empty and get their numbers from that callback. The text count holds
// only in a freshly reset world.
float Coverage(float distance) {
    // Turns a signed distance in pixels into opacity over a one-pixel band: -0.5 or less gives 1,
    // the edge itself 0.5, and 0.5 or more gives 0.
    return Clamp01(0.5f - distance);
}

// A rounded rectangle with an outline, anti-aliased: the panel and button art.
SpritePtr RoundedBox(int w, int h, float radius, Color32 fill, Color32 outline, float edge) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // qx and qy say how far the pixel centre lies beyond the straight part of a side, and
            // are 0 within it. In a 72-wide box of radius 28 the straight part reaches 8 from the
            // centre, so column 71 gives 35.5 - 8 = 27.5. On a middle row d is then -0.5, still
            // fully covered; in the corner both are 27.5 and d is about 10.9, outside the curve.
            const float qx = std::max(
                std::fabs(px - static_cast<float>(w) / 2) - (static_cast<float>(w) / 2 - radius),
                0.0f);
            const float qy = std::max(
                std::fabs(py - static_cast<float>(h) / 2) - (static_cast<float>(h) / 2 - radius),
                0.0f);
            const float d = std::sqrt(qx * qx + qy * qy) - radius;  // < 0 inside
            // `inner` is the same edge moved inwards by `edge`: with 4, a pixel at d = -3.5 is
            // pure outline and one at -4.5 pure fill.
            const float outer = Coverage(d), inner = Coverage(d + edge);
            if (outer <= 0) continue;
            const Color c = Color::Lerp(outline.ToColor(), fill.ToColor(), inner);
            // Opacity comes from the outer edge alone; the alpha of `fill` and `outline` has no
            // effect.
            image.SetPixel(x, y, Color32::From({c.r, c.g, c.b, outer}));
        }
    }
    return Sprite::FromTexture(Texture::Create(std::move(image), "box"));
}

// A white disc, so the colour of the sprite that shows it acts as its tint.
SpritePtr Disc(int size) {
    Image image(size, size);
    const float r = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - r,
                        dy = static_cast<float>(y) + 0.5f - r;
            // The added 1 pulls the edge one pixel in from the image border. For size 128 the
            // radius is 63, so the outermost column, at least 63.5 from the centre, stays empty
            // and the curve is not cut flat.
            const float a = Coverage(std::sqrt(dx * dx + dy * dy) - r + 1);
            if (a > 0) image.SetPixel(x, y, Color32::From({1, 1, 1, a}));
        }
    }
    return Sprite::FromTexture(Texture::Create(std::move(image), "disc"));
}

// A "play" triangle pointing right.
SpritePtr PlayIcon(int size) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float fx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float fy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            const float half = 0.5f * (1.0f - fx);  // half-height of the triangle at fx
            // The triangle starts at 0.15 of the width and narrows to a point at the right. At
            // size 64 the first filled column is 10, where the limit is about 0.376 and rows 8 to
            // 55 are set. The edge is hard, without partial alpha.
            if (fx > 0.15f && std::fabs(fy - 0.5f) < half * 0.9f) {
                image.SetPixel(x, y, {255, 255, 255, 255});
            }
        }
    }
    return Sprite::FromTexture(Texture::Create(std::move(image), "play"));
}

// The comparisons are strict, so boxes that merely touch do not overlap: one ending at x = 10 and
// one starting there pass.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

void BuildAndCheckDemo(UIWorld& w, int factor) {
    const Color32 ink{60, 40, 110, 255};
    // The radius must stay below the nine-slice border used with the art (28 under 30 here, 22
    // under 26 for buttons), or the curve would reach into the pieces that stretch.
    const SpritePtr panelArt = RoundedBox(72, 72, 28, {250, 246, 235, 255}, ink, 4);
    const SpritePtr buttonArt = RoundedBox(60, 60, 22, {255, 255, 255, 255}, ink, 4);
    const SpritePtr icon = PlayIcon(64);

    // `size` is the box the text must fit, not the size of the text. Auto-shrink lets a long
    // caption get smaller instead of spilling out, which the TextBounds check at the end verifies.
    auto caption = [&](const std::string& text, Transform& parent, Vec2 size, Vec2 at, float font,
                       Color color) -> Label& {
        SceneObject& o = w.Element("Caption", size, at, &parent);
        Label& l = o.AddComponent<Label>();
        l.SetText(text);
        l.SetFontSize(font);
        l.SetColor(color);
        l.SetAutoShrink(true, 10);
        return l;
    };
    auto button = [&](const std::string& name, Transform& parent, Vec2 size, Vec2 at, Color32 color,
                      const std::string& text) -> Button& {
        UISprite& s = w.Solid(name, size, at, color, &parent);
        s.SetSprite(buttonArt);
        s.SetBorder({26, 26, 26, 26});
        Button& b = s.Object().AddComponent<Button>();
        // Icon and caption share the button without touching. At width 300 the icon is centred at
        // -110 and spans -132 to -88, while the caption is 210 wide around 25 and spans -80 to
        // 130.
        UISprite& i = w.Solid("Icon", {44, 44}, {-size.x / 2 + 40, 0}, {255, 255, 255, 255},
                              &s.GetTransform());
        i.SetSprite(icon);
        i.SetPreserveAspect(true);
        Label& l = caption(text, s.GetTransform(), {size.x - 90, size.y - 20}, {25, 0}, 34,
                           Color::White());
        l.SetOutline(2, ink.ToColor());
        return b;
    };

    UISprite& panel = w.Solid("Panel", {}, {}, {255, 255, 255, 255});
    panel.SetSprite(panelArt);
    panel.SetBorder({30, 30, 30, 30});
    // Stretch supplies the rectangle, so size and position are left empty above. Equal margins
    // keep the panel's centre at canvas (270, 480), which the pixel positions at the end count on.
    panel.Rect().Stretch(20, 20, 20, 20);
    Transform& p = panel.GetTransform();

    Label& title = caption("Settings", p, {400, 60}, {0, 0}, 48, ink.ToColor());
    title.Rect().SetAnchor(Anchor::Top);
    // Replaces the position given to `caption`, now measured from the panel's top. The two
    // headings sit 65 apart and are 60 and 44 high, so their boxes cannot overlap.
    title.GetTransform().SetLocalPosition({0, -30, 0});
    Label& russian = caption("Настройки игры", p, {400, 44}, {0, 0}, 34, {0.45f, 0.3f, 0.75f, 1});
    russian.Rect().SetAnchor(Anchor::Top);
    russian.GetTransform().SetLocalPosition({0, -95, 0});

    // The pause button pinned to the panel's top-right corner.
    UISprite& pause = w.Solid("Pause", {64, 64}, {-14, -14}, {250, 120, 60, 255}, &p);
    pause.SetSprite(buttonArt);
    pause.SetBorder({26, 26, 26, 26});
    pause.Rect().SetAnchor(Anchor::TopRight);
    pause.Object().AddComponent<Button>();
    // Children sit relative to the parent's pivot, here its corner: the pause bars anchor
    // to the button's centre instead.
    for (float x : {-7.0f, 7.0f}) {
        // Bars 8 wide at -7 and 7 leave a gap of 6 between them.
        UISprite& bar =
            w.Solid("Bar", {8, 26}, {x, 0}, {255, 255, 255, 255}, &pause.GetTransform());
        bar.Rect().SetAnchor(Anchor::Center);
    }

    // Rows 100 apart with buttons 84 high leave 16 between neighbours.
    Button& play = button("Play", p, {300, 84}, {0, 230}, {80, 190, 90, 255}, "Play");
    Button& igra = button("PlayRu", p, {300, 84}, {0, 130}, {70, 150, 230, 255}, "Играть");
    Button& locked = button("Locked", p, {300, 84}, {0, 30}, {80, 190, 90, 255}, "Locked");
    // Disabling greys the button but keeps its caption visible, so it still counts among the texts
    // below.
    locked.SetInteractable(false);
    (void)play;
    (void)igra;

    // Radial timer with its number, and a progress bar beside it.
    UISprite& ring = w.Solid("TimerBack", {120, 120}, {-130, -110}, {220, 215, 235, 255}, &p);
    ring.SetSprite(Disc(128));
    // A child of the backing disc with no offset, so it draws over the disc and exactly on it. At
    // 0.65 the sector covers 234 degrees and the backing shows through the rest.
    UISprite& timer = w.Solid("Timer", {120, 120}, {}, {250, 170, 40, 255}, &ring.GetTransform());
    timer.SetSprite(Disc(128));
    timer.SetFillMethod(FillMethod::Radial360);
    timer.SetFillAmount(0.65f);
    // Added after the timer under the same parent, because later siblings draw on top; the other
    // order would hide the number.
    caption("7", ring.GetTransform(), {80, 60}, {}, 44, ink.ToColor());
    UISprite& barBack = w.Solid("Bar", {200, 36}, {90, -110}, {220, 215, 235, 255}, &p);
    barBack.SetSprite(buttonArt);
    barBack.SetBorder({17, 17, 17, 17});
    barBack.SetPixelScale(0.6f);
    // Size, art, border and pixel scale repeat those of the backing, so the rounded ends of the
    // two match.
    UISprite& barFill =
        w.Solid("Fill", {200, 36}, {}, {250, 200, 40, 255}, &barBack.GetTransform());
    barFill.SetSprite(buttonArt);
    barFill.SetBorder({17, 17, 17, 17});
    barFill.SetPixelScale(0.6f);
    auto& progress = barBack.Object().AddComponent<ProgressBar>();
    progress.SetStretchFill(true);
    progress.SetFill(barFill);
    progress.SetValue(0.4f);

    // One page of a level list: 15 level buttons, the later ones locked.
    SceneObject& view = w.Element("Levels", {460, 280}, {0, -315}, &p);
    auto& list = view.AddComponent<ScrollList>();
    list.SetItemCount(40);
    // The spacing equals the view's width, which puts the neighbouring page one full view away.
    list.SetItemSpacing(460);
    list.SetWrapAround(true);
    view.AddComponent<CenterOnChild>();
    SceneObject& content = w.scene->CreateObject("Content", &view.GetTransform());
    // Two page objects serve 40 items, so a page has no fixed levels; the callback below fills in
    // whichever item it is given.
    for (int page = 0; page < 2; ++page) {
        SceneObject& pageObj = w.Element("Pack", {460, 280}, {}, &content.GetTransform());
        for (int i = 0; i < 15; ++i) {
            // Column is i % 5 and row is i / 5, from the top left: i = 0 is at (-180, 88), i = 7
            // at (0, 0), i = 14 at (180, -88).
            const Vec2 at{-180.0f + 90.0f * static_cast<float>(i % 5),
                          88.0f - 88.0f * static_cast<float>(i / 5)};
            UISprite& cell =
                w.Solid("Level", {76, 76}, at, {255, 205, 70, 255}, &pageObj.GetTransform());
            cell.SetSprite(buttonArt);
            cell.SetBorder({26, 26, 26, 26});
            cell.Object().AddComponent<Button>();
            // Must stay the cell's first child, since the callback finds the label with
            // GetChild(0).
            caption("", cell.GetTransform(), {60, 50}, {}, 34, ink.ToColor());
        }
    }
    // Item 0 shows levels 1 to 15, item 1 shows 16 to 30, item 39 shows 586 to 600. The lookups
    // are not checked for null: a page child needs a Button, and its first child a Label. Nothing
    // is captured, so the callback can outlive this function.
    list.SetItemCallback([](SceneObject& page, int item) {
        const Transform& t = page.GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i) {
            const int level = item * 15 + i + 1;
            SceneObject& cell = t.GetChild(i)->Object();
            cell.GetComponent<Button>()->SetInteractable(level <= 7);
            cell.GetTransform().GetChild(0)->Object().GetComponent<Label>()->SetText(
                std::to_string(level));
        }
    });

    w.Frame(3);
    const Image shot = w.Shot();
    if (const char* file = std::getenv("TUNDRIX_UI_SHOT")) {
        // One picture per screen size: name.png becomes name-540.png, name-1080.png.
        std::string path(file);
        const std::size_t dot = path.rfind('.');
        const std::string tag = "-" + std::to_string(540 * factor);
        // A name without a dot gets the tag at its end: "shot" becomes "shot-540".
        path.insert(dot == std::string::npos ? path.size() : dot, tag);
        EXPECT_TRUE(shot.SavePNG(path));
    }

    std::vector<Canvas::VisibleText> texts;
    Canvas::CollectVisibleLabels(texts);
    // Title, Russian title, three captions, the timer's number, 15 level numbers.
    EXPECT_EQ(texts.size(), 21u);
    const ScreenRect panelBox = panel.Rect().ScreenBounds();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const ScreenRect& a = texts[i].bounds;
        // Horizontal limits only; the vertical position is not compared with the panel.
        EXPECT_TRUE(a.x >= panelBox.x && a.x + a.width <= panelBox.x + panelBox.width)
            << texts[i].path;
        // Starting at i + 1 compares a pair once and keeps a text from being tested against
        // itself.
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            EXPECT_FALSE(Overlap(a, texts[j].bounds)) << texts[i].path << " / " << texts[j].path;
        }
    }
    // Every caption's drawn text stays inside its label, at whatever size it was shrunk to.
    std::vector<Label*> labels;
    w.canvasObject->GetComponentsInChildren(labels);
    for (Label* l : labels) {
        if (l->Text().empty()) continue;
        // Both rectangles are in the label's own units, so the screen factor plays no part.
        const Rect2 b = l->TextBounds();
        const Rect2 r = l->Rect().Placement().rect;
        EXPECT_TRUE(b.min.x >= r.min.x - 0.01f && b.max.x <= r.max.x + 0.01f &&
                    b.min.y >= r.min.y - 0.01f && b.max.y <= r.max.y + 0.01f)
            << l->Text();
    }
    // The page shows levels 1 to 15, and the locked ones are grey.
    EXPECT_EQ(texts.back().text, "15");
    const float k = static_cast<float>(factor);
    // Level 1 is centred at canvas (90, 253) and level 15 at (450, 77). Sampling 30 above the
    // centre lands between the caption box, which ends at 25, and the outline, which starts near
    // 34, so the fill colour is read. Multiplying by k gives pixels.
    const Color32 open = PixelAt(shot, (Vec2{270 - 180, 480 - 315 + 88} + Vec2{0, 30}) * k);
    const Color32 shut = PixelAt(shot, (Vec2{270 + 180, 480 - 315 - 88} + Vec2{0, 30}) * k);
    EXPECT_GT(open.r, shut.r + 60) << Show(open) << " " << Show(shut);
}

}  // namespace

TEST_F(UITest, DemoScreenLaysOutCleanly) {
    for (int factor : {1, 2}) {
        SCOPED_TRACE("screen x" + std::to_string(factor));
        // A new world for each size keeps the first screen's labels out of the second count.
        Reset(540 * factor, 960 * factor);
        BuildAndCheckDemo(*world, factor);
    }
}
