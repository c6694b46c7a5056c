/*
 * Builds interface elements as scene objects with their components, and hands back plain pointers
 * or references to the parts, which stay usable only as long as those objects live. MakeSprite and
 * MakeLabel are the base: panels, titles, buttons, timers and dialogs are composed from them, and
 * the caller then wires the returned parts. Measurements taken in art pixels are multiplied by a
 * factor k, drawn size over art size, so insets and lifts follow the size asked for. The skin's
 * only state is its catalog pointer, which supplies sprites and borders. Apply passes fonts,
 * sprite lookup and the black layer to the UI manager, and ScreenFit separately rescales a
 * finished group to the canvas.
 */
#include "scene/ui_skin.h"

#include "art/catalog.h"
#include "art/names.h"
#include "art/palette.h"
#include "core/draw_order.h"
#include "effects/add_score_effect.h"
#include "effects/finger.h"
#include "engine/render/image.h"
#include "engine/ui/canvas.h"
#include "ui/menu.h"
#include "ui/text_localizer.h"
#include "ui/timer.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace scene {

namespace sprite = art::sprite;
using engine::Color;
using engine::SceneObject;
using engine::Transform;
using engine::Vec2;

namespace {

// The pill button art: 192 × 104 pixels, the face 76 pixels high with its centre 6 pixels
// above the sprite's (a lip and a shadow hang below it).
constexpr float kPillArtHeight = 104.0f;
// In art pixels, so it is multiplied by the button's scale before use: a pill 92 high has k = 92 /
// 104 = 0.885 and lifts its caption and icon by about 5.3 units.
constexpr float kPillFaceLift = 6.0f;
// The round button art: 136 pixels, the face 112 across, 6 pixels above the centre.
constexpr float kRoundArt = 136.0f;
// Icon and lock sizes are shares of this face, not of the whole sprite. At the default diameter of
// 88, k = 88 / 136 = 0.647 and the face is about 72.5 units across.
constexpr float kRoundFace = 112.0f;
constexpr float kRoundFaceLift = 6.0f;
// The ribbon art: 512 × 136, its band inside the folded tails (64 pixels a side), the band's
// centre 8 pixels above the sprite's.
constexpr float kRibbonArtHeight = 136.0f;
// Subtracted twice from the title's width, so that the text stays on the band and off the tails.
constexpr float kRibbonTail = 64.0f;
constexpr float kRibbonLift = 8.0f;

// The switch has no default, so a compiler that checks enum switches can point out a colour added
// without a case. The return after it catches values outside the enumerators.
std::string_view PillSprite(ButtonColor c) {
    switch (c) {
        case ButtonColor::Green:
            return sprite::kButtonGreen;
        case ButtonColor::Blue:
            return sprite::kButtonBlue;
        case ButtonColor::Orange:
            return sprite::kButtonOrange;
        case ButtonColor::Red:
            return sprite::kButtonRed;
        case ButtonColor::Purple:
            return sprite::kButtonPurple;
        case ButtonColor::Grey:
            return sprite::kButtonGrey;
    }
    return sprite::kButtonBlue;
}

// There is no grey round button: the grey one is the blue one, greyed like a disabled button.
std::string_view RoundSprite(ButtonColor c) {
    // Grey shares the blue case here; the greying itself is a tint that MakeIconButton puts on the
    // face, so another user of this function has to add it too.
    switch (c) {
        case ButtonColor::Green:
            return sprite::kButtonRoundGreen;
        case ButtonColor::Blue:
        case ButtonColor::Grey:
            return sprite::kButtonRoundBlue;
        case ButtonColor::Orange:
            return sprite::kButtonRoundOrange;
        case ButtonColor::Red:
            return sprite::kButtonRoundRed;
        case ButtonColor::Purple:
            return sprite::kButtonRoundPurple;
    }
    return sprite::kButtonRoundBlue;
}

// Copies by field name, so the order of the fields in the two types does not matter here.
void SetTexts(Tundrix_Engine::TextLocalizer& t, const LocalTexts& texts) {
    t.English = texts.English;
    t.French = texts.French;
    t.German = texts.German;
    t.Russian = texts.Russian;
    t.Spanish = texts.Spanish;
    t.Italian = texts.Italian;
}

SceneObject& Child(Transform& parent, std::string name, Vec2 size, Vec2 pos) {
    return engine::CreateUIObject(std::move(name), parent, size, pos);
}

}  // namespace

// Keeps the address, not a copy: the catalog has to outlive the skin's use, and a temporary must
// not be passed.
UiSkin::UiSkin(const art::Catalog& art) : art_(&art) {}

engine::SpritePtr UiSkin::Sprite(std::string_view name) const {
    return art_->SharedSprite(name);
}

// A name the catalog does not know gives an empty border, the same answer as for an unsliced
// sprite, so MakeSprite needs no separate case for it.
engine::SliceBorder UiSkin::Border(std::string_view name) const {
    const art::SpriteInfo* info = art_->FindSpriteInfo(name);
    if (!info) return {};
    engine::SliceBorder b;
    b.left = info->border.left;
    b.top = info->border.top;
    b.right = info->border.right;
    b.bottom = info->border.bottom;
    return b;
}

std::string UiSkin::LatinFont() {
    return art::Catalog::FontPath(art::FontRole::Latin);
}

std::string UiSkin::CyrillicFont() {
    return art::Catalog::FontPath(art::FontRole::Cyrillic);
}

// Any value other than the Russian one, even one that is no known language, gets the Latin face.
std::string UiSkin::FontFor(int language) {
    return language == Tundrix_Engine::kLanguageRussian ? CyrillicFont() : LatinFont();
}

// Each style sets colour, outline and shadow, clearing those it does not use, so a label can be
// restyled without keeping traces of its former style. The font is not touched; callers set it
// themselves.
void UiSkin::StyleText(engine::Label& label, TextStyle style, float fontSize) {
    label.SetFontSize(fontSize);
    // The second argument is the smallest size the text may shrink to: a 38-unit button caption
    // goes down to 20.9.
    label.SetAutoShrink(true, fontSize * 0.55f);
    // Outline and drop grow with the text but never go below 1.5 units, so small text keeps a
    // visible edge. Size 42 gives an outline of 2.94; size 20 would give 1.4 and is raised to 1.5.
    const float outline = std::max(1.5f, fontSize * 0.07f);
    // Negative y is downward in canvas units.
    const Vec2 drop{0, -std::max(1.5f, fontSize * 0.08f)};
    switch (style) {
        case TextStyle::Title:
        case TextStyle::Button:
            label.SetColor(art::ui::kText);
            label.SetOutline(outline, art::ui::kTextShadow);
            label.SetShadow(drop, art::ui::kTextShadow);
            break;
        case TextStyle::Light:
            label.SetColor(art::ui::kText);
            label.SetOutline(outline, art::ui::kTextShadow);
            label.SetShadow({}, Color::Clear());
            break;
        case TextStyle::Dark:
            label.SetColor(art::ui::kTextDark);
            label.SetOutline(0, Color::Clear());
            label.SetShadow({}, Color::Clear());
            break;
        case TextStyle::Accent:
            label.SetColor(art::ui::kAccent);
            label.SetOutline(outline, art::ui::kTextShadow);
            label.SetShadow(drop, art::ui::kTextShadow);
            break;
    }
}

// The common base of the skin's pictures. It sets neither a pointer target nor a pixel scale, so
// builders that need them add them to the returned sprite.
engine::UISprite& UiSkin::MakeSprite(Transform& parent, std::string name, std::string_view look,
                                     Vec2 size, Vec2 pos) const {
    SceneObject& o = Child(parent, std::move(name), size, pos);
    auto& s = o.AddComponent<engine::UISprite>();
    s.SetSprite(Sprite(look));
    const engine::SliceBorder b = Border(look);
    // An unsliced sprite keeps the component's own border setting.
    if (b.Any()) s.SetBorder(b);
    return s;
}

engine::UISprite& UiSkin::MakePanel(Transform& parent, std::string name, Vec2 size, Vec2 pos,
                                    bool dark) const {
    return MakeSprite(parent, std::move(name), dark ? sprite::kPanelDark : sprite::kPanel, size,
                      pos);
}

TitleParts UiSkin::MakeTitle(Transform& panel, const LocalTexts& texts, float width) const {
    TitleParts parts;
    const float k = kTitleHeight / kRibbonArtHeight;
    parts.ribbon = &MakeSprite(panel, "Title", sprite::kPanelHeader, {width, kTitleHeight});
    // Has to be the same k as in the label's inset below; with another scale the drawn tails and
    // the space left for them would no longer match.
    parts.ribbon->SetPixelScale(k);
    // The ribbon straddles the panel's top edge.
    parts.ribbon->Rect().SetAnchor(engine::Anchor::Top, false);
    // Comes after the anchor, so that zero is the final offset whatever SetAnchor did to the
    // position.
    parts.ribbon->GetTransform().SetLocalPosition({0, 0, 0});
    // The box is the band less 16 units of air. For a 500-wide ribbon k = 104 / 136 = 0.765, so
    // the tails take 97.9 and the text gets 386.1 by 64.5, lifted by 6.1. A ribbon narrower than
    // about 114 units leaves no room for text.
    LocalLabelParts l = MakeLabel(parts.ribbon->GetTransform(), "Text", texts,
                                  {width - 2 * kRibbonTail * k - 16, kTitleHeight * 0.62f},
                                  {0, kRibbonLift * k}, TextStyle::Title, kTitleFont);
    parts.label = l.label;
    parts.texts = l.texts;
    return parts;
}

// The height alone sets the scale of the art, icon and font; the width only changes the room for
// the caption. At 340 × 92 without an icon, the caption runs from -139.9 to 139.9 about the
// button's centre.
PillButtonParts UiSkin::MakePillButton(Transform& parent, std::string name, ButtonColor color,
                                       const LocalTexts& texts, Vec2 pos, Vec2 size,
                                       std::string_view icon) const {
    PillButtonParts parts;
    const float k = size.y / kPillArtHeight;
    parts.face = &MakeSprite(parent, std::move(name), PillSprite(color), size, pos);
    parts.face->SetPixelScale(k);
    // The face takes the pointer for the button, whose component sits on the same object.
    parts.face->Rect().SetPointerTarget(true);
    parts.button = &parts.face->Object().AddComponent<engine::Button>();
    Transform& t = parts.face->GetTransform();
    const float lift = kPillFaceLift * k;
    const float side = 34.0f * k;  // the rounded end of the face
    float left = -size.x * 0.5f + side;
    if (!icon.empty()) {
        const float iconSize = 58.0f * k;
        // The icon starts 6 art pixels inside the rounded end, since its box may reach a little
        // into the curve.
        parts.icon = &MakeSprite(t, "Icon", icon, {iconSize, iconSize},
                                 {left + iconSize * 0.5f - 6.0f * k, lift});
        parts.icon->SetPreserveAspect(true);
        // Moves the caption's left end past the icon. At the default size the icon is 51.3 wide,
        // so left goes from -139.9 to -85.1; the caption is then 225 wide and centred at 27.4, in
        // the space that remains rather than on the button.
        left += iconSize + 4.0f * k;
    }
    const float right = size.x * 0.5f - side;
    // The font follows the height as well: 38 at the default 92, 19 on a pill 46 high.
    LocalLabelParts l =
        MakeLabel(t, "Caption", texts, {right - left, 62.0f * k}, {(left + right) * 0.5f, lift},
                  TextStyle::Button, kButtonFont * size.y / kPillHeight);
    parts.caption = l.label;
    parts.texts = l.texts;
    return parts;
}

IconButtonParts UiSkin::MakeIconButton(Transform& parent, std::string name, std::string_view icon,
                                       ButtonColor color, Vec2 pos, float diameter) const {
    IconButtonParts parts;
    const float k = diameter / kRoundArt;
    parts.face =
        &MakeSprite(parent, std::move(name), RoundSprite(color), {diameter, diameter}, pos);
    parts.face->Rect().SetPointerTarget(true);
    parts.button = &parts.face->Object().AddComponent<engine::Button>();
    // Only the face is tinted here; the icon is a sprite of its own with its own colour.
    if (color == ButtonColor::Grey) parts.face->SetColor({0.7f, 0.7f, 0.78f, 1});
    // At the default diameter this is 72.5 × 0.62, about 45 units.
    const float iconSize = kRoundFace * k * 0.62f;
    parts.icon = &MakeSprite(parts.face->GetTransform(), "Icon", icon, {iconSize, iconSize},
                             {0, kRoundFaceLift * k});
    parts.icon->SetPreserveAspect(true);
    return parts;
}

// The lock shares the icon's centre but takes 0.8 of the face against the icon's 0.62, about 58
// units to 45 at the default size, so it spans the icon. Whether it shows is left to the switch
// that receives it in MakeSwitch.
engine::SceneObject& UiSkin::MakeLock(engine::Button& button, float diameter) const {
    const float k = diameter / kRoundArt;
    const float size = kRoundFace * k * 0.8f;
    engine::UISprite& lock = MakeSprite(button.GetTransform(), "Lock", sprite::kSwitchLock,
                                        {size, size}, {0, kRoundFaceLift * k});
    lock.SetPreserveAspect(true);
    return lock.Object();
}

LocalLabelParts UiSkin::MakeLabel(Transform& parent, std::string name, const LocalTexts& texts,
                                  Vec2 size, Vec2 pos, TextStyle style, float fontSize,
                                  bool wrap) const {
    LocalLabelParts parts;
    SceneObject& o = Child(parent, std::move(name), size, pos);
    parts.label = &o.AddComponent<engine::Label>();
    StyleText(*parts.label, style, fontSize);
    parts.label->SetWordWrap(wrap);
    // StyleText sets no font, so the label needs one to start with.
    parts.label->SetFont(LatinFont());
    parts.texts = &o.AddComponent<Tundrix_Engine::TextLocalizer>();
    SetTexts(*parts.texts, texts);
    // The localiser writes into this label, so the link and the texts must both be in place before
    // the Rebuild below.
    parts.texts->label = *parts.label;
    // A label built inside a live screen has localised itself already, before its texts.
    if (o.ActiveInHierarchy()) parts.texts->Rebuild();
    return parts;
}

// Has no localiser, so a change of language leaves both text and font alone; use MakeLabel for
// words.
engine::Label& UiSkin::MakeText(Transform& parent, std::string name, std::string_view text,
                                Vec2 size, Vec2 pos, TextStyle style, float fontSize) const {
    SceneObject& o = Child(parent, std::move(name), size, pos);
    auto& label = o.AddComponent<engine::Label>();
    StyleText(label, style, fontSize);
    label.SetFont(LatinFont());
    label.SetText(text);
    return label;
}

CircleTimerParts UiSkin::MakeCircleTimer(Transform& parent, std::string name, float seconds,
                                         Vec2 pos, float diameter) const {
    CircleTimerParts parts;
    parts.back =
        &MakeSprite(parent, std::move(name), sprite::kTimerBack, {diameter, diameter}, pos);
    // The ring is a child of the disc, so moving or anchoring the returned back carries the whole
    // timer.
    parts.ring =
        &MakeSprite(parts.back->GetTransform(), "Ring", sprite::kTimerRing, {diameter, diameter});
    parts.ring->SetFillMethod(engine::FillMethod::Radial360);
    parts.ring->SetFillAmount(1);
    parts.timer = &parts.back->Object().AddComponent<Tundrix_Engine::CircleTimer>();
    parts.timer->Seconds = seconds;
    parts.timer->timerSprite = *parts.ring;
    return parts;
}

// The builder function can run long after this call, so it holds fontSize by value. It does not
// capture the skin: StyleText and LatinFont are static and need no instance.
engine::Template<Tundrix_Engine::AddScoreEffect> UiSkin::ScorePopupTemplate(float fontSize) const {
    return engine::Template<Tundrix_Engine::AddScoreEffect>(
        "ScorePopup", [fontSize](SceneObject& o) {
            engine::UIRect& r = engine::EnsureRect(o);
            // At the default size of 30 the box is 210 × 45.
            r.SetSize(fontSize * 7, fontSize * 1.5f);
            auto& label = o.AddComponent<engine::Label>();
            StyleText(label, TextStyle::Accent, fontSize);
            label.SetFont(LatinFont());
            o.AddComponent<Tundrix_Engine::AddScoreEffect>();
        });
}

void UiSkin::FillScreen(SceneObject& menuObject) {
    engine::EnsureRect(menuObject).Stretch();
}

// Call it once for a menu, as each call adds a sprite to the menu's own object.
engine::UISprite& UiSkin::MakeShade(Tundrix_Engine::Menu& menu, float opacity) const {
    SceneObject& o = menu.Object();
    FillScreen(o);
    engine::UIRect& r = engine::EnsureRect(o);
    r.SetModal(true);
    r.SetPointerTarget(true);
    // The dim is a translucent texture rather than a translucent tint: the menu's fade runs
    // the sprite's own alpha up to 1, and ends at the dim, not at black.
    const auto alpha = engine::Color32::ToByte(engine::Clamp01(opacity));
    // The opacity was clamped to 0..1 before its conversion to a byte; the default 0.62 gives an
    // alpha of about 158 out of 255.
    engine::Image dim(4, 4, engine::Color32{12, 6, 30, alpha});
    auto& s = o.AddComponent<engine::UISprite>();
    s.SetSprite(engine::Sprite::FromTexture(engine::Texture::Create(std::move(dim), "shade")));
    // Starts invisible, so the dim does not flash at full strength before the fade begins.
    s.SetAlpha(0);
    menu.FadeToBlack = true;
    return s;
}

DialogParts UiSkin::MakeDialog(Tundrix_Engine::Menu& menu, Vec2 panelSize,
                               const LocalTexts& title) const {
    DialogParts parts;
    parts.shade = &MakeShade(menu);
    // Centred on the screen, a little above the middle, where a thumb does not cover it.
    parts.panel = &MakePanel(menu.GetTransform(), "Panel", panelSize, {0, 20});
    parts.panel->Rect().SetAnchor(engine::Anchor::Center, false);
    menu.Panel = parts.panel->Object();
    menu.Animate = true;
    // The ribbon overhangs the panel by 20 units a side until the cap: a 400-wide panel gets 440,
    // a 480-wide one gets 500 instead of 520, which stays within the 540-wide canvas.
    parts.title =
        MakeTitle(parts.panel->GetTransform(), title, std::min(panelSize.x + 40.0f, 500.0f));
    return parts;
}

engine::UISprite& UiSkin::MakeBlack(SceneObject& uiRoot) const {
    SceneObject& layer = uiRoot.GetScene().CreateObject("BlackLayer", &uiRoot.GetTransform());
    layer.AddComponent<engine::Canvas>().SetSortingOrder(draw_order::kBlackCanvas);
    SceneObject& o = engine::CreateUIObject("Black", layer.GetTransform(), {0, 0});
    engine::UIRect& r = engine::EnsureRect(o);
    r.Stretch();
    // Nothing may be pressed while the screens change under the black.
    r.SetModal(true);
    // Modal and pointer target work together here: the black takes the presses itself.
    r.SetPointerTarget(true);
    auto& s = o.AddComponent<engine::UISprite>();
    s.SetSprite(Sprite(sprite::kSolidWhite));
    // Black comes from tinting a white sprite; alpha 0 means that activating the object shows
    // nothing until a fade raises it.
    s.SetColor({0, 0, 0, 0});
    // Transparent is not enough at rest, because a modal rectangle over the whole screen would
    // still take the pointer. Only this object is switched off, its canvas layer stays active, so
    // activating this one is all a fade needs.
    o.SetActive(false);
    return s;
}

Tundrix_Engine::Finger& UiSkin::MakeFinger(engine::Scene& scene) const {
    SceneObject& layer = scene.CreateObject("FingerLayer");
    layer.AddComponent<engine::Canvas>().SetSortingOrder(draw_order::kFingerCanvas);
    SceneObject& o = engine::CreateUIObject("Finger", layer.GetTransform(), {0, 0});
    auto& finger = o.AddComponent<Tundrix_Engine::Finger>();
    const std::string_view frames[] = {sprite::kFinger0, sprite::kFinger1, sprite::kFinger2};
    for (std::size_t i = 0; i < 3; ++i) {
        // The frames lie on one spot, and the pivot is a fraction of 192-pixel art with y counted
        // from the bottom: on a 96-unit frame the fingertip is 35 units from the left and 9 below
        // the top.
        engine::UISprite& f =
            MakeSprite(o.GetTransform(), "Frame" + std::to_string(i), frames[i], {96, 96});
        // The fingertip, not the picture's centre, is where the pointer is.
        f.Rect().SetPivot({70.0f / 192.0f, 1.0f - 18.0f / 192.0f});
        // One frame shows at the start; the others wait inactive.
        f.Object().SetActive(i == 0);
        finger.Fingers[i] = f.Object();
    }
    // The finger is built either way, so the returned reference is valid even while its layer is
    // off.
    layer.SetActive(kShowTouchFinger);
    return finger;
}

// Meant for one call per interface root: each call builds another black layer.
void UiSkin::Apply(Tundrix_Engine::UIManager& ui, SceneObject& uiRoot) const {
    ui.Font = LatinFont();
    ui.FontRus = CyrillicFont();
    const art::Catalog* art = art_;
    // Captures the catalog pointer and not the skin, so the lookup does not depend on the skin's
    // lifetime. The comparison with Current() must stay first: it only compares addresses, and the
    // short circuit keeps a catalog that is gone from being dereferenced.
    ui.SpriteNamed = [art](std::string_view name) -> engine::SpritePtr {
        // The scene may outlive the catalog during teardown.
        if (art::Catalog::Current() != art || !art->HasSprite(name)) return nullptr;
        return art->SharedSprite(name);
    };
    if (engine::Canvas* c = uiRoot.GetComponent<engine::Canvas>()) ui.RootCanvas = *c;
    ui.Black = MakeBlack(uiRoot);
}

// Runs on enabling and again each LateUpdate, so it has to be cheap and give the same result when
// nothing has changed.
void ScreenFit::Apply() {
    const engine::Canvas* canvas = Object().GetComponentInParent<engine::Canvas>();
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // heights, before the division.
    if (!canvas || !(DesignHeight > 0.0f)) return;
    // A canvas 720 high with a design height of 960 gives 0.75; with 60 units reserved it gives
    // 660 / 960 = 0.6875. Taller canvases are held at 1.
    const float k = std::min(1.0f, (canvas->Size().y - ReservedHeight) / DesignHeight);
    // When the reserved height takes up the whole canvas, the object keeps its last scale instead
    // of collapsing or flipping over.
    if (!(k > 0.0f)) return;
    engine::Transform& t = GetTransform();
    // Skips the write while the scale already fits, so the transform is not changed every frame. A
    // different x scale set by other code is overwritten at the next LateUpdate, so a scale
    // animation needs an object of its own.
    if (std::abs(t.LocalScale().x - k) > 1e-4f) t.SetLocalScale({k, k, 1.0f});
}

}  // namespace scene
