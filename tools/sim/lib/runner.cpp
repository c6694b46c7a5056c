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
#include "tools/sim/lib/autoplay.h"
#include "ui/menu.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace tundrix_sim {
namespace {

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
    const float rad = degrees * engine::kDeg2Rad;
    engine::Vec2 dir{std::sin(rad), std::cos(rad)};
    float reach = 320;
    for (; reach > 60; reach -= 10) {
        engine::Vec2 p = origin + dir * reach;
        if (p.x >= 1 && p.x <= width - 1 && p.y >= 1 && p.y <= height - 1) break;
    }
    return origin + dir * reach;
}

engine::Json Vec(engine::Vec3 v) {
    return engine::Json::Array{engine::Json(v.x), engine::Json(v.y), engine::Json(v.z)};
}

bool WriteText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// Balls are numbered in the order the field registered them, so that dumps of two runs
// compare line by line (handle numbers depend on everything the process made before).
using BallIds = std::map<std::uint32_t, int>;

engine::Json BallJson(const Tundrix_Engine::Ball& b, const BallIds& ids) {
    auto idOf = [&ids](const engine::Object& o) -> engine::Json {
        auto it = ids.find(o.GetHandle().index);
        return it == ids.end() ? engine::Json() : engine::Json(it->second);
    };
    engine::Json j = engine::Json::MakeObject();
    j.Set("id", idOf(b));
    j.Set("kind", std::string(Tundrix_Engine::ToString(b.BallType())));
    j.Set("colour", std::string(Tundrix_Engine::ToString(b.BallColor())));
    engine::Vec2 p = b.Pos();
    j.Set("position", engine::Json::Array{engine::Json(p.x), engine::Json(p.y)});
    j.Set("base", b.ConnectedWithBase);
    j.Set("frozen", b.Frozen());
    j.Set("destroying", b.Destroying());
    j.Set("kinematic", b.IsKinematic());
    engine::Json joined = engine::Json::MakeArray();
    for (const auto& [other, joint] : b.Joints.Entries()) {
        if (const Tundrix_Engine::Ball* o = other.Get()) joined.Push(idOf(*o));
    }
    j.Set("joined", std::move(joined));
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
    }
    return "?";
}

// Every screen with its state, and what the visible labels say.
engine::Json InterfaceJson(engine::Engine& engine) {
    engine::Json ui = engine::Json::MakeObject();
    std::vector<Tundrix_Engine::Menu*> menus;
    engine.GetScene().FindObjectsOfType(menus, true);
    engine::Json screens = engine::Json::MakeArray();
    for (const Tundrix_Engine::Menu* m : menus) {
        if (!m->Object().ActiveSelf()) continue;
        engine::Json s = engine::Json::MakeObject();
        s.Set("name", m->Object().Name());
        s.Set("state", m->StateName());
        screens.Push(std::move(s));
    }
    ui.Set("screens", std::move(screens));
    std::vector<engine::Canvas::VisibleText> texts;
    engine::Canvas::CollectVisibleLabels(texts);
    engine::Json labels = engine::Json::MakeArray();
    for (const auto& t : texts) {
        engine::Json l = engine::Json::MakeObject();
        l.Set("path", t.path);
        l.Set("text", t.text);
        labels.Push(std::move(l));
    }
    ui.Set("labels", std::move(labels));
    std::vector<engine::Canvas::VisibleButton> buttons;
    engine::Canvas::CollectVisibleButtons(buttons);
    engine::Json names = engine::Json::MakeArray();
    for (const auto& b : buttons) names.Push(b.path);
    ui.Set("buttons", std::move(names));
    return ui;
}

engine::Json GameJson() {
    using namespace Tundrix_Engine;
    engine::Json g = engine::Json::MakeObject();
    g.Set("mode", std::string(ToString(Balls::Mode)));
    g.Set("score", Balls::Score());
    g.Set("active", Balls::Active);
    g.Set("playing", Balls::Playing);
    g.Set("loading", Balls::Loading);
    if (Balls* balls = Balls::i()) {
        g.Set("combo", balls->ComboNum);
        if (balls->CurrLevelProfile && Balls::Mode == GameMode::Levels)
            g.Set("level", balls->CurrLevelProfile->Num);
        if (Balls::Mode == GameMode::Adventure) g.Set("level", balls->CurrAdventureLevelNum());
        BallIds ids;
        for (const auto& ref : balls->AllBalls()) {
            if (const Ball* b = ref.Get())
                ids.emplace(b->GetHandle().index, static_cast<int>(ids.size()) + 1);
        }
        engine::Json list = engine::Json::MakeArray();
        for (const auto& ref : balls->AllBalls()) {
            if (const Ball* b = ref.Get()) list.Push(BallJson(*b, ids));
        }
        g.Set("balls", std::move(list));
        g.Set("coloredBalls", static_cast<std::uint64_t>(balls->ColoredBalls().size()));
    }
    if (CameraController* cam = CameraController::i()) g.Set("cameraRow", cam->CurrRowNum());
    if (BallsGun* gun = Balls::Gun()) {
        engine::Json gj = engine::Json::MakeObject();
        gj.Set("moves", gun->Moves());
        engine::Json row = engine::Json::MakeArray();
        for (const auto& ref : gun->Row()) {
            if (const Ball* b = ref.Get()) row.Push(std::string(ToString(b->BallColor())));
        }
        gj.Set("row", std::move(row));
        if (const Ball* loaded = gun->BallForShot()) {
            gj.Set("loaded", BallJson(*loaded, {}));
        } else {
            gj.Set("loaded", engine::Json());
        }
        g.Set("gun", std::move(gj));
    }
    engine::Json events = engine::Json::MakeArray();
    for (const JournalEntry& e : Journal::Entries()) {
        engine::Json ej = engine::Json::MakeObject();
        ej.Set("frame", e.frame);
        ej.Set("type", e.type);
        ej.Set("a", e.a);
        ej.Set("b", e.b);
        events.Push(std::move(ej));
    }
    g.Set("events", std::move(events));
    return g;
}

}  // namespace

engine::Json DumpState(engine::Engine& engine) {
    engine::Json state = engine::Json::MakeObject();
    state.Set("frame", static_cast<std::uint64_t>(engine.GetScene().Clock().frameCount));
    state.Set("game", GameJson());
    state.Set("interface", InterfaceJson(engine));
    engine::Json objects = engine::Json::MakeArray();
    // The effect clones the pool keeps put away are spare parts, not state of the game.
    const auto* pool = engine.GetScene().FindObjectOfType<Tundrix_Engine::Effects>(true);
    const engine::Transform* shelf = pool ? &pool->GetTransform() : nullptr;
    engine.GetScene().ForEachObject([&objects, shelf](engine::SceneObject& o) {
        if (shelf && !o.ActiveInHierarchy() && o.GetTransform().IsChildOf(*shelf)) return;
        engine::Json j = engine::Json::MakeObject();
        j.Set("name", o.Name());
        j.Set("tag", o.Tag());
        j.Set("active", o.ActiveInHierarchy());
        j.Set("position", Vec(o.GetTransform().Position()));
        objects.Push(std::move(j));
    });
    state.Set("objects", std::move(objects));
    return state;
}

namespace {

int RunIn(const Options& options, const std::vector<ScriptEntry>& script, const std::string& home) {
    engine::EngineConfig config;
    config.headless = true;
    config.fixedFrameTime = 1.0 / 60.0;
    config.seed = options.seed;
    config.drawEveryFrame = false;
    config.tiltSensor = false;
    // Headless runs are for checking and measuring: no sound device, so runs repeat exactly.
    config.audio = engine::AudioOutput::Silent;
    if (!options.dataDir.empty()) config.dataPath = options.dataDir;
    config.persistentDataPath = home;
    config.width = options.width;
    config.height = options.height;
    config.memoryPreferences = false;
    Tundrix_Engine::Journal::SetEnabled(true);
    // A headless run presses buttons that open pages; it says so instead of starting a
    // browser on the machine it runs on.
    engine::Application::SetUrlOpener([](std::string_view url) {
        std::fprintf(stderr, "tundrix-sim: would open %.*s\n", static_cast<int>(url.size()),
                     url.data());
        return true;
    });
    struct RestoreOpener {
        ~RestoreOpener() { engine::Application::SetUrlOpener({}); }
    } restoreOpener;
    Tundrix_Engine::Journal::Clear();
    engine::Engine engine(config);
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
    // Before the scene, so every label is made in the language asked for.
    if (options.language != 0) Tundrix_Engine::GameData::SetLanguage(options.language);
    scene::GameScene game(engine, sceneOptions);
    if (options.mode == StartMode::Levels) {
        // A level that cannot be played would silently turn into another one or an empty
        // field, and whatever the run measures would be about the wrong game.
        Tundrix_Engine::Levels* levels = Tundrix_Engine::Levels::i();
        if (levels && levels->levels.empty()) levels->LoadAll();
        const std::string why =
            levels ? levels->WhyNotPlayable(options.level) : std::string("no level list");
        if (!why.empty()) {
            std::fprintf(stderr, "tundrix-sim: --level %d cannot be played: %s\n", options.level,
                         why.c_str());
            return 2;
        }
    }
    if (options.colorBlind)
        Tundrix_Engine::GameData::SetBallStyle(Tundrix_Engine::BallStyle::ColorBlind);

    // Aims become three pointer events (press, hold, release) on consecutive frames.
    struct Due {
        int frame;
        ScriptEntry entry;
        int phase;
    };
    std::vector<Due> due;
    for (const ScriptEntry& e : script) due.push_back({e.frame, e, 0});
    const float w = static_cast<float>(engine.GetRenderer().ScreenWidth());
    const float h = static_cast<float>(engine.GetRenderer().ScreenHeight());
    Autoplayer player(options.autoplay, 30);
    int clickFailures = 0;
    for (int frame = 0; frame < options.frames; ++frame) {
        player.BeforeFrame(engine, frame);
        for (std::size_t i = 0; i < due.size(); ++i) {
            if (due[i].frame != frame) continue;
            const ScriptEntry& e = due[i].entry;
            engine::Vec2 p = engine::ScriptPointToScreen({e.x, e.y});
            switch (e.kind) {
                case ScriptEntry::Kind::PointerDown:
                    engine.GetInput().Inject(Event(engine::InputEventKind::PointerDown, p));
                    break;
                case ScriptEntry::Kind::PointerMove:
                    engine.GetInput().Inject(Event(engine::InputEventKind::PointerMove, p));
                    break;
                case ScriptEntry::Kind::PointerUp:
                    engine.GetInput().Inject(Event(engine::InputEventKind::PointerUp, p));
                    break;
                case ScriptEntry::Kind::Back:
                    engine.GetInput().Inject(Event(engine::InputEventKind::Back, p));
                    break;
                case ScriptEntry::Kind::Click: {
                    const auto r = engine::Canvas::Click(e.button);
                    if (r != engine::Canvas::ClickResult::Clicked) {
                        std::fprintf(stderr, "tundrix-sim: frame %d: cannot click '%s' (%s)\n",
                                     frame, e.button.c_str(), ClickResultName(r));
                        clickFailures++;
                    }
                    break;
                }
                case ScriptEntry::Kind::Aim: {
                    engine::Vec2 at = AimPoint(game.AimOrigin(), e.degrees, w, h);
                    static constexpr engine::InputEventKind kPhases[] = {
                        engine::InputEventKind::PointerDown, engine::InputEventKind::PointerMove,
                        engine::InputEventKind::PointerUp};
                    engine.GetInput().Inject(Event(kPhases[due[i].phase], at));
                    if (due[i].phase < 2) due.push_back({frame + 1, e, due[i].phase + 1});
                    break;
                }
            }
        }
        engine.RunFrame();
        if (frame == 0) game.AfterFirstFrame();
    }
    engine.Draw();

    int status = clickFailures > 0 ? 1 : 0;
    if (!options.screenshotPath.empty() &&
        !engine.GetRenderer().SaveScreenshotPNG(options.screenshotPath)) {
        std::fprintf(stderr, "tundrix-sim: cannot write the screenshot '%s'\n",
                     options.screenshotPath.c_str());
        status = 1;
    }
    if (!options.statePath.empty() &&
        !WriteText(options.statePath, DumpState(engine).Dump(2) + "\n")) {
        std::fprintf(stderr, "tundrix-sim: cannot write the state '%s'\n",
                     options.statePath.c_str());
        status = 1;
    }
    // The run ends as the game does when it is closed: a second run in the same home resumes
    // from here.
    game.Close();
    return status;
}

}  // namespace

int Run(const Options& options, const std::vector<ScriptEntry>& script) {
    // A run gets a persistent data folder of its own unless told which to use, so that it
    // never touches the player's saves, and a second run given the same folder resumes it.
    if (!options.homeDir.empty()) return RunIn(options, script, options.homeDir);
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "tundrix-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "tundrix-sim: cannot make a temporary data folder\n");
        return 1;
    }
    int status = RunIn(options, script, pattern);
    std::filesystem::remove_all(pattern, ec);
    return status;
}

}  // namespace tundrix_sim
