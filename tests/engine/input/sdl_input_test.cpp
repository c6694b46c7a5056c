// Real window-system events, pushed into SDL's queue under the dummy video driver.
#include "engine/input/input.h"
#include "tests/engine/input/printers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class SdlInput : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        input_ = std::make_unique<Input>();
    }
    void TearDown() override {
        input_.reset();
        SDL_Quit();
    }

    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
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
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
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

    std::unique_ptr<Input> input_;
};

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
    Frames(1);
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_FALSE(Input::PointerUp());
}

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
    EXPECT_EQ(Input::PointerPosition(), Vec2(270, 720));

    Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    Frames(1);
    EXPECT_TRUE(Input::PointerHeld()) << "the second finger does not release the first";
    EXPECT_FALSE(Input::PointerUp());
    EXPECT_EQ(Input::PointerPosition(), Vec2(270, 720));

    Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    Frames(1);
    EXPECT_EQ(Input::PointerPosition(), Vec2(135, 480));

    Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    Frames(1);
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::PointerHeld());

    Finger(SDL_FINGERDOWN, 9, 0.0f, 1.0f);
    Frames(1);
    EXPECT_TRUE(Input::PointerDown()) << "a later finger becomes the pointer";
    EXPECT_EQ(Input::PointerPosition(), Vec2(0, 0));
}

TEST_F(SdlInput, CustomScreenMapperAndWindowSize) {
    // A 1080 × 1920 window showing the game screen at double size.
    input_->SetWindowSize(1080, 1920);
    std::vector<Vec2> asked;
    input_->SetScreenMapper([&asked](float x, float y) {
        asked.push_back({x, y});
        return Vec2{x * 0.5f, 960.0f - y * 0.5f};
    });
    MouseButton(true, 200, 400);
    Frames(1);
    EXPECT_EQ(Input::PointerPosition(), Vec2(100, 760));
    MouseButton(false, 200, 400);
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Frames(1);
    EXPECT_EQ(Input::PointerPosition(), Vec2(270, 480));
    EXPECT_EQ(asked, (std::vector<Vec2>{{200, 400}, {540, 960}}));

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

TEST_F(SdlInput, ArrowKeysTiltSmoothlyAndReturn) {
    ASSERT_FALSE(input_->HasTiltSensor());
    Key(true, SDL_SCANCODE_RIGHT);
    Frames(3);  // 0.05 s at 4 per second
    EXPECT_NEAR(Input::Acceleration().x, 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(Input::Acceleration().y, -1.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(Input::Acceleration().x, 1.0f) << "converges and stops at full tilt";

    Key(false, SDL_SCANCODE_RIGHT);
    Key(true, SDL_SCANCODE_UP);
    Frames(6);
    EXPECT_NEAR(Input::Acceleration().x, 0.6f, 1e-4f);
    EXPECT_NEAR(Input::Acceleration().y, -0.6f, 1e-4f);
    Frames(30);
    EXPECT_EQ(Input::Acceleration(), Vec3(0, 0, 0));

    Key(false, SDL_SCANCODE_UP);
    Key(true, SDL_SCANCODE_DOWN);
    Key(true, SDL_SCANCODE_LEFT);
    Frames(60);
    EXPECT_EQ(Input::Acceleration(), Vec3(-1, -2, 0));

    // Losing focus lets go of every key: their key-up events go elsewhere.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frames(60);
    EXPECT_EQ(Input::Acceleration(), Vec3(0, -1, 0));
}

TEST_F(SdlInput, KeyTiltFollowsFrameTime) {
    Key(true, SDL_SCANCODE_LEFT);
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
    EXPECT_EQ(seen, (std::vector<Uint32>{SDL_WINDOWEVENT, SDL_QUIT}));
    EXPECT_TRUE(input_->QuitRequested());
    EXPECT_TRUE(input_->WindowResized());
    EXPECT_EQ(input_->WindowWidth(), 720);
    EXPECT_EQ(input_->WindowHeight(), 1280);

    Frames(1);
    EXPECT_FALSE(input_->QuitRequested());
    EXPECT_FALSE(input_->WindowResized());
    EXPECT_EQ(input_->WindowWidth(), 720);
}

TEST_F(SdlInput, ScriptedAndRealInputMix) {
    MouseButton(true, 10, 960 - 20);
    InputEvent move;
    move.kind = InputEventKind::PointerMove;
    move.x = 300;
    move.y = 400;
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
    MouseButton(false, 300, 560);
    Frames(1);
    EXPECT_FALSE(Input::PointerUp()) << "the mouse was already released by the script";
}

}  // namespace
