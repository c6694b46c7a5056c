// The desktop device services: the clipboard and its notice, rumble through a game
// controller (a virtual one: a headless machine has no joysticks), and screenshot files.
#include "platform/desktop_device.h"

#include "engine/base/app.h"
#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "platform/notice_view.h"
#include "platform/platform_text.h"
#include "tests/support/frame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace engine::platform {
namespace {

namespace fs = std::filesystem;

// SDL hands back a buffer the caller must release with SDL_free, so the text is copied into a
// string first. A null result becomes an empty string.
std::string Clipboard() {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

TEST(DesktopDeviceShare, TextGoesToTheClipboardWithANotice) {
    SetTextLanguage(static_cast<int>(SystemLanguage::English));
    DesktopDeviceSettings s;
    s.present = false;
    DesktopDevice device(s);
    // Constructing a device is enough to make it the current bridge, with no separate
    // registration.
    EXPECT_EQ(DeviceBridge::Current(), &device);

    device.ShareText("Tundrix", "https://example.org/app?id=1");
    EXPECT_EQ(Clipboard(), "https://example.org/app?id=1") << "pasted text has no subject";
    EXPECT_EQ(device.NoticeText(), "Copied to clipboard");

    device.ShareText("Only a subject", "");
    EXPECT_EQ(Clipboard(), "Only a subject");

    // The picture does not exist, yet its path is still expected on the clipboard: sharing an
    // image on the desktop passes on the text, a newline and the path, and drops the subject.
    device.ShareImage("/no/such/shot.jpg", "Subject", "My record: 1200");
    EXPECT_EQ(Clipboard(), "My record: 1200\n/no/such/shot.jpg");
    // The language is set outside the device and outlives it, so the override is dropped here to
    // keep it from leaking into later tests.
    SetTextLanguage(std::nullopt);
}

// A page nothing here can open: the player reads so in the notice, in their language,
// instead of a button that does nothing. A page that opens says nothing.
TEST(DesktopDeviceLinks, APageThatCannotBeOpenedIsReportedInANotice) {
    DesktopDeviceSettings s;
    s.present = false;
    DesktopDevice device(s);
    std::vector<std::string> opened;
    // This opener accepts whatever it is given, so the false expected for the market address below
    // has to come from the device's own decision.
    Application::SetUrlOpener([&opened](std::string_view url) {
        opened.emplace_back(url);
        return true;
    });
    EXPECT_TRUE(device.OpenURL("https://example.org/a"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/a"});
    EXPECT_TRUE(device.NoticeText().empty());
    EXPECT_FALSE(device.OpenURL("market://details?id=x")) << "no store app on a desktop";
    EXPECT_TRUE(device.NoticeText().empty()) << "the game may still try the web page";
    // The opener holds a reference to the local vector, so it must be uninstalled before the test
    // returns.
    Application::SetUrlOpener({});

    // One device serves the three languages without a Pump in between, so each report must replace
    // a notice that is still showing, in the language set at that moment.
    for (const auto& [language, text] :
         {std::pair{SystemLanguage::English, "This page can't be opened on this computer"},
          std::pair{SystemLanguage::French, "Cette page ne peut pas s'ouvrir sur cet ordinateur"},
          std::pair{SystemLanguage::Russian, "Эту страницу нельзя открыть на этом компьютере"}}) {
        SetTextLanguage(static_cast<int>(language));
        device.ReportUnopenable("https://example.org/b");
        EXPECT_EQ(device.NoticeText(), text);
    }
    SetTextLanguage(std::nullopt);
}

// The desktop's handler is there but cannot open the page (no browser, no default handler
// for the address: xdg-open then exits with 3 or 4). The player gets the same notice as when
// no handler exists at all; a handler that succeeds, or that is still running when the watch
// ends (a browser in the foreground), says nothing. Real processes: a stand-in xdg-open on
// PATH.
TEST(DesktopDeviceLinks, AHandlerThatFailsToOpenThePageIsReportedInANotice) {
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's script.
    const fs::path bin = fs::temp_directory_path() / ("links-" + std::to_string(getpid()));
    fs::create_directories(bin);
    // Copied to a string because setenv may invalidate the pointer getenv returned. The copy is
    // needed for the scripts and for restoring PATH at the end.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // PATH holds just this folder, so a real xdg-open on the machine cannot be started by
    // accident.
    setenv("PATH", bin.c_str(), 1);
    auto handlerExits = [&](const std::string& body) {
        const fs::path script = bin / "xdg-open";
        // The script puts the old PATH back for itself, or it could not find sleep. The temporary
        // stream closes at the end of this statement, so the file is complete before it is made
        // executable and run; each case overwrites the previous script.
        std::ofstream(script) << "#!/bin/sh\nPATH='" << oldPath << "'\n" << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
    };
    SetTextLanguage(static_cast<int>(SystemLanguage::English));
    DesktopDeviceSettings s;
    s.present = false;
    // Shorter than the one-second sleep in the last case, so that handler's exit code 4 arrives
    // after the watch is over.
    s.handlerWatchSeconds = 0.3;
    // Pumps at 60 frames a real second until a notice shows or `seconds` have passed.
    auto pumpFor = [](DesktopDevice& device, double seconds) {
        // The handler is a real process and needs real time, hence the sleep beside the simulated
        // step. For 1.5 seconds this makes 90 rounds of at least 16 ms, about 1.44 s, which still
        // outlasts the handler that sleeps for one second.
        for (int i = 0; i < static_cast<int>(seconds * 60) && device.NoticeText().empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            device.Pump(1.0f / 60.0f);
        }
    };
    struct Case {
        const char* handler;
        bool told;
    };
    // Failure covers both a non-zero exit code and death by a signal, which leaves no exit code at
    // all.
    for (const Case& c : {Case{"exit 3", true}, Case{"exit 4", true}, Case{"kill -9 $$", true},
                          Case{"exit 0", false}, Case{"sleep 1; exit 4", false}}) {
        handlerExits(c.handler);
        // A new device and log capture for each case, so a notice or message from the case before
        // cannot satisfy the checks.
        DesktopDevice device(s);
        LogCapture log;
        // True means no more than that the handler was started; how it ended is learned later,
        // while Pump runs.
        EXPECT_TRUE(device.OpenURL("https://example.org/page")) << c.handler << ": it started";
        EXPECT_TRUE(device.NoticeText().empty()) << "nothing known yet";
        // For a failing handler 5 seconds is an upper limit, as the loop stops at the notice. A
        // silent one is watched for the full time, since absence can't be seen early.
        pumpFor(device, c.told ? 5.0 : 1.5);
        if (c.told) {
            EXPECT_EQ(device.NoticeText(), "This page can't be opened on this computer")
                << c.handler;
            EXPECT_TRUE(log.Contains("https://example.org/page")) << c.handler;
        } else {
            EXPECT_TRUE(device.NoticeText().empty()) << c.handler;
        }
    }
    SetTextLanguage(std::nullopt);
    setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(bin);
}

// The notice ages by the seconds given to Pump, not by the clock, so the two loops can check just
// before and just after its two seconds without waiting.
TEST(DesktopDeviceShare, TheNoticeFollowsTheLanguageAndGoesAfterItsTime) {
    SetTextLanguage(static_cast<int>(SystemLanguage::Russian));
    DesktopDeviceSettings s;
    s.present = false;
    s.noticeSeconds = 2;
    DesktopDevice device(s);
    device.ShareText("", "text");
    EXPECT_EQ(device.NoticeText(), "Скопировано в буфер обмена");
    for (int i = 0; i < 110; ++i) device.Pump(1.0f / 60.0f);  // 1.83 s
    EXPECT_FALSE(device.NoticeText().empty());
    for (int i = 0; i < 12; ++i) device.Pump(1.0f / 60.0f);  // 2.03 s
    EXPECT_TRUE(device.NoticeText().empty());
    SetTextLanguage(std::nullopt);
}

TEST(DesktopDeviceShare, TheNoticeIsDrawnAboveTheGameAndLeavesThePointerAlone) {
    Renderer renderer(RendererConfig{.headless = true});
    Scene scene;
    SetTextLanguage(static_cast<int>(SystemLanguage::English));
    // Default settings, unlike the other tests here, which turn `present` off: this one needs the
    // notice on the canvas.
    DesktopDevice device;
    device.ShareText("", "hello");
    device.Pump(0.5f);
    testing_support::StepFrame(scene);
    renderer.Draw(scene);
    std::vector<Canvas::VisibleText> labels;
    Canvas::CollectVisibleLabels(labels);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "Copied to clipboard");
    EXPECT_FALSE(Canvas::ModalOpen());
    // The pill is dark on the cleared (black) screen's bottom part: something was drawn.
    const Image frame = renderer.Capture();
    const ScreenRect b = labels[0].bounds;
    // Label bounds and image rows run in opposite vertical directions, so the label's middle is
    // subtracted from the height. In a frame 200 high, a label at y 20 with height 10 is read at
    // row 175.
    const int row = frame.Height() - static_cast<int>(b.y + b.height * 0.5f);
    int lit = 0;
    for (int x = static_cast<int>(b.x); x < static_cast<int>(b.x + b.width); ++x) {
        // The comparison adds one for each bright pixel. Counting along a single row, with a low
        // threshold, avoids depending on the exact shapes of the letters.
        lit += frame.GetPixel(x, row).r > 200;
    }
    EXPECT_GT(lit, 10) << "white letters";
    if (const char* dir = std::getenv("TUNDRIX_SCREENSHOT_DIR"); dir && *dir) {
        fs::create_directories(dir);
        frame.SavePNG(std::string(dir) + "/notice.png");
    }
    // With the half second pumped earlier the notice is now 2.5 s old, so the default display time
    // must be shorter than that for this test to pass.
    for (int i = 0; i < 120; ++i) device.Pump(1.0f / 60.0f);
    testing_support::StepFrame(scene);
    labels.clear();
    Canvas::CollectVisibleLabels(labels);
    EXPECT_TRUE(labels.empty());
    SetTextLanguage(std::nullopt);
}

// A virtual game controller whose rumble calls are recorded.
struct Pad {
    // SDL keeps the address of this record as the callback's user data, so a Pad must stay in
    // place while it is attached.
    struct Rumble {
        int calls = 0;
        Uint16 low = 0, high = 0;
    } rumble;
    int index = -1;

    // SDL's joystick support must already be running, so the tests construct a device with
    // controllers enabled first. The pad, declared later, is also destroyed first and detaches
    // while that device is still alive.
    Pad() {
        // Zeroed so that the callbacks not set below stay null.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        desc.userdata = &rumble;
        desc.Rumble = [](void* data, Uint16 low, Uint16 high) -> int {
            auto* r = static_cast<Rumble*>(data);
            ++r->calls;
            r->low = low;
            r->high = high;
            return 0;
        };
        index = SDL_JoystickAttachVirtualEx(&desc);
    }
    ~Pad() { Detach(); }
    void Detach() {
        if (index < 0) return;
        // Its device index may have moved; find it by the name.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            // The match is on the virtual flag, not the name, which suffices while at most one Pad
            // is attached at a time.
            if (SDL_JoystickIsVirtual(i)) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
        // Makes a second call harmless: a test may detach by hand and the destructor then detaches
        // again.
        index = -1;
    }
};

TEST(DesktopDeviceVibration, RumblesAConnectedControllerAndNothingOtherwise) {
    DesktopDeviceSettings s;
    s.present = false;
    s.maxVibrationMilliseconds = 500;
    DesktopDevice device(s);
    // A real controller on the machine would upset the counts below, so the test stops here if it
    // finds one.
    ASSERT_EQ(device.ControllerCount(), 0) << "a headless machine has none";
    EXPECT_FALSE(device.CanVibrate());
    device.Vibrate(100);  // nothing to vibrate: no effect, no failure

    Pad pad;
    ASSERT_GE(pad.index, 0) << SDL_GetError();
    device.Pump(0.016f);
    ASSERT_EQ(device.ControllerCount(), 1) << "plugging in is noticed";
    EXPECT_TRUE(device.CanVibrate());

    device.Vibrate(25);
    EXPECT_EQ(pad.rumble.calls, 1);
    EXPECT_GT(pad.rumble.low, 0);
    EXPECT_GT(pad.rumble.high, pad.rumble.low) << "the high motor leads, for short buzzes";
    device.Vibrate(0);
    device.Vibrate(-5);
    EXPECT_EQ(pad.rumble.calls, 1) << "no vibration for a duration that is not positive";

    pad.Detach();
    device.Pump(0.016f);
    EXPECT_EQ(device.ControllerCount(), 0) << "pulling out is noticed";
    device.Vibrate(50);
    // The record belongs to the pad object and outlives the detaching, so a stray rumble would
    // still be counted.
    EXPECT_EQ(pad.rumble.calls, 1);
}

TEST(DesktopDeviceVibration, AControllerPluggedInIsFoundByTheFirstVibration) {
    DesktopDeviceSettings s;
    s.present = false;
    DesktopDevice device(s);
    Pad pad;
    ASSERT_GE(pad.index, 0) << SDL_GetError();
    device.Vibrate(40);  // no Pump in between
    EXPECT_EQ(pad.rumble.calls, 1);
}

// The pad is really attached, thanks to the first device, so a count of zero on the second shows
// that the setting is respected and not that nothing was there.
TEST(DesktopDeviceVibration, WithoutControllersNoneIsLookedForNorRumbled) {
    DesktopDeviceSettings on;
    on.present = false;
    DesktopDevice looking(on);  // SDL's joysticks up for the pad
    Pad pad;
    ASSERT_GE(pad.index, 0) << SDL_GetError();

    DesktopDeviceSettings off = on;
    off.controllers = false;
    DesktopDevice device(off);
    device.Pump(0.016f);
    EXPECT_EQ(device.ControllerCount(), 0);
    EXPECT_FALSE(device.CanVibrate());
    device.Vibrate(40);
    EXPECT_EQ(pad.rumble.calls, 0);
}

class DesktopDeviceScreenshot : public ::testing::Test {
  protected:
    // The folder is named after the running test and cleared of leftovers from an interrupted run.
    // It is not created here, so saving has to make it.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               (std::string("tundrix-shots-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // A frame of a known colour: orange left half, blue right half.
        pass_ = renderer_.AddOverlayPass([](RenderContext& rc) {
            const float w = static_cast<float>(rc.Width()), h = static_cast<float>(rc.Height());
            rc.FillRect({0, 0, w / 2, h}, Color{1.0f, 0.5f, 0.0f, 1});
            rc.FillRect({w / 2, 0, w / 2, h}, Color{0.0f, 0.25f, 1.0f, 1});
        });
    }
    void TearDown() override {
        renderer_.RemoveOverlayPass(pass_);
        fs::remove_all(dir_);
    }
    Renderer renderer_{RendererConfig{.headless = true, .width = 120, .height = 200}};
    Scene scene_;
    int pass_ = 0;
    fs::path dir_;
};

TEST_F(DesktopDeviceScreenshot, FilesAreWrittenAndReadBack) {
    DesktopDeviceSettings s;
    s.present = false;
    DesktopDevice device(s);
    LogCapture log;
    EXPECT_FALSE(device.SaveScreenshotPNG((dir_ / "early.png").string())) << "nothing drawn yet";
    renderer_.Draw(scene_);

    const std::string png = (dir_ / "shots" / "120x200_1.png").string();
    ASSERT_TRUE(device.SaveScreenshotPNG(png)) << "missing folders are made";
    const auto picture = Image::Load(png);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 120);
    EXPECT_EQ(picture->Height(), 200);
    // Channels are scaled to 255 and rounded: 0.5 gives 127.5, stored as 128, and 0.25 gives
    // 63.75, stored as 64. PNG is lossless, so the match is exact.
    EXPECT_EQ(picture->GetPixel(10, 100), (Color32{255, 128, 0, 255}));
    EXPECT_EQ(picture->GetPixel(110, 100), (Color32{0, 64, 255, 255}));

    const std::string jpg = (dir_ / "share.jpg").string();
    ASSERT_TRUE(device.SaveScreenshotJPEG(jpg));
    const auto photo = Image::Load(jpg);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->Width(), 120);
    const Color32 left = photo->GetPixel(10, 100);
    // JPEG is lossy, hence the tolerance. The sample at x 10 lies 50 pixels from the colour edge
    // at x 60, clear of the blur there.
    EXPECT_NEAR(left.r, 255, 12);
    EXPECT_NEAR(left.g, 128, 12);
    EXPECT_NEAR(left.b, 0, 12);
    // A second share replaces the file.
    ASSERT_TRUE(device.SaveScreenshotJPEG(jpg, 500));
    EXPECT_TRUE(Image::Load(jpg));
}

TEST_F(DesktopDeviceScreenshot, AnUnwritablePathFailsCleanly) {
    DesktopDeviceSettings s;
    s.present = false;
    DesktopDevice device(s);
    // A frame is drawn first, so the failures below come from the path and not from having nothing
    // to save.
    renderer_.Draw(scene_);
    fs::create_directories(dir_);
    std::ofstream((dir_ / "file").string()) << "not a folder";
    struct Case {
        std::string path;
    };
    // The entry under /proc fails even for root, which a folder with restricted permissions would
    // not ensure.
    const Case cases[] = {
        {(dir_ / "file" / "shot.png").string()},  // a file where a folder should be
        {"/proc/tundrix-cannot-write-here.png"},
        {""},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(device.SaveScreenshotPNG(c.path)) << c.path;
        EXPECT_FALSE(device.SaveScreenshotJPEG(c.path)) << c.path;
        EXPECT_GT(log.Lines(), 0) << "the reason is logged: " << c.path;
    }
}

// A plain test under its own suite name, because the fixture would create a renderer and
// GoogleTest does not allow TEST and TEST_F to share a suite.
TEST(DesktopDeviceScreenshotWithoutRenderer, FailsWithAMessage) {
    DesktopDeviceSettings s;
    s.present = false;
    DesktopDevice device(s);
    LogCapture log;
    EXPECT_FALSE(device.SaveScreenshotPNG((fs::temp_directory_path() / "x.png").string()));
    EXPECT_TRUE(log.Contains("no renderer"));
}

}  // namespace
}  // namespace engine::platform
