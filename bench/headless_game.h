// The game the benchmarks measure frames of: Endless straight into play, headless, at a fixed
// 60 frames a second, without pictures, sounds or game controllers, in a data folder of its
// own that goes with it.
#pragma once

#include "engine/base/log.h"
#include "engine/runtime/engine.h"
#include "scene/game_scene.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

struct HeadlessGame {
    std::string home;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<scene::GameScene> scene;

    explicit HeadlessGame(std::uint64_t seed) {
        engine::Debug::SetQuiet(true);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tundrix-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            // Never a shared folder instead: it is removed with the game.
            std::fprintf(stderr, "benchmark: cannot make a data folder in %s\n", pattern.c_str());
            std::exit(1);
        }
        home = pattern;
        engine::EngineConfig c;
        c.headless = true;
        c.fixedFrameTime = 1.0 / 60.0;
        c.seed = seed;
        c.drawEveryFrame = false;
        c.audio = engine::AudioOutput::Silent;
        c.tiltSensor = false;
        c.gameControllers = false;
        c.persistentDataPath = home;
        engine = std::make_unique<engine::Engine>(c);
        scene::SceneOptions o;
        o.startInPlay = true;
        o.mode = Tundrix_Engine::GameMode::Endless;
        o.art.pictures = false;
        o.art.sounds = false;
        scene = std::make_unique<scene::GameScene>(*engine, o);
    }
    ~HeadlessGame() {
        scene.reset();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
};
