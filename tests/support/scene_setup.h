// Scene set-up the fixtures share, written once: for the fixtures of the whole game in play, a
// folder of its own, the scene options of a headless run in play and the campaign level they
// make; for the kinds' field fixtures, effects that record their emissions, bolts that draw
// nothing, a blank state sprite and the holder, link and magnet kinds on test templates.
#pragma once

#include "balls/anchors.h"
#include "balls/links.h"
#include "balls/magnets.h"
#include "effects/effect.h"
#include "effects/lightning.h"
#include "engine/base/scene.h"
#include "engine/render/image.h"
#include "engine/render/line_renderer.h"
#include "engine/render/texture.h"
#include "field/balls.h"
#include "field/sprites.h"
#include "levels/level.h"
#include "scene/game_scene.h"
#include "tests/field/field_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace testing_support {

// ---------------------------------------------------------------- the game in play

// A new empty folder under the system's temporary one, named after `prefix`.
inline std::string MakeTempHome(const char* prefix) {
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder";
    return pattern;
}

// The game scene of a test: started straight in play (no daily bonus or sign-in offer to wait
// out), art made on the asking thread, silent; pictures only when a test looks at the screen.
inline scene::SceneOptions PlayOptions(bool pictures = false) {
    scene::SceneOptions so;
    so.startInPlay = true;
    so.art.threads = -1;
    so.art.pictures = pictures;
    so.art.sounds = false;
    so.art.music = false;
    return so;
}

// The campaign level the play fixtures make: a line of anchors holding two rows in three
// colours, no two alike side by side, stars at 100, 200 and 300.
inline std::shared_ptr<Tundrix_Engine::Level> AnchorLineLevel(int num) {
    using namespace Tundrix_Engine;
    auto level = std::make_shared<Level>();
    level->Num = num;
    level->FirstStarScore = 100;
    level->SecondStarScore = 200;
    level->ThirdStarScore = 300;
    const BallColor colors[] = {BallColor::Red, BallColor::Blue, BallColor::Yellow};
    for (int c = 0; c < Balls::MAX_COLS; ++c) {
        level->SetBall(c, 0, BallType::Anchor);
        for (int r = 1; r <= 2; ++r) {
            level->SetBall(c, r, BallType::Simple);
            level->SetColor(c, r, colors[static_cast<std::size_t>((c + r) % 3)]);
        }
    }
    return level;
}

// ---------------------------------------------------------------- the kinds' field fixtures

// Every emission, by template name, in order.
class RecordEffect : public Tundrix_Engine::Effect {
  public:
    static inline std::vector<std::string> Log;
    void Emit(Tundrix_Engine::Ball* b) override {
        Log.push_back(Name());
        Effect::Emit(b);
    }
};

inline engine::Template<Tundrix_Engine::Effect> Recorded(const char* name, float lifeTime = 3) {
    return engine::Template<Tundrix_Engine::Effect>(name, [name, lifeTime](engine::SceneObject& o) {
        o.SetName(name);
        o.AddComponent<RecordEffect>().LifeTime = lifeTime;
    });
}

// A bolt that draws nothing (chain segments, distance joints, strikes).
inline engine::Template<Tundrix_Engine::Effect> Bolt(const char* name) {
    return engine::Template<Tundrix_Engine::Effect>(name, [name](engine::SceneObject& o) {
        o.SetName(name);
        auto& line = o.AddComponent<engine::LineRenderer>();
        o.AddComponent<Tundrix_Engine::Lightning>().Line = line;
    });
}

// A state sprite (frozen and the like) of a blank picture.
inline Tundrix_Engine::Sprites::SpriteRef BlankSprite() {
    return engine::Sprite::FromTexture(engine::Texture::Create(engine::Image(4, 4)));
}

// The holders, links and magnets on the field tests' templates (bodies without gravity).
inline void SetHolderLinkMagnetTemplates(Tundrix_Engine::Balls& field) {
    using namespace Tundrix_Engine;
    using field_test::BallTemplate;
    field.AnchorBallTemplate = BallTemplate<AnchorBall>("AnchorBall");
    field.AnchoredBallTemplate = BallTemplate<AnchoredBall>("AnchoredBall");
    field.SliderBallTemplate = BallTemplate<SliderBall>("SliderBall");
    field.UpperBallTemplate = BallTemplate<UpperBall>("UpperBall");
    field.ChainBallTemplate = BallTemplate<ChainBall>("ChainBall");
    field.DistanceBallTemplate = BallTemplate<DistanceBall>("DistanceBall");
    field.FixedDistanceBallTemplate = BallTemplate<FixedDistanceBall>("FixedDistanceBall");
    field.SliderDistanceBallTemplate = BallTemplate<SliderDistanceBall>("SliderDistanceBall");
    field.MagnetBallTemplate = BallTemplate<MagnetBall>("MagnetBall");
    field.MagnetFlatBallTemplate = BallTemplate<MagnetBallFlat>("MagnetBallFlat");
    field.AntimagnetBallTemplate = BallTemplate<AntimagnetBall>("AntimagnetBall");
    field.AntimagnetFlatBallTemplate = BallTemplate<AntimagnetBallFlat>("AntimagnetBallFlat");
}

}  // namespace testing_support
