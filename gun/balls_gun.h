// BallsGun: the launcher at the bottom of the screen. It holds a row of waiting gun balls,
// brings the last one to the shot position, lets the player swipe the row to choose another,
// and fires toward the touch or along the aim laser's path. It counts the moves of Levels mode,
// resets the combo after a shot that destroyed nothing, refills the row (in Endless mode adding
// a line to the field), replaces colours that left the field, and turns its ball into a bonus
// kind after a long chain.
#pragma once

#include "core/enums.h"
#include "engine/base/class_state.h"
#include "engine/base/event.h"
#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/base/routine.h"
#include "engine/base/scene.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {
class AudioSource;
class AudioClip;
}  // namespace engine

namespace Tundrix_Engine {

class Ball;
class Laser;

class BallsGun : public engine::Component {
  public:
    // ---- fields, in declared order ("scene" = set on the scene object)
    BallType WhiteBonus = BallType::Simple, BlackBonus = BallType::Simple,
             GreenBonus = BallType::Simple, AquaBonus = BallType::Simple,
             RedBonus = BallType::Simple, BlueBonus = BallType::Simple,
             YellowBonus = BallType::Simple, VioletBonus = BallType::Simple;  // scene
  protected:
    std::map<BallColor, BallType> bonusColorDic;

  public:
    float ShotStretch = 15;  // scene: shot speed, world units per second
    int SlotShotsCount = 7;

  protected:
    bool touched = false;
    bool charging = false;
    float startTouchPosX = 0, endTouchPosX = 0;
    bool swaping = false;
    bool swapInProcess = false;
    bool inited = false;
    std::vector<engine::Ref<Ball>> balls;
    std::vector<BallColor> colorSet;  // CorrectBallColors' buffer, room for every colour
    engine::Ref<Ball> ballForShot;

  public:
    engine::Ref<Laser> laserAim;  // scene
  protected:
    bool pressed = false;

  public:
    // Aim with the laser (the player's aim setting).
    TUNDRIX_CLASS_VALUE(bool, LaserEnabled, true);

  protected:
    int moves = 0;

  public:
    // The new count, when Moves is set and when a Levels shot uses a move.
    engine::Event<int> BallsCountChanged;
    // For the screens (the scene wires them). A campaign shot used the last move: play has
    // stopped and the laser is off.
    static inline engine::ClassEvent<> MovesRanOut;
    // A shot was taken (HideTutorial): the tutorial panel goes away if it is up.
    static inline engine::ClassEvent<> TutorialDismissed;
    engine::Ref<engine::SceneObject> BallsForShot;  // scene: holder of the waiting row
    float ShotPosY = 1.5f;                          // scene
    // Aiming by keys or a stick: the turn at full lean, degrees a second, and how far from
    // straight up the aim may turn either way (scene).
    float KeyAimDegreesPerSecond = 70;
    float KeyAimMaxDegrees = 75;
    engine::Ref<engine::AudioSource> SoundSource;   // scene
    std::shared_ptr<engine::AudioClip> ShotClip, SwipeClip, ChargeClip, SetBallTypeClip;  // scene

    // ---- properties
    int Moves() const { return moves; }
    void SetMoves(int value);
    Ball* BallForShot() const { return ballForShot.Get(); }
    BallType BallForShotType() const;
    const std::vector<engine::Ref<Ball>>& Row() const { return balls; }
    bool Charging() const { return charging; }
    bool SwapInProcess() const { return swapInProcess; }
    // The aim the keys or the stick set, degrees from straight up (negative to the left), and
    // whether they aim now: from the first turn until the pointer presses in the field.
    float KeyAimDegrees() const { return keyAimDegrees; }
    bool KeyAiming() const { return keyAiming; }

    // ---- operations
    void GenerateGunBalls(bool endlessMode);
    void Charge(bool move);
    void CorrectBallColors();
    void SetGunBallType(BallColor ballColor);
    void SetGunBallType(BallType ballType);
    void DestroyBalls();
    bool CanShot() const;
    // `touchPos` is a screen point (pixels, origin bottom-left).
    void Shot(engine::Vec2 touchPos);
    void AlignPos();
    void HideTutorial();

    // The shot position on screen (pixels, origin bottom-left): touches more than 50 pixels
    // above it aim, lower ones swipe.
    engine::Vec2 ShotScreenPos() const;
    // A screen point `distance` pixels from the shot position in the direction `degrees` from
    // straight up (negative to the left): a touch there aims the gun at that angle. It lies in
    // the aiming zone only while distance × cos(degrees) is more than 50.
    engine::Vec2 AimScreenPoint(float degrees, float distance = 300) const;

    // Internal operations of the gun, public for tests.
    void RestoreGunPos(int direction, float k);
    static engine::Vec2 GetLerpPosSinY(engine::Vec2 startPos, engine::Vec2 endPos, float t);
    engine::Vec2 WorldToScreePoint(engine::Vec3 pos) const;
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume, float minPitch,
                   float maxPitch);
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float minPitch, float maxPitch);

  protected:
    void Start() override;
    void LateUpdate() override;

    void SimpleInput();
    void LaserInput();
    // The keyboard and a game controller: turn, fire, swipe. Returns whether they did
    // anything the pointer must not redo this frame.
    bool KeyInput();
    void ShowKeyAim();
    engine::Routine ChargeRoutine();
    engine::Routine SwapRoutine(int direction);
    void Init();

  private:
    // The current touch went down in the swipe zone; only such a touch may swap (a touch
    // that fired and was then dragged down must not).
    bool swipeTouch = false;
    // The running load and swap animations, stopped when the row is destroyed.
    engine::RoutineHandle chargeRoutine;
    engine::RoutineHandle swapRoutine;
    bool keyAiming = false;
    float keyAimDegrees = 0;
    // A swap the keys started: its end lets the gun fire again (a touch's swap waits for the
    // touch to lift).
    bool keySwap = false;
};

// The trigger zone in front of the gun: collects loose balls as coins, and fails the level when
// a fixed ball, a holder or a ball still hanging from the field reaches it.
class BallsCollector : public engine::Component {
  protected:
    void OnTriggerBegin(engine::Collider& other) override;
};

}  // namespace Tundrix_Engine
