// Player input for one frame: the primary pointer (mouse left button or the first finger),
// the back key, device tilt, and the game's actions from the keyboard and game controllers,
// plus scripted input for tests and the headless runner.
//
// The frame loop owns one Input and calls BeginFrame() first thing every frame; game code
// reads the static accessors, which answer "nothing pressed, device upright" when no Input
// exists. Screen points are game screen pixels with the origin at the BOTTOM-left, y up; the
// window system's top-left coordinates are converted here, once.
#pragma once

#include "engine/base/math.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;
struct _SDL_Sensor;
struct _SDL_GameController;

namespace engine {

// The game screen when nothing else is said: portrait, in pixels.
inline constexpr float kDefaultScreenWidth = 540.0f;
inline constexpr float kDefaultScreenHeight = 960.0f;

enum class InputEventKind {
    PointerDown,  // sets the position, held, and this frame's down flag
    PointerMove,  // sets the position
    PointerUp,    // clears held and sets this frame's up flag; the position stays
    Back,         // the back key this frame
    SetTilt,      // fixes Acceleration() to (x, y, z) until the next SetTilt or ClearTilt
    ClearTilt,    // gives tilt back to the sensor or the tilt keys
    ActionDown,   // `action` goes down (as a key or button would)
    ActionUp,     // `action` goes up
    SetAimStick,  // the stick's sideways position, x in -1..1 (0: centred)
    Type,         // `text` typed this frame, as Input::TypedText() reports it
};

// What the keyboard and a game controller mean to the game besides the pointer. Several keys
// or buttons may give one action; it is held while any of them is.
enum class InputAction : std::uint8_t {
    AimLeft,     // Left arrow, the d-pad's left: turn the aim while held
    AimRight,    // Right arrow, the d-pad's right
    Fire,        // Space, Up arrow, the controller's A
    SwipeNext,   // Down arrow, Tab, the right shoulder button: the next ball of the row
    SwipeBack,   // Shift+Tab, the left shoulder button: the row the other way
    Pause,       // P, the controller's Start
    Fullscreen,  // F11, Alt+Enter
};
inline constexpr int kInputActionCount = 7;

// One scripted input. Pointer positions are game screen pixels, bottom-left origin.
struct InputEvent {
    // Applies at the start of the next frame begun.
    static constexpr std::int64_t kNextFrame = -1;

    std::int64_t frame = kNextFrame;  // the Input::Frame() at whose start it applies
    InputEventKind kind = InputEventKind::PointerMove;
    float x = 0;
    float y = 0;
    float z = 0;  // SetTilt only
    InputAction action = InputAction::Fire;  // ActionDown and ActionUp only
    std::string text = {};  // Type only
};

// A point of a script written in TOP-left pixels of a screen `screenHeight` tall (what the
// headless runner's script files use) as a game screen point.
constexpr Vec2 ScriptPointToScreen(Vec2 topLeft, float screenHeight = kDefaultScreenHeight) {
    return {topLeft.x, screenHeight - topLeft.y};
}

class Input {
  public:
    // Full key tilt (W A S D) is reached in 1 / kKeyTiltRate seconds of holding, and left in
    // as long after release.
    static constexpr float kKeyTiltRate = 4.0f;

    // Opens the device's accelerometer when it has one (phones); desktops tilt with the
    // keys W A S D. `openSensor` false skips the sensor (tests, the headless runner).
    // Game controllers are opened as they connect unless `openControllers` is false.
    explicit Input(bool openSensor = true, bool openControllers = true);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The live input, or nullptr.
    static Input* Current() { return current_; }

    // ---- for game code

    // The primary pointer went down during this frame.
    static bool PointerDown();
    // The primary pointer is down now (after this frame's events).
    static bool PointerHeld();
    // The primary pointer went up during this frame. A press and release within one frame
    // reports both PointerDown and PointerUp, with PointerHeld false.
    static bool PointerUp();
    // The latest pointer position in game screen pixels (bottom-left origin). Releasing does
    // not move it, so after a press and release in one frame it is the press position.
    static Vec2 PointerPosition();
    // Where the latest press began.
    static Vec2 PointerPressPosition();
    // The back key (Escape, Android's back button) was pressed during this frame, and no
    // overlay has claimed the press.
    static bool BackPressed();
    // An overlay above the game's screens (an advertisement, the leaderboards) used this
    // frame's back press: BackPressed() reports false for the rest of the frame, so the screen
    // under it does not act on the same press. Call it from an Update, before the screens'
    // LateUpdates read the key.
    static void ClaimBack();
    // Device acceleration in g like a phone's accelerometer, gravity included: (0, -1, 0)
    // upright, (0, 0, -1) lying face up. On a desktop the keys W A S D tilt it (the arrows
    // aim): A/D move x toward -1/+1, W/S move y toward 0/-2, easing back when released; z
    // stays 0.
    static Vec3 Acceleration();
    // `action` went down during this frame (a key's auto-repeat does not count).
    static bool ActionPressed(InputAction action);
    // `action` is held now by some key, button or script.
    static bool ActionHeld(InputAction action);
    // Which way and how hard to turn the aim, -1 (left) .. 1 (right): the aim keys held, and a
    // controller's left stick beyond its dead zone.
    static float AimTurn();
    // What the keyboard typed during this frame, in UTF-8 as the system's text input gives
    // it (layouts and compose keys included), with Backspace as '\b' and Enter as '\r' in
    // their places. Empty on most frames.
    static std::string_view TypedText();
    static constexpr char kTypedErase = '\b';
    static constexpr char kTypedEnter = '\r';

    // ---- for the frame loop

    // Starts frame Frame() + 1: clears this frame's flags, reads the window system's events,
    // applies the scripted events due, then updates tilt over `realDeltaSeconds`.
    void BeginFrame(float realDeltaSeconds);
    // Frames begun so far; the first BeginFrame starts frame 1 (like Time::FrameCount()).
    std::int64_t Frame() const { return frame_; }

    // Queues a scripted event. Events of one frame apply in the order injected; an event for
    // a frame already begun applies at the next one. Scripted and real input mix freely.
    void Inject(const InputEvent& event);
    // Scripted events not yet applied.
    int PendingEvents() const { return static_cast<int>(pending_.size()); }

    // Turns window coordinates (top-left origin, as the window system reports them) into
    // game screen pixels. Without one the window is taken to be the default screen and y is
    // flipped. An empty function removes the mapper.
    void SetScreenMapper(std::function<Vec2(float windowX, float windowY)> mapper);
    // Receives every window-system event that is not pointer, key or sensor input (window,
    // quit, app lifecycle), after Input has looked at it. An empty function removes it.
    void SetWindowEventHandler(std::function<void(const SDL_Event&)> handler);
    // The window size used for touch positions when an event names no known window; kept
    // up to date from resize events. Default: the default screen.
    void SetWindowSize(int width, int height);
    int WindowWidth() const { return windowWidth_; }
    int WindowHeight() const { return windowHeight_; }

    // The user asked to close the game (window close, SDL_QUIT) during this frame.
    bool QuitRequested() const { return quit_; }
    // The window changed size during this frame (new size in WindowWidth/WindowHeight).
    bool WindowResized() const { return resized_; }
    // An accelerometer was found and is read for tilt.
    bool HasTiltSensor() const { return sensor_ != nullptr; }
    // Game controllers open now.
    int OpenControllers() const { return static_cast<int>(controllers_.size()); }

  private:
    enum class Owner { None, Mouse, Finger, Script };
    // Who holds an action: bits of a mask, so that releasing one key does not release an
    // action another key still holds.
    enum Source : std::uint8_t { Keyboard = 1, Controller = 2, Scripted = 4 };
    struct Pending {
        std::int64_t frame;
        InputEvent event;
    };

    void PollWindowEvents();
    void HandleEvent(const SDL_Event& e);
    // Text input and the two editing keys; true when `e` was one of them.
    bool HandleTyping(const SDL_Event& e);
    void ApplyScripted(const InputEvent& e);
    void UpdateTilt(float dt);
    Vec2 MapWindowPoint(float windowX, float windowY) const;
    Vec2 FingerPoint(const SDL_Event& e) const;
    void Press(Owner owner, std::int64_t finger, Vec2 at);
    void Release(Owner owner, std::int64_t finger);
    void SetAction(InputAction action, Source source, bool down);
    // A key down gives `action`; a key up lets go of whatever that key gave.
    void KeyAction(int scancode, InputAction action, bool down);
    void ReleaseAll(Source source);
    void HandleKey(const SDL_Event& e);
    void HandleController(const SDL_Event& e);

    static Input* current_;

    std::int64_t frame_ = 0;
    std::vector<Pending> pending_;
    std::function<Vec2(float, float)> mapper_;
    std::function<void(const SDL_Event&)> windowHandler_;
    int windowWidth_ = static_cast<int>(kDefaultScreenWidth);
    int windowHeight_ = static_cast<int>(kDefaultScreenHeight);

    // Pointer.
    bool down_ = false;
    bool up_ = false;
    bool held_ = false;
    Owner owner_ = Owner::None;
    std::int64_t finger_ = 0;
    Vec2 position_;
    Vec2 pressPosition_;

    bool back_ = false;
    std::string typed_;
    bool quit_ = false;
    bool resized_ = false;

    // Tilt.
    _SDL_Sensor* sensor_ = nullptr;
    bool sensorSubsystem_ = false;
    bool tiltOverridden_ = false;
    Vec3 tiltOverride_;
    bool keyLeft_ = false, keyRight_ = false, keyUp_ = false, keyDown_ = false;
    Vec2 keyTilt_;  // x, and the offset of y from -1
    Vec3 acceleration_{0, -1, 0};

    // Actions.
    std::array<std::uint8_t, kInputActionCount> actionHeld_{};
    std::array<bool, kInputActionCount> actionPressed_{};
    struct HeldKey {
        int scancode;
        InputAction action;
    };
    std::vector<HeldKey> heldKeys_;
    float stickX_ = 0;        // a controller's left stick, dead zone removed
    float scriptStickX_ = 0;  // SetAimStick
    bool controllerSubsystem_ = false;
    std::vector<_SDL_GameController*> controllers_;
};

}  // namespace engine
