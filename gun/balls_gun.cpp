#include "gun/balls_gun.h"

#include "core/journal.h"
#include "effects/camera_controller.h"
#include "effects/effect.h"
#include "effects/effects.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "field/ball.h"
#include "field/balls.h"
#include "gun/laser.h"
#include "gun/shared_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tundrix_Engine {

namespace {

// A touch must be this far above the shot position to aim rather than swipe.
constexpr float AIM_THRESHOLD_PX = 50.0f;
// A swipe must start this close to the loaded ball ...
constexpr float SWIPE_REACH_PX = 200.0f;
// ... and move at least this far sideways.
constexpr float SWIPE_MIN_PX = 10.0f;

bool IsLevelsMode() {
    return Balls::Mode == GameMode::Levels;
}

// Keeps the ball's own z, so the animations leave its depth alone.
void PlaceLocal(Ball& ball, engine::Vec2 p) {
    engine::Transform& t = ball.GetTransform();
    t.SetLocalPosition({p.x, p.y, t.LocalPosition().z});
}

engine::Vec2 LocalXY(const engine::Transform& t) {
    engine::Vec3 p = t.LocalPosition();
    return {p.x, p.y};
}

// The set must not be empty, or the index has nothing to point at: GenerateGunBalls puts White
// into an empty set and CorrectBallColors returns early.
BallColor RandomColorOf(const std::vector<BallColor>& set) {
    return set[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(set.size())))];
}

bool Contains(const std::vector<BallColor>& set, BallColor c) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

}  // namespace

engine::Camera* SharedCamera() {
    if (CameraController* rig = CameraController::i(); rig && rig->Cam) return rig->Cam.Get();
    return engine::Camera::Main();
}

// ---- properties

void BallsGun::SetMoves(int value) {
    // Listeners are told even when the value is unchanged. Shot changes moves directly and raises
    // the event itself.
    moves = value;
    BallsCountChanged.Raise(value);
}

// An empty gun also answers Simple, so this cannot tell whether a ball is loaded.
BallType BallsGun::BallForShotType() const {
    return ballForShot ? ballForShot->BallType() : BallType::Simple;
}

// ---- set-up

void BallsGun::Init() {
    balls.clear();
    // The bonus kinds are copied at this point; changing the members later has no effect on the
    // map until Init runs again.
    bonusColorDic = {
        {BallColor::White, WhiteBonus},   {BallColor::Black, BlackBonus},
        {BallColor::Green, GreenBonus},   {BallColor::Aqua, AquaBonus},
        {BallColor::Red, RedBonus},       {BallColor::Blue, BlueBonus},
        {BallColor::Yellow, YellowBonus}, {BallColor::Violet, VioletBonus},
    };
    inited = true;
}

void BallsGun::Start() {
    colorSet.reserve(kBallColorCount);
    if (!inited) Init();
    AlignPos();
}

void BallsGun::AlignPos() {
    engine::Camera* cam = SharedCamera();
    if (!cam) {
        engine::Debug::LogWarning("[BallsGun] no camera to align the gun with");
        return;
    }
    // A depth of the camera's own (negative) z mirrors the picture's bottom-left corner
    // through the camera onto the field plane's top-right, so -y is the visible bottom edge
    // of the field.
    engine::Vec3 camPos = cam->GetTransform().Position();
    const engine::Vec2 frame = cam->FrameOffset();
    float y0 = cam->ScreenToWorldPoint({frame.x, frame.y, camPos.z}).y;
    engine::Transform& t = GetTransform();
    t.SetLocalPosition({0, -y0, t.LocalPosition().z});
}

engine::Vec2 BallsGun::WorldToScreePoint(engine::Vec3 pos) const {
    engine::Camera* cam = SharedCamera();
    // Without a camera the result is (0, 0), and LateUpdate then measures touches from that point.
    if (!cam) return {};
    engine::Vec3 s = cam->WorldToScreenPoint(pos);
    return {s.x, s.y};
}

engine::Vec2 BallsGun::ShotScreenPos() const {
    engine::Vec3 gunPos = GetTransform().Position();
    // World x is taken as 0, matching AlignPos, which puts the gun at local x 0.
    return WorldToScreePoint({0, gunPos.y + ShotPosY, gunPos.z});
}

// Zero degrees points straight up and positive angles lean right, hence sine for x and cosine for
// y: 90 degrees at distance 100 lies 100 pixels to the right.
engine::Vec2 BallsGun::AimScreenPoint(float degrees, float distance) const {
    float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    return ShotScreenPos() + engine::Vec2{std::sin(rad), std::cos(rad)} * distance;
}

// ---- input

void BallsGun::LateUpdate() {
    Laser* laser = laserAim.Get();
    if (!Balls::Active || !inited) {
        if (laser && laser->Active()) laser->SetActive(false);
        return;
    }
    if (keySwap && !swapInProcess) {
        keySwap = false;
        if (!engine::Input::PointerHeld()) swaping = false;
    }
    // Keys do not care where the pointer hovers, only whether a dialog holds the screen.
    if (!engine::Canvas::ModalOpen() && KeyInput()) return;
    // A press that went down on a button of the play screen, or anything under a dialog, is
    // the interface's: it must neither fire nor swipe, and an aim held when a dialog came up
    // is given up.
    if (engine::Canvas::PointerOverInterface()) {
        if (pressed) {
            if (laser) laser->SetActive(false);
            pressed = false;
        }
        if (engine::Input::PointerUp()) {
            swaping = false;
            swipeTouch = false;
        }
        return;
    }

    engine::Vec2 s = ShotScreenPos();
    engine::Vec2 touch = engine::Input::PointerPosition();
    bool down = engine::Input::PointerDown();
    bool held = engine::Input::PointerHeld();
    bool up = engine::Input::PointerUp();

    if (touch.y > s.y + AIM_THRESHOLD_PX) {
        if (LaserEnabled) {
            LaserInput();
        } else {
            SimpleInput();
        }
    } else if (!charging && !(laser && laser->Active())) {
        pressed = false;
        if (!touched && down) {
            touched = true;
            startTouchPosX = touch.x;
            swipeTouch = true;
        } else if (held && !swaping && swipeTouch) {
            endTouchPosX = touch.x;
            if (ballForShot) {
                float ballX = WorldToScreePoint(ballForShot->GetTransform().Position()).x;
                if (std::fabs(endTouchPosX - ballX) < SWIPE_REACH_PX &&
                    std::fabs(startTouchPosX - endTouchPosX) > SWIPE_MIN_PX) {
                    int direction = endTouchPosX > startTouchPosX ? -1 : 1;
                    swapRoutine = StartRoutine(SwapRoutine(direction));
                }
            }
            touched = false;
            endTouchPosX = startTouchPosX;
        }
    } else if (up && pressed && laser) {
        // Released between the laser's origin and the aiming zone: the aim is given up.
        laser->SetActive(false);
        pressed = false;
    }

    if (up) {
        swaping = false;
        swipeTouch = false;
    }
}

bool BallsGun::KeyInput() {
    Laser* laser = laserAim.Get();
    // A press of the pointer in the field takes the aim back; the pointer's own code runs on.
    if (engine::Input::PointerDown() && keyAiming) {
        keyAiming = false;
        if (laser) {
            laser->ClearAimPoint();
            laser->SetActive(false);
        }
        return false;
    }
    // While the pointer is down it owns the gun.
    if (engine::Input::PointerHeld() || pressed) return false;

    const float turn = engine::Input::AimTurn();
    if (turn != 0) {
        keyAiming = true;
        keyAimDegrees = std::clamp(
            keyAimDegrees + turn * KeyAimDegreesPerSecond * engine::Time::UnscaledDeltaTime(),
            -KeyAimMaxDegrees, KeyAimMaxDegrees);
    }

    using engine::InputAction;
    if (engine::Input::ActionPressed(InputAction::SwipeNext) ||
        engine::Input::ActionPressed(InputAction::SwipeBack)) {
        if (!charging && !swapInProcess && ballForShot) {
            // Next is what a drag to the left brings.
            const int direction = engine::Input::ActionPressed(InputAction::SwipeNext) ? 1 : -1;
            swaping = false;
            keySwap = true;
            swapRoutine = StartRoutine(SwapRoutine(direction));
        }
        return true;
    }

    if (engine::Input::ActionPressed(InputAction::Fire)) {
        const engine::Vec2 target = AimScreenPoint(keyAimDegrees);
        if (!CanShot()) return true;
        if (LaserEnabled && laser) {
            // The path is cast now, so the ball flies exactly where the line pointed (or
            // would have: a shot without a turn first goes where the keys left the aim).
            if (!laser->Active()) laser->SetActive(true);
            laser->AimAt(target);
            laser->SetActive(false);
            laser->ClearAimPoint();
        }
        Shot(target);
        return true;
    }

    if (keyAiming) ShowKeyAim();
    return keyAiming;
}

void BallsGun::ShowKeyAim() {
    Laser* laser = laserAim.Get();
    if (!LaserEnabled || !laser) return;
    // Shown while a ball waits; hidden while the next one loads or the row swaps.
    if (!ballForShot || charging || swapInProcess) {
        if (laser->Active()) laser->SetActive(false);
        return;
    }
    if (!laser->Active()) laser->SetActive(true);
    laser->SetLaserColor(ballForShot->RealColor());
    laser->AimAt(AimScreenPoint(keyAimDegrees));
}

void BallsGun::SimpleInput() {
    // Without the laser the shot goes off on the press itself, while LaserInput waits for the
    // release.
    if (engine::Input::PointerDown()) Shot(engine::Input::PointerPosition());
}

void BallsGun::LaserInput() {
    Laser* laser = laserAim.Get();
    // The press is recorded even with no ball loaded; on release CanShot decides. A press and
    // release within one frame pass through both blocks.
    if (engine::Input::PointerDown() && !pressed) {
        pressed = true;
        if (laser && ballForShot) {
            laser->SetActive(true);
            laser->SetLaserColor(ballForShot->RealColor());
        }
    }
    if (engine::Input::PointerUp() && pressed) {
        // Shot reads the laser's Points after this, so the drawn path is followed only if it
        // survives switching the laser off.
        if (laser) laser->SetActive(false);
        pressed = false;
        Shot(engine::Input::PointerPosition());
    }
}

// ---- shooting

bool BallsGun::CanShot() const {
    // The two swap flags end at different times: swapInProcess with the animation, swaping when
    // the pointer is released. A shot has to wait for both.
    if (swaping || charging || !inited) return false;
    if (IsLevelsMode() && moves <= 0) return false;
    if (!ballForShot) return false;
    return !swapInProcess;
}

void BallsGun::Shot(engine::Vec2 touchPos) {
    if (!CanShot()) return;
    PlaySound(ShotClip, 1.0f, 1.1f);
    HideTutorial();
    if (IsLevelsMode() && moves <= 0) return;

    Ball& ball = *ballForShot;
    Laser* laser = laserAim.Get();
    if (LaserEnabled && laser && !laser->Points.empty()) {
        ball.Shot(laser->Points, ShotStretch);
    } else {
        // Without a drawn path (no laser in the scene, or pressed and released within one
        // frame) the ball flies straight toward the touch.
        engine::Vec2 d = touchPos - ShotScreenPos();
        engine::Vec2 direction = d.Magnitude() < 0.00001f ? engine::Vec2{} : d.Normalized();
        ball.Shot(direction * ShotStretch);
    }
    // The fired ball belongs to the field from now on; the gun must not recolour, convert
    // or fire it again while the next ball loads.
    ballForShot = {};
    Journal::Record("shot", static_cast<int>(ball.BallType()), static_cast<int>(ball.BallColor()));

    if (IsLevelsMode()) {
        --moves;
        BallsCountChanged.Raise(moves);
    }

    Balls* field = Balls::i();
    if (field) {
        field->AddBall(ball);
        if (!field->WasDestroyChain) field->ComboNum = 0;
        field->WasDestroyChain = false;
    }

    Charge(true);

    if (IsLevelsMode() && moves <= 0) {
        Balls::Playing = false;
        Balls::Active = false;
        if (laser) laser->SetActive(false);
        MovesRanOut.Raise();
    }
}

// The move argument matters only once the row is used up: then the camera may climb a row, and
// Endless also adds a line and saves after both steps. GenerateGunBalls calls back here with the
// filled row, which starts the charge animation.
void BallsGun::Charge(bool move) {
    if (!balls.empty()) {
        chargeRoutine = StartRoutine(ChargeRoutine());
        return;
    }
    bool endless = Balls::Mode == GameMode::Endless;
    Balls* field = Balls::i();
    if (endless && field) field->CreateNewLine();
    if (move) {
        if (CameraController* rig = CameraController::i()) rig->MoveUp(1);
    }
    if (endless && field) field->SaveBalls();
    GenerateGunBalls(endless);
}

engine::Routine BallsGun::ChargeRoutine() {
    if (charging || swapInProcess) {
        PlaySound(ChargeClip, 1.0f, 1.1f);
        co_await engine::NextFrame();
        co_return;
    }
    // Balls of the row may have been destroyed by something else; skip their empty places.
    while (!balls.empty() && !balls.back()) balls.pop_back();
    engine::Transform* holder = BallsForShot ? &BallsForShot->GetTransform() : nullptr;
    if (balls.empty() || !holder) co_return;

    charging = true;
    ballForShot = balls.back();
    balls.pop_back();
    ballForShot->GetTransform().SetParent(&GetTransform(), true);

    // The ball starts from where it stands in the row, so it does not jump.
    engine::Vec2 ballFrom = LocalXY(ballForShot->GetTransform());
    engine::Vec2 ballTo{0, ShotPosY};
    engine::Vec3 holderFrom = holder->LocalPosition();
    // Taking the right-hand ball leaves the row off centre by half a step: from -1, 0 and 1 the
    // balls at -1 and 0 remain, and a shift of 0.5 centres them at -0.5 and 0.5.
    engine::Vec3 holderTo = holderFrom + engine::Vec3{0.5f, 0, 0};

    // The ball is followed through the member: a bonus conversion during the move replaces
    // it, and the new ball must finish the move.
    float f = 0;
    while (f <= 1 && ballForShot && BallsForShot) {
        float k = engine::Clamp01(f);
        PlaceLocal(*ballForShot, engine::Vec2::Lerp(ballFrom, ballTo, k));
        holder->SetLocalPosition(engine::Vec3::Lerp(holderFrom, holderTo, k));
        co_await engine::NextFrame();
        // The move takes a tenth of a second. With frames of 0.03 s, f runs 0, 0.3, 0.6, 0.9 and
        // then 1.2, which ends the loop short of the target, so the exact positions are set
        // afterwards.
        f += engine::Time::DeltaTime() * 10;
    }
    if (ballForShot && BallsForShot) {
        holder->SetLocalPosition(holderTo);
        RestoreGunPos(1, 0.5f);
        PlaceLocal(*ballForShot, ballTo);
        co_await engine::NextFrame();
    }
    // Cleared before the last wait, so the loaded ball can be fired from here on.
    charging = false;
    PlaySound(ChargeClip, 1.0f, 1.1f);
    co_await engine::NextFrame();
}

// Moves the holder's offset into the balls: the holder returns to x 0 and each remaining ball
// takes direction * k. Nothing jumps on screen as long as the holder stood at exactly that offset,
// which both animations see to just before the call.
void BallsGun::RestoreGunPos(int direction, float k) {
    if (BallsForShot) {
        engine::Transform& holder = BallsForShot->GetTransform();
        engine::Vec3 p = holder.LocalPosition();
        holder.SetLocalPosition({0, p.y, p.z});
    }
    float dx = static_cast<float>(direction) * k;
    for (const engine::Ref<Ball>& b : balls) {
        if (!b) continue;
        engine::Transform& t = b->GetTransform();
        t.SetLocalPosition(t.LocalPosition() + engine::Vec3{dx, 0, 0});
    }
}

// A straight path lifted by half a sine wave: 0.5 units at t = 0.5 and practically nothing at
// either end, so the ball still lands on endPos.
engine::Vec2 BallsGun::GetLerpPosSinY(engine::Vec2 startPos, engine::Vec2 endPos, float t) {
    engine::Vec2 p = engine::Vec2::Lerp(startPos, endPos, t);
    p.y += 0.5f * std::sin(std::numbers::pi_v<float> * t);
    return p;
}

engine::Routine BallsGun::SwapRoutine(int direction) {
    // Destroyed balls go first, so that front and back are live and the size used for the layout
    // counts real balls.
    std::erase_if(balls, [](const engine::Ref<Ball>& b) { return !b; });
    if (swaping || balls.empty() || !ballForShot || !BallsForShot) co_return;
    // Not reset at the end of this routine: LateUpdate clears it on release, so one press gives
    // one swap.
    swaping = true;
    swapInProcess = true;
    PlaySound(SwipeClip, 1.0f, 1.1f);

    engine::Transform& holder = BallsForShot->GetTransform();
    engine::Vec3 h = holder.LocalPosition();
    engine::Vec3 holderFrom{0, h.y, h.z};
    engine::Vec3 holderTo{static_cast<float>(direction), h.y, h.z};
    holder.SetLocalPosition(holderFrom);

    engine::Ref<Ball> returning = ballForShot;
    engine::Ref<Ball> next;
    // The row turns by one place through the gun. With row A, B, C and D loaded, direction -1
    // gives B, C, D with A loaded, and direction 1 gives D, A, B with C loaded.
    if (direction < 0) {
        balls.push_back(returning);
        next = balls.front();
        balls.erase(balls.begin());
    } else {
        balls.insert(balls.begin(), returning);
        next = balls.back();
        balls.pop_back();
    }
    next->GetTransform().SetParent(&GetTransform(), true);
    returning->GetTransform().SetParent(&holder, true);
    ballForShot = next;

    float r = static_cast<float>(balls.size());
    engine::Vec2 returnFrom = LocalXY(returning->GetTransform());
    // One place beyond the row's end, since the row then shifts back. With three balls and
    // direction -1 the returning ball goes to 2, beside those at 0 and 1; RestoreGunPos takes 1
    // off each, giving -1, 0 and 1.
    engine::Vec2 returnTo{(r + 1) / 2 * static_cast<float>(-direction), 0};
    engine::Vec2 nextFrom = LocalXY(next->GetTransform());
    engine::Vec2 nextTo{0, ShotPosY};

    float t = 0;
    while (t <= 1) {
        // The holder reference is valid only while BallsForShot is alive, so it is tested again
        // after each wait.
        if (!BallsForShot) break;
        holder.SetLocalPosition(engine::Vec3::Lerp(holderFrom, holderTo, t));
        if (returning) PlaceLocal(*returning, GetLerpPosSinY(returnFrom, returnTo, t));
        if (ballForShot) PlaceLocal(*ballForShot, GetLerpPosSinY(nextFrom, nextTo, t));
        co_await engine::NextFrame();
        t += engine::Time::DeltaTime() * 5;
    }
    if (BallsForShot) {
        holder.SetLocalPosition(holderTo);
        if (returning) PlaceLocal(*returning, returnTo);
        if (ballForShot) PlaceLocal(*ballForShot, nextTo);
        RestoreGunPos(direction, 1);
    }
    swapInProcess = false;
}

// ---- the row

void BallsGun::GenerateGunBalls(bool endlessMode) {
    if (!inited) Init();
    Balls* field = Balls::i();
    if (!field) return;

    std::vector<BallColor> colors;
    int n = SlotShotsCount;
    if (!endlessMode) {
        if (IsLevelsMode() && moves <= 0) return;
        colors = field->GetColorSet();
        // With SlotShotsCount 3 and 5 moves, the first row has three balls; after three shots 2
        // moves are left and the next row has two.
        if (IsLevelsMode()) n = std::min(SlotShotsCount, moves);
        if (colors.empty()) colors.push_back(BallColor::White);
    }
    if (n <= 0) {
        engine::Debug::LogErrorf(
            "[BallsGun] a row of %d balls cannot be made; SlotShotsCount "
            "must be positive",
            n);
        return;
    }

    charging = true;
    if (BallsForShot) {
        engine::Transform& holder = BallsForShot->GetTransform();
        engine::Vec3 p = holder.LocalPosition();
        holder.SetLocalPosition({0, p.y, p.z});
    }
    // Centres the row on the holder: for n = 4 half is 2.5, and the balls stand at -1.5, -0.5, 0.5
    // and 1.5.
    float half = (static_cast<float>(n) + 1) / 2;
    for (int k = 1; k <= n; ++k) {
        BallColor color;
        if (endlessMode) {
            color = field->GetRandomColor(1, 8);
        } else if (static_cast<std::size_t>(k) <= colors.size()) {
            // The set's colours are dealt out once in order before random ones follow: Red and
            // Blue with three places give Red, Blue and then either.
            color = colors[static_cast<std::size_t>(k - 1)];
        } else {
            color = RandomColorOf(colors);
        }
        Ball* b = field->CreateBallGun({static_cast<float>(k) - half, 0}, color);
        if (b) balls.emplace_back(*b);
    }
    // Must be cleared before Charge, or ChargeRoutine would take its early exit and load nothing.
    charging = false;
    Charge(true);
}

void BallsGun::CorrectBallColors() {
    Balls* field = Balls::i();
    if (!field) return;
    // A kept buffer: this runs after every ball removal, dozens a second in a chain reaction.
    std::vector<BallColor>& colors = colorSet;
    colors.reserve(kBallColorCount);
    field->GetColorSet(colors);
    if (colors.empty()) return;
    for (const engine::Ref<Ball>& b : balls) {
        if (b && b->Colored() && !Contains(colors, b->BallColor())) {
            b->ChangeColor(RandomColorOf(colors));
        }
    }
    // A special kind without a colour (a bomb) keeps its looks.
    if (ballForShot && ballForShot->Colored() && !Contains(colors, ballForShot->BallColor())) {
        ballForShot->ChangeColor(RandomColorOf(colors));
    }
}

void BallsGun::SetGunBallType(BallColor ballColor) {
    auto it = bonusColorDic.find(ballColor);
    if (it != bonusColorDic.end()) SetGunBallType(it->second);
}

void BallsGun::SetGunBallType(BallType ballType) {
    // Only a simple ball at rest is converted, so a second bonus does not replace a special kind
    // already loaded.
    if (!ballForShot || ballForShot->BallType() != BallType::Simple || ballForShot->Moving() ||
        !ballForShot->IsKinematic()) {
        return;
    }
    if (ballType == BallType::None || ballType == BallType::Rocket ||
        static_cast<int>(ballType) < 0 || static_cast<int>(ballType) > 31) {
        engine::Debug::LogWarningf("[BallsGun] no gun ball of kind %d can be made",
                                   static_cast<int>(ballType));
        return;
    }
    PlaySound(SetBallTypeClip, 0.25f, 1.0f, 1.0f);
    Ball* converted = ballForShot->ConvertTo(ballType);
    if (!converted) {
        // The old ball is no longer relied on after a failed conversion; the gun counts as empty
        // and CanShot refuses.
        ballForShot = {};
        return;
    }
    converted->GetTransform().SetParent(&GetTransform(), true);
    ballForShot = *converted;
}

void BallsGun::DestroyBalls() {
    // The animations of the old row must not go on moving the new one.
    if (chargeRoutine) StopRoutine(chargeRoutine);
    if (swapRoutine) StopRoutine(swapRoutine);
    chargeRoutine = {};
    swapRoutine = {};
    // A stopped routine does not reach the lines that clear its flags, and a flag left set would
    // block shots and the next charge.
    charging = false;
    swapInProcess = false;

    engine::Scene& scene = GetScene();
    std::vector<Ball*> found;
    Object().GetComponentsInChildren(found, true);
    for (Ball* b : found) {
        if (!b->Object().IsDestroying()) scene.Destroy(b->Object());
    }
    // A loaded ball under the gun was already handled by the loop; the test avoids destroying it
    // twice.
    if (ballForShot && !ballForShot->Object().IsDestroying()) scene.Destroy(ballForShot->Object());
    ballForShot = {};
    balls.clear();
}

void BallsGun::HideTutorial() {
    TutorialDismissed.Raise();
}

void BallsGun::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume,
                         float minPitch, float maxPitch) {
    // The pitch is drawn whether or not the scene has sounds, so that a run's random stream
    // does not depend on its audio set-up.
    float pitch = engine::Random::Range(minPitch, maxPitch);
    if (!SoundSource || !clip) return;
    SoundSource->SetPitch(pitch);
    SoundSource->PlayOneShot(clip, volume);
}

// Two numbers are a pitch range at full volume; with three, the first is the volume.
void BallsGun::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float minPitch,
                         float maxPitch) {
    PlaySound(clip, 1.0f, minPitch, maxPitch);
}

// ---- the collector zone

void BallsCollector::OnTriggerBegin(engine::Collider& other) {
    Ball* ball = other.Object().GetComponent<Ball>();
    if (!ball || ball->Destroyed) return;
    // Only a loose ball is a coin. A fixed ball, a holder or a ball that still hangs from a
    // base means the field has reached the gun, however it got there (a hanging ladder that
    // sags onto the gun is a loss, not points). A ball in flight hangs from nothing; a ball
    // already being destroyed is leaving the field anyway.
    const bool hangs = !ball->Moving() && !ball->Destroying() &&
                       (ball->IsHolder() || ball->ConnectedWithBase || ball->GetBaseBall());
    if (!hangs) {
        if (!ball->IsKinematic()) ball->EmitCoin();
        return;
    }
    if (Effects* fx = Effects::i(); fx && fx->LigthningBallEffect) {
        if (Effect* e = ball->InstantiateEffect(fx->LigthningBallEffect)) e->Emit(ball);
    }
    Balls::LoseLevel();
}

}  // namespace Tundrix_Engine
