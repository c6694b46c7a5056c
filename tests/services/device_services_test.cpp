// The device services of GameManager, Vibrator and ScreenshotManager over the scripted device
// bridge: vibration only when the player wants it, addresses that no text can redirect, the
// screenshot share, and screenshot file names.
#include "data/game_data.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "levels/game_manager.h"
#include "scene/services_scene.h"
#include "services/screenshot_manager.h"
#include "services/vibrator.h"
#include "tests/support/services_fixture.h"
#include "tests/support/platform_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tundrix_Engine {
namespace {

using testing_support::FakeDeviceBridge;

// The game manager with the scene's link values, its start-up done.
class DeviceServicesTest : public services_test::EngineTest {
  protected:
    // The member device exists before this body runs, so the game manager is created with the fake
    // already in place. The link values go in before the frame that runs the start-up, and the
    // record is cleared last, so each test compares against just the calls it causes itself.
    explicit DeviceServicesTest(bool draw = false) : EngineTest(draw) {
        gm = &Scene().CreateObject("game").AddComponent<GameManager>();
        scene::SetDeviceServiceValues(*gm);
        Frames(1);
        device.calls.clear();
    }
    // Every address handed to the device, in order.
    std::vector<std::string> Opened() const {
        std::vector<std::string> out;
        for (const std::string& c : device.calls) {
            if (c.starts_with("OpenURL ")) out.push_back(c.substr(8));
        }
        return out;
    }

    // As a member of the derived class it is destroyed before the engine in the base.
    FakeDeviceBridge device;
    // Not owned: the scene holds the component, and the pointer stays good while the "game" object
    // lives.
    GameManager* gm = nullptr;
};

TEST_F(DeviceServicesTest, VibrationFollowsTheSettingAndOnlyThen) {
    GameManager::Vibrate(100);
    EXPECT_EQ(device.vibrations, std::vector<std::int64_t>{100}) << "on by default";

    GameData::SetVibroEnabled(false);
    GameManager::Vibrate(100);
    GameManager::Vibrate(25);
    // The size of the whole record is compared, not just the vibrations, so a query sent to the
    // device while the setting is off would fail here too. The 1 is the call made before the
    // switch.
    EXPECT_EQ(device.calls.size(), 1u) << "switched off: the device is not even asked";

    GameData::SetVibroEnabled(true);
    GameManager::Vibrate(0);
    GameManager::Vibrate(-3);
    // 5000000000 is above 2147483647, the largest 32-bit int, so a narrowing anywhere on the way
    // to the device would change the number and show up in the comparison.
    GameManager::Vibrate(std::int64_t{5000000000});
    EXPECT_EQ(device.vibrations, (std::vector<std::int64_t>{100, 5000000000}))
        << "no vibration of no length; a long one passes as 64 bits";
}

// A plain TEST is used because the fixture would bring a bridge along. The second call shows that
// the bridge is looked up at each call and not remembered as missing.
TEST(VibratorWithoutDevice, DoesNothing) {
    Vibrator::Vibrate(50);  // no bridge: nothing to reach, nothing to crash
    FakeDeviceBridge device;
    Vibrator::Vibrate(50);
    EXPECT_EQ(device.vibrations, std::vector<std::int64_t>{50});
}

TEST(EscapeURL, EveryByteThatCouldEndAValueIsEscaped) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Letters, digits and - _ . ~ pass unchanged; the other bytes here become a percent sign and
    // two upper-case hex digits. The work is done per byte, not per character: é is the two UTF-8
    // bytes C3 A9, so it gives %C3%A9. A space becomes %20, never a plus, and the percent sign
    // itself becomes %25.
    for (Case c : {
             Case{"a b", "a%20b"},
             Case{"x+y", "x%2By"},
             Case{"Az09-_.~", "Az09-_.~"},
             Case{"id=1&x=2#top", "id%3D1%26x%3D2%23top"},
             Case{"a/b?c:d@e", "a%2Fb%3Fc%3Ad%40e"},
             Case{"50% off", "50%25%20off"},
             Case{"é", "%C3%A9"},
             Case{"два", "%D0%B4%D0%B2%D0%B0"},
             Case{"line\nbreak\t", "line%0Abreak%09"},
             Case{"", ""},
         }) {
        EXPECT_EQ(GameManager::MyEscapeURL(c.in), c.out) << c.in;
    }
}

TEST_F(DeviceServicesTest, TheMailDraftKeepsItsPlusRulesAndItsShape) {
    // The two texts treat a plus differently. In the subject it counts as a space, so "x+y" gives
    // x%20y; in the body it stays, so "a+b c" gives a+b%20c. The recipient keeps its @, which a
    // mail address needs.
    gm->SendEmail("support@example.org", "x+y", "a+b c");
    EXPECT_EQ(Opened(),
              std::vector<std::string>{"mailto:support@example.org?subject=x%20y&body=a+b%20c"});
}

// Hostile texts try to add a recipient, a header or a fragment, or to end the address: each
// stays inside its own part.
TEST_F(DeviceServicesTest, NoTextCanChangeWhichMailDraftOpens) {
    // The recipient has its own escaping: @ survives, but ?, =, # and the comma do not, since a
    // bare comma would separate two recipients. Subject and body escape @ as well. The typed "%20"
    // in the body becomes %2520, so it decodes back to the three characters typed and not to a
    // space.
    gm->SendEmail("me@example.org?cc=evil@x.y,other@x.y#", "Hi&bcc=evil@x.y",
                  "text\n&to=evil@x.y#frag%20");
    ASSERT_EQ(Opened().size(), 1u);
    const std::string url = Opened().front();
    EXPECT_EQ(url,
              "mailto:me@example.org%3Fcc%3Devil@x.y%2Cother@x.y%23"
              "?subject=Hi%26bcc%3Devil%40x.y"
              "&body=text%0A%26to%3Devil%40x.y%23frag%2520");
    // The one ? and the one & are those that SendEmail writes itself, before the subject and
    // before the body. A higher count would mean that a text had added a field.
    EXPECT_EQ(std::count(url.begin(), url.end(), '?'), 1);
    EXPECT_EQ(std::count(url.begin(), url.end(), '&'), 1);
    EXPECT_EQ(url.find('#'), std::string::npos);
}

TEST_F(DeviceServicesTest, StoreLinksEscapeTheirIdentifier) {
    gm->GoToApp("org.example.other");
    gm->GoToApp("org.x&id=evil.app#top");
    // An empty identifier is dropped without a call: three requests, two addresses.
    gm->GoToApp("");
    EXPECT_EQ(Opened(), (std::vector<std::string>{
                            "market://details?id=org.example.other",
                            "market://details?id=org.x%26id%3Devil.app%23top",
                        }));
    device.calls.clear();
    gm->Like();
    EXPECT_EQ(Opened(), std::vector<std::string>{"market://details?id=org.tundrix.game"});
}

TEST_F(DeviceServicesTest, WithoutAStoreAppTheStoresWebPageOpens) {
    // The fake still records the address but reports that it did not open, which sends GoToApp on
    // to the web page. Both addresses carry the identifier in the same escaped form.
    device.urlsOpen = false;  // a desktop: nothing takes market: links
    gm->GoToApp("org.x&id=evil");
    EXPECT_EQ(Opened(), (std::vector<std::string>{
                            "market://details?id=org.x%26id%3Devil",
                            "https://play.google.com/store/apps/details?id=org.x%26id%3Devil",
                        }));
}

TEST_F(DeviceServicesTest, SharingTheGameSendsItsStorePage) {
    gm->ShareGame();
    EXPECT_EQ(device.calls, std::vector<std::string>{
                                "ShareText Tundrix|"
                                "https://play.google.com/store/apps/details?id=org.tundrix.game"});
    device.calls.clear();
    gm->ShareText("Try to beat my record", "I scored 10 points\n ok");
    EXPECT_EQ(device.calls,
              std::vector<std::string>{"ShareText Try to beat my record|I scored 10 points\n ok"})
        << "shared text is text, not an address: it goes as it is";
    device.calls.clear();
    gm->GoToFacebook();
    // The size is asserted first because front() on an empty vector is undefined. Only the scheme
    // is compared, so the page in the scene values can change without touching this test.
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_TRUE(Opened().front().starts_with("https://"));
}

TEST_F(DeviceServicesTest, LinksWithoutValuesOpenNothing) {
    engine::LogCapture log;
    // This manager never gets the scene's link values. The market address needs none and is still
    // tried; the web page after it does, so the fallback ends in a log line instead of a second
    // address.
    GameManager& bare = Scene().CreateObject("bare").AddComponent<GameManager>();
    bare.GoToFacebook();
    device.urlsOpen = false;
    bare.GoToApp("org.x");
    EXPECT_EQ(Opened(), std::vector<std::string>{"market://details?id=org.x"});
    EXPECT_TRUE(log.Contains("no store address"));
}

// Frames are drawn here: the share captures the frame it waits for.
class ScreenshotShareTest : public DeviceServicesTest {
  protected:
    ScreenshotShareTest() : DeviceServicesTest(true) {}
    int Shares() const {
        int n = 0;
        for (const std::string& c : device.calls) n += c.starts_with("ShareImage ") ? 1 : 0;
        return n;
    }
};

TEST_F(ScreenshotShareTest, OneShareAtATimeWithTheDrawnFrame) {
    // The clock is held still so that the dated file name is known beforehand. Its parts are
    // padded with zeros: month 3 becomes 03 and hour 9 becomes 09.
    engine::DateTime::SetNowOverride(*engine::DateTime::FromParts(2024, 3, 7, 9, 5, 3));
    gm->ShareGameOver("Try to beat my record", "I scored 120 points");
    // A request made while another waits is dropped, not queued: after the frame there is one
    // share, and it carries the first title and text.
    gm->ShareGameOver("second", "ignored");
    EXPECT_TRUE(device.calls.empty()) << "the share waits for the frame to be drawn";
    Frames(1);
    ASSERT_EQ(Shares(), 1);
    const std::string file = gm->ShareFilePath;
    EXPECT_TRUE(device.Called("ShareImage " + file + "|Try to beat my record|I scored 120 points"));
    // The capture kept by date and time has a name a file system takes as one name.
    EXPECT_TRUE(
        device.Called("SaveScreenshotPNG " + gm->ScreenshotFolder + "/2024-03-07_09-05-03.png"));

    // Loading the file back proves that a readable picture was written, which the recorded call
    // alone would not.
    std::optional<engine::Image> jpeg = engine::Image::Load(file);
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_EQ(jpeg->Width(), engine::Renderer::Current()->ScreenWidth());
    EXPECT_EQ(jpeg->Height(), engine::Renderer::Current()->ScreenHeight());

    gm->ShareGameOver("again", "later");
    Frames(1);
    EXPECT_EQ(Shares(), 2) << "once done, the next share goes";
}

TEST_F(ScreenshotShareTest, TheScreenshotIsOpaqueAndScreenSized) {
    Frames(1);
    std::shared_ptr<engine::Texture> shot = gm->GetScreenshot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->Width(), 540);
    EXPECT_EQ(shot->Height(), 960);
    const std::span<const std::uint8_t> bytes = shot->GetImage().Bytes();
    // A pixel takes four bytes with alpha as the fourth. Starting at 3 and stepping by a multiple
    // of four lands on alpha each time, and the factor 997 samples the 518400 pixels of a 540 by
    // 960 picture instead of reading them all.
    for (std::size_t k = 3; k < bytes.size(); k += 4 * 997) ASSERT_EQ(bytes[k], 255);
}

TEST_F(DeviceServicesTest, AShareWithNothingDrawnEndsCleanly) {
    engine::LogCapture log;
    gm->ShareGameOver("s", "t");
    // This fixture runs its frames without drawing, so the waiting share wakes up and finds no
    // picture to capture.
    Frames(1);
    EXPECT_FALSE(device.Called("ShareImage " + gm->ShareFilePath + "|s|t"));
    EXPECT_TRUE(log.Contains("nothing drawn"));
    engine_->Draw();
    gm->ShareGameOver("s", "t");
    Frames(1);
    EXPECT_TRUE(device.Called("ShareImage " + gm->ShareFilePath + "|s|t"))
        << "the failed share did not leave the way blocked";
}

TEST_F(DeviceServicesTest, AShareCutShortDoesNotBlockTheNext) {
    gm->ShareGameOver("s", "t");
    // The routine is stopped in the middle of its wait and never reaches its own end. A busy mark
    // cleared only there would refuse every later share.
    gm->Object().SetActive(false);  // ends its routines
    gm->Object().SetActive(true);
    engine_->Draw();
    gm->ShareGameOver("s2", "t2");
    Frames(1);
    EXPECT_TRUE(device.Called("ShareImage " + gm->ShareFilePath + "|s2|t2"));
}

TEST(ScreenshotNames, WidthHeightAndTicksInDecimal) {
    // The ticks need 64 bits and must come out as plain digits, without grouping or an exponent.
    // The second case shows that zero is written as 0 and that a space in the folder is left
    // alone.
    EXPECT_EQ(ScreenshotManager::FileName("/shots", 540, 960, 638455119030000000),
              "/shots/540x960_638455119030000000.png");
    EXPECT_EQ(ScreenshotManager::FileName("a b", 1080, 1920, 0), "a b/1080x1920_0.png");
}

TEST_F(DeviceServicesTest, AScreenshotIsSavedUnderItsSizeAndTime) {
    const engine::DateTime at = *engine::DateTime::FromParts(2024, 3, 7, 9, 5, 3, 250);
    // With the clock held at one moment, the expected name can be built from the same ticks that
    // MakeScreenshot reads.
    engine::DateTime::SetNowOverride(at);
    ScreenshotManager& shots = Scene().CreateObject("shots").AddComponent<ScreenshotManager>();
    shots.Folder = home_.Path() + "/shots";
    const std::string expected =
        home_.Path() + "/shots/540x960_" + std::to_string(at.Ticks()) + ".png";
    EXPECT_EQ(shots.MakeScreenshot(), expected);
    EXPECT_TRUE(device.Called("SaveScreenshotPNG " + expected));

    // When the device refuses, the result is an empty path, so a caller can tell a failure from a
    // saved file.
    device.screenshotsSucceed = false;
    EXPECT_EQ(shots.MakeScreenshot(), "");

    engine::LogCapture log;
    // Joining an empty folder with "/540x960_..." would give a path at the root of the file
    // system, hence the fallback to the data folder and the warning.
    shots.Folder.clear();
    device.screenshotsSucceed = true;
    EXPECT_EQ(shots.MakeScreenshot(),
              home_.Path() + "/screenshots/540x960_" + std::to_string(at.Ticks()) + ".png")
        << "no folder: the data folder's, never the root";
    EXPECT_TRUE(log.Contains("no folder"));
}

}  // namespace
}  // namespace Tundrix_Engine
