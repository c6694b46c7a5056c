#include "tools/autoplay/player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <unordered_map>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "balls/bombs.h"
#include "balls/freeze.h"
#include "balls/paint.h"
#include "field/ball.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "gun/laser.h"
#include "gun/shared_camera.h"
#include "tools/autoplay/planner.h"

namespace tundrix_autoplay {
namespace {

using Tundrix_Engine::Ball;
using Tundrix_Engine::BallColor;
using Tundrix_Engine::Balls;
using Tundrix_Engine::BallsGun;
using Tundrix_Engine::Laser;

// Frames between a shot and the next plan: time for it to land and its chain to burst.
constexpr int kShotGap = 50;
// Frames a ready gun waits for a moving field before it plans anyway.
constexpr int kSettleLimit = 60;
// A flying shot is faster than this (units a second); the shot speed is far above it.
constexpr float kFlightSpeed = 2.0f;
// Frames after a shot lands before its chain has burst (the game checks after 0.2 s).
constexpr int kLandedFrames = 18;
// Hanging balls faster than this (units a second) are still swinging.
constexpr float kSwingSpeed = 0.6f;
// The aiming zone the fan covers, in degrees either side of straight up.
constexpr float kFanHalfWidth = 80;
// How far from the aim line's origin the finger is put; far enough that the shallowest aim
// of the fan is still well inside the aiming zone.
constexpr float kTouchDistance = 420;
// Rests lower than this above the shot position threaten the gun.
constexpr float kDangerHeight = 1.6f;
// Aims this close to one that failed are not trusted again.
constexpr float kFailedWidth = 1.5f;
// A shot worth this much was expected to burst.
constexpr float kBurstWorth = 25;
// What a careful player takes off a shot for each side wall it bounces off.
constexpr float kBankDoubt = 15;
// What the next ball's shot must be worth above the loaded one's for a careful swipe.
constexpr float kSwipeGain = 8;

struct Style {
    float step;       // degrees between two aims of the fan
    float shake;      // the largest slip of the hand, degrees
    bool swipes;
    bool careful;     // weighs falls, specials and danger, and wants a steady aim
};

Style StyleOf(Strength s) {
    return s == Strength::Careful ? Style{0.5f, 0.0f, true, true}
                                  : Style{1.0f, 3.0f, false, false};
}

// A shot on its way. A shot that came to rest against holders alone keeps its flight flag
// (only meeting a ball ends a flight), yet it hangs in the field like any other ball.
bool InFlight(const Ball& b) {
    return b.Moving() && b.Vel().SqrMagnitude() > kFlightSpeed * kFlightSpeed;
}

// How far a special ball's own burst reaches: its template's radius.
float ReachOf(const Ball& b) {
    if (const auto* k = dynamic_cast<const Tundrix_Engine::BombBall*>(&b)) return k->Radius;
    if (const auto* k = dynamic_cast<const Tundrix_Engine::BombColored*>(&b)) return k->Radius;
    if (const auto* k = dynamic_cast<const Tundrix_Engine::FreezeBall*>(&b)) return k->Radius;
    if (const auto* k = dynamic_cast<const Tundrix_Engine::FreezeColored*>(&b)) return k->Radius;
    if (const auto* k = dynamic_cast<const Tundrix_Engine::NitrogenBall*>(&b)) return k->FreezeRadius;
    if (const auto* k = dynamic_cast<const Tundrix_Engine::BrushBall*>(&b)) return k->BrushRadius;
    if (const auto* k = dynamic_cast<const Tundrix_Engine::BrushColored*>(&b)) return k->BrushRadius;
    return 0;
}

ShotBall ShotOf(const Ball& b) {
    return ShotBall{b.BallColor(), b.BallType(), ReachOf(b)};
}

}  // namespace

FieldView ViewGameField() {
    FieldView view;
    Balls* balls = Balls::i();
    BallsGun* gun = Balls::Gun();
    if (!balls) return view;
    std::unordered_map<const Ball*, int> index;
    std::vector<Ball*> kept;
    for (const auto& ref : balls->AllBalls()) {
        Ball* b = ref.Get();
        if (!b || b->Destroyed || b->Destroying() || b->GunBall() || InFlight(*b)) continue;
        index.emplace(b, static_cast<int>(kept.size()));
        kept.push_back(b);
    }
    view.balls.reserve(kept.size());
    for (Ball* b : kept) {
        FieldBall f;
        f.pos = b->Pos();
        f.vel = b->Vel();
        f.color = b->BallColor();
        f.kind = b->BallType();
        f.colored = b->Colored();
        f.base = b->IsHolder() || b->ConnectedWithBase || b->Electrified();
        f.joins = b->CanJoin();
        f.destroyable = b->CanDestroy();
        f.frozen = b->Frozen();
        f.reach = ReachOf(*b);
        for (const auto& entry : b->Joints.Entries()) {
            auto it = index.find(entry.first.Get());
            if (it != index.end()) f.links.push_back(it->second);
        }
        view.balls.push_back(std::move(f));
    }
    if (gun) {
        const engine::Vec3 g = gun->GetTransform().Position();
        view.dangerY = g.y + gun->ShotPosY + kDangerHeight;
    }
    MarkHanging(view);
    return view;
}

namespace {

// What a predicted shot is worth to the player.
float Value(const Prediction& p, const FieldView& view, const Style& style) {
    if (!p.meets) return -60;  // it would slip past everything: who knows where it ends
    // A ball that takes no joint turns the shot away, to end nobody knows where.
    if (p.refused) return -50;
    if (!style.careful) {
        if (p.burst > 0 || p.blasted > 0) return 10.0f * static_cast<float>(p.burst + p.blasted);
        if (p.specials > 0) return 10.0f;
        return p.group == 2 ? 2.0f : 0.0f;
    }
    float v = 0;
    // Ice leaves balls to shatter at the next touch, paint makes a group of one colour.
    const float later = 3.0f * static_cast<float>(p.frozen) + 2.0f * static_cast<float>(p.painted);
    if (p.burst > 0 || p.blasted > 0) {
        v = 10.0f * static_cast<float>(p.burst + p.blasted) +
            14.0f * static_cast<float>(p.dropped) + 25.0f * static_cast<float>(p.specials) + later;
        if (p.coloredGone >= view.coloredCount) v += 1000;  // the level is cleared
    } else if (p.specials > 0) {
        v = 25.0f * static_cast<float>(p.specials) + later;
    } else {
        // No burst: a pair waiting for a third is worth something, a ball buried among other
        // colours a little less than nothing.
        v = p.group == 2 ? 6.0f + 3.0f * static_cast<float>(p.wouldDrop)
                         : -0.5f * static_cast<float>(p.touching);
        if (p.danger) v -= 200;
    }
    // A bank shot lands less surely than a straight one: the ball meets the wall with its
    // edge, a little before the aim line does.
    v -= kBankDoubt * static_cast<float>(p.bounces);
    // Among equals, rest higher: further from the gun.
    return v + 0.02f * p.landing.y;
}

}  // namespace

const char* StrengthName(Strength s) {
    return s == Strength::Careful ? "careful" : "casual";
}

std::optional<Strength> StrengthNamed(std::string_view name) {
    if (name == "careful") return Strength::Careful;
    if (name == "casual") return Strength::Casual;
    return std::nullopt;
}

Player::Player(Strength strength, std::uint64_t seed, int shots, int firstFrame)
    : strength_(strength), random_(seed), left_(shots), next_(firstFrame) {}

engine::Vec2 AimTouch(float degrees) {
    BallsGun* gun = Balls::Gun();
    Laser* laser = gun ? gun->laserAim.Get() : nullptr;
    engine::Camera* cam = Tundrix_Engine::SharedCamera();
    engine::Vec2 origin = gun ? gun->ShotScreenPos() : engine::Vec2{};
    // The aim line starts at the laser: aim from there, as its own path does.
    if (laser && cam) origin = cam->WorldToScreenPoint(laser->GetTransform().Position()).XY();
    const float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    return origin + engine::Vec2{std::sin(rad), std::cos(rad)} * kTouchDistance;
}

bool Player::FieldSettled(int frame) {
    Balls* balls = Balls::i();
    if (!balls) return true;
    for (const auto& ref : balls->AllBalls()) {
        const Ball* b = ref.Get();
        if (!b || b->GunBall()) continue;
        if (InFlight(*b)) lastFlight_ = frame;
        if (InFlight(*b) || b->Destroying()) return false;
    }
    // A shot that just landed bursts its chain a fifth of a second later.
    if (frame - lastFlight_ < kLandedFrames) return false;
    // A field still swinging from the last burst would not be where the aim expects it.
    const FieldView view = ViewGameField();
    for (const FieldBall& b : view.balls) {
        if (b.hanging && b.vel.SqrMagnitude() > kSwingSpeed * kSwingSpeed) return false;
    }
    return true;
}

Player::Choice Player::Best(const ShotBall& shot) {
    Choice best;
    BallsGun* gun = Balls::Gun();
    Laser* laser = gun ? gun->laserAim.Get() : nullptr;
    engine::Camera* cam = Tundrix_Engine::SharedCamera();
    if (!laser || !cam) return best;
    const Style style = StyleOf(strength_);
    const FieldView view = ViewGameField();
    const engine::Vec2 origin = cam->WorldToScreenPoint(laser->GetTransform().Position()).XY();

    std::vector<float> angles;
    std::vector<float> values;
    for (float a = -kFanHalfWidth; a <= kFanHalfWidth + 1e-3f; a += style.step) {
        // The direction the laser itself will take from this touch.
        const engine::Vec2 d = (AimTouch(a) - origin).Normalized();
        laser->UpdateRay(d);
        Prediction p = Predict(view, BallPath(laser->Points, view.ballRadius), shot);
        // Reflections come before the line's end: the legs past it are one flight.
        p.bounces = std::min(p.bounces, std::max(0, static_cast<int>(laser->Points.size()) - 2));
        angles.push_back(a);
        values.push_back(Value(p, view, style));
    }
    laser->Points.clear();
    // A careful player trusts an aim only as far as its neighbours agree with it.
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; ++i) {
        float v = values[i];
        for (float f : failed_) {
            if (std::fabs(angles[i] - f) <= kFailedWidth) v -= 100;
        }
        if (style.careful) {
            if (i > 0) v = std::min(v, values[i - 1]);
            if (i + 1 < n) v = std::min(v, values[i + 1]);
        }
        // Ties go to a random one of them for the casual player, to the first for the careful.
        const bool better = v > best.value ||
                            (!style.careful && v == best.value && random_.Range(0, 2) == 0);
        if (better) {
            best.value = v;
            best.degrees = angles[i];
            best.found = true;
        }
    }
    return best;
}

void Player::BeforeFrame(engine::Engine& engine, int frame) {
    auto inject = [&](engine::InputEventKind kind, engine::Vec2 at) {
        engine::InputEvent e;
        e.kind = kind;
        e.x = at.x;
        e.y = at.y;
        engine.GetInput().Inject(e);
    };
    switch (phase_) {
        case Phase::AimHold:
            inject(engine::InputEventKind::PointerMove, touch_);
            phase_ = Phase::AimRelease;
            return;
        case Phase::AimRelease:
            inject(engine::InputEventKind::PointerUp, touch_);
            phase_ = Phase::Idle;
            next_ = frame + kShotGap;
            swiped_ = false;
            --left_;
            ++fired_;
            return;
        case Phase::SwipeMove:
            touch_.x -= 30;  // to the left: the next ball of the row comes up
            inject(engine::InputEventKind::PointerMove, touch_);
            phase_ = Phase::SwipeRelease;
            return;
        case Phase::SwipeRelease:
            inject(engine::InputEventKind::PointerUp, touch_);
            phase_ = Phase::Idle;
            return;
        case Phase::Idle:
            break;
    }
    // Watched every frame, so that a shot that lands between two plans is still seen.
    if (Balls* balls = Balls::i()) {
        for (const auto& ref : balls->AllBalls()) {
            const Ball* b = ref.Get();
            if (b && !b->GunBall() && InFlight(*b)) {
                lastFlight_ = frame;
                break;
            }
        }
    }
    if (left_ <= 0 || frame < next_ || !Balls::Active || Balls::LevelOver()) return;
    BallsGun* gun = Balls::Gun();
    if (!gun || !gun->CanShot() || gun->SwapInProcess() || !gun->BallForShot()) return;
    if (!FieldSettled(frame)) {
        if (waitingSince_ < 0) waitingSince_ = frame;
        if (frame - waitingSince_ < kSettleLimit) return;
    }
    waitingSince_ = -1;

    const Style style = StyleOf(strength_);
    // What the last shot did: a promised burst that took nothing is remembered.
    const int colored = ViewGameField().coloredCount;
    if (coloredBefore_ >= 0) {
        if (colored < coloredBefore_) {
            failed_.clear();
        } else if (expectedBurst_ && style.careful) {
            failed_.push_back(lastDegrees_);
        }
    }
    const ShotBall loaded = ShotOf(*gun->BallForShot());
    Choice now = Best(loaded);
    if (style.swipes && !swiped_ && !gun->Row().empty() && gun->Row().back()) {
        const ShotBall next = ShotOf(*gun->Row().back());
        if (next.color != loaded.color || next.kind != loaded.kind) {
            const Choice then = Best(next);
            if (then.value > now.value + kSwipeGain) {
                touch_ = gun->ShotScreenPos() + engine::Vec2{15, 0};
                inject(engine::InputEventKind::PointerDown, touch_);
                phase_ = Phase::SwipeMove;
                swiped_ = true;
                ++swipes_;
                return;
            }
        }
    }
    float degrees = now.found ? now.degrees : 0;
    // TUNDRIX_AUTOPLAY_TRACE=1 tells each shot's plan on standard error, to follow a game.
    if (std::getenv("TUNDRIX_AUTOPLAY_TRACE")) {
        std::fprintf(stderr, "frame %d: colour %d kind %d at %.1f degrees, worth %.1f\n", frame,
                     static_cast<int>(loaded.color), static_cast<int>(loaded.kind),
                     static_cast<double>(degrees), static_cast<double>(now.value));
    }
    if (style.shake > 0) degrees += random_.Range(-style.shake, style.shake);
    degrees = std::clamp(degrees, -kFanHalfWidth, kFanHalfWidth);
    touch_ = AimTouch(degrees);
    inject(engine::InputEventKind::PointerDown, touch_);
    phase_ = Phase::AimHold;
    expectedBurst_ = now.value >= kBurstWorth;
    lastDegrees_ = degrees;
    coloredBefore_ = colored;
}

}  // namespace tundrix_autoplay
