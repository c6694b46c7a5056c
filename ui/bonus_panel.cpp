#include "ui/bonus_panel.h"

#include "data/game_data.h"
#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_sprite.h"
#include "field/ball.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "ui/gameplay_menu.h"
#include "ui/ui_manager.h"

#include <string>

namespace Tundrix_Engine {

namespace {
constexpr engine::Vec3 kZero{0, 0, 0};
constexpr engine::Vec3 kOne{1, 1, 1};
}  // namespace

// ---------------------------------------------------------------- BonusButton

const Ball* BonusButton::GunBall() {
    const BallsGun* gun = Balls::Gun();
    return gun ? gun->BallForShot() : nullptr;
}

void BonusButton::OnCreate() {
    Bind();
    if (!listening_) {
        GameData::CoinsCountChanged.Add([this](int, int) { RefreshPrice(); }, this);
        listening_ = true;
    }
}

void BonusButton::OnEnable() {
    Bind();
    RefreshState();
}

void BonusButton::OnDestroy() {
    if (engine::Button* b = bound_.Get()) b->OnClick.RemoveOwner(this);
    bound_ = {};
    if (listening_) GameData::CoinsCountChanged.RemoveOwner(this);
    listening_ = false;
}

void BonusButton::Bind() {
    engine::Button* own = Object().GetComponent<engine::Button>();
    if (!own || bound_.Get() == own) return;
    if (engine::Button* old = bound_.Get()) old->OnClick.RemoveOwner(this);
    own->OnClick.Add([this] { OnClick(); }, this);
    bound_ = engine::Ref<engine::Button>(own);
}

void BonusButton::RefreshPrice() {
    const bool affordable = GameData::CanAfford(Cost);
    if (engine::Label* cost = costLabel.Get()) {
        cost->SetText(std::to_string(Cost));
        if (!costColor_) costColor_ = cost->GetColor();
        cost->SetColor(affordable ? *costColor_ : kUnaffordableColor);
    }
    if (engine::Button* own = Object().GetComponent<engine::Button>()) own->SetInteractable(affordable);
}

void BonusButton::RefreshState() {
    if (engine::Button* own = Object().GetComponent<engine::Button>()) {
        Button = engine::Ref<engine::Button>(own);
    }
    RefreshPrice();
    engine::Transform& t = GetTransform();
    t.SetLocalScale(kZero);
    const engine::SceneObject* from = fromTransform.Get();
    const engine::SceneObject* to = toTransform.Get();
    if (!from || !to) return;
    StartFlight(from->GetTransform().LocalPosition(), to->GetTransform().LocalPosition(), kOne);
}

void BonusButton::Hide() {
    GetTransform().SetLocalScale(kOne);
    const engine::SceneObject* from = fromTransform.Get();
    const engine::SceneObject* to = toTransform.Get();
    if (!from || !to) return;
    StartFlight(to->GetTransform().LocalPosition(), from->GetTransform().LocalPosition(), kZero);
}

void BonusButton::StartFlight(engine::Vec3 from, engine::Vec3 to, engine::Vec3 scaleTo) {
    // A flight that was still settling gives way to the new one: two would pull the button
    // toward both ends at once.
    if (move_) StopRoutine(move_);
    if (scale_) StopRoutine(scale_);
    move_ = {};
    scale_ = {};
    GetTransform().SetLocalPosition(from);
    if (!Object().ActiveInHierarchy()) {
        // Nothing would run the flight: the button simply is where it ends.
        GetTransform().SetLocalPosition(to);
        GetTransform().SetLocalScale(scaleTo);
        return;
    }
    move_ = StartRoutine(MoveRoutine(to, ShowDelay, true));
    scale_ = StartRoutine(ScaleRoutine(scaleTo, ShowDelay));
}

void BonusButton::PlayFlightSound() {
    engine::AudioSource* source = soundSource.Get();
    if (!source) source = Object().GetComponent<engine::AudioSource>();
    if (source) source->Play();
}

engine::Routine BonusButton::MoveRoutine(engine::Vec3 target, float delay, bool playSound) {
    if (delay > 0) co_await engine::WaitSeconds(delay);
    if (playSound) PlayFlightSound();
    float t = 0;
    for (;;) {
        engine::Transform& tr = GetTransform();
        const engine::Vec3 p = tr.LocalPosition();
        tr.SetLocalPosition(p + (target - p) * t);
        t += engine::Time::DeltaTime();
        if (t > 1.0f) co_return;
        co_await engine::NextFrame();
    }
}

engine::Routine BonusButton::ScaleRoutine(engine::Vec3 target, float delay) {
    if (delay > 0) co_await engine::WaitSeconds(delay);
    float t = 0;
    for (;;) {
        engine::Transform& tr = GetTransform();
        const engine::Vec3 s = tr.LocalScale();
        tr.SetLocalScale(s + (target - s) * t);
        t += engine::Time::DeltaTime();
        if (t > 1.0f) co_return;
        co_await engine::NextFrame();
    }
}

void BonusButton::OnClick() {
    const engine::Button* own = Button.Get();
    if (!own) own = Object().GetComponent<engine::Button>();
    if (!own || !own->IsActiveAndEnabled() || !own->Interactable()) return;
    // The button may not have heard of the balance's last change yet.
    if (!GameData::CanAfford(Cost)) {
        RefreshPrice();
        return;
    }
    BallsGun* gun = Balls::Gun();
    if (gun && gun->BallForShotType() == Bonus) return;
    if (gun) {
        gun->SetGunBallType(Bonus);
        // Paid only for a bonus the gun really took: it refuses a ball in flight or one that
        // is special already.
        if (gun->BallForShotType() == Bonus) GameData::SpendCoins(Cost);
    }
    if (UIManager* ui = UIManager::Existing()) {
        if (GameplayMenu* play = ui->Gameplay.Get()) {
            // A quick finger picks a bonus while the panel is still coming in; its hide would
            // be refused then, and the panel would stay up over a game that goes on.
            if (Tundrix_Engine::BonusPanel* panel = play->BonusPanel.Get()) panel->Close();
        }
    }
    if (Balls* balls = Balls::i()) balls->Activate(0.1f);
}

// ---------------------------------------------------------------- the variants

void BrushBonusButton::RefreshState() {
    BonusButton::RefreshState();
    engine::ParticleSystem* ps = PS.Get();
    if (!BonusEnabled()) {
        if (ps) ps->Stop();
        return;
    }
    const Ball* ball = GunBall();
    if (!ball) return;
    const engine::Color color = ball->RealColor();
    // The glow is coloured with or without sparkles: an interface has no room for a particle
    // system of the field, and the glow alone already says which colour the brush paints.
    if (engine::UISprite* glow = GlowSprite.Get()) glow->SetColor(color);
    if (!ps) return;
    std::vector<engine::ParticleSystem*> systems;
    ps->Object().GetComponentsInChildren(systems);
    for (engine::ParticleSystem* s : systems) {
        s->SetStartColor(color);
        s->Play();
    }
}

void ChameleonButton::RefreshState() {
    BonusButton::RefreshState();
    if (!BonusEnabled() || !Object().ActiveInHierarchy()) return;
    // One cycle at a time: the panel may open again before an old change has ended.
    if (cycle_) StopRoutine(cycle_);
    cycle_ = StartRoutine(ColorCycleRoutine());
}

engine::Routine ChameleonButton::ColorCycleRoutine() {
    while (BonusEnabled()) {
        if (Colors.empty()) co_return;
        const int k = engine::Random::Range(0, static_cast<int>(Colors.size()));
        co_await ChangeColorRoutine(Colors[static_cast<std::size_t>(k)]);
    }
}

engine::Routine ChameleonButton::ChangeColorRoutine(engine::Color to) {
    const engine::Color from = currColor;
    co_await engine::EndOfFrame();
    float t = 0;
    for (;;) {
        if (engine::UISprite* s = BonusSprite.Get()) s->SetColor(engine::Color::Lerp(from, to, t));
        if (t > kChangeSeconds) {
            currColor = to;
            co_return;
        }
        t += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    }
}

void HammerBonusButton::RefreshState() {
    BonusButton::RefreshState();
    const Ball* ball = GunBall();
    engine::UISprite* picture = BonusRenderer.Get();
    if (ball && picture) picture->SetColor(ball->RealColor());
}

// ---------------------------------------------------------------- BonusPanel

bool BonusPanel::Hide() {
    // The buttons fly out only with a hide that will happen: a refused hide leaves the panel
    // up, and it must not stay up without its buttons.
    if (InProcess || !Active()) return false;
    for (const engine::Ref<BonusButton>& b : Buttons) {
        if (BonusButton* button = b.Get()) button->Hide();
    }
    return Menu::Hide();
}

bool BonusPanel::Close() {
    if (Hide()) return true;
    if (!Active() || !InProcess || Hiding) return false;
    if (!closing_ || !GetScene().Routines().Running(closing_)) {
        closing_ = StartRoutine(HideWhenShownRoutine());
    }
    return true;
}

engine::Routine BonusPanel::HideWhenShownRoutine() {
    // The show transition clears InProcess only after its last event: wait it out.
    while (InProcess && !Hiding) co_await engine::NextFrame();
    Hide();
}

}  // namespace Tundrix_Engine
