/*
 * Turns window events and injected scripted events into one pointer, a back press and a tilt
 * vector that stay fixed for the frame. BeginFrame must run once per frame before game code asks:
 * it clears the one-frame flags, drains the SDL queue, applies the scripted events now due, then
 * works out the tilt. Mouse, fingers and scripts share the single pointer through an owner tag, so
 * a release counts only from whoever pressed, except that scripts may always take over. The
 * pointer, back and acceleration queries read the one live instance and fall back to neutral
 * values without it.
 */
#include "engine/input/input.h"

#include "engine/base/log.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace engine {

Input* Input::current_ = nullptr;

namespace {
// Moves `from` toward `to` by at most `step`, never past it.
float Approach(float from, float to, float step) {
    // From 0 toward 1 with step 0.25 gives 0.25; from 0.9 the min stops it at 1. Equal values take
    // the second branch and return `to`.
    return from < to ? std::min(from + step, to) : std::max(from - step, to);
}
}  // namespace

Input::Input(bool openSensor) {
    assert(!current_ && "only one Input may live at a time");
    current_ = this;
    if (!openSensor) return;
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        Debug::Logf("input: no sensor support (%s); tilt comes from the arrow keys",
                    SDL_GetError());
        return;
    }
    sensorSubsystem_ = true;
    // The first accelerometer that opens is used; one that fails to open does not end the search.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        sensor_ = SDL_SensorOpen(i);
        if (sensor_) {
            Debug::Logf("input: tilt from sensor \"%s\"", SDL_SensorGetDeviceName(i));
            break;
        }
    }
    if (!sensor_) {
        // With no usable sensor the subsystem is given back here, and clearing the flag keeps the
        // destructor from quitting it a second time.
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
        sensorSubsystem_ = false;
    }
}

Input::~Input() {
    // The frame loop may have shut SDL down already, closing the sensor with it.
    if (sensorSubsystem_ && SDL_WasInit(SDL_INIT_SENSOR)) {
        // The sensor has to be closed while its subsystem is still up.
        if (sensor_) SDL_SensorClose(sensor_);
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
    }
    current_ = nullptr;
}

bool Input::PointerDown() {
    return current_ && current_->down_;
}
bool Input::PointerHeld() {
    return current_ && current_->held_;
}
bool Input::PointerUp() {
    return current_ && current_->up_;
}
Vec2 Input::PointerPosition() {
    return current_ ? current_->position_ : Vec2{};
}
Vec2 Input::PointerPressPosition() {
    return current_ ? current_->pressPosition_ : Vec2{};
}
bool Input::BackPressed() {
    return current_ && current_->back_;
}
void Input::ClaimBack() {
    // Later callers in the same frame then see no back press, so one press is handled once.
    if (current_) current_->back_ = false;
}
Vec3 Input::Acceleration() {
    // Gravity pulling straight down at 1 g, the same value an idle keyboard tilt gives.
    return current_ ? current_->acceleration_ : Vec3{0, -1, 0};
}

void Input::BeginFrame(float realDeltaSeconds) {
    // Counted up first, so an event injected for frame_ + 1 during the last frame is due in this
    // one.
    ++frame_;
    // These flags describe one frame only. The held state, position, owner and arrow keys carry
    // over until an event changes them.
    down_ = false;
    up_ = false;
    back_ = false;
    quit_ = false;
    resized_ = false;

    // Window events go before scripted ones, so when both move the pointer in one frame the script
    // has the final say.
    PollWindowEvents();

    // Due events keep their injection order within a frame; late ones go first, in order.
    auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                     [this](const Pending& p) { return p.frame <= frame_; });
    std::vector<Pending> now(std::make_move_iterator(pending_.begin()),
                             std::make_move_iterator(due));
    // The due entries were moved from above and are now empty shells; what remains is for later
    // frames, still in injection order.
    pending_.erase(pending_.begin(), due);
    std::stable_sort(now.begin(), now.end(),
                     [](const Pending& a, const Pending& b) { return a.frame < b.frame; });
    for (const Pending& p : now) ApplyScripted(p.event);

    // A negative or non-finite frame time counts as 0, which leaves the key tilt where it was.
    UpdateTilt(std::isfinite(realDeltaSeconds) ? std::max(0.0f, realDeltaSeconds) : 0.0f);
}

void Input::Inject(const InputEvent& event) {
    std::int64_t at = event.frame == InputEvent::kNextFrame ? frame_ + 1 : event.frame;
    // Past and current frames are pushed to the next one: during frame 10, an event for frame 7 or
    // 10 runs in frame 11, while one for 12 waits.
    if (at <= frame_) at = frame_ + 1;
    pending_.push_back({at, event});
}

void Input::SetScreenMapper(std::function<Vec2(float, float)> mapper) {
    mapper_ = std::move(mapper);
}

void Input::SetWindowEventHandler(std::function<void(const SDL_Event&)> handler) {
    windowHandler_ = std::move(handler);
}

void Input::SetWindowSize(int width, int height) {
    // The previous size stays in force, so finger positions are not collapsed onto a zero-sized
    // window.
    if (width <= 0 || height <= 0) {
        Debug::LogWarningf("input: window size %d x %d ignored", width, height);
        return;
    }
    windowWidth_ = width;
    windowHeight_ = height;
}

Vec2 Input::MapWindowPoint(float windowX, float windowY) const {
    if (mapper_) return mapper_(windowX, windowY);
    // Without a mapper only the y axis is flipped, as window y grows downward: window y 0 becomes
    // kDefaultScreenHeight. Nothing is scaled.
    return {windowX, kDefaultScreenHeight - windowY};
}

Vec2 Input::FingerPoint(const SDL_Event& e) const {
    // Finger coordinates arrive as fractions of the window, so 0.5 on an 800 wide window is 400.
    // The stored size serves only when the event names no window that can be found.
    int w = windowWidth_;
    int h = windowHeight_;
    if (SDL_Window* window =
            e.tfinger.windowID ? SDL_GetWindowFromID(e.tfinger.windowID) : nullptr) {
        SDL_GetWindowSize(window, &w, &h);
    }
    return MapWindowPoint(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
}

// A scripted press takes the pointer even from a held mouse or finger. The later release of that
// mouse or finger then fails the owner check in Release.
void Input::Press(Owner owner, std::int64_t finger, Vec2 at) {
    // One pointer: a second mouse or finger pressing while the first is down is ignored.
    if (held_ && owner != Owner::Script) return;
    held_ = true;
    down_ = true;
    owner_ = owner;
    finger_ = finger;
    position_ = at;
    pressPosition_ = at;
}

void Input::Release(Owner owner, std::int64_t finger) {
    // A second finger's press was ignored, so its lift must not end the first finger's hold. A
    // scripted release skips the check and reports an up even when nothing is held.
    if (owner != Owner::Script && (!held_ || owner_ != owner || finger_ != finger)) return;
    held_ = false;
    // down_ is left alone: a press and release within one frame report both down and up, with
    // held_ already false.
    up_ = true;
    owner_ = Owner::None;
    finger_ = 0;
}

void Input::PollWindowEvents() {
    // Without SDL's event queue (tests of scripted input, the headless runner) there is
    // nothing to read.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1) HandleEvent(e);
}

// Cases that return keep the event to themselves; those that break pass it on to the window
// handler at the end.
void Input::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also send mouse events made up from the touch: the finger
            // events already count.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            Press(Owner::Mouse, 0,
                  MapWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            Release(Owner::Mouse, 0);
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            // The mouse also moves the pointer with no button down, for hovering, but not while a
            // finger or script holds it.
            if (owner_ == Owner::None || owner_ == Owner::Mouse) {
                position_ =
                    MapWindowPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            }
            return;
        case SDL_FINGERDOWN:
            // Likewise, mouse events turned into touches.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            Press(Owner::Finger, e.tfinger.fingerId, FingerPoint(e));
            return;
        case SDL_FINGERUP:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            Release(Owner::Finger, e.tfinger.fingerId);
            return;
        case SDL_FINGERMOTION:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            // Only the finger that pressed drags the pointer; others are ignored until it lifts.
            if (held_ && owner_ == Owner::Finger && finger_ == e.tfinger.fingerId) {
                position_ = FingerPoint(e);
            }
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool pressed = e.type == SDL_KEYDOWN;
            switch (e.key.keysym.scancode) {
                case SDL_SCANCODE_ESCAPE:
                case SDL_SCANCODE_AC_BACK:
                    // Auto-repeat is skipped, so holding the key counts as one press.
                    if (pressed && e.key.repeat == 0) back_ = true;
                    return;
                case SDL_SCANCODE_LEFT:
                    keyLeft_ = pressed;
                    return;
                case SDL_SCANCODE_RIGHT:
                    keyRight_ = pressed;
                    return;
                case SDL_SCANCODE_UP:
                    keyUp_ = pressed;
                    return;
                case SDL_SCANCODE_DOWN:
                    keyDown_ = pressed;
                    return;
                default:
                    // Some Android devices report the back button by key code only.
                    if (pressed && e.key.repeat == 0 && e.key.keysym.sym == SDLK_AC_BACK) {
                        back_ = true;
                    }
                    return;
            }
        }
        case SDL_SENSORUPDATE:
            // Dropped because UpdateTilt reads the sensor directly once per frame.
            return;
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESIZED) {
                // An empty size leaves the stored one and resized_ untouched, though the handler
                // still receives the event.
                if (e.window.data1 > 0 && e.window.data2 > 0) {
                    windowWidth_ = e.window.data1;
                    windowHeight_ = e.window.data2;
                    resized_ = true;
                }
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The key-up events go to whichever window has focus now: without this the
                // tilt would stay stuck.
                keyLeft_ = keyRight_ = keyUp_ = keyDown_ = false;
            }
            break;
        default:
            break;
    }
    if (windowHandler_) windowHandler_(e);
}

void Input::ApplyScripted(const InputEvent& e) {
    switch (e.kind) {
        case InputEventKind::PointerDown:
            Press(Owner::Script, 0, {e.x, e.y});
            return;
        case InputEventKind::PointerMove:
            // Moves the pointer whoever holds it, pressed or not.
            position_ = {e.x, e.y};
            return;
        case InputEventKind::PointerUp:
            Release(Owner::Script, 0);
            return;
        case InputEventKind::Back:
            back_ = true;
            return;
        case InputEventKind::SetTilt:
            if (!std::isfinite(e.x) || !std::isfinite(e.y) || !std::isfinite(e.z)) {
                Debug::LogWarning("input: scripted tilt with a non-finite value ignored");
                return;
            }
            tiltOverridden_ = true;
            // Stays in force across frames until a ClearTilt event.
            tiltOverride_ = {e.x, e.y, e.z};
            return;
        case InputEventKind::ClearTilt:
            tiltOverridden_ = false;
            return;
    }
    // Reached only by a value outside the cases above, since each of them returns.
    Debug::LogWarningf("input: scripted event of unknown kind %d ignored",
                       static_cast<int>(e.kind));
}

// Picks the tilt in order of priority: scripted override, then sensor, then arrow keys.
void Input::UpdateTilt(float dt) {
    // The keys ease even while something else decides the tilt, so releasing a key during a
    // scripted tilt does not leave a jump for later.
    Vec2 target{(keyRight_ ? 1.0f : 0.0f) - (keyLeft_ ? 1.0f : 0.0f),
                (keyUp_ ? 1.0f : 0.0f) - (keyDown_ ? 1.0f : 0.0f)};
    // Opposite keys cancel to a target of 0. The rate is per second, so the easing does not depend
    // on the frame rate.
    keyTilt_.x = Approach(keyTilt_.x, target.x, kKeyTiltRate * dt);
    keyTilt_.y = Approach(keyTilt_.y, target.y, kKeyTiltRate * dt);

    if (tiltOverridden_) {
        acceleration_ = tiltOverride_;
        return;
    }
    // An open sensor shuts out the arrow keys, and a failed read keeps the last acceleration
    // rather than jumping to a default.
    if (sensor_) {
        SDL_SensorUpdate();
        float data[3] = {0, 0, 0};
        if (SDL_SensorGetData(sensor_, data, 3) == 0) {
            // The sensor reports the reaction to gravity in m/s² (upright: +9.8 on y); the
            // game reads the pull of gravity in g.
            acceleration_ = Vec3{data[0], data[1], data[2]} * (-1.0f / SDL_STANDARD_GRAVITY);
        }
        return;
    }
    // Full right gives (1, -1, 0) and full up gives (0, 0, 0); the vector is not normalized.
    acceleration_ = {keyTilt_.x, -1.0f + keyTilt_.y, 0.0f};
}

}  // namespace engine
