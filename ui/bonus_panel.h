// The bonus panel of the play screen and its buttons. Each button turns the ball waiting in
// the gun into a special kind; the buttons fly out of the panel's middle into their places
// when the panel opens and back when it closes. A button costs coins: its price is taken from
// the balance when the gun takes the bonus, and a button the balance does not cover is dimmed,
// shows its price in red and does nothing.
#pragma once

#include "core/enums.h"
#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/base/routine.h"
#include "engine/base/scene.h"
#include "ui/menu.h"

#include <optional>
#include <vector>

namespace engine {
class AudioSource;
class Button;
class Label;
class ParticleSystem;
class UISprite;
}  // namespace engine

namespace Tundrix_Engine {

class Ball;

class BonusButton : public engine::Component {
  public:
    // The special kind the button puts into the gun (scene value).
    BallType Bonus = BallType::Simple;
    // The price shown on the button and charged for it (scene value).
    int Cost = 0;
    // Shows Cost (scene value).
    engine::Ref<engine::Label> costLabel;
    // Seconds before the fly-in and the fly-out start (scene value).
    float ShowDelay = 0;
    // The button flies from fromTransform to toTransform when it becomes active and back when
    // the panel hides it. Both stand under the button's parent: the flight is in that
    // parent's frame, so the panel's own pop-in scale does not bend it (scene values; without
    // both the button stays where it is).
    engine::Ref<engine::SceneObject> fromTransform, toTransform;
    // Played when a flight starts; the one on the button's object when not set.
    engine::Ref<engine::AudioSource> soundSource;
    // The own button component, remembered by RefreshState.
    engine::Ref<engine::Button> Button;

    // The bonus is on offer; the variants decorate themselves only while it is.
    bool BonusEnabled() const { return bonusEnabled_; }
    void SetBonusEnabled(bool enabled) { bonusEnabled_ = enabled; }

    // The button's press: turns the gun's ball into Bonus (the gun refuses a ball that is
    // moving or already special) and, when the gun took it, charges Cost; then closes the
    // panel and gives play back after 0.1 s. Nothing at all when the button is disabled, the
    // balance does not cover Cost, or the ball is already of that kind.
    void OnClick();
    // Shows Cost, and whether the balance covers it: a button it does not cover is not
    // interactable (dimmed) and its price turns kUnaffordableColor. Runs at every show and at
    // every change of the balance.
    void RefreshPrice();

    // The colour of a price the balance does not cover.
    static constexpr engine::Color kUnaffordableColor{0.86f, 0.12f, 0.10f, 1.0f};
    // The fly-out: from full size at toTransform back to nothing at fromTransform, after
    // ShowDelay.
    void Hide();

    // ---- overridable members, in slot order

    // Shows the cost, then shrinks the button to nothing at fromTransform and starts the
    // fly-in to toTransform after ShowDelay. Called each time the button becomes active.
    virtual void RefreshState();

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

    // The gun's loaded ball, or nullptr.
    static const Ball* GunBall();

  private:
    // Moves the local position (or scale) toward `target` after `delay`: each frame the
    // share t of the way left, t growing by the frame time, until t passes 1.
    engine::Routine MoveRoutine(engine::Vec3 target, float delay, bool playSound);
    engine::Routine ScaleRoutine(engine::Vec3 target, float delay);
    void StartFlight(engine::Vec3 from, engine::Vec3 to, engine::Vec3 scaleTo);
    void PlayFlightSound();
    void Bind();

    bool bonusEnabled_ = true;
    bool listening_ = false;
    // The price label's own colour, taken before the first red.
    std::optional<engine::Color> costColor_;
    engine::RoutineHandle move_, scale_;
    engine::Ref<engine::Button> bound_;
};

// The paint brush: a glow in the gun ball's colour while the bonus is on offer.
class BrushBonusButton : public BonusButton {
  public:
    // Sparkles played in the ball's colour (scene value, may be empty).
    engine::Ref<engine::ParticleSystem> PS;
    // The glow behind the brush, tinted with the gun ball's colour (scene value).
    engine::Ref<engine::UISprite> GlowSprite;

    void RefreshState() override;
};

// The chameleon: its picture drifts from colour to colour while the bonus is on offer.
class ChameleonButton : public BonusButton {
  public:
    // Seconds one colour change lasts at most: t grows by the frame time up to 1.
    static constexpr float kChangeSeconds = 1.0f;

    // The colours the picture drifts through (scene value).
    std::vector<engine::Color> Colors;
    // The colour the last change ended on.
    engine::Color currColor = engine::Color::White();
    // The picture that changes colour (scene value).
    engine::Ref<engine::UISprite> BonusSprite;

    void RefreshState() override;

  private:
    engine::Routine ColorCycleRoutine();
    engine::Routine ChangeColorRoutine(engine::Color to);
    engine::RoutineHandle cycle_;
};

// The hammer: its picture takes the gun ball's colour.
class HammerBonusButton : public BonusButton {
  public:
    // The picture tinted with the gun ball's colour (scene value).
    engine::Ref<engine::UISprite> BonusRenderer;

    void RefreshState() override;
};

class BonusPanel : public Menu {
  public:
    // The panel's buttons (scene value).
    std::vector<engine::Ref<BonusButton>> Buttons;

    // Flies every button out, then hides the panel. Refused (false, nothing moves) when the
    // panel is not up or is in a transition.
    bool Hide() override;
    // Hides the panel now or, while it is still coming in, as soon as it is fully up. False
    // when it is neither up nor coming in.
    bool Close();

  private:
    engine::Routine HideWhenShownRoutine();
    engine::RoutineHandle closing_;
};

}  // namespace Tundrix_Engine
