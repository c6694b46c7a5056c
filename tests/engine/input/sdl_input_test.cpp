// Real window-system events, pushed into SDL's queue under the dummy video driver.
#include "engine/input/input.h"
#include "tests/engine/input/printers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Starts SDL and a fresh Input for each test. The helpers put events into SDL's queue, and Frames
// lets Input read them, so a pushed event has no effect until the next frame begins.
class SdlInput : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Starting SDL can queue events of its own; they are dropped so that a test sees just what
        // it pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        input_ = std::make_unique<Input>();
    }
    void TearDown() override {
        // Input goes before SDL shuts down, since it holds controllers opened through SDL.
        input_.reset();
        SDL_Quit();
    }

    // SDL copies the event into its queue, so a local one is enough. A return of 1 means it was
    // queued; 0 means it was filtered out and a negative value is an error.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Coordinates are window pixels counted from the top left. The which argument names the mouse,
    // and lets a test pose as the mouse SDL makes up from touches.
    static void MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                            Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    static void MouseMove(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
    }
    // Finger coordinates are fractions of the window from 0 to 1, not pixels. The default touch
    // device differs from the one SDL uses for touches made from the mouse.
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    // The scancode is the physical key and sym its meaning in the layout. Tests that depend on the
    // position alone leave sym unknown.
    static void Key(bool down, SDL_Scancode code, SDL_Keycode sym = SDLK_UNKNOWN,
                    Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = sym;
        Push(e);
    }
    static void WindowEvent(Uint8 event, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = a;
        e.window.data2 = b;
        Push(e);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) input_->BeginFrame(kDt);
    }

    // A pointer, so that SetUp can create it after SDL has started and TearDown can destroy it
    // before SDL stops.
    std::unique_ptr<Input> input_;
};

// SDL counts y downwards and the game counts it upwards from the bottom of a 960-high screen, so
// 160 becomes 800, 260 becomes 700 and 10 becomes 950.
TEST_F(SdlInput, MouseLeftButtonDrivesThePointerWithYFlipped) {
    MouseButton(true, 100, 160);
    Frames(1);
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), Vec2(100, 800));

    MouseMove(120, 260);
    Frames(1);
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_EQ(Input::PointerPosition(), Vec2(120, 700));

    MouseButton(false, 120, 260);
    Frames(1);
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::PointerHeld());

    MouseMove(5, 10);
    Frames(1);
    EXPECT_EQ(Input::PointerPosition(), Vec2(5, 950)) << "hovering moves the pointer too";
}

TEST_F(SdlInput, PressAndReleaseInOneFrameKeepsThePressPosition) {
    MouseButton(true, 40, 60);
    MouseButton(false, 40, 60);
    Frames(1);
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), Vec2(40, 900));
    // An empty frame clears both edge flags; they describe what happened in one frame, not a
    // lasting state.
    Frames(1);
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_FALSE(Input::PointerUp());
}

// SDL can report one contact twice, as a finger and as a made-up mouse, or the other way round.
// Taking both would double each press, so events carrying the made-up device ids must leave the
// pointer untouched.
TEST_F(SdlInput, OtherButtonsAndMouseEventsMadeFromTouchAreIgnored) {
    MouseButton(true, 10, 10, SDL_BUTTON_RIGHT);
    MouseButton(true, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    MouseMove(300, 300, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    Frames(1);
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), Vec2());
}

TEST_F(SdlInput, FirstFingerIsThePointer) {
    // Normalized over the window; with no window known, the default 540 × 960 screen.
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    Frames(1);
    EXPECT_TRUE(Input::PointerDown());
    // 0.5 * 540 = 270 across, and 960 - 0.25 * 960 = 720 up. The second finger, pressed in the
    // same frame, does not take over.
    EXPECT_EQ(Input::PointerPosition(), Vec2(270, 720));

    Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    Frames(1);
    EXPECT_TRUE(Input::PointerHeld()) << "the second finger does not release the first";
    EXPECT_FALSE(Input::PointerUp());
    EXPECT_EQ(Input::PointerPosition(), Vec2(270, 720));

    // The tracked finger still moves the pointer after the other one has come and gone: 0.25 * 540
    // = 135 and 960 - 480 = 480.
    Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    Frames(1);
    EXPECT_EQ(Input::PointerPosition(), Vec2(135, 480));

    Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    Frames(1);
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::PointerHeld());

    // With the first finger lifted the pointer is free again, so a finger with a new id can claim
    // it. The bottom left corner of the window is the origin.
    Finger(SDL_FINGERDOWN, 9, 0.0f, 1.0f);
    Frames(1);
    EXPECT_TRUE(Input::PointerDown()) << "a later finger becomes the pointer";
    EXPECT_EQ(Input::PointerPosition(), Vec2(0, 0));
}

TEST_F(SdlInput, CustomScreenMapperAndWindowSize) {
    // A 1080 × 1920 window showing the game screen at double size.
    input_->SetWindowSize(1080, 1920);
    std::vector<Vec2> asked;
    // The mapper receives window pixels and returns game coordinates, so (200, 400) becomes (100,
    // 760). The list of points it was asked about is checked below.
    input_->SetScreenMapper([&asked](float x, float y) {
        asked.push_back({x, y});
        return Vec2{x * 0.5f, 960.0f - y * 0.5f};
    });
    MouseButton(true, 200, 400);
    Frames(1);
    EXPECT_EQ(Input::PointerPosition(), Vec2(100, 760));
    MouseButton(false, 200, 400);
    // The mouse has to be released first in this frame for the finger to become the pointer. Its
    // fractions are multiplied by the window size before the mapper sees them: 0.5 of 1080 × 1920
    // is (540, 960).
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Frames(1);
    EXPECT_EQ(Input::PointerPosition(), Vec2(270, 480));
    // Two calls for three events: the mouse release was not mapped, since a release does not move
    // the pointer.
    EXPECT_EQ(asked, (std::vector<Vec2>{{200, 400}, {540, 960}}));

    // A null mapper brings back the default flip over a height of 960, so the window's top left
    // becomes (0, 960).
    input_->SetScreenMapper(nullptr);
    Finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    MouseMove(0, 0);
    Frames(1);
    EXPECT_EQ(Input::PointerPosition(), Vec2(0, 960));
}

TEST_F(SdlInput, EscapeAndAndroidBackPressBackOncePerPress) {
    struct Case {
        SDL_Scancode code;
        SDL_Keycode sym;
    };
    // Back is recognised by more than the scancode: the last case has an unknown one, so the key
    // symbol must be enough.
    for (Case c : {Case{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}, Case{SDL_SCANCODE_AC_BACK, SDLK_AC_BACK},
                   Case{SDL_SCANCODE_UNKNOWN, SDLK_AC_BACK}}) {
        Key(true, c.code, c.sym);
        Frames(1);
        EXPECT_TRUE(Input::BackPressed()) << c.sym;
        Key(true, c.code, c.sym, 1);  // auto-repeat while held
        Frames(1);
        EXPECT_FALSE(Input::BackPressed()) << c.sym;
        Key(false, c.code, c.sym);
        Frames(1);
        EXPECT_FALSE(Input::BackPressed()) << c.sym;
    }
    Key(true, SDL_SCANCODE_SPACE, SDLK_SPACE);
    Frames(1);
    EXPECT_FALSE(Input::BackPressed());
}

TEST_F(SdlInput, LetterKeysTiltSmoothlyAndReturn) {
    // The expected values below come from the keys alone, which a real sensor would upset.
    ASSERT_FALSE(input_->HasTiltSensor());
    Key(true, SDL_SCANCODE_D);
    Frames(3);  // 0.05 s at 4 per second
    EXPECT_NEAR(Input::Acceleration().x, 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(Input::Acceleration().y, -1.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(Input::Acceleration().x, 1.0f) << "converges and stops at full tilt";

    // Both axes move at the same rate: six frames are 0.1 s, a change of 0.4. So x falls back from
    // 1 to 0.6 while y rises from -1 to -0.6.
    Key(false, SDL_SCANCODE_D);
    Key(true, SDL_SCANCODE_W);
    Frames(6);
    EXPECT_NEAR(Input::Acceleration().x, 0.6f, 1e-4f);
    EXPECT_NEAR(Input::Acceleration().y, -0.6f, 1e-4f);
    Frames(30);
    EXPECT_EQ(Input::Acceleration(), Vec3(0, 0, 0));

    Key(false, SDL_SCANCODE_W);
    Key(true, SDL_SCANCODE_S);
    Key(true, SDL_SCANCODE_A);
    // The keys shift gravity by up to one unit from its resting (0, -1, 0): S takes y down to -2
    // and A takes x to -1. From the zero vector y needs 0.5 s, half of what is stepped.
    Frames(60);
    EXPECT_EQ(Input::Acceleration(), Vec3(-1, -2, 0));

    // Losing focus lets go of every key: their key-up events go elsewhere.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frames(60);
    EXPECT_EQ(Input::Acceleration(), Vec3(0, -1, 0));

    // The arrows aim and fire; they never tilt the field.
    for (SDL_Scancode arrow : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP,
                               SDL_SCANCODE_DOWN}) {
        Key(true, arrow);
    }
    Frames(60);
    EXPECT_EQ(Input::Acceleration(), Vec3(0, -1, 0));
}

// The tilt moves by 4 per second of the time passed in, not by a fixed amount per frame: 0.1 s
// gives 0.4. Zero and negative times leave it alone though the key is still down.
TEST_F(SdlInput, KeyTiltFollowsFrameTime) {
    Key(true, SDL_SCANCODE_A);
    input_->BeginFrame(0.1f);
    EXPECT_NEAR(Input::Acceleration().x, -0.4f, 1e-5f);
    input_->BeginFrame(0.0f);
    input_->BeginFrame(-5.0f);
    EXPECT_NEAR(Input::Acceleration().x, -0.4f, 1e-5f) << "no time, no change";
}

TEST_F(SdlInput, WindowEventsReachTheHandlerAndInputEventsDoNot) {
    std::vector<Uint32> seen;
    input_->SetWindowEventHandler([&seen](const SDL_Event& e) { seen.push_back(e.type); });
    MouseButton(true, 1, 1);
    Key(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 720, 1280);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Frames(1);
    // The mouse and key events pushed earlier are absent, and the two remaining types arrive in
    // the order they were pushed.
    EXPECT_EQ(seen, (std::vector<Uint32>{SDL_WINDOWEVENT, SDL_QUIT}));
    EXPECT_TRUE(input_->QuitRequested());
    EXPECT_TRUE(input_->WindowResized());
    EXPECT_EQ(input_->WindowWidth(), 720);
    EXPECT_EQ(input_->WindowHeight(), 1280);

    // The quit and resize flags last for one frame, while the window size itself is kept.
    Frames(1);
    EXPECT_FALSE(input_->QuitRequested());
    EXPECT_FALSE(input_->WindowResized());
    EXPECT_EQ(input_->WindowWidth(), 720);
}

TEST_F(SdlInput, ScriptedAndRealInputMix) {
    // Written as 960 - 20 so that the flipped y is plainly 20.
    MouseButton(true, 10, 960 - 20);
    InputEvent move;
    move.kind = InputEventKind::PointerMove;
    move.x = 300;
    move.y = 400;
    // The event's frame is left at its default, and it is applied at the next BeginFrame. It moves
    // the pointer that the mouse pressed without changing the press position.
    input_->Inject(move);
    Frames(1);
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_EQ(Input::PointerPressPosition(), Vec2(10, 20));
    EXPECT_EQ(Input::PointerPosition(), Vec2(300, 400))
        << "scripted events come after the real ones";

    InputEvent up;
    up.kind = InputEventKind::PointerUp;
    input_->Inject(up);
    Frames(1);
    EXPECT_TRUE(Input::PointerUp());
    // A release counts while the pointer is held. The script has already let go, so this one must
    // not report a second PointerUp.
    MouseButton(false, 300, 560);
    Frames(1);
    EXPECT_FALSE(Input::PointerUp()) << "the mouse was already released by the script";
}

}  // namespace

// ---- the game's actions from keys and controllers

namespace {

// One key with its modifiers and the full list of actions it should give, so an unexpected extra
// action fails as surely as a missing one.
struct KeyCase {
    const char* name;
    SDL_Scancode code;
    Uint16 mod;
    std::vector<InputAction> gives;  // empty: no action at all
};

// Asks for each action by number, so the result is in enum order and can be compared with an
// expected list as a whole.
std::vector<InputAction> HeldActions() {
    std::vector<InputAction> held;
    for (int i = 0; i < kInputActionCount; ++i) {
        if (Input::ActionHeld(static_cast<InputAction>(i))) held.push_back(static_cast<InputAction>(i));
    }
    return held;
}

std::vector<InputAction> PressedActions() {
    std::vector<InputAction> pressed;
    for (int i = 0; i < kInputActionCount; ++i) {
        if (Input::ActionPressed(static_cast<InputAction>(i))) {
            pressed.push_back(static_cast<InputAction>(i));
        }
    }
    return pressed;
}

// Like the fixture's Key, but it sets the modifiers and leaves the key symbol at zero, so these
// actions have to be found from scancode and modifiers.
void KeyWithMod(bool down, SDL_Scancode code, Uint16 mod, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

}  // namespace

TEST_F(SdlInput, KeysGiveTheirActionsOncePerPressAndHoldThemUntilReleased) {
    const std::vector<KeyCase> cases = {
        {"left", SDL_SCANCODE_LEFT, KMOD_NONE, {InputAction::AimLeft}},
        {"right", SDL_SCANCODE_RIGHT, KMOD_NONE, {InputAction::AimRight}},
        {"space", SDL_SCANCODE_SPACE, KMOD_NONE, {InputAction::Fire}},
        {"up", SDL_SCANCODE_UP, KMOD_NONE, {InputAction::Fire}},
        {"down", SDL_SCANCODE_DOWN, KMOD_NONE, {InputAction::SwipeNext}},
        {"tab", SDL_SCANCODE_TAB, KMOD_NONE, {InputAction::SwipeNext}},
        {"shift+tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, {InputAction::SwipeBack}},
        {"p", SDL_SCANCODE_P, KMOD_NONE, {InputAction::Pause}},
        {"f11", SDL_SCANCODE_F11, KMOD_NONE, {InputAction::Fullscreen}},
        {"alt+enter", SDL_SCANCODE_RETURN, KMOD_LALT, {InputAction::Fullscreen}},
        {"alt+keypad enter", SDL_SCANCODE_KP_ENTER, KMOD_RALT, {InputAction::Fullscreen}},
        {"enter alone", SDL_SCANCODE_RETURN, KMOD_NONE, {}},
        {"a tilt letter", SDL_SCANCODE_A, KMOD_NONE, {}},
        {"another letter", SDL_SCANCODE_Q, KMOD_NONE, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyWithMod(true, c.code, c.mod);
        Frames(1);
        EXPECT_EQ(PressedActions(), c.gives);
        EXPECT_EQ(HeldActions(), c.gives);
        KeyWithMod(true, c.code, c.mod, 1);  // auto-repeat while held
        Frames(1);
        EXPECT_TRUE(PressedActions().empty()) << "a repeat is not a new press";
        EXPECT_EQ(HeldActions(), c.gives);
        // The release must undo the action the press gave, not the one the key would give now. For
        // shift+tab, looking it up again would release SwipeNext and leave SwipeBack held; for
        // alt+enter it would find no action at all.
        KeyWithMod(false, c.code, KMOD_NONE);  // modifiers may be let go first
        Frames(1);
        EXPECT_TRUE(HeldActions().empty());
        EXPECT_TRUE(PressedActions().empty());
    }
    EXPECT_FALSE(Input::BackPressed()) << "none of them is the back key";
}

TEST_F(SdlInput, AnActionStaysHeldWhileAnyOfItsKeysIsAndFocusLossLetsGo) {
    Key(true, SDL_SCANCODE_SPACE);
    Key(true, SDL_SCANCODE_UP);
    Frames(1);
    EXPECT_TRUE(Input::ActionPressed(InputAction::Fire));
    // Fire has two keys down, so letting go of one must not end it. Pressing Space again is then
    // no new press either, because the action was held throughout.
    Key(false, SDL_SCANCODE_SPACE);
    Frames(1);
    EXPECT_TRUE(Input::ActionHeld(InputAction::Fire)) << "Up still holds it";
    Key(true, SDL_SCANCODE_SPACE);
    Frames(1);
    EXPECT_FALSE(Input::ActionPressed(InputAction::Fire)) << "it never went up";

    Key(true, SDL_SCANCODE_LEFT);
    Frames(1);
    // Left counts as -1 and right as +1, and the turn is their sum, so holding both gives 0.
    EXPECT_FLOAT_EQ(Input::AimTurn(), -1.0f);
    Key(true, SDL_SCANCODE_RIGHT);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::AimTurn(), 0.0f) << "both ways at once cancel";

    // The releases go to whichever window has focus now.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frames(1);
    EXPECT_TRUE(HeldActions().empty());
    EXPECT_FLOAT_EQ(Input::AimTurn(), 0.0f);
}

TEST_F(SdlInput, ScriptedActionsAndStickMixWithKeys) {
    input_->Inject({.kind = InputEventKind::ActionDown, .action = InputAction::SwipeBack});
    Frames(1);
    EXPECT_TRUE(Input::ActionPressed(InputAction::SwipeBack));
    input_->Inject({.kind = InputEventKind::ActionUp, .action = InputAction::SwipeBack});
    Frames(1);
    EXPECT_FALSE(Input::ActionHeld(InputAction::SwipeBack));

    // The stick value stays until it is replaced. With the right key added the sum would be 0.4 +
    // 1 = 1.4, which is cut to 1.
    input_->Inject({.kind = InputEventKind::SetAimStick, .x = 0.4f});
    Frames(1);
    EXPECT_FLOAT_EQ(Input::AimTurn(), 0.4f);
    Key(true, SDL_SCANCODE_RIGHT);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::AimTurn(), 1.0f) << "never past full turn";
    input_->Inject({.kind = InputEventKind::SetAimStick, .x = NAN});
    Frames(1);
    EXPECT_FLOAT_EQ(Input::AimTurn(), 1.0f) << "a broken value changes nothing";
}

namespace {

// A virtual game controller, as SDL sees a plugged-in pad.
struct VirtualPad {
    // Stays -1 when attaching fails, which is what the test's first assertion looks for.
    int index = -1;
    SDL_Joystick* joystick = nullptr;

    VirtualPad() {
        // Zeroed first, since SDL takes the unset callbacks as absent. The version field tells SDL
        // which layout of the struct it has been given.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Declares the complete set of controller axes and buttons, so that the enum values can be
        // used directly as axis and button numbers below.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        // The calls that set buttons and axes need an open joystick, not a device index. This
        // handle is the test's own, apart from whatever Input opens.
        if (index >= 0) joystick = SDL_JoystickOpen(index);
    }
    // A pad declared in a test body is destroyed before the fixture's TearDown, so SDL is still
    // running when this detaches it.
    ~VirtualPad() { Detach(); }
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
        // Setting a virtual button just stores its state. The update makes SDL notice the change
        // and queue the event that the next BeginFrame reads.
        SDL_JoystickUpdate();
    }
    void Axis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, a, value);
        SDL_JoystickUpdate();
    }
    // May be called twice, by the test and again by the destructor. The second call finds a null
    // handle and no virtual device, and does nothing.
    void Detach() {
        if (joystick) SDL_JoystickClose(joystick);
        joystick = nullptr;
        // Device indices shift as joysticks come and go, so the pad is looked up again instead of
        // trusting the stored index. The loop stops after one removal, because that renumbers the
        // devices it is walking over.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickIsVirtual(i)) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
        index = -1;
    }
};

}  // namespace

TEST_F(SdlInput, AGameControllerAimsFiresSwipesPausesAndGoesBack) {
    VirtualPad pad;
    ASSERT_GE(pad.index, 0) << SDL_GetError();
    // Plugging in is itself an event: Input opens the pad while handling it, so a frame has to
    // pass before the count is checked.
    Frames(1);
    ASSERT_EQ(input_->OpenControllers(), 1) << "a pad plugged in is opened";

    const struct {
        SDL_GameControllerButton button;
        std::vector<InputAction> gives;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, {InputAction::Fire}},
        {SDL_CONTROLLER_BUTTON_START, {InputAction::Pause}},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {InputAction::SwipeBack}},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {InputAction::SwipeNext}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {InputAction::AimLeft}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {InputAction::AimRight}},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(static_cast<int>(b.button));
        // Each button is pressed and released in separate frames, so nothing carries over into the
        // next entry's comparison.
        pad.Button(b.button, true);
        Frames(1);
        EXPECT_EQ(PressedActions(), b.gives);
        pad.Button(b.button, false);
        Frames(1);
        EXPECT_TRUE(HeldActions().empty());
    }
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    Frames(1);
    EXPECT_TRUE(Input::BackPressed()) << "B is the back button";
    pad.Button(SDL_CONTROLLER_BUTTON_B, false);

    // The stick: a resting stick's small lean is nothing; past it the turn grows to full.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 5000);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::AimTurn(), 0.0f);
    // The negative end of the axis reaches one further than the positive end, 32767, yet the turn
    // must be exactly -1.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::AimTurn(), -1.0f);
    // About 0.61 of the full range. The loose bounds ask for a partial turn without fixing the
    // size of the dead zone or how the rest is scaled.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    Frames(1);
    EXPECT_GT(Input::AimTurn(), 0.3f);
    EXPECT_LT(Input::AimTurn(), 0.7f);

    // Pulled out while held: nothing stays held, the stick is centred.
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    Frames(1);
    // The A button is down and the stick still leans at 20000. No release events are sent by hand,
    // so Input has to let go of both when it sees the pad removed.
    pad.Detach();
    Frames(1);
    EXPECT_EQ(input_->OpenControllers(), 0);
    EXPECT_FALSE(Input::ActionHeld(InputAction::Fire));
    EXPECT_FLOAT_EQ(Input::AimTurn(), 0.0f);
}
