// The daily bonus: a seven-day calendar of gifts that greets the player at most once per
// calendar day. Starting the game on consecutive days walks one day along the calendar (day 7
// is followed by day 1 again); missing a day starts over at day 1. The dialog lights today's
// gift, collects it by itself after two seconds (or when it is pressed, or at the back key),
// plays the coin sound and closes to the main menu. Today's gift is added to the coin balance
// when the dialog comes up with it (a try-out FixedDay pays nothing).
//
// At start-up the dialog comes up in place of the main menu when it has a day to show
// (OfferAtStartUp); it then brings the main menu up itself when it closes.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/routine.h"
#include "engine/render/texture.h"
#include "ui/menu.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class Label;
class UISprite;
}  // namespace engine

namespace Tundrix_Engine {

// One day of the calendar: the card that shows the day's gift and its amount. It lives on the
// object of the day's engine::Button, whose press collects the gift while the day is today's.
class DailyBonusButton : public engine::Component {
  public:
    // The strength of the amount and the gift on a day that is not today's.
    static constexpr float kDimmedAlpha = 0.5f;

    // The reward shown on the card (scene value).
    std::int32_t Count = 0;
    // Shows Count (scene value).
    engine::Ref<engine::Label> countLabel;
    // The sprite of the child object named "Bonus"; looked up again by every Init.
    engine::Ref<engine::UISprite> bonusIcon;

    // The card's own sprite and its two faces, so that today's card stands out (scene
    // values; with any of them empty the card keeps its face).
    engine::Ref<engine::UISprite> card;
    engine::SpritePtr DayFace;
    engine::SpritePtr TodayFace;

    // Shows Count in decimal, takes the "Bonus" child's sprite into bonusIcon, enables the
    // press exactly when `active` (today's card), and shows the amount and the gift at full
    // strength when `active`, at kDimmedAlpha otherwise.
    void Init(bool active);
};

class DailyBonus : public Menu {
  public:
    // Days in the calendar; the day after the last one is day 1 again.
    static constexpr int kCalendarDays = 7;
    // Game seconds today's gift waits to be pressed before it collects itself.
    static constexpr float kAutoCollectSeconds = 2.0f;
    // Real seconds from the coin sound to the card's shrink, the shrink's own game seconds,
    // and the real seconds from the shrink's start to the dialog's close.
    static constexpr float kSoundLeadSeconds = 0.1f;
    static constexpr float kShrinkSeconds = 0.5f;
    static constexpr float kCloseDelaySeconds = 1.0f;
    // The preference holding the date and time of the last start that showed a day.
    static constexpr std::string_view kLastStartDateKey = "last_start_date";

    // The calendar, one button per day, day 1 first (scene value).
    std::vector<engine::Ref<DailyBonusButton>> BonusButtons;
    // Today's button.
    engine::Ref<DailyBonusButton> currentButton;
    // The collect sequence is running.
    bool collecting = false;
    // When greater than 0 the dialog always shows this day and reads and stores no dates, for
    // trying the calendar out (scene value).
    std::int32_t FixedDay = 0;
    // Plays the opening sound and the coin sound; the AudioSource on the dialog's own object
    // when not set (scene value).
    engine::Ref<engine::AudioSource> soundSource;
    // The collect sound (scene value).
    std::shared_ptr<engine::AudioClip> CoinsAdded;
    // Whether start-up offers the dialog in place of the main menu (scene value). A run that
    // starts straight in play turns it off.
    bool OfferedAtStartUp = true;
    // The screen behind the dialog, standing in for the main menu's own so that the field
    // stays out of the picture (scene value; none shows the dim alone). Whole at every show;
    // it fades out over the hide, letting the main menu come through under the dim.
    engine::Ref<engine::UISprite> Backdrop;

    // Decides today's day and shows the dialog with it. Refused (false, nothing stored) on a
    // second start in the same calendar day, when the stored date lies in the future (a clock
    // set back: the date is then moved back to now, so the calendar goes on tomorrow), and
    // when the menu refuses to show. A missing or damaged date counts as long past: day 1.
    bool Show() override;
    // Shows the main menu, then hides the dialog.
    bool Hide() override;
    // The back key collects today's gift at once (OnCollectPressed), which closes the dialog
    // as the back key closes every other dialog.
    void OnBackPressed() override;
    // Collects today's gift: the coin sound, the card shrinks away, the dialog closes. Bound to
    // the calendar's buttons and called by the auto-collect; ignored while collecting, while
    // the dialog is hiding and while it is hidden.
    void OnCollectPressed();
    // Hides the days already passed, dims the days to come, lights `day` (1-based; a day
    // outside the calendar is logged and clamped) as today's and starts the auto-collect.
    void InitButtons(std::int32_t day);

    // Start-up: shows the current scene's daily bonus when it is offered at start-up and has a
    // day to show. True when it came up (it brings the main menu up when it closes); false
    // when the caller is to show the main menu itself.
    static bool OfferAtStartUp();

  protected:
    // Looks up the sound source and listens to the dialog's own ShowCompleted.
    void Start() override;

  private:
    engine::Routine AutoCollectRoutine();
    engine::Routine CollectRoutine();
    void DailyBonus_ShowCompleted();
    std::vector<engine::UISprite*> BackdropSprites() const;
    void RestoreBackdrop();

    engine::RoutineHandle autoCollect_;
    // The clip the sound source opens the dialog with; the collect swaps in CoinsAdded.
    std::shared_ptr<engine::AudioClip> showClip_;
    bool listening_ = false;
};

}  // namespace Tundrix_Engine
