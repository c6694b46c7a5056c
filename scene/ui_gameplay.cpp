// The play display's objects: a band along the top with pause, the score, the best score or
// the shots left, get-bonus and restart; the level and mode messages in the middle; the star
// bar on the right edge; and the bonus panel.
//
// The band stays within the room the campaign's camera leaves above the field, and nothing
// sits in the gun's row at the bottom. The bonus panel's dim covers the band too, except the
// get-bonus button, which is drawn above it so that it can close the panel again.
#include "art/catalog.h"
#include "art/names.h"
#include "art/palette.h"
#include "data/game_data.h"
#include "effects/add_score_effect.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_sprite.h"
#include "field/balls.h"
#include "scene/values.h"
#include "scene/ui_screens.h"
#include "scene/ui_skin.h"
#include "scene/values.h"
#include "ui/bonus_panel.h"
#include "ui/gameplay_menu.h"
#include "ui/text_localizer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scene {

namespace {

using namespace Tundrix_Engine;
namespace sprite = art::sprite;
namespace clip = art::clip;
using engine::Anchor;
using engine::SceneObject;
using engine::Transform;
using engine::Vec2;

// ---- the band along the top (canvas units)
constexpr float kBandHeight = scene_values::Hud{}.bandHeight;
constexpr float kMargin = scene_values::Hud{}.margin;
constexpr float kRoundButton = 76.0f;
constexpr float kScoreLeft = kMargin + kRoundButton + 10.0f;  // right of the pause button
constexpr float kScoreWidth = 146.0f;
constexpr float kBestRight = 172.0f;  // left of get-bonus and restart
constexpr float kBestWidth = 112.0f;
constexpr float kCaptionHeight = 24.0f;
constexpr float kCaptionFont = 21.0f;
constexpr float kNumberHeight = 48.0f;
constexpr float kNumberFont = 38.0f;
constexpr Vec2 kHudWallet{96.0f, 32.0f};

// ---- the bonus panel
constexpr Vec2 kBonusPanelSize{460.0f, 540.0f};
constexpr float kBonusButton = 100.0f;
constexpr float kBonusColumn = 140.0f;
constexpr float kBonusRowY[] = {88.0f, -100.0f};
// The panel hangs from the band, its ribbon this far below it: a 3:4 screen is only 720
// units high, and a panel centred there would reach up over the band and its get-bonus
// button. Band, gap, ribbon and panel take 708 units, so it fits from 9:16 down to 3:4.
constexpr float kBonusPanelGap = 20.0f;

const LocalTexts kScoreCaption{"Score", "Score", "Punkte", "Очки", "Puntos", "Punti"};
const LocalTexts kBestCaption{"Best", "Record", "Rekord", "Рекорд", "Récord", "Record"};
const LocalTexts kShotsCaption{"Shots", "Tirs", "Schüsse", "Выстрелы", "Tiros", "Colpi"};
const LocalTexts kEndlessTitle{"Endless Mode",      "Mode sans fin", "Endlosmodus",
                               "Бесконечный режим", "Modo infinito", "Modalità infinita"};
const LocalTexts kAdventureTitle{"Adventure",   "Aventure", "Abenteuer",
                                 "Приключение", "Aventura", "Avventura"};
const LocalTexts kLevelNumber{"Level {0}",   "Niveau {0}", "Level {0}",
                              "Уровень {0}", "Nivel {0}",  "Livello {0}"};
const LocalTexts kBonusTitle{"Boosters", "Bonus",         "Booster",
                             "Бонусы",   "Potenciadores", "Potenziamenti"};
const LocalTexts kBonusHint{"Pick one for your next shot",
                            "Choisis-en un pour ton prochain tir",
                            "Wähle einen für deinen nächsten Schuss",
                            "Выбери бонус для следующего выстрела",
                            "Elige uno para tu próximo tiro",
                            "Scegline uno per il prossimo tiro"};

enum class Variant { Plain, Brush, Chameleon, Hammer };

struct BonusOffer {
    const char* name;  // the button's object name
    BallType kind;
    Variant variant;
    std::string_view icon;
    int cost;
    LocalTexts title;
};

const BonusOffer kOffers[] = {
    {"BombBonusButton",
     BallType::Bomb,
     Variant::Plain,
     sprite::kIconBomb,
     30,
     {"Bomb", "Bombe", "Bombe", "Бомба", "Bomba", "Bomba"}},
    {"LightningBonusButton",
     BallType::Lightning,
     Variant::Plain,
     sprite::kIconLightning,
     40,
     {"Lightning", "Éclair", "Blitz", "Молния", "Rayo", "Fulmine"}},
    {"FreezeBonusButton",
     BallType::Freeze,
     Variant::Plain,
     sprite::kIconFreeze,
     25,
     {"Freeze", "Glace", "Frost", "Заморозка", "Hielo", "Gelo"}},
    {"BrushBonusButton",
     BallType::Brush,
     Variant::Brush,
     sprite::kIconBrush,
     35,
     {"Brush", "Pinceau", "Pinsel", "Кисть", "Pincel", "Pennello"}},
    {"ChameleonBonusButton",
     BallType::Chameleon,
     Variant::Chameleon,
     sprite::kIconChameleon,
     45,
     {"Chameleon", "Caméléon", "Chamäleon", "Хамелеон", "Camaleón", "Camaleonte"}},
    {"HammerBonusButton",
     BallType::Hammer,
     Variant::Hammer,
     sprite::kIconHammer,
     20,
     {"Hammer", "Marteau", "Hammer", "Молот", "Martillo", "Martello"}},
};

// The field's template of a bonus kind, or nullptr.
const engine::Template<Ball>* TemplateOf(const Balls& balls, BallType kind) {
    switch (kind) {
        case BallType::Bomb:
            return &balls.BombBallTemplate;
        case BallType::Lightning:
            return &balls.LightningBallTemplate;
        case BallType::Freeze:
            return &balls.FreezeBallTemplate;
        case BallType::Brush:
            return &balls.BrushBallTemplate;
        case BallType::Chameleon:
            return &balls.ChameleonBallTemplate;
        case BallType::Hammer:
            return &balls.HammerBallTemplate;
        case BallType::Anchored:
            return &balls.AnchoredBallTemplate;
        default:
            return nullptr;
    }
}

// What a button can really put into the gun: its own kind once the field can make it; until
// then the anchored ball, the one special coloured kind every field can make, so that the
// panel works from start to end meanwhile.
BallType Offered(const Balls* balls, BallType wanted) {
    if (!balls) return wanted;
    if (const engine::Template<Ball>* t = TemplateOf(*balls, wanted); t && *t) return wanted;
    if (balls->AnchoredBallTemplate) return BallType::Anchored;
    return wanted;
}

// Anchors `o` to `anchor` of its parent, its pivot at the same point, `offset` away.
void Pin(SceneObject& o, Anchor anchor, Vec2 offset) {
    engine::UIRect& r = engine::EnsureRect(o);
    r.SetAnchor(anchor, true);
    o.GetTransform().SetLocalPosition({offset.x, offset.y, 0});
}

// Anchors a round button to a corner of its parent with its edge `offset` from the corner.
// The pivot stays in the button's middle, where its face and icon are laid out from.
void PinButton(SceneObject& o, Anchor corner, Vec2 offset, float diameter) {
    engine::UIRect& r = engine::EnsureRect(o);
    r.SetAnchor(corner, false);
    const Vec2 toward = engine::AnchorPoint(corner) * 2.0f - Vec2{1, 1};  // -1, 0 or 1 an axis
    const Vec2 centre = offset - toward * (diameter * 0.5f);
    o.GetTransform().SetLocalPosition({centre.x, centre.y, 0});
}

// Runs `action` on the button's press, with the interface's click.
void OnPress(engine::Button& button, engine::Ref<engine::AudioSource> sound,
             std::shared_ptr<engine::AudioClip> click, std::function<void()> action) {
    button.OnClick.Add(
        [sound, click, action = std::move(action)] {
            if (engine::AudioSource* s = sound.Get(); s && click) s->PlayOneShot(click, 0.8f);
            action();
        },
        &button);
}

// A caption over a number, as one group pinned in the band; `align` is the side they keep to.
struct NumberBlock {
    SceneObject* group = nullptr;
    engine::Label* number = nullptr;
    engine::Label* caption = nullptr;
};

NumberBlock MakeNumberBlock(const UiSkin& skin, Transform& band, const char* name,
                            const LocalTexts& caption, Anchor anchor, float x, float width,
                            engine::TextAlign align, TextStyle numberStyle) {
    NumberBlock block;
    SceneObject& g = engine::CreateUIObject(name, band, {width, kBandHeight - 2 * kMargin});
    Pin(g, anchor, {x, -kMargin});
    block.group = &g;
    const float cx = anchor == Anchor::TopLeft ? width * 0.5f : -width * 0.5f;
    LocalLabelParts c =
        skin.MakeLabel(g.GetTransform(), "Caption", caption, {width, kCaptionHeight},
                       {cx, -kCaptionHeight * 0.5f - 2.0f}, TextStyle::Light, kCaptionFont);
    c.label->SetAlignment(align);
    block.caption = c.label;
    block.number = &skin.MakeText(g.GetTransform(), "Number", "0", {width, kNumberHeight},
                                  {cx, -kCaptionHeight - kNumberHeight * 0.5f - 2.0f}, numberStyle,
                                  kNumberFont);
    block.number->SetAlignment(align);
    return block;
}

StarsProgress& BuildStarBar(const ScreenContext& ctx, Transform& parent) {
    const UiSkin& skin = ctx.skin;
    constexpr Vec2 kSize{scene_values::Hud{}.starBarWidth, 400.0f};
    constexpr Vec2 kBar{22.0f, 380.0f};
    constexpr float kStar = 40.0f;
    SceneObject& o = engine::CreateUIObject("StarsProgress", parent, kSize);
    // On the right edge, a little below the middle: beside the field, clear of the band. The
    // pivot stays in the middle, where the bar's centre is (the markers count from it).
    engine::EnsureRect(o).SetAnchor(Anchor::Right, false);
    o.GetTransform().SetLocalPosition({-kMargin - kSize.x * 0.5f, -20.0f, 0});
    auto& stars = o.AddComponent<StarsProgress>();

    engine::UISprite& back = skin.MakeSprite(o.GetTransform(), "Bar", sprite::kStarBar, kBar);
    back.SetPixelScale(kBar.x / 48.0f);
    auto& bar = back.Object().AddComponent<engine::ProgressBar>();
    engine::UISprite& fill =
        skin.MakeSprite(back.GetTransform(), "Fill", sprite::kStarBarFill, kBar);
    fill.SetPixelScale(kBar.x / 48.0f);
    bar.SetDirection(engine::BarDirection::Vertical);
    bar.SetStretchFill(true);
    bar.SetFill(fill);
    bar.SetValue(0);
    stars.ProgressBar = bar;

    const std::string_view sounds[] = {clip::kStar1, clip::kStar2, clip::kStar3};
    engine::Ref<SceneObject>* markers[] = {&stars.Star1, &stars.Star2, &stars.Star3};
    engine::Ref<engine::UISprite>* pictures[] = {&stars.Star1Sprite, &stars.Star2Sprite,
                                                 &stars.Star3Sprite};
    engine::Ref<engine::AudioSource>* sources[] = {&stars.Star1Sound, &stars.Star2Sound,
                                                   &stars.Star3Sound};
    for (std::size_t k = 0; k < 3; ++k) {
        engine::UISprite& star =
            skin.MakeSprite(o.GetTransform(), "Star" + std::to_string(k + 1), sprite::kStarWhite,
                            {kStar, kStar}, {0, kBar.y * 0.5f * static_cast<float>(k)});
        star.SetPreserveAspect(true);
        *markers[k] = star.Object();
        *pictures[k] = star;
        auto& source = star.Object().AddComponent<engine::AudioSource>();
        source.SetClip(ctx.art.Clip(sounds[k]));
        *sources[k] = source;
    }
    stars.Clear();
    return stars;
}

BonusButton& AddBonusComponent(SceneObject& o, const BonusOffer& offer, IconButtonParts& parts,
                               const UiSkin& skin) {
    switch (offer.variant) {
        case Variant::Brush: {
            auto& b = o.AddComponent<BrushBonusButton>();
            // The glow goes between the face and the brush: the brush moves under it.
            const float lift = 6.0f * kBonusButton / 136.0f;
            engine::UISprite& glow = skin.MakeSprite(o.GetTransform(), "Glow",
                                                     sprite::kParticleGlow, {88, 88}, {0, lift});
            glow.SetColor({1, 1, 1, 0.9f});
            parts.icon->GetTransform().SetParent(&glow.GetTransform(), false);
            parts.icon->GetTransform().SetLocalPosition({0, 0, 0});
            b.GlowSprite = glow;
            return b;
        }
        case Variant::Chameleon: {
            auto& b = o.AddComponent<ChameleonButton>();
            b.BonusSprite = *parts.icon;
            const auto& palette = art::Catalog::BallPalette();
            for (std::size_t c = 1; c < palette.size(); ++c) b.Colors.push_back(palette[c]);
            return b;
        }
        case Variant::Hammer: {
            auto& b = o.AddComponent<HammerBonusButton>();
            b.BonusRenderer = *parts.icon;
            return b;
        }
        case Variant::Plain:
            break;
    }
    return o.AddComponent<BonusButton>();
}

// A coin balance in a dark pill: the coin, then the count.
CoinsCountLabel& MakeWallet(const UiSkin& skin, Transform& parent, std::string name, Vec2 size,
                            Vec2 pos) {
    SceneObject& wallet = engine::CreateUIObject(std::move(name), parent, size, pos);
    auto& coins = wallet.AddComponent<CoinsCountLabel>();
    engine::UISprite& pill = skin.MakePanel(wallet.GetTransform(), "Pill", size, {}, true);
    const float icon = size.y * 0.64f;
    engine::UISprite& coin = skin.MakeSprite(pill.GetTransform(), "Coin", sprite::kIconCoin,
                                             {icon, icon}, {-size.x * 0.5f + icon * 0.5f + 12, 0});
    coin.SetPreserveAspect(true);
    coin.SetColor(art::ui::kAccent);
    const float textWidth = size.x - icon - 28;
    engine::Label& count =
        skin.MakeText(pill.GetTransform(), "Count", std::to_string(GameData::Coins()),
                      {textWidth, size.y - 6}, {size.x * 0.5f - textWidth * 0.5f - 10, 0},
                      TextStyle::Accent, size.y * 0.6f);
    coins.CountText = count;
    coins.Pill = pill.Object();
    return coins;
}

BonusPanel& BuildBonusPanel(const ScreenContext& ctx, Transform& parent,
                            const engine::Ref<engine::AudioSource>& sound,
                            const std::shared_ptr<engine::AudioClip>& click) {
    const UiSkin& skin = ctx.skin;
    SceneObject& o = ctx.scene.CreateObject("BonusPanel", &parent);
    auto& menu = o.AddComponent<BonusPanel>();
    menu.ShowDuration = 0.4f;
    menu.HideDuration = 0.4f;
    DialogParts dialog = skin.MakeDialog(menu, kBonusPanelSize, kBonusTitle);
    Transform& panel = dialog.panel->GetTransform();
    // The ribbon straddles the panel's top edge: half of it stands above the panel.
    const float ribbonAbove = dialog.title.ribbon->Rect().Size().y * 0.5f;
    dialog.panel->Rect().SetAnchor(Anchor::Top, false);
    panel.SetLocalPosition(
        {0, -(kBandHeight + kBonusPanelGap + ribbonAbove + kBonusPanelSize.y * 0.5f), 0});

    skin.MakeLabel(panel, "Hint", kBonusHint, {400, 56}, {0, kBonusPanelSize.y * 0.5f - 80},
                   TextStyle::Dark, 23.0f, true);

    // The buttons burst out of the panel's middle into their places, one after another.
    SceneObject& from = ctx.scene.CreateObject("FlyFrom", &panel);
    from.GetTransform().SetLocalPosition({0, -10, 0});

    const Balls* balls = ctx.scene.FindObjectOfType<Balls>(true);
    const auto whoosh = ctx.art.Clip(clip::kWhoosh);
    int k = 0;
    for (const BonusOffer& offer : kOffers) {
        const float x = (static_cast<float>(k % 3) - 1.0f) * kBonusColumn;
        const float y = kBonusRowY[k / 3];
        SceneObject& slot = ctx.scene.CreateObject(std::string("Slot") + offer.name, &panel);
        slot.GetTransform().SetLocalPosition({x, y, 0});

        IconButtonParts parts = skin.MakeIconButton(panel, offer.name, offer.icon,
                                                    ButtonColor::Purple, {x, y}, kBonusButton);
        SceneObject& b = parts.button->Object();
        BonusButton& bonus = AddBonusComponent(b, offer, parts, skin);
        bonus.Bonus = Offered(balls, offer.kind);
        bonus.Cost = offer.cost;
        bonus.ShowDelay = 0.05f * static_cast<float>(k);
        bonus.fromTransform = from;
        bonus.toTransform = slot;
        bonus.SetBonusEnabled(true);
        auto& fly = b.AddComponent<engine::AudioSource>();
        fly.SetClip(whoosh);
        fly.SetVolume(0.3f);
        bonus.soundSource = fly;

        skin.MakeLabel(b.GetTransform(), "Name", offer.title, {kBonusColumn - 10, 28}, {0, -67},
                       TextStyle::Dark, 22.0f);
        engine::UISprite& coin =
            skin.MakeSprite(b.GetTransform(), "Coin", sprite::kIconCoin, {24, 24}, {-22, -97});
        coin.SetPreserveAspect(true);
        coin.SetColor(art::ui::kAccent);
        engine::Label& cost = skin.MakeText(b.GetTransform(), "Cost", std::to_string(offer.cost),
                                            {56, 28}, {16, -97}, TextStyle::Dark, 23.0f);
        cost.SetAlignment(engine::TextAlign::Left);
        bonus.costLabel = cost;
        OnPress(*parts.button, sound, click, [] {});
        menu.Buttons.emplace_back(bonus);
        ++k;
    }

    // The balance the prices are paid from.
    MakeWallet(skin, panel, "Wallet", {150, 44}, {0, -kBonusPanelSize.y * 0.5f + 34});

    o.SetActive(false);
    return menu;
}

}  // namespace

void BuildGameplayScreen(const ScreenContext& ctx, GameplayMenu& menu) {
    const UiSkin& skin = ctx.skin;
    Transform& root = menu.GetTransform();

    auto& sound = menu.Object().AddComponent<engine::AudioSource>();
    menu.SoundSource = sound;
    menu.ComboClip = ctx.art.Clip(clip::kCombo);
    const engine::Ref<engine::AudioSource> soundRef(sound);
    const auto click = ctx.art.Clip(clip::kClick);
    const engine::Ref<GameplayMenu> self(menu);

    // ---- the band
    SceneObject& band = engine::CreateUIObject("TopBar", root, {0, kBandHeight});
    engine::UIRect& bandRect = engine::EnsureRect(band);
    bandRect.SetAnchors({0, 1}, {1, 1});
    bandRect.SetPivot(Anchor::Top);
    band.GetTransform().SetLocalPosition({0, 0, 0});
    // The dark strip reaches past the screen's top, so only its lower corners are rounded.
    engine::UISprite& strip = skin.MakePanel(band.GetTransform(), "Strip", {0, 0}, {}, true);
    strip.Rect().Stretch(-8, 0, -8, -40);
    strip.SetPixelScale(0.6f);
    strip.SetAlpha(0.7f);

    IconButtonParts pause =
        skin.MakeIconButton(band.GetTransform(), "HudPauseButton", sprite::kIconPause,
                            ButtonColor::Orange, {}, kRoundButton);
    PinButton(pause.face->Object(), Anchor::TopLeft, {kMargin, -kMargin}, kRoundButton);
    OnPress(*pause.button, soundRef, click, [self] {
        if (GameplayMenu* m = self.Get()) m->OnPausePressed();
    });

    NumberBlock score =
        MakeNumberBlock(skin, band.GetTransform(), "ScoreGroup", kScoreCaption, Anchor::TopLeft,
                        kScoreLeft, kScoreWidth, engine::TextAlign::Left, TextStyle::Accent);
    menu.ScoreText = *score.number;
    menu.AddScoreEffectTemplate = skin.ScorePopupTemplate(30.0f);
    menu.MaxScorePopups = scene_values::ScorePopups{}.maxShown;
    menu.PrewarmScorePopups();
    // The popup starts under the score and rises toward it.
    menu.PopupOffset = {10.0f, -44.0f, 0};

    NumberBlock best =
        MakeNumberBlock(skin, band.GetTransform(), "BestGroup", kBestCaption, Anchor::TopRight,
                        -kBestRight, kBestWidth, engine::TextAlign::Right, TextStyle::Light);
    menu.BestScoreText = *best.number;
    menu.BestTextObj = *best.group;
    NumberBlock shots =
        MakeNumberBlock(skin, band.GetTransform(), "ShotsGroup", kShotsCaption, Anchor::TopRight,
                        -kBestRight, kBestWidth, engine::TextAlign::Right, TextStyle::Accent);
    shots.number->SetColor(kShotsYellow);
    menu.BallsCountText = *shots.number;
    menu.BallsTextObj = *shots.group;
    shots.group->SetActive(false);

    IconButtonParts restart =
        skin.MakeIconButton(band.GetTransform(), "HudRestartButton", sprite::kIconRestart,
                            ButtonColor::Blue, {}, kRoundButton);
    PinButton(restart.face->Object(), Anchor::TopRight, {-kMargin, -kMargin}, kRoundButton);
    OnPress(*restart.button, soundRef, click, [self] {
        if (GameplayMenu* m = self.Get()) m->OnRestartPressed();
    });

    // ---- the messages, in the open middle of the screen
    LocalLabelParts endless = skin.MakeLabel(root, "EndlessTitle", kEndlessTitle, {500, 90},
                                             {0, 70}, TextStyle::Title, 60.0f);
    LocalLabelParts adventure = skin.MakeLabel(root, "AdventureTitle", kAdventureTitle, {500, 90},
                                               {0, 70}, TextStyle::Title, 60.0f);
    LocalLabelParts level = skin.MakeLabel(root, "LevelNumber", kLevelNumber, {460, 80}, {0, -20},
                                           TextStyle::Title, 54.0f);
    for (LocalLabelParts* l : {&endless, &adventure, &level}) l->label->Object().SetActive(false);
    menu.EndlessModeText = *endless.texts;
    menu.AdventureModeText = *adventure.texts;
    menu.LevelNumText = *level.texts;

    // ---- the star bar (the field shows it in Levels mode)
    StarsProgress& stars = BuildStarBar(ctx, root);
    stars.Object().SetActive(false);
    if (Balls* balls = ctx.scene.FindObjectOfType<Balls>(true)) balls->Stars = stars;

    // ---- the bonus panel, and above its dim the button that opens and closes it
    menu.BonusPanel = BuildBonusPanel(ctx, root, soundRef, click);
    IconButtonParts bonus = skin.MakeIconButton(root, "HudBonusButton", sprite::kIconBonus,
                                                ButtonColor::Green, {}, kRoundButton);
    PinButton(bonus.face->Object(), Anchor::TopRight, {-kMargin - kRoundButton - 6.0f, -kMargin},
              kRoundButton);
    OnPress(*bonus.button, soundRef, click, [self] {
        if (GameplayMenu* m = self.Get()) m->OnGetBonusPressed();
    });
    // The balance sits on the get-bonus button's lower edge, like a badge: it is what the
    // boosters behind that button are paid from, and it counts up as loose balls are caught.
    CoinsCountLabel& wallet = MakeWallet(skin, bonus.face->GetTransform(), "HudCoins",
                                         kHudWallet, {0, -kRoundButton * 0.5f + 2});
    menu.CoinsLabel = wallet;
}

}  // namespace scene
