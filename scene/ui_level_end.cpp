// The level-end screens' objects: the level-completed dialog with its star row, the
// level-failed (game over) dialog, and the more-shots offer with its countdown.
#include "art/catalog.h"
#include "art/names.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_sprite.h"
#include "scene/ui_screens.h"
#include "scene/ui_skin.h"
#include "services/sound_manager.h"
#include "ui/level_end_menus.h"
#include "ui/text_localizer.h"
#include "ui/timer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace scene {

namespace {

namespace sprite = art::sprite;
namespace clip = art::clip;
using engine::Vec2;
using Tundrix_Engine::ClipRef;
using Tundrix_Engine::LevelCompletedMenu;
using Tundrix_Engine::LevelFailedMenu;
using Tundrix_Engine::NoMoreBallsMenu;

// ---- texts: English, French, German, Russian, Spanish, Italian

const LocalTexts kLevelNum{"Level {0}",   "Niveau {0}", "Level {0}",
                           "Уровень {0}", "Nivel {0}",  "Livello {0}"};
const LocalTexts kCompleted{"Level complete!",  "Niveau terminé\u00a0!", "Level geschafft!",
                            "Уровень пройден!", "¡Nivel superado!",      "Livello superato!"};
const LocalTexts kScore{"Score: {0}", "Score\u00a0: {0}", "Punkte: {0}",
                        "Очки: {0}",  "Puntos: {0}",      "Punti: {0}"};
const LocalTexts kShotsLeft{"Shots left: {0}",      "Tirs restants\u00a0: {0}",
                            "Schüsse übrig: {0}",   "Осталось выстрелов: {0}",
                            "Tiros restantes: {0}", "Colpi rimasti: {0}"};
const LocalTexts kBonus{"Bonus: +{0}", "Bonus\u00a0: +{0}", "Bonus: +{0}",
                        "Бонус: +{0}", "Bonus: +{0}",       "Bonus: +{0}"};
const LocalTexts kBest{"Best: {0}",   "Record\u00a0: {0}", "Rekord: {0}",
                       "Рекорд: {0}", "Récord: {0}",       "Record: {0}"};

const LocalTexts kGameOver{"Game over",     "Partie terminée",   "Spiel vorbei",
                           "Игра окончена", "Fin de la partida", "Fine partita"};
const LocalTexts kLevelFailed{"Level failed",       "Niveau échoué",     "Level nicht geschafft",
                              "Уровень не пройден", "Nivel no superado", "Livello non superato"};
const LocalTexts kScoreCaption{"Score", "Score", "Punkte", "Очки", "Puntos", "Punti"};
const LocalTexts kBestCaption{"Best", "Record", "Rekord", "Рекорд", "Récord", "Record"};
const LocalTexts kSkipLevel{"Skip level", "Passer le niveau", "Level überspringen",
                            "Пропустить", "Saltar nivel",     "Salta livello"};
const LocalTexts kSkipHint{"Watch a video to skip this level",
                           "Regarde une vidéo pour passer ce niveau",
                           "Sieh dir ein Video an und überspringe das Level",
                           "Посмотри видео и пропусти уровень",
                           "Mira un vídeo y salta este nivel",
                           "Guarda un video e salta questo livello"};

const LocalTexts kOutOfShots{"Out of shots!",       "Plus de tirs\u00a0!", "Keine Schüsse mehr!",
                             "Выстрелы кончились!", "¡Sin tiros!",         "Colpi finiti!"};
// Broken by hand: left to the wrapping, a last word ended up alone on the second line.
const LocalTexts kOffer{"Watch a video\nand get 7 more shots",
                        "Regarde une vidéo\net gagne 7 tirs de plus",
                        "Sieh dir ein Video an\nund hol dir 7 weitere Schüsse",
                        "Посмотри видео\nи получи ещё 7 выстрелов",
                        "Mira un vídeo\ny consigue 7 tiros más",
                        "Guarda un video\ne ottieni 7 colpi in più"};
const LocalTexts kMoreShots{"+7 shots",     "+7 tirs",  "+7 Schüsse",
                            "+7 выстрелов", "+7 tiros", "+7 colpi"};
const LocalTexts kForCoins{"+7 for {0}", "+7 pour {0}", "+7 für {0}",
                           "+7 за {0}",  "+7 por {0}",  "+7 per {0}"};
const LocalTexts kNoThanks{"No, thanks",   "Non merci",   "Nein, danke",
                           "Нет, спасибо", "No, gracias", "No, grazie"};

// Seconds the offer waits before the level counts as lost.
constexpr float kOfferSeconds = 10.0f;
// The round buttons under the dialogs.
constexpr float kRoundButton = 100.0f;
constexpr float kSmallRoundButton = 84.0f;

// Room kept free above and below a dialog fitted to a short screen.
constexpr float kDialogMargin = 16.0f;
// How far a dialog's panel sits above its centre (the title ribbon stands above the panel).
constexpr float kDialogLift = 20.0f;
// The top of the screen the banner takes while the level-completed and level-failed dialogs
// are up: a banner is about 0.156 of the screen's width high, 84 canvas units, and a little
// air below it.
constexpr float kBannerBand = 96.0f;

// The skin's dialog, centred in the screen below a band of `topBand` units kept for the
// banner, inside a group that shrinks it on short screens.
DialogParts FittedDialog(const ScreenContext& ctx, Tundrix_Engine::Menu& menu, Vec2 size,
                         const LocalTexts& title, float topBand) {
    const UiSkin& skin = ctx.skin;
    DialogParts parts;
    parts.shade = &skin.MakeShade(menu);
    const float half = size.y * 0.5f + kDialogLift + UiSkin::kTitleHeight * 0.5f;
    engine::SceneObject& fit = engine::CreateUIObject("Fit", menu.GetTransform(), {0, 0});
    engine::EnsureRect(fit).SetAnchor(engine::Anchor::Center, false);
    auto& fitter = fit.AddComponent<ScreenFit>();
    fitter.DesignHeight = 2.0f * (half + kDialogMargin);
    fitter.ReservedHeight = topBand;
    fit.GetTransform().SetLocalPosition({0, -topBand * 0.5f, 0});
    parts.panel = &skin.MakePanel(fit.GetTransform(), "Panel", size, {0, kDialogLift});
    parts.panel->Rect().SetAnchor(engine::Anchor::Center, false);
    menu.Panel = parts.panel->Object();
    menu.Animate = true;
    parts.title =
        skin.MakeTitle(parts.panel->GetTransform(), title, std::min(size.x + 40.0f, 500.0f));
    return parts;
}

// Calls `fn` on the menu when the button is clicked, after the click sound.
template <class M>
void Bind(engine::Button& button, M& menu, void (M::*fn)(), const ClipRef& click) {
    const engine::Ref<M> ref(menu);
    button.OnClick.Add(
        [ref, fn, click] {
            if (click) {
                if (auto* sound = Tundrix_Engine::SoundManager::instance()) {
                    sound->PlaySingle(click);
                }
            }
            if (M* m = ref.Get()) (m->*fn)();
        },
        &menu);
}

engine::Button& RoundButton(const ScreenContext& ctx, engine::Transform& parent, std::string name,
                            std::string_view icon, ButtonColor color, Vec2 pos,
                            float diameter = kRoundButton) {
    return *ctx.skin.MakeIconButton(parent, std::move(name), icon, color, pos, diameter).button;
}

// A second title on the ribbon of `title`, in the same place and style, for a screen whose
// title depends on the mode.
LocalLabelParts SecondTitle(const ScreenContext& ctx, const TitleParts& title, std::string name,
                            const LocalTexts& texts) {
    const engine::UIRect& r = title.label->Rect();
    const engine::Vec3 p = title.label->GetTransform().LocalPosition();
    return ctx.skin.MakeLabel(title.ribbon->GetTransform(), std::move(name), texts, r.SizeDelta(),
                              {p.x, p.y}, TextStyle::Title, UiSkin::kTitleFont);
}

void BuildLevelCompleted(const ScreenContext& ctx, LevelCompletedMenu& menu, const ClipRef& click) {
    const UiSkin& skin = ctx.skin;
    DialogParts d = FittedDialog(ctx, menu, {460, 620}, kLevelNum, kBannerBand);
    engine::Transform& p = d.panel->GetTransform();
    menu.LevelNumText = *d.title.texts;

    skin.MakeLabel(p, "CompletedText", kCompleted, {400, 46}, {0, 222}, TextStyle::Dark, 34);

    // The star row: three empty slots, the middle one larger and higher, each with its gold
    // star, shown as it is earned.
    engine::SceneObject& row = engine::CreateUIObject("Stars", p, {420, 150}, {0, 125});
    auto& stars = row.AddComponent<Tundrix_Engine::LevelStars>();
    const Vec2 slots[3] = {{-128, -12}, {0, 12}, {128, -12}};
    const float sizes[3] = {104, 132, 104};
    const std::string_view starClips[3] = {clip::kStar1, clip::kStar2, clip::kStar3};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        engine::UISprite& slot = skin.MakeSprite(row.GetTransform(), "Slot" + n, sprite::kStarEmpty,
                                                 {sizes[i], sizes[i]}, slots[i]);
        slot.SetPreserveAspect(true);
        engine::UISprite& star =
            skin.MakeSprite(slot.GetTransform(), "Star" + n, sprite::kStar, {sizes[i], sizes[i]});
        star.SetPreserveAspect(true);
        star.Object().SetActive(false);
        stars.Stars[i] = star.Object();
        stars.StarClips[i] = ctx.art.Clip(starClips[i]);
    }
    menu.Stars = stars;

    menu.ScoreText =
        *skin.MakeLabel(p, "ScoreText", kScore, {400, 60}, {0, 22}, TextStyle::Accent, 46).texts;
    // The bonus and the shots left each get a whole row (side by side, the long Russian and
    // Spanish wordings shrank to a size hard to read on a phone); the bonus sits under the
    // score it adds to, and the shots line under it goes once it has been counted away.
    menu.BallsText =
        *skin.MakeLabel(p, "BallsText", kShotsLeft, {400, 38}, {0, -71}, TextStyle::Dark, 28).texts;
    menu.AddedScoreText =
        *skin.MakeLabel(p, "AddedScoreText", kBonus, {400, 40}, {0, -31}, TextStyle::Accent, 30)
             .texts;
    // The best sits a little left of the middle so that the badge fits beside it.
    menu.BestScoreText =
        *skin.MakeLabel(p, "BestScoreText", kBest, {260, 46}, {-14, -138}, TextStyle::Dark, 30)
             .texts;
    engine::UISprite& badge =
        skin.MakeSprite(p, "NewBest", sprite::kBadgeNewBest, {76, 76}, {168, -138});
    badge.SetPreserveAspect(true);
    badge.Object().SetActive(false);
    menu.NewBest = badge.Object();

    engine::Button& home = RoundButton(ctx, p, "CompletedHomeButton", sprite::kIconHome,
                                       ButtonColor::Blue, {-130, -236});
    Bind(home, menu, &LevelCompletedMenu::MainMenuPressed, click);
    menu.MainMenuBtn = home.Object();
    engine::Button& restart = RoundButton(ctx, p, "CompletedRestartButton", sprite::kIconRestart,
                                          ButtonColor::Orange, {0, -236});
    Bind(restart, menu, &LevelCompletedMenu::RestartPressed, click);
    menu.RestartBtn = restart.Object();
    engine::Button& next =
        RoundButton(ctx, p, "NextLevelButton", sprite::kIconNext, ButtonColor::Green, {130, -236});
    Bind(next, menu, &LevelCompletedMenu::NextLevelPressed, click);
    menu.NextLevelBtn = next.Object();
    for (engine::SceneObject* b : {&home.Object(), &restart.Object(), &next.Object()}) {
        b->SetActive(false);
    }

    menu.CompletedClip = ctx.art.Clip(clip::kLevelCompleted);
    menu.NewBestClip = ctx.art.Clip(clip::kNewBest);
}

void BuildLevelFailed(const ScreenContext& ctx, LevelFailedMenu& menu, const ClipRef& click) {
    const UiSkin& skin = ctx.skin;
    DialogParts d = FittedDialog(ctx, menu, {460, 560}, kGameOver, kBannerBand);
    engine::Transform& p = d.panel->GetTransform();
    menu.GameOverTitle = d.title.label->Object();
    LocalLabelParts levelTitle = SecondTitle(ctx, d.title, "LevelText", kLevelNum);
    levelTitle.label->Object().SetActive(false);
    menu.LevelTitle = *levelTitle.texts;

    // Endless and Adventure: the score and the best, each with its caption above it (the
    // caption grows in with its number).
    engine::Label& score =
        skin.MakeText(p, "ScoreText", "0", {360, 72}, {0, 96}, TextStyle::Accent, 62);
    skin.MakeLabel(score.GetTransform(), "ScoreCaption", kScoreCaption, {300, 40}, {0, 60},
                   TextStyle::Dark, 30);
    menu.ScoreText = score;
    engine::Label& best =
        skin.MakeText(p, "BestScoreText", "0", {240, 54}, {0, -30}, TextStyle::Accent, 42);
    skin.MakeLabel(best.GetTransform(), "BestCaption", kBestCaption, {240, 38}, {0, 48},
                   TextStyle::Dark, 28);
    menu.BestScoreText = best;
    engine::UISprite& badge =
        skin.MakeSprite(p, "NewBest", sprite::kBadgeNewBest, {90, 90}, {172, -16});
    badge.SetPreserveAspect(true);
    badge.Object().SetActive(false);
    menu.NewBest = badge.Object();

    // The campaign: the title, and the skip offer with its hint.
    LocalLabelParts failed = skin.MakeLabel(p, "LevelFailedText", kLevelFailed, {400, 64}, {0, 142},
                                            TextStyle::Dark, 46);
    failed.label->Object().SetActive(false);
    menu.LevelFailedText = *failed.texts;
    LocalLabelParts levelScore = skin.MakeLabel(p, "LevelScoreText", kScore, {400, 52}, {0, 80},
                                                TextStyle::Accent, 40);
    levelScore.label->Object().SetActive(false);
    menu.LevelScoreText = *levelScore.texts;
    // Lower than the middle: the score line stands between it and the title.
    engine::SceneObject& offer = engine::CreateUIObject("SkipOffer", p, {400, 150}, {0, -28});
    // Purple with the next arrow: it comes up where the green "+7 shots" was when that offer's
    // countdown runs out, and must not pass for it.
    PillButtonParts skip =
        skin.MakePillButton(offer.GetTransform(), "SkipLevelButton", ButtonColor::Purple,
                            kSkipLevel, {0, 28}, {360, 92}, sprite::kIconNext);
    skip.button->SetShowGuard(engine::Button::kShowGuardSeconds);
    skin.MakeLabel(offer.GetTransform(), "SkipHint", kSkipHint, {390, 40}, {0, -48},
                   TextStyle::Dark, 24);
    Bind(*skip.button, menu, &LevelFailedMenu::OnWatchAdsPressed, click);
    offer.SetActive(false);
    menu.WatchAdsBtn = offer;

    Bind(
        RoundButton(ctx, p, "FailedHomeButton", sprite::kIconHome, ButtonColor::Blue, {-130, -182}),
        menu, &LevelFailedMenu::OnMainMenuPressed, click);
    Bind(RoundButton(ctx, p, "FailedRestartButton", sprite::kIconRestart, ButtonColor::Orange,
                     {0, -182}),
         menu, &LevelFailedMenu::OnRestartPressed, click);
    Bind(RoundButton(ctx, p, "FailedShareButton", sprite::kIconShare, ButtonColor::Green,
                     {130, -182}),
         menu, &LevelFailedMenu::OnSharePressed, click);

    menu.FailedClip = ctx.art.Clip(clip::kLevelFailed);
    menu.NewBestClip = ctx.art.Clip(clip::kNewBest);
}

void BuildNoMoreBalls(const ScreenContext& ctx, NoMoreBallsMenu& menu, const ClipRef& click) {
    const UiSkin& skin = ctx.skin;
    DialogParts d = FittedDialog(ctx, menu, {460, 640}, kOutOfShots, 0.0f);
    engine::Transform& p = d.panel->GetTransform();

    LocalLabelParts caption =
        skin.MakeLabel(p, "OfferText", kOffer, {390, 84}, {0, 222}, TextStyle::Dark, 30, true);
    menu.adsCaption = caption.label->Object();

    CircleTimerParts timer = skin.MakeCircleTimer(p, "Countdown", kOfferSeconds, {0, 100}, 140);
    engine::UISprite& balls =
        skin.MakeSprite(timer.back->GetTransform(), "Icon", sprite::kIconBalls, {70, 70});
    balls.SetPreserveAspect(true);
    menu.Timer = *timer.timer;

    PillButtonParts ad = skin.MakePillButton(p, "MoreShotsButton", ButtonColor::Green, kMoreShots,
                                             {0, -28}, {360, 92}, sprite::kIconVideo);
    // The offers spend a video or coins: a tap meant for the last shot must not take them.
    ad.button->SetShowGuard(engine::Button::kShowGuardSeconds);
    Bind(*ad.button, menu, &NoMoreBallsMenu::OnGetMoreBallsForAds, click);
    menu.GetBallsForAdBtn = ad.face->Object();

    PillButtonParts coins = skin.MakePillButton(p, "MoreShotsForCoinsButton", ButtonColor::Orange,
                                                kForCoins, {0, -128}, {320, 80}, sprite::kIconCoin);
    coins.texts->SetText(menu.BallsPrice);
    menu.PriceText = *coins.texts;
    menu.GetBallsForCoinsBtn = *coins.button;
    // Out of reach, the pill fades into the light panel instead of darkening: its red price
    // stays readable on it.
    coins.button->SetDisabledTint({1, 1, 1, 0.45f});
    coins.button->SetShowGuard(engine::Button::kShowGuardSeconds);
    Bind(*coins.button, menu, &NoMoreBallsMenu::OnGetMoreBallsForCoins, click);

    Bind(RoundButton(ctx, p, "NoMoreBallsHomeButton", sprite::kIconHome, ButtonColor::Blue,
                     {-160, -238}, kSmallRoundButton),
         menu, &NoMoreBallsMenu::OnMainMenuPressed, click);
    Bind(
        *skin.MakePillButton(p, "NoThanksButton", ButtonColor::Red, kNoThanks, {0, -238}, {210, 76})
             .button,
        menu, &NoMoreBallsMenu::OnCancelPressed, click);
    Bind(RoundButton(ctx, p, "NoMoreBallsRestartButton", sprite::kIconRestart, ButtonColor::Orange,
                     {160, -238}, kSmallRoundButton),
         menu, &NoMoreBallsMenu::OnRestartPressed, click);

    menu.TickClip = ctx.art.Clip(clip::kTick);
    menu.ShowClip = ctx.art.Clip(clip::kWhoosh);
}

}  // namespace

void BuildLevelEndScreens(const ScreenContext& ctx, LevelCompletedMenu& completed,
                          LevelFailedMenu& failed, NoMoreBallsMenu& noMoreBalls) {
    const ClipRef click = ctx.art.Clip(clip::kClick);
    BuildLevelCompleted(ctx, completed, click);
    BuildLevelFailed(ctx, failed, click);
    BuildNoMoreBalls(ctx, noMoreBalls, click);
}

}  // namespace scene
