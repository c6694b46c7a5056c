// The daily bonus's objects: over the main menu's backdrop, a dialog with the seven-day
// calendar, four cards in the first row and three in the second, the seventh twice as wide.
// Behind every card sits its slot, a faded card with a tick, which shows once the day has
// passed (its card is hidden) and while today's card shrinks away.
#include "art/catalog.h"
#include "art/names.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_sprite.h"
#include "scene/ui_screens.h"
#include "scene/ui_skin.h"
#include "ui/daily_bonus.h"

#include <array>
#include <cstddef>
#include <string>

namespace scene {

namespace {

using namespace Tundrix_Engine;
namespace sprite = art::sprite;
namespace clip = art::clip;
using engine::SceneObject;
using engine::Transform;
using engine::Vec2;

const LocalTexts kTitle{"Daily Bonus",      "Bonus du jour", "Tagesbonus",
                        "Ежедневный бонус", "Bono diario",   "Bonus giornaliero"};
const LocalTexts kSubtitle{"Come back every day for a bigger gift!",
                           "Reviens chaque jour pour un plus beau cadeau\u00a0!",
                           "Komm jeden Tag wieder – dein Geschenk wird immer größer!",
                           "Заходи каждый день — подарок будет всё больше!",
                           "¡Vuelve cada día y tu regalo será aún mayor!",
                           "Torna ogni giorno per un regalo sempre più grande!"};
const LocalTexts kDay{"Day {0}", "Jour {0}", "Tag {0}", "День {0}", "Día {0}", "Giorno {0}"};

// The gift of each day, growing towards the week's end.
constexpr std::array<int, DailyBonus::kCalendarDays> kRewards{50, 75, 100, 150, 200, 300, 500};

// The panel, and the calendar in it (canvas units, from the panel's centre).
constexpr Vec2 kPanelSize{520, 440};
constexpr float kSubtitleY = 138.0f;
constexpr float kFirstRowY = 36.0f;
constexpr float kSecondRowY = -102.0f;
constexpr float kCardWidth = 104.0f;
constexpr float kCardHeight = 124.0f;
constexpr float kCardGap = 12.0f;
// The card art is 168 × 200 pixels: a rounded card inside a soft shadow, its title band
// across the top 44 pixels. Sliced, the corners and the band keep their shape on the wide
// card of the seventh day.
constexpr float kCardArtHeight = 200.0f;
constexpr engine::SliceBorder kCardBorder{36, 50, 36, 40};
constexpr float kBandCentre = 26.0f;  // art pixels below the card art's top
constexpr float kSlotAlpha = 0.45f;

// A text of every language with the day's number put in, so that the label stays a plain
// localised label (a language change re-localises it with the number in place).
LocalTexts WithNumber(const LocalTexts& texts, int number) {
    const std::string n = std::to_string(number);
    const auto put = [&n](std::string text) {
        for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}")) {
            text.replace(at, 3, n);
        }
        return text;
    };
    return {put(texts.English), put(texts.French),  put(texts.German),
            put(texts.Russian), put(texts.Spanish), put(texts.Italian)};
}

void SliceCard(engine::UISprite& card) {
    card.SetBorder(kCardBorder);
    card.SetPixelScale(kCardHeight / kCardArtHeight);
}

// Card i (0-based) of the calendar: where it goes and how wide it is.
struct Place {
    Vec2 pos;
    float width;
};

Place CardPlace(int i) {
    const float step = kCardWidth + kCardGap;
    if (i < 4) return {{(static_cast<float>(i) - 1.5f) * step, kFirstRowY}, kCardWidth};
    if (i < 6) return {{(static_cast<float>(i - 4) - 1.5f) * step, kSecondRowY}, kCardWidth};
    // The last day spans the last two columns.
    return {{step, kSecondRowY}, 2 * kCardWidth + kCardGap};
}

DailyBonusButton& MakeDay(const UiSkin& skin, Transform& panel, DailyBonus& bonus, int i) {
    const int number = i + 1;
    const Place place = CardPlace(i);
    const Vec2 size{place.width, kCardHeight};
    const float k = kCardHeight / kCardArtHeight;
    const float bandY = kCardHeight * 0.5f - kBandCentre * k;
    const bool last = number == DailyBonus::kCalendarDays;

    engine::UISprite& slot =
        skin.MakeSprite(panel, "Slot" + std::to_string(number), sprite::kDailyDay, size, place.pos);
    SliceCard(slot);
    slot.SetAlpha(kSlotAlpha);
    skin.MakeSprite(slot.GetTransform(), "Collected", sprite::kDailyCollected, {54, 54}, {0, -8})
        .SetPreserveAspect(true);

    engine::UISprite& card = skin.MakeSprite(panel, "DailyBonusDay" + std::to_string(number),
                                             sprite::kDailyDay, size, place.pos);
    SliceCard(card);
    card.Rect().SetPointerTarget(true);
    auto& button = card.Object().AddComponent<engine::Button>();
    // The days to come are dimmed by DailyBonusButton already; the button's own grey on top
    // of that would make them look broken rather than waiting.
    button.SetDisabledTint({0.86f, 0.84f, 0.92f, 1.0f});
    Transform& t = card.GetTransform();
    skin.MakeLabel(t, "Day", WithNumber(kDay, number), {place.width - 20, 24}, {0, bandY},
                   TextStyle::Title, 20);
    const float gift = last ? 64.0f : 56.0f;
    skin.MakeSprite(t, "Bonus", sprite::kDailyGift, {gift, gift}, {0, last ? 4.0f : 2.0f})
        .SetPreserveAspect(true);
    engine::Label& count =
        skin.MakeText(t, "Count", std::to_string(kRewards[static_cast<std::size_t>(i)]),
                      {place.width - 24, 30}, {0, -40}, TextStyle::Dark, 26);

    auto& day = card.Object().AddComponent<DailyBonusButton>();
    day.Count = kRewards[static_cast<std::size_t>(i)];
    day.countLabel = count;
    day.card = card;
    day.DayFace = skin.Sprite(sprite::kDailyDay);
    day.TodayFace = skin.Sprite(sprite::kDailyDayToday);
    button.OnClick.Add(
        [ref = engine::Ref<DailyBonus>(bonus)] {
            if (DailyBonus* b = ref.Get()) b->OnCollectPressed();
        },
        &bonus);
    return day;
}

}  // namespace

void BuildDailyBonusScreen(const ScreenContext& ctx) {
    SceneObject& o = ctx.scene.CreateObject("DailyBonus", &ctx.uiRoot.GetTransform());
    UiSkin::FillScreen(o);
    auto& bonus = o.AddComponent<DailyBonus>();
    o.SetActive(false);

    // The dialog stands in for the main menu, so it has the main menu's backdrop: the walls
    // and the gun stay out of the picture. Made first, it draws under the panel.
    engine::UISprite& back =
        ctx.skin.MakeSprite(o.GetTransform(), "Backdrop", sprite::kBackdrop, {});
    back.Rect().Stretch();
    back.SetColor(art::Catalog::DefaultBackdropColor());
    ctx.skin.MakeSprite(back.GetTransform(), "Vignette", sprite::kVignette, {}).Rect().Stretch();
    bonus.Backdrop = back;

    const DialogParts d = ctx.skin.MakeDialog(bonus, kPanelSize, kTitle);
    Transform& panel = d.panel->GetTransform();
    ctx.skin.MakeLabel(panel, "Subtitle", kSubtitle, {kPanelSize.x - 68, 56}, {0, kSubtitleY},
                       TextStyle::Dark, 25, true);
    for (int i = 0; i < DailyBonus::kCalendarDays; ++i) {
        bonus.BonusButtons.emplace_back(MakeDay(ctx.skin, panel, bonus, i));
    }

    auto& sound = o.AddComponent<engine::AudioSource>();
    sound.SetClip(ctx.art.Clip(clip::kDailyBonus));
    bonus.soundSource = sound;
    bonus.CoinsAdded = ctx.art.Clip(clip::kCoinsAdded);
}

}  // namespace scene
