// The interface skin: the one set of builders every screen is made with, so that all screens
// share one look — light panels with a title ribbon, chunky pill buttons with a caption, round
// icon buttons, switches with their lock, the radial timer, white outlined text on colour and
// dark ink on panels, the score popup, the dim behind dialogs and the cross-fade's black.
//
// Sizes are canvas units (the canvas is 540 across, 960 high on a 9:16 screen). Every builder
// places its object at `pos` relative to the parent's pivot (a centred parent: its centre);
// anchor the returned object to change that. Captions shrink to fit their box, so a long
// word in German or Russian never overflows a button.
//
// Text conventions ("shadows"): white text on buttons, ribbons and the backdrop carries a
// dark violet outline and a drop shadow below it; dark ink on light panels carries neither.
// Localised labels get their font from UIManager through TextLocalizer: one heavy face with
// both alphabets (the program's text face) for the Latin languages and for Russian alike, so
// Russian reads in the same shapes and weight; plain numbers are drawn in the Latin face.
#pragma once

#include "engine/base/math.h"
#include "engine/base/scene.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_sprite.h"
#include "ui/switch_button.h"

#include <string>
#include <string_view>

namespace art {
class Catalog;
}
namespace Tundrix_Engine {
class AddScoreEffect;
class CircleTimer;
class Finger;
class Menu;
class TextLocalizer;
class UIManager;
}  // namespace Tundrix_Engine

namespace scene {

// The six texts of one localised label, in the order TextLocalizer holds them. "{0}" marks
// where a number goes.
struct LocalTexts {
    std::string English, French, German, Russian, Spanish, Italian;
};

enum class ButtonColor { Green, Blue, Orange, Red, Purple, Grey };

enum class TextStyle {
    Title,   // white, outlined, with a drop shadow: ribbons and screen titles
    Button,  // white, outlined, with a drop shadow: captions on pill and icon buttons
    Light,   // white, outlined: texts straight on the backdrop or a dark panel
    Dark,    // panel ink, plain: texts on the light panels
    Accent,  // gold, outlined: scores, records, the popup
};

// The touch finger follows the mouse only when this is on: on a desktop the pointer is the
// mouse's own arrow, so the finger is for recordings and demonstrations.
inline constexpr bool kShowTouchFinger = false;

struct PillButtonParts {
    engine::Button* button = nullptr;
    engine::UISprite* face = nullptr;
    engine::Label* caption = nullptr;
    Tundrix_Engine::TextLocalizer* texts = nullptr;
    engine::UISprite* icon = nullptr;  // nullptr without an icon
};

struct IconButtonParts {
    engine::Button* button = nullptr;
    engine::UISprite* face = nullptr;
    engine::UISprite* icon = nullptr;
};

struct LocalLabelParts {
    engine::Label* label = nullptr;
    Tundrix_Engine::TextLocalizer* texts = nullptr;
};

struct TitleParts {
    engine::UISprite* ribbon = nullptr;
    engine::Label* label = nullptr;
    Tundrix_Engine::TextLocalizer* texts = nullptr;
};

struct CircleTimerParts {
    Tundrix_Engine::CircleTimer* timer = nullptr;
    engine::UISprite* back = nullptr;
    engine::UISprite* ring = nullptr;  // the timer's fill sprite
};

struct DialogParts {
    engine::UISprite* shade = nullptr;  // on the menu's own object: FadeToBlack fades it
    engine::UISprite* panel = nullptr;  // the menu's Panel
    TitleParts title;
};

class UiSkin {
  public:
    // Default sizes.
    static constexpr float kPillWidth = 340.0f;
    static constexpr float kPillHeight = 92.0f;
    static constexpr float kIconDiameter = 88.0f;
    static constexpr float kTitleHeight = 104.0f;
    static constexpr float kTitleFont = 42.0f;
    static constexpr float kButtonFont = 38.0f;
    // How dark the dim behind a dialog gets at its full fade.
    static constexpr float kShadeOpacity = 0.62f;

    explicit UiSkin(const art::Catalog& art);

    const art::Catalog& Art() const { return *art_; }
    engine::SpritePtr Sprite(std::string_view name) const;
    // The sprite's nine-slice border in the engine's terms (none for unsliced sprites).
    engine::SliceBorder Border(std::string_view name) const;

    // Font files: the Latin face, the Cyrillic face, and the one `language` is drawn in.
    static std::string LatinFont();
    static std::string CyrillicFont();
    static std::string FontFor(int language);
    // Colour, outline and shadow of `style` at `fontSize`; shrinks to fit down to 55 %.
    static void StyleText(engine::Label& label, TextStyle style, float fontSize);

    // A sprite element of `size` at `pos` under `parent`.
    engine::UISprite& MakeSprite(engine::Transform& parent, std::string name,
                                 std::string_view sprite, engine::Vec2 size,
                                 engine::Vec2 pos = {}) const;
    // A light dialog panel (dark: the translucent dark panel) of `size` at `pos`.
    engine::UISprite& MakePanel(engine::Transform& parent, std::string name, engine::Vec2 size,
                                engine::Vec2 pos = {}, bool dark = false) const;
    // The title ribbon across the top edge of `panel`, `width` wide, with its localised text.
    TitleParts MakeTitle(engine::Transform& panel, const LocalTexts& texts, float width) const;
    // A pill button named `name` with a localised caption and an optional icon at its left.
    PillButtonParts MakePillButton(engine::Transform& parent, std::string name, ButtonColor color,
                                   const LocalTexts& texts, engine::Vec2 pos = {},
                                   engine::Vec2 size = {kPillWidth, kPillHeight},
                                   std::string_view icon = {}) const;
    // A round button named `name` showing the white `icon`.
    IconButtonParts MakeIconButton(engine::Transform& parent, std::string name,
                                   std::string_view icon, ButtonColor color = ButtonColor::Blue,
                                   engine::Vec2 pos = {}, float diameter = kIconDiameter) const;
    // A localised label in a `size` box at `pos`; wraps when `wrap`.
    LocalLabelParts MakeLabel(engine::Transform& parent, std::string name, const LocalTexts& texts,
                              engine::Vec2 size, engine::Vec2 pos, TextStyle style, float fontSize,
                              bool wrap = false) const;
    // A label that is the same in every language (numbers, scores), in the Latin face.
    engine::Label& MakeText(engine::Transform& parent, std::string name, std::string_view text,
                            engine::Vec2 size, engine::Vec2 pos, TextStyle style,
                            float fontSize) const;
    // A round icon button with a switch of type S (AimButton, SoundButton, ...) and its lock.
    template <class S>
    S& MakeSwitch(engine::Transform& parent, std::string name, std::string_view icon,
                  ButtonColor color = ButtonColor::Blue, engine::Vec2 pos = {},
                  float diameter = kIconDiameter) const {
        IconButtonParts b = MakeIconButton(parent, std::move(name), icon, color, pos, diameter);
        engine::SceneObject& lock = MakeLock(*b.button, diameter);
        S& s = b.button->Object().template AddComponent<S>();
        s.LockObj = lock;
        // A switch built in a live hierarchy has already shown its state, without its lock.
        if (s.Object().ActiveInHierarchy()) s.OnInit();
        return s;
    }
    // The radial countdown: a dark disc with the ring that empties over `seconds`.
    CircleTimerParts MakeCircleTimer(engine::Transform& parent, std::string name, float seconds,
                                     engine::Vec2 pos = {}, float diameter = 120.0f) const;
    // The score popup's template: a gold outlined label that AddScoreEffect animates.
    engine::Template<Tundrix_Engine::AddScoreEffect> ScorePopupTemplate(
        float fontSize = 30.0f) const;

    // The dim behind a dialog, on the menu's own object: stretched over the screen, modal
    // (nothing under the dialog takes the pointer), and faded in and out with the menu
    // (FadeToBlack is set).
    engine::UISprite& MakeShade(Tundrix_Engine::Menu& menu, float opacity = kShadeOpacity) const;
    // A dialog: the shade, a centred panel of `panelSize` that springs in and out (the
    // menu's Panel, Animate set) and the title ribbon.
    DialogParts MakeDialog(Tundrix_Engine::Menu& menu, engine::Vec2 panelSize,
                           const LocalTexts& title) const;
    // Gives a menu's object a rectangle over the whole screen, so that its children can be
    // anchored to the screen's edges.
    static void FillScreen(engine::SceneObject& menuObject);

    // The cross-fade's black: a full-screen, modal black sprite on a canvas of its own above
    // every screen, inactive until a fade uses it.
    engine::UISprite& MakeBlack(engine::SceneObject& uiRoot) const;
    // The touch finger on a canvas above everything; active only with kShowTouchFinger.
    Tundrix_Engine::Finger& MakeFinger(engine::Scene& scene) const;
    // Fonts, the sprite lookup by name, the black.
    void Apply(Tundrix_Engine::UIManager& ui, engine::SceneObject& uiRoot) const;

  private:
    engine::SceneObject& MakeLock(engine::Button& button, float diameter) const;
    const art::Catalog* art_;
};

// Shrinks its object when the screen is shorter than the layout was drawn for (a 3:4 tablet
// gives the canvas only 720 units of height): a uniform scale about the object's own point,
// so a group pinned to an edge keeps its distance from it in proportion, and a dialog keeps
// clear of the banner and the screen's bottom. Never grows.
class ScreenFit : public engine::Component {
  public:
    // The canvas height the group's contents were laid out for.
    float DesignHeight = 960.0f;
    // Canvas height that something else holds (the banner over a dialog); the contents fit
    // into the rest.
    float ReservedHeight = 0.0f;

  protected:
    // At once on coming up, so that the first layout and hit test already see the fit.
    void OnEnable() override { Apply(); }
    // The window may change size while the screen is up.
    void LateUpdate() override { Apply(); }

  private:
    void Apply();
};

}  // namespace scene
