#include "tools/sim/lib/runner.h"

#include <cstdio>

#include "app/scene/sample_scene.h"
#include "engine/base/app.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"

namespace tundrix_sim {
namespace {

engine::InputEvent ToInput(const ScriptEntry& e) {
    engine::InputEvent in;
    in.frame = engine::InputEvent::kNextFrame;
    switch (e.kind) {
        case ScriptEntry::Kind::PointerDown: in.kind = engine::InputEventKind::PointerDown; break;
        case ScriptEntry::Kind::PointerMove: in.kind = engine::InputEventKind::PointerMove; break;
        case ScriptEntry::Kind::PointerUp: in.kind = engine::InputEventKind::PointerUp; break;
        case ScriptEntry::Kind::Back: in.kind = engine::InputEventKind::Back; break;
    }
    engine::Vec2 p = engine::ScriptPointToScreen({e.x, e.y});
    in.x = p.x;
    in.y = p.y;
    return in;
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

    std::size_t next = 0;
    for (int frame = 0; frame < options.frames; ++frame) {
        while (next < script.size() && script[next].frame == frame) {
            engine.GetInput().Inject(ToInput(script[next]));
            ++next;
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
