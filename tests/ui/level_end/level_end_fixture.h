// The whole game scene, headless, for the level-end screens: the real field, gun, screens and
// services (our house-ad provider without its screens, the local game service in memory),
// with a short campaign of small levels whose stars lie at 100, 200 and 300 points. The
// game starts in the campaign's first level.
#pragma once

#include "core/journal.h"
#include "data/game_data.h"
#include "engine/base/app.h"
#include "engine/base/clock.h"
#include "engine/base/scene.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "levels/level.h"
#include "platform/house_ads.h"
#include "scene/game_scene.h"
#include "services/ad_manager.h"
#include "services/play_game_service_manager.h"
#include "tests/support/engine_driver.h"
#include "ui/level_end_menus.h"
#include "ui/text_localizer.h"
#include "ui/timer.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace level_end_test {

using namespace Tundrix_Engine;

inline constexpr double kFrame = 1.0 / 60.0;

struct WorldOptions {
    int levels = 3;
    // Draw the pictures (for the looks); the rules need none.
    bool pictures = false;
    int width = 540;
    int height = 960;
    // The platform's own screens (the advertisement cards, the notices) are made, and take
    // the back key as they do in the game.
    bool present = false;
};

class LevelEndWorld : public ::testing::Test, public testing_support::EngineDriver {
  public:
    explicit LevelEndWorld(WorldOptions options = {}) { Build(options); }
    ~LevelEndWorld() override { Teardown(); }

    void Build(const WorldOptions& options) {
        Teardown();
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "tundrix-level-end-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder";
        home_ = pattern;

        engine::EngineConfig c;
        c.headless = true;
        c.width = options.width;
        c.height = options.height;
        c.fixedFrameTime = kFrame;
        c.seed = 17;
        c.memoryPreferences = true;
        c.audio = engine::AudioOutput::Silent;
        c.tiltSensor = false;
        c.gameControllers = false;
        c.drawEveryFrame = false;
        c.persistentDataPath = home_;
        c.dataPath = home_ + "/data";
        std::filesystem::create_directories(c.dataPath, ec);
        engine_ = std::make_unique<engine::Engine>(c);
        // No sign-in offer over the screens, and a known language.
        engine::Preferences::Current()->SetInt("LoginSuggested", 1);
        GameData::SetLanguage(kLanguageEnglish);
        Journal::SetEnabled(true);
        Journal::Clear();

        scene::SceneOptions so;
        so.startInPlay = true;
        so.mode = GameMode::Levels;
        so.level = 1;
        so.art.threads = -1;
        so.art.sounds = false;
        so.art.music = false;
        so.art.pictures = options.pictures;
        so.services.present = options.present;
        so.services.leaderboardsPath = ":memory:";
        so.services.playerName = "Tester";
        so.services.adLoadDelaySeconds = 0.1;
        so.services.readEnvironment = false;
        game_ = std::make_unique<scene::GameScene>(*engine_, so);
        // The campaign, before the first frame: the level list keeps a list it was given.
        if (Levels* levels = Levels::i()) {
            levels->levels.clear();
            for (int n = 1; n <= options.levels; ++n) levels->levels.push_back(MakeLevel(n));
        }
        engine_->RunFrame();
        game_->AfterFirstFrame();
        FramesUntil([] { return Balls::Active; }, 300);
        ui = UIManager::i();
        balls = Balls::i();
        gun = Balls::Gun();
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(balls, nullptr);
        ASSERT_NE(gun, nullptr);
        completed = ui->LevelCompleted.Get();
        failed = ui->LevelFailed.Get();
        moreShots = ui->NoMoreBalls.Get();
        ASSERT_TRUE(completed && failed && moreShots);
        SettleInPlay();
        ASSERT_TRUE(Balls::Active) << "the first level is in play";
    }

    void Teardown() {
        game_.reset();
        engine_.reset();
        engine::DateTime::SetNowOverride(std::nullopt);
        Journal::Clear();
        Journal::SetEnabled(false);
        if (!home_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(home_, ec);
            home_.clear();
        }
        ui = nullptr;
        balls = nullptr;
        gun = nullptr;
    }

    // A small level: a row of anchors under the top with two rows of three colours hanging
    // from it, stars at 100, 200, 300.
    static std::shared_ptr<Level> MakeLevel(int num) {
        auto level = std::make_shared<Level>();
        level->Num = num;
        level->FirstStarScore = 100;
        level->SecondStarScore = 200;
        level->ThirdStarScore = 300;
        const BallColor colors[] = {BallColor::Red, BallColor::Blue, BallColor::Green};
        for (int c = 2; c < 10; ++c) {
            level->SetBall(c, 0, BallType::Anchor);
            for (int r = 1; r < 3; ++r) {
                level->SetBall(c, r, BallType::Simple);
                level->SetColor(c, r, colors[static_cast<std::size_t>((c + r) % 3)]);
            }
        }
        return level;
    }
    std::shared_ptr<Level> LevelNumber(int num) const {
        return Levels::i()->levels[static_cast<std::size_t>(num - 1)];
    }

    // The field's state when a campaign level ends: the field cleared, play stopped, the
    // score and the shots left as given.
    void EndPlay(int score, int shotsLeft) {
        // The first shot took the hint of the first level away long ago.
        if (InfoMenu* info = ui->Info.Get()) info->SetActive(false);
        balls->DestroyBalls();
        Balls::Playing = false;
        Balls::Active = false;
        Balls::SetScore(score);
        gun->SetMoves(shotsLeft);
    }
    // Plays level `num` of the campaign from its start (through the play screen's own show).
    void PlayLevel(int num) {
        Balls::Mode = GameMode::Levels;
        balls->CurrLevelProfile = LevelNumber(num);
        Balls::Playing = false;
        ui->Gameplay->SetActive(false);
        ui->Gameplay->Show();
        SettleInPlay();
    }
    // Until play is on and the play screen has come in.
    void SettleInPlay() {
        FramesUntil([this] { return Balls::Active && !ui->Gameplay->InProcess; }, 300);
    }
    // Starts a game of `mode` (Endless or Adventure) through the play screen.
    void PlayMode(GameMode mode) {
        if (InfoMenu* info = ui->Info.Get()) info->SetActive(false);
        Balls::Mode = mode;
        Balls::Playing = false;
        ui->Gameplay->SetActive(false);
        ui->Gameplay->Show();
        SettleInPlay();
    }

    // Runs frames until the level-completed screen has shown its buttons.
    int FinishSequence() {
        return FramesUntil([this] { return !completed->processing; }, 1200);
    }

    // The text of the label on `text`'s object.
    static std::string TextOf(const engine::Ref<TextLocalizer>& text) {
        return text ? text->LabelText() : std::string();
    }
    static std::string TextOf(const engine::Ref<engine::Label>& label) {
        return label ? label->Text() : std::string();
    }
    static bool Up(const engine::Ref<engine::SceneObject>& o) {
        return o && o->ActiveInHierarchy();
    }
    static float Scale(const engine::SceneObject* o) {
        return o ? o->GetTransform().LocalScale().x : -1.0f;
    }

    // The frame in which the back key goes down.
    void Back() {
        engine::InputEvent e;
        e.kind = engine::InputEventKind::Back;
        engine_->GetInput().Inject(e);
        Frame();
    }

    // Clicks a button the way the player does, by its name; the result of the click.
    static engine::Canvas::ClickResult Click(std::string_view name) {
        return engine::Canvas::Click(name);
    }

    // The house provider: a rewarded video ready (it loads after 0.1 s at start-up).
    engine::platform::HouseAds* Ads() const { return engine::platform::HouseAds::Current(); }
    bool RewardReady() {
        FramesUntil([] { return AdManager::IsRewardReady(); }, 120);
        return AdManager::IsRewardReady();
    }
    // Lets the rewarded card on screen run to its end and pay.
    void WatchToTheEnd() {
        FramesUntil([this] { return Ads() && !Ads()->ShownCard(); }, 600);
        Frames(3);  // the callbacks are delivered through the platform's pump
    }
    // Signs the local player in to the game service.
    bool SignIn() {
        PlayGameServiceManager* gs = PlayGameServiceManager::i();
        if (!gs) return false;
        gs->Authenticate();
        FramesUntil([gs] { return gs->Authenticated(); }, 120);
        return gs->Authenticated();
    }

    std::string home_;
    std::unique_ptr<scene::GameScene> game_;
    UIManager* ui = nullptr;
    Balls* balls = nullptr;
    BallsGun* gun = nullptr;
    LevelCompletedMenu* completed = nullptr;
    LevelFailedMenu* failed = nullptr;
    NoMoreBallsMenu* moreShots = nullptr;
};

}  // namespace level_end_test
