#include "tools/sim/lib/runner.h"

#include <cmath>
#include <cstdio>

#include "app/scene/sample_scene.h"
#include "engine/base/app.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"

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

}  // namespace

engine::Json DumpState(engine::Engine& engine) {
    engine::Json state = engine::Json::MakeObject();
    state.Set("frame", static_cast<std::uint64_t>(engine.GetScene().Clock().frameCount));
    engine::Json objects = engine::Json::MakeArray();
    engine.GetScene().ForEachObject([&objects](engine::SceneObject& o) {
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

int Run(const Options& options, const std::vector<ScriptEntry>& script) {
    engine::EngineConfig config;
    config.headless = true;
    config.fixedFrameTime = 1.0 / 60.0;
    config.seed = options.seed;
    config.drawEveryFrame = false;
    config.tiltSensor = false;
    config.memoryPreferences = true;
    // Headless runs are for checking and measuring: no sound device, so runs repeat exactly.
    config.audio = engine::AudioOutput::Silent;
    engine::Engine engine(config);
    app::BuildSampleScene(engine);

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
    for (int frame = 0; frame < options.frames; ++frame) {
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
                case ScriptEntry::Kind::Aim: {
                    engine::Vec2 at = AimPoint(app::AimOrigin(engine), e.degrees, w, h);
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
    }
    engine.Draw();

    int status = 0;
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
    return status;
}

}  // namespace tundrix_sim
