// A headless engine with the effect pool, and balls that carry only what effects read from a
// ball: a position, a body's velocity and a colour.
#pragma once

#include "effects/effect.h"
#include "effects/effects.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/base/scene.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/engine.h"
#include "field/ball.h"
#include "tests/support/headless_engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace effects_test {

inline engine::EngineConfig Headless(int width = 540, int height = 960) {
    return testing_support::HeadlessEngine(11, width, height);
}

// A ball whose colour and body are set by the test, without going through the field manager.
class ProbeBall : public Tundrix_Engine::Ball {
  public:
    void Prepare(engine::Color color) {
        realColor = color;
        ballBody = GetComponent<engine::Rigidbody2D>();
    }
};

// One second of silence: long enough to be heard playing during a short effect.
inline std::shared_ptr<engine::AudioClip> Tone() {
    std::vector<std::int16_t> samples(22050, 0);
    return engine::AudioClip::FromInt16("tone", samples, 1, 22050);
}

// A particle system that emits nothing by itself, so every particle seen is one the code made.
inline engine::ParticleSystem& QuietParticles(engine::SceneObject& obj) {
    auto& ps = obj.AddComponent<engine::ParticleSystem>();
    ps.Main().playOnAwake = false;
    ps.Main().startSize = 0.3f;
    ps.Emission().rateOverTime = 0;
    return ps;
}

// An effect template of kind T with a particle system (listed in Particles), an optional
// sound and a lifetime.
template <class T>
engine::Template<Tundrix_Engine::Effect> EffectTemplate(const char* name, bool withSound = true,
                                                        float lifeTime = 0.5f) {
    return engine::Template<Tundrix_Engine::Effect>(
        name, [withSound, lifeTime](engine::SceneObject& o) {
            auto& ps = QuietParticles(o);
            if (withSound) o.AddComponent<engine::AudioSource>().SetClip(Tone());
            auto& e = o.AddComponent<T>();
            e.LifeTime = lifeTime;
            e.Particles = {&ps};
        });
}

class EffectsWorld : public ::testing::Test {
  protected:
    EffectsWorld() : EffectsWorld(Headless()) {}
    explicit EffectsWorld(const engine::EngineConfig& config)
        : engine_(std::make_unique<engine::Engine>(config)), scene(engine_->GetScene()) {
        engine::LayerMask::RegisterLayer("balls", 8);
        engine::LayerMask::RegisterLayer("walls", 9);
        engine::SceneObject& poolObj = scene.CreateObject("Effects");
        pool = &poolObj.AddComponent<Tundrix_Engine::Effects>();
    }
    ~EffectsWorld() override { engine_.reset(); }

    // A ball at `pos` with a weightless body moving at `vel`.
    ProbeBall& MakeBall(engine::Vec2 pos, engine::Color color = {1, 0, 0, 1},
                        engine::Vec2 vel = {}) {
        engine::SceneObject& obj = scene.CreateObject("ball");
        obj.GetTransform().SetPosition({pos.x, pos.y, 0});
        obj.SetTag("ball");
        auto& body = obj.AddComponent<engine::Rigidbody2D>();
        body.SetGravityScale(0);
        body.SetVelocity(vel);
        auto& ball = obj.AddComponent<ProbeBall>();
        ball.Prepare(color);
        return ball;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->RunFrame();
    }

    std::unique_ptr<engine::Engine> engine_;
    engine::Scene& scene;
    Tundrix_Engine::Effects* pool = nullptr;
};

}  // namespace effects_test
