/*
 * Gathers a frame's input into state that the static accessors read through current_. BeginFrame
 * drives it: it clears the one-frame flags, drains SDL's queue through HandleEvent, applies the
 * scripted events that are due, then settles the tilt. Real and scripted input meet in the same
 * Press, Release and SetAction, so game code cannot tell them apart. Holds, positions, the stick
 * and the tilt keys carry over between frames, while presses, releases, typed text, quit and
 * resize last for one. Nothing here locks, so the frame loop and its readers have to share a
 * thread.
 */
#include "engine/input/input.h"

#include "engine/base/log.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace engine {

// Set by the constructor and cleared by the destructor. The accessors test it for null, which lets
// game code run with no Input alive.
Input* Input::current_ = nullptr;

namespace {
// Moves `from` toward `to` by at most `step`, never past it.
float Approach(float from, float to, float step) {
    // With from 0.9, to 1 and step 0.25 the sum 1.15 is cut back to 1. Equal values take the
    // second branch and stay put. The step must not be negative, or the value would move away from
    // its target.
    return from < to ? std::min(from + step, to) : std::max(from - step, to);
}

// A resting stick is rarely at exactly 0: below this much of its travel it counts as centred,
// and the rest of the travel is spread over 0..1 so the turn starts gently.
constexpr float kStickDeadZone = 0.25f;

float StickValue(Sint16 raw) {
    // Sint16 reaches -32768, which divides to slightly below -1, hence the clamp.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    const float a = std::fabs(v);
    if (a <= kStickDeadZone) return 0;
    // Rescaling makes the value start from 0 at the edge of the dead zone instead of jumping to
    // 0.25. Half travel, 0.5, gives (0.5 - 0.25) / 0.75, about 0.33, and full travel still gives
    // 1. copysign puts the direction back.
    return std::copysign((a - kStickDeadZone) / (1 - kStickDeadZone), v);
}

// Does no range check: whoever indexes the action arrays with the result must pass a declared
// action. ApplyScripted compares it with kInputActionCount first.
std::size_t Index(InputAction a) {
    return static_cast<std::size_t>(a);
}
}  // namespace

Input::Input(bool openSensor, bool openControllers) {
    assert(!current_ && "only one Input may live at a time");
    current_ = this;
    // Controllers already connected announce themselves as added at the first event poll.
    if (openControllers) {
        // SDL counts subsystem starts, so the flag records that this object holds one of them and
        // has to give it back in the destructor. A failure is only logged, and the keyboard and
        // pointer go on working.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            controllerSubsystem_ = true;
        } else {
            Debug::Logf("input: no game controller support (%s)", SDL_GetError());
        }
    }
    if (!openSensor) return;
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        Debug::Logf("input: no sensor support (%s); tilt comes from the arrow keys",
                    SDL_GetError());
        return;
    }
    sensorSubsystem_ = true;
    // The first accelerometer that opens is used. One that fails to open does not end the search.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        sensor_ = SDL_SensorOpen(i);
        if (sensor_) {
            Debug::Logf("input: tilt from sensor \"%s\"", SDL_SensorGetDeviceName(i));
            break;
        }
    }
    // Without an accelerometer the subsystem is given back at once, so after construction
    // sensorSubsystem_ is true only together with an open sensor_. A null sensor_ is also what
    // sends UpdateTilt to the tilt keys.
    if (!sensor_) {
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
        sensorSubsystem_ = false;
    }
}

Input::~Input() {
    // The frame loop may have shut SDL down already, closing the controllers with it.
    if (controllerSubsystem_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        // Handles are closed before their subsystem is given back, because shutting it down can
        // free them.
        for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // Likewise the sensor.
    if (sensorSubsystem_ && SDL_WasInit(SDL_INIT_SENSOR)) {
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
    if (current_) current_->back_ = false;
}
// The view points into typed_, which the next BeginFrame clears. A caller that needs the text
// longer has to copy it.
std::string_view Input::TypedText() {
    return current_ ? std::string_view(current_->typed_) : std::string_view();
}
Vec3 Input::Acceleration() {
    return current_ ? current_->acceleration_ : Vec3{0, -1, 0};
}
bool Input::ActionPressed(InputAction action) {
    return current_ && current_->actionPressed_[Index(action)];
}
bool Input::ActionHeld(InputAction action) {
    return current_ && current_->actionHeld_[Index(action)] != 0;
}
// Opposite inputs cancel: both aim keys give 0, and the right key with the stick at -0.4 gives
// 0.6. The clamp keeps a key and a stick pushed the same way from turning faster than 1.
float Input::AimTurn() {
    if (!current_) return 0;
    const float keys = (ActionHeld(InputAction::AimRight) ? 1.0f : 0.0f) -
                       (ActionHeld(InputAction::AimLeft) ? 1.0f : 0.0f);
    return std::clamp(keys + current_->stickX_ + current_->scriptStickX_, -1.0f, 1.0f);
}

// Each source owns one bit of the action's mask, and the action is held while any bit is set. With
// Space down the mask is 1; the controller's A makes it 3; letting go of Space leaves 2, so Fire
// stays held.
void Input::SetAction(InputAction action, Source source, bool down) {
    std::uint8_t& held = actionHeld_[Index(action)];
    if (down) {
        // Only the step from an empty mask counts as a press, so a second source joining in does
        // not fire the action again.
        if (held == 0) actionPressed_[Index(action)] = true;
        held = static_cast<std::uint8_t>(held | source);
    } else {
        // actionPressed_ is left alone, so an action that goes down and up within one frame still
        // reports its press.
        held = static_cast<std::uint8_t>(held & ~source);
    }
}

// heldKeys_ remembers which action each key gave when it went down. On release the passed action
// is ignored and the key's own entries decide: if Shift+Tab gave SwipeBack and Shift comes up
// first, the Tab release arrives as SwipeNext but still lets go of SwipeBack. A release of a key
// with no entry does nothing.
void Input::KeyAction(int scancode, InputAction action, bool down) {
    if (down) {
        // A second down for the same pair, with no release between, must not add a duplicate.
        const bool known = std::any_of(heldKeys_.begin(), heldKeys_.end(), [&](const HeldKey& k) {
            return k.scancode == scancode && k.action == action;
        });
        if (!known) heldKeys_.push_back({scancode, action});
        SetAction(action, Keyboard, true);
        return;
    }
    // Actions are collected first and judged after the erase, so the released key does not count
    // as still holding its own action.
    std::vector<InputAction> released;
    std::erase_if(heldKeys_, [&](const HeldKey& k) {
        if (k.scancode != scancode) return false;
        released.push_back(k.action);
        return true;
    });
    for (InputAction a : released) {
        // All keys share the single Keyboard bit, so the list has to tell whether another one
        // still gives the action. Space and Up both give Fire: releasing Space while Up is down
        // must keep the bit set.
        const bool stillHeld = std::any_of(heldKeys_.begin(), heldKeys_.end(),
                                           [&](const HeldKey& k) { return k.action == a; });
        if (!stillHeld) SetAction(a, Keyboard, false);
    }
}

// The key list goes together with the Keyboard bits. A stale entry would later make KeyAction
// believe another key still holds the action and leave it stuck. Bits of other sources survive.
void Input::ReleaseAll(Source source) {
    if (source == Keyboard) heldKeys_.clear();
    for (std::uint8_t& held : actionHeld_) held = static_cast<std::uint8_t>(held & ~source);
}

void Input::BeginFrame(float realDeltaSeconds) {
    // Advanced before any event is handled, so an Inject call made from the window handler is
    // stamped with the following frame and does not run in this one.
    ++frame_;
    // Only the one-frame state is reset here. held_, owner_, the positions and the action masks
    // have to survive, or a long press would end after one frame.
    down_ = false;
    up_ = false;
    back_ = false;
    typed_.clear();
    quit_ = false;
    resized_ = false;
    actionPressed_.fill(false);

    // Real events come before scripted ones, so where both set the same value, such as the pointer
    // position, the script has the last word.
    PollWindowEvents();

    // Due events keep their injection order within a frame; late ones go first, in order.
    auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                     [this](const Pending& p) { return p.frame <= frame_; });
    // The due events are moved out of the queue before any is applied, so pending_ is already
    // consistent while they run. Those left behind keep their order.
    std::vector<Pending> now(std::make_move_iterator(pending_.begin()),
                             std::make_move_iterator(due));
    pending_.erase(pending_.begin(), due);
    std::stable_sort(now.begin(), now.end(),
                     [](const Pending& a, const Pending& b) { return a.frame < b.frame; });
    for (const Pending& p : now) ApplyScripted(p.event);

    // A negative, infinite or NaN time counts as no time passed. A NaN would otherwise get into
    // keyTilt_ and never leave it, since Approach passes it on.
    UpdateTilt(std::isfinite(realDeltaSeconds) ? std::max(0.0f, realDeltaSeconds) : 0.0f);
}

void Input::Inject(const InputEvent& event) {
    std::int64_t at = event.frame == InputEvent::kNextFrame ? frame_ + 1 : event.frame;
    // Nothing applies to a frame already begun. During frame 5 a request for kNextFrame or for
    // frame 3 becomes 6, while one for frame 9 stays 9.
    if (at <= frame_) at = frame_ + 1;
    pending_.push_back({at, event});
}

void Input::SetScreenMapper(std::function<Vec2(float, float)> mapper) {
    mapper_ = std::move(mapper);
}

void Input::SetWindowEventHandler(std::function<void(const SDL_Event&)> handler) {
    windowHandler_ = std::move(handler);
}

// A size without area would collapse every touch onto an edge, so it is refused and the previous
// size stays in use.
void Input::SetWindowSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Debug::LogWarningf("input: window size %d x %d ignored", width, height);
        return;
    }
    windowWidth_ = width;
    windowHeight_ = height;
}

Vec2 Input::MapWindowPoint(float windowX, float windowY) const {
    if (mapper_) return mapper_(windowX, windowY);
    // Flips against the fixed default height, not windowHeight_: window y 0 becomes 960 and y 960
    // becomes 0. A window of another size needs a mapper.
    return {windowX, kDefaultScreenHeight - windowY};
}

// SDL gives finger positions as fractions of the window, so they are scaled to window pixels
// before mapping. At 540 x 960, (0.5, 0.25) is window point (270, 240), which the default flip
// turns into (270, 720).
Vec2 Input::FingerPoint(const SDL_Event& e) const {
    int w = windowWidth_;
    int h = windowHeight_;
    if (SDL_Window* window =
            e.tfinger.windowID ? SDL_GetWindowFromID(e.tfinger.windowID) : nullptr) {
        // Replaces the stored size with that of the window touched. The stored size serves when
        // the event has no window id or an unknown one.
        SDL_GetWindowSize(window, &w, &h);
    }
    return MapWindowPoint(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
}

void Input::Press(Owner owner, std::int64_t finger, Vec2 at) {
    // One pointer: a second mouse or finger pressing while the first is down is ignored.
    if (held_ && owner != Owner::Script) return;
    // A scripted press gets here even while the pointer is held and takes over its ownership. The
    // real button or finger then no longer matches owner_, so Release ignores its later up event.
    held_ = true;
    down_ = true;
    owner_ = owner;
    finger_ = finger;
    position_ = at;
    pressPosition_ = at;
}

void Input::Release(Owner owner, std::int64_t finger) {
    // A real release counts only from the same device and finger that made the press, so lifting a
    // second, ignored finger does not end the first one's hold. A scripted release passes
    // unconditionally and sets up_ even when nothing was held.
    if (owner != Owner::Script && (!held_ || owner_ != owner || finger_ != finger)) return;
    held_ = false;
    up_ = true;
    owner_ = Owner::None;
    finger_ = 0;
}

void Input::PollWindowEvents() {
    // Without SDL's event queue (tests of scripted input, the headless runner) there is
    // nothing to read.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    // The queue is drained completely, so a press and release that both arrived since the last
    // frame leave down_ and up_ set and held_ false.
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1) HandleEvent(e);
}

// Returns true only for text input. An editing key is recorded and still yields false, so it goes
// on to HandleKey: Alt+Enter both adds kTypedEnter and gives Fullscreen.
bool Input::HandleTyping(const SDL_Event& e) {
    // A typed text is capped: nothing a person types in one frame comes near it.
    constexpr std::size_t kMaxTypedBytes = 256;
    if (e.type == SDL_TEXTINPUT) {
        // The limit is tested before appending and each piece is added whole, so no UTF-8 sequence
        // is cut. The text may therefore end a little above the limit.
        if (typed_.size() < kMaxTypedBytes) typed_ += e.text.text;
        return true;
    }
    if (e.type != SDL_KEYDOWN) return false;
    // Only the editing keys; every other key goes on to the game's own handling.
    const SDL_Keycode key = e.key.keysym.sym;
    // Auto-repeat counts for Backspace, so holding it keeps erasing, but Enter counts once per
    // press.
    if (key == SDLK_BACKSPACE) {
        typed_ += kTypedErase;
    } else if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && e.key.repeat == 0) {
        typed_ += kTypedEnter;
    }
    return false;
}

// How a case ends matters: those that return consume the event, while those that break go on to
// windowHandler_ at the bottom. The handler thus runs after the size, quit and key state here are
// up to date.
void Input::HandleEvent(const SDL_Event& e) {
    if (HandleTyping(e)) return;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also send mouse events made up from the touch: the finger
            // events already count.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            // The mouse uses finger id 0, and its release has to pass the same id to match.
            Press(Owner::Mouse, 0,
                  MapWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            Release(Owner::Mouse, 0);
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            // With no button down the mouse still moves the position, as hovering. While a finger
            // or a script holds the pointer, mouse motion is ignored.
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
            // Only the finger that made the press drags the pointer; others would make it jump
            // between them.
            if (held_ && owner_ == Owner::Finger && finger_ == e.tfinger.fingerId) {
                position_ = FingerPoint(e);
            }
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(e);
            return;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            HandleController(e);
            return;
        // UpdateTilt reads the sensor directly, so its events are dropped here and do not reach
        // the window handler.
        case SDL_SENSORUPDATE:
            return;
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            // One resize can bring both events. Storing the same size twice changes nothing.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESIZED) {
                if (e.window.data1 > 0 && e.window.data2 > 0) {
                    windowWidth_ = e.window.data1;
                    windowHeight_ = e.window.data2;
                    resized_ = true;
                }
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The key-up events go to whichever window has focus now: without this the
                // tilt would stay stuck.
                keyLeft_ = keyRight_ = keyUp_ = keyDown_ = false;
                // Only the keyboard's holds end; the pointer, controllers and scripted actions
                // stay as they are.
                ReleaseAll(Keyboard);
            }
            break;
        default:
            break;
    }
    if (windowHandler_) windowHandler_(e);
}

void Input::HandleKey(const SDL_Event& e) {
    const bool pressed = e.type == SDL_KEYDOWN;
    // Auto-repeat downs change nothing held; they would fire or swipe again.
    if (pressed && e.key.repeat != 0) return;
    const Uint16 mod = e.key.keysym.mod;
    // The scancode names the physical key, so down and up match even if the layout or a modifier
    // changes in between.
    const int code = static_cast<int>(e.key.keysym.scancode);
    switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            // Back is a one-frame flag with no held state, so its release needs no handling.
            if (pressed) back_ = true;
            return;
        case SDL_SCANCODE_LEFT:
            KeyAction(code, InputAction::AimLeft, pressed);
            return;
        case SDL_SCANCODE_RIGHT:
            KeyAction(code, InputAction::AimRight, pressed);
            return;
        case SDL_SCANCODE_UP:
            KeyAction(code, InputAction::Fire, pressed);
            return;
        case SDL_SCANCODE_DOWN:
            KeyAction(code, InputAction::SwipeNext, pressed);
            return;
        // Tilt without a sensor: the arrows aim, so the letters beside them tilt.
        case SDL_SCANCODE_A:
            // The tilt keys bypass the action masks: they only set flags, which UpdateTilt eases
            // toward.
            keyLeft_ = pressed;
            return;
        case SDL_SCANCODE_D:
            keyRight_ = pressed;
            return;
        case SDL_SCANCODE_W:
            keyUp_ = pressed;
            return;
        case SDL_SCANCODE_S:
            keyDown_ = pressed;
            return;
        case SDL_SCANCODE_SPACE:
            KeyAction(code, InputAction::Fire, pressed);
            return;
        case SDL_SCANCODE_TAB:
            // Whichever way the press went, its release lets go of it: Shift may be up first.
            KeyAction(code, (mod & KMOD_SHIFT) ? InputAction::SwipeBack : InputAction::SwipeNext,
                      pressed);
            return;
        case SDL_SCANCODE_P:
            KeyAction(code, InputAction::Pause, pressed);
            return;
        case SDL_SCANCODE_F11:
            KeyAction(code, InputAction::Fullscreen, pressed);
            return;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            // A press counts only with Alt, but a release is passed on regardless, since Alt may
            // come up first. After a plain Enter the release finds no entry in heldKeys_ and does
            // nothing.
            if (!pressed || (mod & KMOD_ALT)) KeyAction(code, InputAction::Fullscreen, pressed);
            return;
        default:
            // Some Android devices report the back button by key code only.
            if (pressed && e.key.keysym.sym == SDLK_AC_BACK) back_ = true;
            return;
    }
}

// All controllers act as one pad: they share the Controller bit and stickX_, and the latest event
// decides. No list like heldKeys_ is needed, because each action here has just one button.
void Input::HandleController(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            if (!controllerSubsystem_) return;
            // In an added event `which` is a device index, but in a removed event it is an
            // instance id, hence the different lookup below.
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) {
                Debug::LogWarningf("input: cannot open game controller %d: %s", e.cdevice.which,
                                   SDL_GetError());
                return;
            }
            if (std::find(controllers_.begin(), controllers_.end(), c) != controllers_.end()) {
                SDL_GameControllerClose(c);  // already ours: the open above only counted up
                return;
            }
            const char* name = SDL_GameControllerName(c);
            Debug::Logf("input: game controller \"%s\" plays", name ? name : "?");
            controllers_.push_back(c);
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which);
            auto it = std::find(controllers_.begin(), controllers_.end(), c);
            // The lookup gives null for a controller that is not open, so only handles kept in
            // controllers_ are closed.
            if (c && it != controllers_.end()) {
                SDL_GameControllerClose(c);
                controllers_.erase(it);
            }
            // What the controller held must not stay held.
            ReleaseAll(Controller);
            stickX_ = 0;
            return;
        }
        case SDL_CONTROLLERAXISMOTION:
            // SDL reports an axis only when it changes, so the value stays until the next event.
            // Springing back into the dead zone brings it to 0.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = StickValue(e.caxis.value);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool pressed = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    SetAction(InputAction::Fire, Controller, pressed);
                    return;
                case SDL_CONTROLLER_BUTTON_B:
                    if (pressed) back_ = true;
                    return;
                case SDL_CONTROLLER_BUTTON_START:
                    SetAction(InputAction::Pause, Controller, pressed);
                    return;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    SetAction(InputAction::AimLeft, Controller, pressed);
                    return;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    SetAction(InputAction::AimRight, Controller, pressed);
                    return;
                case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                    SetAction(InputAction::SwipeNext, Controller, pressed);
                    return;
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                    SetAction(InputAction::SwipeBack, Controller, pressed);
                    return;
                default:
                    return;
            }
        }
        default:
            return;
    }
}

// Handled kinds return; whatever leaves the switch, an unknown kind or an action out of range,
// ends at the warning below.
void Input::ApplyScripted(const InputEvent& e) {
    switch (e.kind) {
        case InputEventKind::PointerDown:
            Press(Owner::Script, 0, {e.x, e.y});
            return;
        case InputEventKind::PointerMove:
            // Moves the position whoever holds the pointer, unlike mouse and finger motion.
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
            // Takes effect in the same frame, because UpdateTilt runs after the scripted events.
            tiltOverridden_ = true;
            tiltOverride_ = {e.x, e.y, e.z};
            return;
        case InputEventKind::ClearTilt:
            tiltOverridden_ = false;
            return;
        case InputEventKind::ActionDown:
        case InputEventKind::ActionUp:
            // Must come before SetAction, which indexes the arrays with this value unchecked.
            if (Index(e.action) >= static_cast<std::size_t>(kInputActionCount)) break;
            SetAction(e.action, Scripted, e.kind == InputEventKind::ActionDown);
            return;
        case InputEventKind::SetAimStick:
            if (!std::isfinite(e.x)) {
                Debug::LogWarning("input: scripted stick with a non-finite value ignored");
                return;
            }
            // Lasts until the next SetAimStick, and AimTurn adds it to the real stick.
            scriptStickX_ = std::clamp(e.x, -1.0f, 1.0f);
            return;
        case InputEventKind::Type:
            // Lands after anything typed on the keyboard this frame, and the byte limit of
            // HandleTyping does not apply.
            typed_ += e.text;
            return;
    }
    Debug::LogWarningf("input: scripted event of unknown kind %d ignored",
                       static_cast<int>(e.kind));
}

void Input::UpdateTilt(float dt) {
    // The keys ease even while something else decides the tilt, so releasing a key during a
    // scripted tilt does not leave a jump for later.
    Vec2 target{(keyRight_ ? 1.0f : 0.0f) - (keyLeft_ ? 1.0f : 0.0f),
                (keyUp_ ? 1.0f : 0.0f) - (keyDown_ ? 1.0f : 0.0f)};
    // The rate is 4 per second, so a frame of 0.05 s moves the tilt by 0.2 and five such frames
    // reach full tilt. Swinging from full left to full right takes twice as long, 0.5 s.
    keyTilt_.x = Approach(keyTilt_.x, target.x, kKeyTiltRate * dt);
    keyTilt_.y = Approach(keyTilt_.y, target.y, kKeyTiltRate * dt);

    // A script outranks the sensor, and the sensor outranks the keys.
    if (tiltOverridden_) {
        acceleration_ = tiltOverride_;
        return;
    }
    if (sensor_) {
        SDL_SensorUpdate();
        float data[3] = {0, 0, 0};
        // Negating and dividing by standard gravity turns an upright +9.8 on y into about -1. A
        // failed read keeps the last acceleration instead of snapping to upright or to the keys.
        if (SDL_SensorGetData(sensor_, data, 3) == 0) {
            // The sensor reports the reaction to gravity in m/s² (upright: +9.8 on y); the
            // game reads the pull of gravity in g.
            acceleration_ = Vec3{data[0], data[1], data[2]} * (-1.0f / SDL_STANDARD_GRAVITY);
        }
        return;
    }
    // keyTilt_ is an offset from upright, so with the keys at rest this is (0, -1, 0), the same as
    // Acceleration() gives with no Input.
    acceleration_ = {keyTilt_.x, -1.0f + keyTilt_.y, 0.0f};
}

}  // namespace engine
