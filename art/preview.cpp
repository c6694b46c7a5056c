/*
 * Renders still pictures of the game without a window: one of a level in play, one of the menus.
 * The play picture is a real scene. A small builder fills it with sprites, lines and particle
 * effects from the catalog, an overlay pass adds the buttons, and two fixed frames run before the
 * image is captured. The menu picture is painted wholly in an overlay pass, over a scene that
 * holds just a camera. Its texts are not drawn: they go back to the caller as labels with pixel
 * positions. A last overload builds its own catalog and saves the play picture as a PNG.
 */
#include "art/preview.h"

#include "art/catalog.h"
#include "art/effect_looks.h"
#include "art/names.h"
#include "art/palette.h"
#include "core/ball_kinds.h"
#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace art {

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// The layout of the still: digits are plain balls of that colour (1..8), letters the special
// kinds by their level source letters (core/ball_kinds.h), and '*' a plain ball frozen over.
constexpr const char* kField[] = {
    "A1122334", "5566778A", "1F23B455", "6K7788L1", "2234H556", "77U8O112", "3*45X667", "8812T334",
};

// The sprite of a cell that is no plain ball.
std::string_view CellSprite(char cell) {
    // The star is tested before the letter lookup because it marks a state of a plain ball, not a
    // kind. A letter that names no kind falls back to the plain ball sprite, so a typo in the
    // field still draws something.
    if (cell == '*') return sprite::kBallFrozen;
    const std::optional<Tundrix_Engine::BallType> kind = Tundrix_Engine::KindFromLetter(cell);
    return kind ? Tundrix_Engine::KindOf(*kind).sprite : sprite::kBall;
}

// Takes a ball colour number from 1 to 8; None (0) has no figure and must not be passed, since it
// would index before the table.
std::string_view FigureSprite(int color) {
    static constexpr std::string_view kFigures[] = {
        sprite::kBallFigureWhite,  sprite::kBallFigureBlack, sprite::kBallFigureGreen,
        sprite::kBallFigureAqua,   sprite::kBallFigureRed,   sprite::kBallFigureBlue,
        sprite::kBallFigureYellow, sprite::kBallFigureViolet};
    // The table starts at White, which is colour 1, hence the shift: 1 reads entry 0 and 8 reads
    // entry 7. The order of the table has to follow the numbering of the ball colours.
    return kFigures[(color - 1) % 8];
}

// Turns layout calls into scene objects. It keeps references to the scene, the catalog and the
// options, so all three must outlive it. The objects belong to the scene, and a returned renderer
// is valid just as long as its object.
class Builder {
  public:
    Builder(engine::Scene& scene, const Catalog& catalog, const PreviewOptions& options)
        : scene_(scene), catalog_(catalog), options_(options) {}

    // Creates one object per call and names it after its sprite. The sorting order decides what
    // covers what.
    engine::SpriteRenderer& Sprite(std::string_view name, Vec3 pos, Color tint = Color::White(),
                                   int order = 0, engine::Vec2 size = {}) {
        engine::SceneObject& obj = scene_.CreateObject(std::string(name));
        obj.GetTransform().SetPosition(pos);
        auto& sr = obj.AddComponent<engine::SpriteRenderer>();
        sr.SetSprite(catalog_.SharedSprite(name));
        sr.SetColor(tint);
        sr.SetSortingOrder(order);
        // The default size leaves the sprite at its own scale. Only the width is tested, so a
        // caller that wants a size must give a positive width along with the height.
        if (size.x > 0) sr.SetSize(size);
        return sr;
    }

    // A plain ball of `color` as the chosen style shows it, with the gloss above.
    void Ball(int color, Vec3 pos, int order = 2) {
        // There is a separate figure sprite for each colour, so white is passed to leave it as
        // drawn, and no gloss layer is added on top.
        if (options_.colorBlind) {
            Sprite(FigureSprite(color), pos, Color::White(), order);
            return;
        }
        // The body takes the palette colour and the gloss stays white above it; tinting both would
        // colour the highlights too. A ball therefore uses two sorting orders, `order` and `order
        // + 1`, which whatever is placed near it has to allow for.
        Sprite(sprite::kBall, pos, BallPalette()[static_cast<std::size_t>(color)], order);
        Sprite(sprite::kBallGloss, pos, Color::White(), order + 1);
    }

    // Draws a strip of constant width through `points`. With `tile` the texture repeats along the
    // strip, as the aiming dots need; without it one copy is stretched from end to end, as for the
    // bolt.
    void Line(std::string_view texture, std::vector<Vec3> points, float width, Color start,
              Color end, bool tile, int order) {
        engine::SceneObject& obj = scene_.CreateObject(std::string(texture));
        auto& lr = obj.AddComponent<engine::LineRenderer>();
        lr.SetPositions(points);
        lr.SetWidth(width, width);
        lr.SetColors(start, end);
        lr.SetTexture(catalog_.Texture(texture));
        lr.SetTextureMode(tile ? engine::LineTextureMode::Tile : engine::LineTextureMode::Stretch);
        lr.SetTileLength(0.5f);
        lr.SetSortingOrder(order);
    }

    // An effect of the pool caught `age` seconds after it started, as its recipe says.
    void Effect(std::string_view templateName, Vec3 pos, Color ballColor, float age) {
        // An unknown name adds nothing and gives no message, so a misspelt effect is simply absent
        // from the picture.
        const EffectLook* look = FindEffectLook(templateName);
        if (!look) return;
        // Each layer of the recipe gets an object and a particle system of its own, all at the
        // same position.
        for (const ParticleLayer& layer : look->layers) {
            engine::SceneObject& obj = scene_.CreateObject(std::string(templateName));
            obj.GetTransform().SetPosition(pos);
            auto& ps = obj.AddComponent<engine::ParticleSystem>();
            ApplyLayer(layer, ps, catalog_);
            // Comes after ApplyLayer so that the ball's colour has the last word on layers that
            // ask for it.
            if (layer.ballColor) ps.SetStartColor(ballColor);
            ps.SetSortingOrder(9);
            // A fixed seed, set before Play, keeps the particles the same from one run to the
            // next.
            ps.SetRandomSeed(7);
            ps.Play();
            // Advances in steps of a sixtieth of a second, so the age is rounded up to whole
            // steps: 0.12 s takes 8 steps, which is about 0.133 s.
            for (float t = 0; t < age; t += 1.0f / 60.0f) ps.Simulate(1.0f / 60.0f);
        }
    }

  private:
    engine::Scene& scene_;
    const Catalog& catalog_;
    const PreviewOptions& options_;
};

}  // namespace

// Builds the level scene from back to front, adds the overlay, runs two frames and captures the
// result. The catalog is only read here and stays the caller's.
engine::Image RenderPreview(const Catalog& catalog, const PreviewOptions& options) {
    engine::RendererConfig config;
    config.headless = true;
    config.width = options.width;
    config.height = options.height;
    engine::Renderer renderer(config);
    auto scene = std::make_unique<engine::Scene>();
    engine::SceneObject& camObj = scene->CreateObject("Main Camera");
    camObj.GetTransform().SetPosition({0, 0, -15});
    auto& camera = camObj.AddComponent<engine::Camera>();
    camera.SetBackgroundColor({0, 0, 0, 1});

    // The whole layout hangs on these two numbers, used as half the width and half the height of
    // the view: the side walls stand near -hw and hw, the field is measured down from hh and the
    // gun up from -hh.
    const Vec3 corner = camera.ScreenToWorldPoint({0, 0, -15});
    const float hw = corner.x, hh = corner.y;
    Builder b(*scene, catalog, options);
    auto colors = BackdropColors();
    // The remainder keeps the choice inside the list: with eight backdrops, number 9 gives entry
    // 1.
    Color back = colors[static_cast<std::size_t>(options.backdrop) % colors.size()];
    b.Sprite(sprite::kBackdrop, {0, 0, 1}, back, -10, {hw * 2.0f, hh * 2.0f});
    b.Sprite(sprite::kVignette, {0, 0, 0.9f}, Color::White(), -9, {hw * 2.0f, hh * 2.0f});
    b.Sprite(sprite::kWallCrack, {-1.6f, 1.0f, 0.5f}, Color::White(), -8, {2.4f, 2.4f});
    b.Sprite(sprite::kWallSide, {-hw + 0.15f, 0, 0}, Color::White(), 5, {0.5f, hh * 2.0f});
    b.Sprite(sprite::kWallSide, {hw - 0.15f, 0, 0}, Color::White(), 5, {0.5f, hh * 2.0f});
    b.Sprite(sprite::kWallTop, {0, hh - 0.15f, 0}, Color::White(), 6, {hw * 2.0f, 0.5f});

    // A honeycomb field hanging from the top.
    const float rowStep = 0.8660254f;
    // Rows are half the square root of three apart. With the half-unit shift of odd rows,
    // neighbours in adjoining rows are exactly one unit apart (0.25 + 0.75 = 1), so balls one unit
    // across touch without overlapping.
    const float top = hh - 0.9f;
    // The bound is the number of strings in kField and must change with it. The rail, the effects
    // and the end of the aim line are also placed by counting eight rows down from `top`.
    for (int row = 0; row < 8; ++row) {
        const char* line = kField[row];
        // Even rows start at x = -3.5 and odd rows at -3, so column 3 of row 1 lies at x = 0. The
        // loop stops at the end of the string, so rows may differ in length.
        for (int col = 0; line[col] != '\0'; ++col) {
            float x = -3.5f + static_cast<float>(col) + (row % 2 ? 0.5f : 0.0f);
            Vec3 pos{x, top - static_cast<float>(row) * rowStep, 0};
            char k = line[col];
            if (k >= '1' && k <= '8') {
                b.Ball(k - '0', pos);
            } else {
                // Sprites painted in greys take a colour, as the game tints them.
                const std::string_view look = CellSprite(k);
                // The lookup may find nothing; the sprite is then left white, like one painted in
                // its own colours.
                const SpriteInfo* info = catalog.FindSpriteInfo(look);
                // The remainder is taken before the 1 is added, so the index runs from 1 to 8 and
                // never hits None. A tinted sprite in column 4, for instance, gets entry 5, red.
                Color tint = info && info->tinted
                                 ? BallPalette()[static_cast<std::size_t>(1 + col % 8)]
                                 : Color::White();
                b.Sprite(look, pos, tint, 2);
                // The glow goes one order below the ball, so that it shows around it and not over
                // it. The letter is read from the kind table, so it follows a change there.
                if (k == Tundrix_Engine::KindOf(Tundrix_Engine::BallType::Lightning).letter) {
                    b.Sprite(sprite::kBallLightningGlow, pos, tint, 1);
                }
            }
        }
    }
    // One row step below the last row of the field, where a ninth row would be.
    const float railY = top - 8.0f * rowStep;
    b.Sprite(sprite::kSliderRail, {0, railY, 0.1f}, Color::White(), 1, {hw * 2.0f - 0.6f, 0.35f});
    b.Sprite(sprite::kBallSlider, {-1.0f, railY, 0}, BallPalette()[6], 2);
    b.Sprite(sprite::kBallSlider, {1.5f, railY, 0}, BallPalette()[3], 2);

    // A bolt from the lightning ball to a ball of its colour.
    Vec3 l0{-3.5f + 7.5f - 1.0f, top - 3.0f * rowStep, -0.1f};
    // The start is x = 3, row 3, which is the cell of the L in "6K7788L1": odd rows begin at -3
    // and the L is in column 6. The points are fixed, so moving that letter in kField means moving
    // the bolt as well.
    b.Line(sprite::kBoltLine,
           {l0,
            {l0.x - 0.7f, l0.y - 0.6f, -0.1f},
            {l0.x - 1.0f, l0.y - 1.5f, -0.1f},
            {l0.x - 1.7f, l0.y - 2.1f, -0.1f}},
           0.45f, {0.7f, 0.9f, 1.0f, 1}, {1, 1, 1, 1}, false, 8);

    // A few effects in mid-flight: a burst, a freeze blast and a bomb.
    b.Effect("SimpleBallEffect", {-2.2f, top - 8.0f * rowStep - 1.2f, -0.2f}, BallPalette()[3],
             0.12f);
    b.Effect("FreezeBallEffect", {2.6f, top - 8.0f * rowStep - 2.4f, -0.2f}, Color::White(), 0.18f);
    b.Effect("BombBallEffect", {-1.6f, top - 8.0f * rowStep - 4.2f, -0.2f}, Color::White(), 0.12f);
    b.Effect("JoinEffect", {0.9f, top - 6.0f * rowStep, -0.2f}, BallPalette()[6], 0.1f);

    // The gun at the bottom with its row and the aim line.
    const float gunY = -hh + 1.2f;
    b.Sprite(sprite::kGunHolder, {0, gunY - 0.05f, 0.1f}, Color::White(), 3, {7.6f, 1.3f});
    // Two groups of three with a gap in the middle: x is -3, -2, -1 and then 1, 2.2, 3.4. Stepping
    // by three modulo eight gives the colours 1, 4, 7, 2, 5, 8, with no repeat.
    for (int i = 0; i < 6; ++i) {
        b.Ball(1 + (i * 3) % 8,
               {-3.0f + static_cast<float>(i) * (i < 3 ? 1.0f : 1.2f) + (i >= 3 ? 0.4f : 0.0f),
                gunY, 0},
               4);
    }
    b.Sprite(sprite::kGun, {0, gunY + 0.9f, 0.05f}, Color::White(), 3, {1.9f, 1.9f});
    // The loaded ball is red, entry 5, and the aim line takes the same entry, so the two must be
    // changed together. Order 6 puts it above the gun at 3.
    b.Ball(5, {0, gunY + 0.9f, 0}, 6);
    Color laser = BallPalette()[5];
    // Starts 0.6 above the centre of the loaded ball, turns near the right wall and ends just
    // under the rail. The end marker repeats the last point and lies one order higher.
    b.Line(
        sprite::kLaserDots,
        {{0, gunY + 1.5f, 0}, {hw - 0.6f, gunY + 6.0f, 0}, {1.2f, top - 8.0f * rowStep - 0.2f, 0}},
        0.22f, laser, laser, true, 7);
    b.Sprite(sprite::kLaserEnd, {1.2f, top - 8.0f * rowStep - 0.2f, 0}, laser, 8, {0.7f, 0.7f});

    // The play display's buttons, drawn as an overlay like the interface does.
    const float w = static_cast<float>(options.width), h = static_cast<float>(options.height);
    // Overlay sizes are written for a picture 960 units high and scaled by `u`: at a height of 480
    // a button of 80 units is 40 pixels wide. Their y runs upward from the bottom edge.
    const float u = h / 960.0f;
    // The pass captures locals by reference and runs during Draw, so Draw must not be called once
    // this function has returned. Later draws cover earlier ones, which is why each icon follows
    // its button.
    renderer.AddOverlayPass([&](engine::RenderContext& ctx) {
        ctx.DrawSprite(catalog.Sprite(sprite::kPanelDark), {0, h - 110 * u, w, 110 * u});
        ctx.DrawSprite(catalog.Sprite(sprite::kButtonRoundOrange),
                       {16 * u, h - 96 * u, 80 * u, 80 * u});
        ctx.DrawSprite(catalog.Sprite(sprite::kIconPause), {28 * u, h - 84 * u, 56 * u, 56 * u});
        ctx.DrawSprite(catalog.Sprite(sprite::kButtonRoundBlue),
                       {w - 96 * u, h - 96 * u, 80 * u, 80 * u});
        ctx.DrawSprite(catalog.Sprite(sprite::kIconRestart),
                       {w - 84 * u, h - 84 * u, 56 * u, 56 * u});
        ctx.DrawSprite(catalog.Sprite(sprite::kButtonRoundGreen),
                       {w - 190 * u, h - 96 * u, 80 * u, 80 * u});
        ctx.DrawSprite(catalog.Sprite(sprite::kIconBonus),
                       {w - 178 * u, h - 84 * u, 56 * u, 56 * u});
        ctx.DrawSprite(catalog.Sprite(sprite::kStarBar),
                       {w - 40 * u, h - 560 * u, 28 * u, 400 * u});
        // Shares its lower left corner with the bar, so it fills upward. Its top is at h - 390
        // units, just above the lowest star, which ends at h - 392; that is the one drawn lit
        // below.
        ctx.DrawSprite(catalog.Sprite(sprite::kStarBarFill),
                       {w - 40 * u, h - 560 * u, 28 * u, 170 * u});
        for (int i = 0; i < 3; ++i) {
            ctx.DrawSprite(
                catalog.Sprite(i == 0 ? sprite::kStar : sprite::kStarEmpty),
                {w - 50 * u, h - (440 - 120 * static_cast<float>(i)) * u, 48 * u, 48 * u});
        }
    });
    // A fixed time step instead of the real clock keeps the picture independent of how fast the
    // machine is. Updates come before late updates and both before drawing, so the capture shows
    // the settled state of the second frame.
    for (int i = 0; i < 2; ++i) {
        scene->Clock().BeginFrame(1.0 / 60.0);
        scene->RunStartsAndUpdates();
        scene->RunLateUpdates();
        renderer.Draw(*scene);
        scene->FlushDestroyed();
    }
    engine::Image img = renderer.Capture();
    // The image is already captured at this point. The builder still refers to the scene, so
    // nothing may use it after this.
    scene.reset();
    return img;
}

namespace {

// A nine-slice draw through source rectangles: corners keep their pixel size (scaled by
// `k`), edges and middle stretch.
void DrawNineSlice(engine::RenderContext& ctx, const Catalog& catalog, std::string_view name,
                   engine::ScreenRect r, float k, Color tint = Color::White()) {
    const engine::Sprite& sp = catalog.Sprite(name);
    const SpriteInfo* info = catalog.FindSpriteInfo(name);
    const engine::Texture& tex = *sp.GetTexture();
    const int w = tex.Width(), h = tex.Height();
    // Without sprite info the borders are zero, so only the middle cell has any area and the whole
    // texture is stretched over `r`.
    const art::NineSlice b = info ? info->border : art::NineSlice{};
    const int xs[4] = {0, b.left, w - b.right, w};
    const int ys[4] = {0, b.top, h - b.bottom, h};
    // Screen rectangles have y up: row 0 of the texture is the top of `r`.
    const float dx[4] = {r.x, r.x + static_cast<float>(b.left) * k,
                         r.x + r.width - static_cast<float>(b.right) * k, r.x + r.width};
    // Runs downward, from the top edge to the bottom, to match texture rows. For that reason the
    // cell below takes dy[j + 1] as its lower edge and dy[j] - dy[j + 1] as its height.
    const float dy[4] = {r.y + r.height, r.y + r.height - static_cast<float>(b.top) * k,
                         r.y + static_cast<float>(b.bottom) * k, r.y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            engine::PixelRect src{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // A border of zero makes an empty row or column in the texture, which is skipped.
            if (src.width <= 0 || src.height <= 0) continue;
            engine::ScreenRect dst{dx[i], dy[j + 1], dx[i + 1] - dx[i], dy[j] - dy[j + 1]};
            // When `r` is smaller than its two scaled borders together, the middle comes out
            // negative and is left out, while the corners are still drawn at full size and
            // overlap.
            if (dst.width <= 0 || dst.height <= 0) continue;
            ctx.DrawTexture(tex, dst, tint, &src);
        }
    }
}

}  // namespace

// The picture is twice options.width wide: main menu on the left, the level-completed dialog on
// the right. `labels` is emptied and refilled; the caller has to draw the texts, as the image
// holds none.
engine::Image RenderMenuPreview(const Catalog& catalog, const PreviewOptions& options,
                                std::vector<PreviewLabel>& labels) {
    engine::RendererConfig config;
    config.headless = true;
    config.width = options.width * 2;
    config.height = options.height;
    engine::Renderer renderer(config);
    auto scene = std::make_unique<engine::Scene>();
    engine::SceneObject& camObj = scene->CreateObject("Main Camera");
    camObj.GetTransform().SetPosition({0, 0, -15});
    auto& camera = camObj.AddComponent<engine::Camera>();
    camera.SetBackgroundColor({0, 0, 0, 1});
    const float W = static_cast<float>(options.width), H = static_cast<float>(options.height);
    const float u = H / 960.0f;
    labels.clear();
    auto label = [&](std::string text, float x, float yTop, float size) {
        // Positions and sizes are cut down to whole pixels, not rounded.
        labels.push_back(
            {std::move(text), static_cast<int>(x), static_cast<int>(yTop), static_cast<int>(size)});
    };
    // Labels are placed in image pixels (y down) at the centres of their boxes.
    const float ox = W;  // the dialog half starts here
    label("TUNDRIX", W * 0.5f, 150 * u, 84 * u);
    // Shifted 20 units right to make room for the icon at the left of the button. Labels count y
    // from the top and sprites from the bottom: this 408 matches the first button, whose box spans
    // H - 455 to H - 359 units, centre H - 407.
    label("Play", W * 0.5f + 20 * u, 408 * u, 42 * u);
    label("Endless", W * 0.5f + 20 * u, 516 * u, 38 * u);
    label("Levels", W * 0.5f + 20 * u, 624 * u, 38 * u);
    label("Level 12", ox + W * 0.5f, 246 * u, 40 * u);
    label("Score 12 480", ox + W * 0.5f, 500 * u, 34 * u);
    label("Best 15 020", ox + W * 0.5f, 548 * u, 26 * u);
    // Numbers for the three open level buttons; the fourth is locked and has none. The x of 96 +
    // 110 i is the centre of a button 80 units wide that starts at 56 + 110 i, so both formulas
    // must change together.
    for (int i = 0; i < 3; ++i) {
        label(std::to_string(i + 1), (96 + 110 * static_cast<float>(i)) * u, H - 64 * u, 36 * u);
    }

    renderer.AddOverlayPass([&](engine::RenderContext& ctx) {
        Color back = DefaultBackdropColor();
        ctx.DrawSprite(catalog.Sprite(sprite::kBackdrop), {0, 0, W, H}, back);
        ctx.DrawSprite(catalog.Sprite(sprite::kVignette), {0, 0, W, H});
        ctx.DrawSprite(catalog.Sprite(sprite::kBackdrop), {ox, 0, W, H}, BackdropColors()[2]);
        // Drawn over the backdrop and before the dialog, so it dims just what lies behind the
        // panel.
        ctx.DrawSprite(catalog.Sprite(sprite::kScreenShade), {ox, 0, W, H}, Color{0, 0, 0, 0.5f});
        // Main menu: title balls, three big buttons with icons, a row of round buttons.
        const auto& pal = BallPalette();
        // Ball 3 sits on the centre line and odd balls are raised by 18 units. The colours run 1,
        // 4, 7, 2, 5, 8, 3, all different.
        for (int i = 0; i < 7; ++i) {
            float x = W * 0.5f + (static_cast<float>(i) - 3.0f) * 64 * u;
            float y = H - 240 * u + (i % 2 ? 18 : 0) * u;
            ctx.DrawSprite(catalog.Sprite(sprite::kBall), {x - 30 * u, y - 30 * u, 60 * u, 60 * u},
                           pal[static_cast<std::size_t>(1 + (i * 3) % 8)]);
            ctx.DrawSprite(catalog.Sprite(sprite::kBallGloss),
                           {x - 30 * u, y - 30 * u, 60 * u, 60 * u});
        }
        const std::pair<std::string_view, std::string_view> big[] = {
            {sprite::kButtonGreen, sprite::kIconPlay},
            {sprite::kButtonBlue, sprite::kIconEndless},
            {sprite::kButtonPurple, sprite::kIconLevels}};
        for (int i = 0; i < 3; ++i) {
            float y = H - (410 + 108 * static_cast<float>(i)) * u;
            DrawNineSlice(ctx, catalog, big[i].first,
                          {W * 0.5f - 170 * u, y - 45 * u, 340 * u, 96 * u}, u);
            ctx.DrawSprite(catalog.Sprite(big[i].second),
                           {W * 0.5f - 150 * u, y - 28 * u, 56 * u, 56 * u});
        }
        const std::pair<std::string_view, std::string_view> round[] = {
            {sprite::kButtonRoundOrange, sprite::kIconSettings},
            {sprite::kButtonRoundBlue, sprite::kIconLeaderboard},
            {sprite::kButtonRoundGreen, sprite::kIconShare},
            {sprite::kButtonRoundRed, sprite::kIconLike},
            {sprite::kButtonRoundPurple, sprite::kIconSignIn}};
        for (int i = 0; i < 5; ++i) {
            float x = W * 0.5f + (static_cast<float>(i) - 2.0f) * 96 * u;
            ctx.DrawSprite(catalog.Sprite(round[i].first), {x - 40 * u, 150 * u, 80 * u, 80 * u});
            ctx.DrawSprite(catalog.Sprite(round[i].second), {x - 26 * u, 166 * u, 52 * u, 52 * u});
        }
        ctx.DrawSprite(catalog.Sprite(sprite::kFlagEnglish),
                       {W - 96 * u, H - 84 * u, 72 * u, 48 * u});
        ctx.DrawSprite(catalog.Sprite(sprite::kButtonRoundBlue),
                       {24 * u, H - 92 * u, 64 * u, 64 * u});
        ctx.DrawSprite(catalog.Sprite(sprite::kIconSoundOn), {34 * u, H - 82 * u, 44 * u, 44 * u});
        // Uses the same rectangle as the sound icon and is drawn after it, so it lies on top.
        ctx.DrawSprite(catalog.Sprite(sprite::kSwitchLock), {34 * u, H - 82 * u, 44 * u, 44 * u});
        // Level completed: panel with header, stars, badge, three buttons, a daily card.
        DrawNineSlice(ctx, catalog, sprite::kPanel, {ox + 40 * u, H - 760 * u, W - 80 * u, 560 * u},
                      u);
        DrawNineSlice(ctx, catalog, sprite::kPanelHeader,
                      {ox + 60 * u, H - 290 * u, W - 120 * u, 118 * u}, u);
        // Offsets and sizes of the three stars in layout units. Half the size is taken off both
        // coordinates, so they are placed by their centres: the middle star is larger and its
        // centre is 394 units below the top, against 420 for the others.
        const float sx[3] = {-120, 0, 120}, sy[3] = {0, 26, 0}, ss[3] = {96, 124, 96};
        for (int i = 0; i < 3; ++i) {
            ctx.DrawSprite(catalog.Sprite(i < 2 ? sprite::kStar : sprite::kStarEmpty),
                           {ox + W * 0.5f + (sx[i] - ss[i] * 0.5f) * u,
                            H - (420 - sy[i]) * u - ss[i] * 0.5f * u, ss[i] * u, ss[i] * u});
        }
        ctx.DrawSprite(catalog.Sprite(sprite::kBadgeNewBest),
                       {ox + W - 150 * u, H - 400 * u, 110 * u, 110 * u});
        DrawNineSlice(ctx, catalog, sprite::kProgressBack,
                      {ox + 100 * u, H - 600 * u, W - 200 * u, 40 * u}, u * 0.8f);
        DrawNineSlice(ctx, catalog, sprite::kProgressFill,
                      {ox + 100 * u, H - 600 * u, (W - 200) * 0.66f * u, 40 * u}, u * 0.8f);
        const std::pair<std::string_view, std::string_view> buttons[] = {
            {sprite::kButtonRoundBlue, sprite::kIconHome},
            {sprite::kButtonRoundOrange, sprite::kIconRestart},
            {sprite::kButtonRoundGreen, sprite::kIconNext}};
        for (int i = 0; i < 3; ++i) {
            float x = ox + W * 0.5f + (static_cast<float>(i) - 1.0f) * 120 * u;
            ctx.DrawSprite(catalog.Sprite(buttons[i].first),
                           {x - 48 * u, H - 730 * u, 96 * u, 96 * u});
            ctx.DrawSprite(catalog.Sprite(buttons[i].second),
                           {x - 31 * u, H - 713 * u, 62 * u, 62 * u});
        }
        // A strip of daily-bonus cards and level buttons along the bottom.
        for (int i = 0; i < 4; ++i) {
            // Cards are 108 units wide at a step of 124, which leaves gaps of 16. The first is
            // marked as collected and the second as today's.
            float x = ox + 30 * u + static_cast<float>(i) * 124 * u;
            ctx.DrawSprite(catalog.Sprite(i == 1 ? sprite::kDailyDayToday : sprite::kDailyDay),
                           {x, 40 * u, 108 * u, 130 * u});
            ctx.DrawSprite(catalog.Sprite(sprite::kDailyGift),
                           {x + 24 * u, 62 * u, 60 * u, 60 * u});
            if (i == 0)
                ctx.DrawSprite(catalog.Sprite(sprite::kDailyCollected),
                               {x + 50 * u, 48 * u, 50 * u, 50 * u});
        }
        for (int i = 0; i < 4; ++i) {
            float x = 56 * u + static_cast<float>(i) * 110 * u;
            ctx.DrawSprite(
                catalog.Sprite(i < 3 ? sprite::kLevelButton : sprite::kLevelButtonLocked),
                {x, 30 * u, 80 * u, 80 * u});
            if (i == 3) {
                ctx.DrawSprite(catalog.Sprite(sprite::kLevelLock),
                               {x + 16 * u, 46 * u, 48 * u, 48 * u});
            } else {
                ctx.DrawSprite(
                    catalog.Sprite(i == 0 ? sprite::kStars3
                                          : (i == 1 ? sprite::kStars2 : sprite::kStars0)),
                    {x + 2 * u, 10 * u, 76 * u, 30 * u});
            }
        }
        // Comes last so that the pointing hand covers the button beneath it.
        ctx.DrawSprite(catalog.Sprite(sprite::kFinger2),
                       {W * 0.5f + 90 * u, H - 470 * u, 110 * u, 110 * u});
    });
    // One frame is enough and no updates are run, because the scene has nothing but the camera and
    // the overlay paints the rest.
    scene->Clock().BeginFrame(1.0 / 60.0);
    renderer.Draw(*scene);
    engine::Image img = renderer.Capture();
    scene.reset();
    return img;
}

// Sounds are switched off in the catalog, since a picture needs none. Returns false both for an
// empty image and when saving fails, but only the first is logged here.
bool RenderPreview(const std::string& path, const PreviewOptions& options) {
    Catalog catalog({.sounds = false});
    engine::Image img = RenderPreview(catalog, options);
    if (img.Empty()) {
        engine::Debug::LogError("art: the preview drew nothing");
        return false;
    }
    return img.SavePNG(path);
}

}  // namespace art
