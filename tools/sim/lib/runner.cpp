#include "tools/sim/lib/runner.h"

#include "core/journal.h"
#include "data/game_data.h"
#include "effects/camera_controller.h"
#include "effects/effects.h"
#include "engine/base/app.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "levels/level.h"
#include "scene/game_scene.h"
#include "tools/autoplay/player.h"
#include "ui/menu.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace tundrix_sim {
namespace {

// The event is stamped for the next frame, so it has to be injected before the RunFrame call that
// should see it.
engine::InputEvent Event(engine::InputEventKind kind, engine::Vec2 screen) {
    engine::InputEvent in;
    in.frame = engine::InputEvent::kNextFrame;
    in.kind = kind;
    in.x = screen.x;
    in.y = screen.y;
    return in;
}

// A point at `degrees` from straight up seen from `origin`, far enough above it to count as
// an aim, and on the screen.
engine::Vec2 AimPoint(engine::Vec2 origin, float degrees, float width, float height) {
    // Zero degrees gives the direction (0, 1), so y grows upward here; -30 gives about (-0.5,
    // 0.87), up and to the left.
    const float rad = degrees * engine::kDeg2Rad;
    engine::Vec2 dir{std::sin(rad), std::cos(rad)};
    float reach = 320;
    // Shortens the reach in steps of 10 until the point lies at least one pixel inside the screen.
    // Aiming at 90 degrees from x 270 on a 540 wide screen, 270 lands on 540 and fails the limit
    // of 539, so 260 is taken, giving x 530. If nothing fits, the loop ends with a reach of 60.
    for (; reach > 60; reach -= 10) {
        engine::Vec2 p = origin + dir * reach;
        if (p.x >= 1 && p.x <= width - 1 && p.y >= 1 && p.y <= height - 1) break;
    }
    return origin + dir * reach;
}

Json Vec(engine::Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

bool WriteText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The file is closed even after a short write, hence fclose stands before ok. Its result
    // counts too, because buffered bytes may fail to reach the disk only at that point.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// Balls are numbered in the order the field registered them, so that dumps of two runs
// compare line by line (handle numbers depend on everything the process made before).
using BallIds = std::map<std::uint32_t, int>;

Json BallJson(const Tundrix_Engine::Ball& b, const BallIds& ids) {
    auto idOf = [&ids](const engine::Object& o) -> Json {
        auto it = ids.find(o.GetHandle().index);
        return it == ids.end() ? Json() : Json(it->second);
    };
    Json j = Json::object();
    j["id"] = idOf(b);
    j["kind"] = std::string(Tundrix_Engine::ToString(b.BallType()));
    j["colour"] = std::string(Tundrix_Engine::ToString(b.BallColor()));
    engine::Vec2 p = b.Pos();
    j["position"] = Json::array({p.x, p.y});
    j["base"] = b.ConnectedWithBase;
    j["frozen"] = b.Frozen();
    j["destroying"] = b.Destroying();
    j["kinematic"] = b.IsKinematic();
    Json joined = Json::array();
    for (const auto& [other, joint] : b.Joints.Entries()) {
        if (const Tundrix_Engine::Ball* o = other.Get()) joined.push_back(idOf(*o));
    }
    j["joined"] = std::move(joined);
    return j;
}

const char* ClickResultName(engine::Canvas::ClickResult r) {
    switch (r) {
        case engine::Canvas::ClickResult::Clicked:
            return "clicked";
        case engine::Canvas::ClickResult::NotFound:
            return "no such button on screen";
        case engine::Canvas::ClickResult::NotInteractable:
            return "the button is disabled";
        case engine::Canvas::ClickResult::Covered:
            return "something covers the button";
        case engine::Canvas::ClickResult::Guarded:
            return "the button has only just come into view";
    }
    return "?";
}

// Every screen with its state, and what the visible labels say.
Json InterfaceJson(engine::Engine& engine) {
    Json ui = Json::object();
    std::vector<Tundrix_Engine::Menu*> menus;
    engine.GetScene().FindObjectsOfType(menus, true);
    Json screens = Json::array();
    for (const Tundrix_Engine::Menu* m : menus) {
        if (!m->Object().ActiveSelf()) continue;
        Json s = Json::object();
        s["name"] = m->Object().Name();
        s["state"] = m->StateName();
        screens.push_back(std::move(s));
    }
    ui["screens"] = std::move(screens);
    std::vector<engine::Canvas::VisibleText> texts;
    engine::Canvas::CollectVisibleLabels(texts);
    Json labels = Json::array();
    for (const auto& t : texts) {
        Json l = Json::object();
        l["path"] = t.path;
        l["text"] = t.text;
        labels.push_back(std::move(l));
    }
    ui["labels"] = std::move(labels);
    std::vector<engine::Canvas::VisibleButton> buttons;
    engine::Canvas::CollectVisibleButtons(buttons);
    Json names = Json::array();
    for (const auto& b : buttons) names.push_back(b.path);
    ui["buttons"] = std::move(names);
    return ui;
}

Json GameJson() {
    using namespace Tundrix_Engine;
    Json g = Json::object();
    g["mode"] = std::string(ToString(Balls::Mode));
    g["score"] = Balls::Score();
    g["active"] = Balls::Active;
    g["playing"] = Balls::Playing;
    g["loading"] = Balls::Loading;
    if (Balls* balls = Balls::i()) {
        g["combo"] = balls->ComboNum;
        if (balls->CurrLevelProfile && Balls::Mode == GameMode::Levels)
            g["level"] = balls->CurrLevelProfile->Num;
        if (Balls::Mode == GameMode::Adventure) g["level"] = balls->CurrAdventureLevelNum();
        BallIds ids;
        for (const auto& ref : balls->AllBalls()) {
            if (const Ball* b = ref.Get())
                ids.emplace(b->GetHandle().index, static_cast<int>(ids.size()) + 1);
        }
        Json list = Json::array();
        for (const auto& ref : balls->AllBalls()) {
            if (const Ball* b = ref.Get()) list.push_back(BallJson(*b, ids));
        }
        g["balls"] = std::move(list);
        g["coloredBalls"] = static_cast<std::uint64_t>(balls->ColoredBalls().size());
    }
    if (CameraController* cam = CameraController::i()) g["cameraRow"] = cam->CurrRowNum();
    if (BallsGun* gun = Balls::Gun()) {
        Json gj = Json::object();
        gj["moves"] = gun->Moves();
        Json row = Json::array();
        for (const auto& ref : gun->Row()) {
            if (const Ball* b = ref.Get()) row.push_back(std::string(ToString(b->BallColor())));
        }
        gj["row"] = std::move(row);
        if (const Ball* loaded = gun->BallForShot()) {
            gj["loaded"] = BallJson(*loaded, {});
        } else {
            gj["loaded"] = nullptr;
        }
        g["gun"] = std::move(gj);
    }
    Json events = Json::array();
    for (const JournalEntry& e : Journal::Entries()) {
        Json ej = Json::object();
        ej["frame"] = e.frame;
        ej["type"] = e.type;
        ej["a"] = e.a;
        ej["b"] = e.b;
        events.push_back(std::move(ej));
    }
    g["events"] = std::move(events);
    return g;
}

}  // namespace

Json DumpState(engine::Engine& engine) {
    Json state = Json::object();
    state["frame"] = static_cast<std::uint64_t>(engine.GetScene().Clock().frameCount);
    state["game"] = GameJson();
    state["interface"] = InterfaceJson(engine);
    Json objects = Json::array();
    // The effect clones the pool keeps put away are spare parts, not state of the game.
    const auto* pool = engine.GetScene().FindObjectOfType<Tundrix_Engine::Effects>(true);
    const engine::Transform* shelf = pool ? &pool->GetTransform() : nullptr;
    engine.GetScene().ForEachObject([&objects, shelf](engine::SceneObject& o) {
        if (shelf && !o.ActiveInHierarchy() && o.GetTransform().IsChildOf(*shelf)) return;
        Json j = Json::object();
        j["name"] = o.Name();
        j["tag"] = o.Tag();
        j["active"] = o.ActiveInHierarchy();
        j["position"] = Vec(o.GetTransform().Position());
        objects.push_back(std::move(j));
    });
    state["objects"] = std::move(objects);
    return state;
}

namespace {

engine::EngineConfig RunConfig(const Options& options, const std::string& home) {
    engine::EngineConfig config;
    config.headless = true;
    config.fixedFrameTime = 1.0 / 60.0;
    config.seed = options.seed;
    config.drawEveryFrame = false;
    config.tiltSensor = false;
    config.gameControllers = false;
    // Headless runs are for checking and measuring: no sound device, so runs repeat exactly.
    config.audio = engine::AudioOutput::Silent;
    if (!options.dataDir.empty()) config.dataPath = options.dataDir;
    config.persistentDataPath = home;
    config.width = options.width;
    config.height = options.height;
    config.memoryPreferences = false;
    return config;
}

scene::SceneOptions RunSceneOptions(const Options& options) {
    scene::SceneOptions sceneOptions;
    sceneOptions.startInPlay = options.mode != StartMode::Menu;
    sceneOptions.mode = options.mode == StartMode::Adventure ? Tundrix_Engine::GameMode::Adventure
                        : options.mode == StartMode::Levels  ? Tundrix_Engine::GameMode::Levels
                                                             : Tundrix_Engine::GameMode::Endless;
    sceneOptions.level = options.level;
    if (options.quick) {
        sceneOptions.art.pictures = false;
        sceneOptions.art.sounds = false;
        sceneOptions.art.music = false;
    }
    return sceneOptions;
}

// Why the campaign level cannot be played; empty when it can. A level that cannot be played
// would silently turn into another one or an empty field, and whatever the run measures would
// be about the wrong game.
std::string WhyLevelNotPlayable(int level) {
    Tundrix_Engine::Levels* levels = Tundrix_Engine::Levels::i();
    if (!levels) return "no level list";
    levels->Ready();
    if (levels->levels.empty()) levels->LoadAll();
    return levels->WhyNotPlayable(level);
}

// A headless run presses buttons that open pages; while it lives, it says so instead of
// starting a browser on the machine it runs on.
class QuietUrlOpener {
  public:
    QuietUrlOpener() {
        engine::Application::SetUrlOpener([](std::string_view url) {
            std::fprintf(stderr, "tundrix-sim: would open %.*s\n", static_cast<int>(url.size()),
                         url.data());
            return true;
        });
    }
    ~QuietUrlOpener() { engine::Application::SetUrlOpener({}); }
    QuietUrlOpener(const QuietUrlOpener&) = delete;
    QuietUrlOpener& operator=(const QuietUrlOpener&) = delete;
};

// Feeds the script to the engine frame by frame, in order; aims become three pointer events
// (press, hold, release) on consecutive frames, and a waiting click holds back the entries
// after it until its button can be pressed.
class ScriptPlayer {
  public:
    ScriptPlayer(const std::vector<ScriptEntry>& script, engine::Engine& engine,
                 scene::GameScene& game)
        : engine_(engine),
          game_(game),
          width_(static_cast<float>(engine.GetRenderer().ScreenWidth())),
          height_(static_cast<float>(engine.GetRenderer().ScreenHeight())),
          script_(script) {}

    // Injects what is due on `frame`, before the frame runs.
    void BeforeFrame(int frame) {
        while (next_ < script_.size() && !ended_) {
            const ScriptEntry& e = script_[next_];
            const int due = e.relative ? lastPlayed_ + e.frame : e.frame;
            if (due > frame) break;
            if (e.kind == ScriptEntry::Kind::Click && e.wait > 0) {
                const auto r = engine::Canvas::CanClick(e.button);
                upFor_ = r == engine::Canvas::ClickResult::Clicked ? upFor_ + 1 : 0;
                if (!e.unless.empty() && upFor_ == 0 &&
                    engine::Canvas::CanClick(e.unless) == engine::Canvas::ClickResult::Clicked) {
                    std::fprintf(stderr, "tundrix-sim: frame %d: '%s' came up, so no '%s'\n",
                                 frame, e.unless.c_str(), e.button.c_str());
                    Advance(frame);
                    continue;
                }
                if (upFor_ <= kReactionFrames) {
                    if (frame - due < e.wait) break;
                    std::fprintf(stderr,
                                 "tundrix-sim: frame %d: waited %d frames for '%s' in vain (%s)\n",
                                 frame, e.wait, e.button.c_str(), ClickResultName(r));
                    clickFailures_++;
                    Advance(frame);
                    continue;
                }
            }
            Play(frame, e);
            Advance(frame);
        }
        // After the entries, as a shot begun earlier has always followed what was due with it.
        for (std::size_t i = 0; i < aimPhases_.size();) {
            if (aimPhases_[i].frame == frame) {
                const AimPhase aim = aimPhases_[i];
                aimPhases_.erase(aimPhases_.begin() + static_cast<std::ptrdiff_t>(i));
                PlayAimPhase(frame, aim);
            } else {
                ++i;
            }
        }
    }

    // Clicks whose button could not be pressed.
    int ClickFailures() const { return clickFailures_; }
    // An "end" entry was reached: no frame is to run after this one's.
    bool Ended() const { return ended_; }

  private:
    struct AimPhase {
        int frame;
        float degrees;
        int phase;
    };

    // A waiting click goes in once its button has been up and pressable this long, as a
    // person's would: a dialog still growing in may take a press and yet refuse to close.
    static constexpr int kReactionFrames = 40;

    void Advance(int frame) {
        lastPlayed_ = frame;
        upFor_ = 0;
        next_++;
    }

    void Play(int frame, const ScriptEntry& e) {
        const engine::Vec2 p = engine::ScriptPointToScreen({e.x, e.y});
        switch (e.kind) {
            case ScriptEntry::Kind::PointerDown:
                Inject(engine::InputEventKind::PointerDown, p);
                break;
            case ScriptEntry::Kind::PointerMove:
                Inject(engine::InputEventKind::PointerMove, p);
                break;
            case ScriptEntry::Kind::PointerUp:
                Inject(engine::InputEventKind::PointerUp, p);
                break;
            case ScriptEntry::Kind::Back:
                Inject(engine::InputEventKind::Back, p);
                break;
            case ScriptEntry::Kind::Click: {
                const auto r = engine::Canvas::Click(e.button);
                if (r != engine::Canvas::ClickResult::Clicked) {
                    std::fprintf(stderr, "tundrix-sim: frame %d: cannot click '%s' (%s)\n", frame,
                                 e.button.c_str(), ClickResultName(r));
                    clickFailures_++;
                }
                break;
            }
            case ScriptEntry::Kind::Aim:
                PlayAimPhase(frame, {frame, e.degrees, 0});
                break;
            case ScriptEntry::Kind::End:
                ended_ = true;
                break;
        }
    }

    void PlayAimPhase(int frame, const AimPhase& aim) {
        static constexpr engine::InputEventKind kPhases[] = {engine::InputEventKind::PointerDown,
                                                             engine::InputEventKind::PointerMove,
                                                             engine::InputEventKind::PointerUp};
        Inject(kPhases[aim.phase], AimPoint(game_.AimOrigin(), aim.degrees, width_, height_));
        if (aim.phase < 2) aimPhases_.push_back({frame + 1, aim.degrees, aim.phase + 1});
    }

    void Inject(engine::InputEventKind kind, engine::Vec2 at) {
        engine_.GetInput().Inject(Event(kind, at));
    }

    engine::Engine& engine_;
    scene::GameScene& game_;
    const float width_, height_;
    const std::vector<ScriptEntry>& script_;
    std::size_t next_ = 0;
    int lastPlayed_ = 0;
    bool ended_ = false;
    int upFor_ = 0;
    std::vector<AimPhase> aimPhases_;
    int clickFailures_ = 0;
};

bool SaveScreenshot(engine::Engine& engine, const std::string& path) {
    if (engine.GetRenderer().SaveScreenshotPNG(path)) return true;
    std::fprintf(stderr, "tundrix-sim: cannot write the screenshot '%s'\n", path.c_str());
    return false;
}

// The screenshots asked for after `framesRun` frames; false when one cannot be written.
bool WriteShotsAt(const Options& options, int framesRun, engine::Engine& engine) {
    bool ok = true;
    bool drawn = false;
    for (const Options::FrameShot& shot : options.screenshotsAt) {
        if (shot.frame != framesRun) continue;
        if (!drawn) engine.Draw();
        drawn = true;
        ok = SaveScreenshot(engine, shot.path) && ok;
    }
    return ok;
}

// Writes the screenshot and the state dump asked for; false when one cannot be written.
bool WriteOutputs(const Options& options, engine::Engine& engine) {
    bool ok = true;
    if (!options.screenshotPath.empty()) ok = SaveScreenshot(engine, options.screenshotPath);
    if (!options.statePath.empty() &&
        !WriteText(options.statePath, DumpJson(DumpState(engine), 2) + "\n")) {
        std::fprintf(stderr, "tundrix-sim: cannot write the state '%s'\n",
                     options.statePath.c_str());
        ok = false;
    }
    return ok;
}

int RunIn(const Options& options, const std::vector<ScriptEntry>& script, const std::string& home) {
    const engine::EngineConfig config = RunConfig(options, home);
    Tundrix_Engine::Journal::SetEnabled(true);
    const QuietUrlOpener quietUrls;
    Tundrix_Engine::Journal::Clear();
    engine::Engine engine(config);
    // Before the scene, so every label is made in the language asked for.
    if (options.language != 0) Tundrix_Engine::GameData::SetLanguage(options.language);
    scene::GameScene game(engine, RunSceneOptions(options));
    if (options.mode == StartMode::Levels) {
        const std::string why = WhyLevelNotPlayable(options.level);
        if (!why.empty()) {
            std::fprintf(stderr, "tundrix-sim: --level %d cannot be played: %s\n", options.level,
                         why.c_str());
            return 2;
        }
    }
    if (options.colorBlind)
        Tundrix_Engine::GameData::SetBallStyle(Tundrix_Engine::BallStyle::ColorBlind);

    ScriptPlayer player(script, engine, game);
    tundrix_autoplay::Player autoplayer(
        tundrix_autoplay::StrengthNamed(options.strength).value_or(tundrix_autoplay::Strength::Careful),
        options.seed, options.autoplay, 30);
    bool written = true;
    for (int frame = 0; frame < options.frames; ++frame) {
        autoplayer.BeforeFrame(engine, frame);
        player.BeforeFrame(frame);
        if (player.Ended()) break;
        engine.RunFrame();
        if (frame == 0) game.AfterFirstFrame();
        written = WriteShotsAt(options, frame + 1, engine) && written;
    }
    // Frames run undrawn; only a picture of the last one needs it drawn (a full first draw
    // costs as much as a few hundred frames of play).
    if (!options.screenshotPath.empty()) engine.Draw();

    written = WriteOutputs(options, engine) && written;
    // The run ends as the game does when it is closed: a second run in the same home resumes
    // from here.
    game.Close();
    return player.ClickFailures() > 0 || !written ? 1 : 0;
}

}  // namespace

int Run(const Options& options, const std::vector<ScriptEntry>& script) {
    // A run gets a persistent data folder of its own unless told which to use, so that it
    // never touches the player's saves, and a second run given the same folder resumes it.
    if (!options.homeDir.empty()) return RunIn(options, script, options.homeDir);
    // The error_code overloads report failure through ec and do not throw; without a temporary
    // directory from the system, /tmp is used.
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "tundrix-sim-XXXXXX").string();
    // mkdtemp creates the folder and overwrites the six X characters in place, so from here
    // pattern holds the real path.
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "tundrix-sim: cannot make a temporary data folder\n");
        return 1;
    }
    int status = RunIn(options, script, pattern);
    // A folder that cannot be removed leaves the run's status unchanged.
    std::filesystem::remove_all(pattern, ec);
    return status;
}

}  // namespace tundrix_sim
