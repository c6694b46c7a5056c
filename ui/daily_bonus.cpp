#include "ui/daily_bonus.h"

#include "data/game_data.h"
#include "engine/audio/audio_source.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "engine/base/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_sprite.h"
#include "ui/main_menu.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Tundrix_Engine {

namespace {

constexpr engine::Vec3 kZero{0, 0, 0};
constexpr engine::Vec3 kOne{1, 1, 1};
constexpr std::string_view kBonusChild = "Bonus";

// Whole calendar days from the day of `from` to the day of `to`: the times of day do not
// count, so 23:59 to 00:00 of the next day is one day.
std::int64_t CalendarDaysBetween(engine::DateTime from, engine::DateTime to) {
    return (to.Date() - from.Date()).Ticks() / engine::TimeSpan::kTicksPerDay;
}

engine::UISprite* ChildSprite(const engine::Transform& parent, std::string_view name) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        const engine::Transform* child = parent.GetChild(i);
        if (child->Object().Name() == name) return child->Object().GetComponent<engine::UISprite>();
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- DailyBonusButton

void DailyBonusButton::Init(bool active) {
    const float alpha = active ? 1.0f : kDimmedAlpha;
    if (engine::Label* l = countLabel.Get()) {
        l->SetText(std::to_string(Count));
        engine::Color c = l->GetColor();
        c.a = alpha;
        l->SetColor(c);
    }
    bonusIcon = engine::Ref<engine::UISprite>(ChildSprite(GetTransform(), kBonusChild));
    if (engine::UISprite* icon = bonusIcon.Get()) icon->SetAlpha(alpha);
    if (engine::Button* b = Object().GetComponent<engine::Button>()) b->SetInteractable(active);
    if (engine::UISprite* c = card.Get()) {
        const engine::SpritePtr& face = active ? TodayFace : DayFace;
        if (face) c->SetSprite(face);
    }
}

// ---------------------------------------------------------------- DailyBonus

bool DailyBonus::Show() {
    collecting = false;
    if (FixedDay > 0) {
        // A refused show leaves the calendar as it stands: lighting a day under a dialog that
        // is already up would start a second auto-collect.
        if (!Menu::Show()) return false;
        RestoreBackdrop();
        InitButtons(FixedDay);
        return true;
    }

    const engine::DateTime now = engine::DateTime::Now();
    const engine::DateTime last = GameData::GetDate(kLastStartDateKey);
    const std::int64_t days = CalendarDaysBetween(last, now);
    if (days < 0) {
        // The last start lies in the future: the clock was set back (or the stored date is
        // damaged). Nothing is shown today, and the date moves back to now, so that the
        // calendar goes on tomorrow instead of waiting for a date that may be years away.
        engine::Debug::LogWarningf(
            "[DailyBonus] the last start (%s) lies after now (%s); no bonus today, the "
            "calendar resumes tomorrow",
            last.ToString().c_str(), now.ToString().c_str());
        GameData::SaveDate(kLastStartDateKey, now);
        return false;
    }
    if (days == 0) return false;  // today's bonus has been shown already

    int day = 1;  // a missed day, or the first start ever
    if (days == 1) {
        const int previous = GameData::DailyBonusDay();
        day = previous < kCalendarDays ? previous + 1 : 1;
    }
    // The day is stored only once the dialog is really up: a refused show must not move the
    // calendar, or the next show on the same day would step it a second time.
    if (!Menu::Show()) return false;
    RestoreBackdrop();
    GameData::SetDailyBonusDay(day);
    GameData::SaveDate(kLastStartDateKey, now);
    InitButtons(GameData::DailyBonusDay());
    // Credited with the date that decides the day, not at the collect a moment later: a game
    // closed on the dialog keeps the gift. After the date, so that a game killed between the
    // two writes loses one gift rather than paying it twice.
    if (const DailyBonusButton* today = currentButton.Get()) GameData::AddCoins(today->Count);
    return true;
}

bool DailyBonus::Hide() {
    if (UIManager* ui = UIManager::Existing()) {
        if (MainMenu* main = ui->Main.Get()) main->Show();
    }
    if (!Menu::Hide()) return false;
    for (engine::UISprite* s : BackdropSprites()) {
        StartRoutine(AlphaRoutine(engine::Ref<engine::UISprite>(s), HideDuration, 1.0f, 0.0f));
    }
    return true;
}

void DailyBonus::OnBackPressed() {
    OnCollectPressed();
}

std::vector<engine::UISprite*> DailyBonus::BackdropSprites() const {
    // The backdrop with its vignette: sprites fade one by one, a child does not take its
    // parent's alpha.
    std::vector<engine::UISprite*> sprites;
    if (const engine::UISprite* b = Backdrop.Get())
        b->Object().GetComponentsInChildren(sprites, true);
    return sprites;
}

void DailyBonus::RestoreBackdrop() {
    // The last hide faded it out; the dialog always comes up over the whole screen.
    for (engine::UISprite* s : BackdropSprites()) s->SetAlpha(1.0f);
}

void DailyBonus::InitButtons(std::int32_t day) {
    const int count = static_cast<int>(BonusButtons.size());
    if (count == 0) {
        engine::Debug::LogWarning("[DailyBonus] the calendar has no buttons");
        currentButton.Reset();
    } else {
        if (day < 1 || day > count) {
            engine::Debug::LogWarningf("[DailyBonus] day %d is not in the calendar of %d days",
                                       static_cast<int>(day), count);
            day = std::clamp(day, 1, count);
        }
        for (int i = 0; i < count; ++i) {
            DailyBonusButton* b = BonusButtons[static_cast<std::size_t>(i)].Get();
            if (!b) continue;
            engine::SceneObject& o = b->Object();
            if (i < day - 1) {
                o.SetActive(false);  // days already passed
                continue;
            }
            // A card hidden or shrunk away by an earlier show comes back whole.
            engine::Tween::Stop(o);
            o.GetTransform().SetLocalScale(kOne);
            o.SetActive(true);
            b->Init(false);
        }
        currentButton = BonusButtons[static_cast<std::size_t>(day - 1)];
        if (DailyBonusButton* today = currentButton.Get()) today->Init(true);
    }
    if (autoCollect_) StopRoutine(autoCollect_);
    autoCollect_ = StartRoutine(AutoCollectRoutine());
}

engine::Routine DailyBonus::AutoCollectRoutine() {
    co_await engine::WaitSeconds(kAutoCollectSeconds);
    autoCollect_ = {};
    OnCollectPressed();
}

void DailyBonus::OnCollectPressed() {
    // While the dialog is on its way out the gift has been collected already: a back press
    // then would only ring the coins a second time.
    if (collecting || !Object().ActiveInHierarchy() || (InProcess && Hiding)) return;
    collecting = true;
    // A gift pressed early is collected once: the auto-collect must not start the sequence
    // again after this one has ended, while the dialog is still closing.
    if (autoCollect_) {
        StopRoutine(autoCollect_);
        autoCollect_ = {};
    }
    StartRoutine(CollectRoutine());
}

engine::Routine DailyBonus::CollectRoutine() {
    if (engine::AudioSource* s = soundSource.Get()) {
        if (CoinsAdded) s->SetClip(CoinsAdded);
        s->Play();
    }
    co_await engine::WaitRealSeconds(kSoundLeadSeconds);
    if (DailyBonusButton* b = currentButton.Get()) {
        engine::Tween::ScaleTo(b->Object(), kZero, kShrinkSeconds);
    }
    co_await engine::WaitRealSeconds(kCloseDelaySeconds);
    // A gift pressed at once under a long show transition: the hide would be refused.
    while (InProcess) co_await engine::NextFrame();
    Hide();
    collecting = false;
}

void DailyBonus::Start() {
    if (!soundSource) {
        soundSource =
            engine::Ref<engine::AudioSource>(Object().GetComponent<engine::AudioSource>());
    }
    if (engine::AudioSource* s = soundSource.Get()) showClip_ = s->Clip();
    if (!listening_) {
        ShowCompleted.Add([this] { DailyBonus_ShowCompleted(); }, this);
        listening_ = true;
    }
}

void DailyBonus::DailyBonus_ShowCompleted() {
    engine::AudioSource* s = soundSource.Get();
    if (!s) return;
    // The last collect left the coin sound on the source; the dialog opens with its own.
    if (showClip_) s->SetClip(showClip_);
    s->Play();
}

bool DailyBonus::OfferAtStartUp() {
    const engine::Scene* scene = engine::Scene::Current();
    if (!scene) return false;
    DailyBonus* bonus = scene->FindObjectOfType<DailyBonus>(true);
    if (!bonus || !bonus->OfferedAtStartUp) return false;
    return bonus->Show();
}

}  // namespace Tundrix_Engine
