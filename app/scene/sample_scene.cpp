/*
 * Builds a small physics playground whose picture and sound are computed in code. BuildSampleScene
 * makes the shared assets, then the camera, the walls measured through that camera, the honeycomb
 * and last the gun. From then on control runs through callbacks: SampleGun::LateUpdate turns a
 * pointer press into a ball from MakeBall and marks it as flying, and SampleBall::OnContactBegin
 * ties it to the first ball it meets and clears the mark. The audio source sits on the gun and is
 * shared by its shots.
 */
#include "app/scene/sample_scene.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/base/scene.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/contact.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"

namespace app {
namespace {

using engine::Color;
using engine::Color32;
using engine::Vec2;
using engine::Vec3;

// The collider, the sprite scale and the spring length follow this value, but the honeycomb in
// BuildSampleScene is written for balls one unit across, so its spacing has to change along with
// it.
constexpr float kBallRadius = 0.5f;
constexpr float kShotSpeed = 18.0f;
constexpr float kCameraZ = -15.0f;
constexpr float kFieldOfView = 73.5f;  // 12 ball widths fit across a portrait screen
constexpr float kTopRowY = 8.0f;
constexpr Vec2 kGunPos{0.0f, -10.0f};

const std::array<Color, 6> kTints = {Color(0.95f, 0.27f, 0.27f), Color(0.25f, 0.55f, 0.98f),
                                     Color(0.30f, 0.82f, 0.35f), Color(0.98f, 0.84f, 0.20f),
                                     Color(0.70f, 0.40f, 0.95f), Color(0.20f, 0.85f, 0.85f)};

// A glossy white ball, tinted per ball by its renderer.
std::shared_ptr<const engine::Sprite> MakeBallSprite() {
    constexpr int kSize = 128;
    engine::Image img(kSize, kSize);
    const float c = (kSize - 1) * 0.5f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float dx = (static_cast<float>(x) - c) / c, dy = (static_cast<float>(y) - c) / c;
            float r = std::sqrt(dx * dx + dy * dy);
            // (1 - r) * c is the distance to the rim in pixels, so alpha climbs from 0 to 1 over
            // roughly 1.1 pixels; corner pixels, where r exceeds 1, clamp to 0.
            float alpha = engine::Clamp01((1.0f - r) * c * 0.9f);  // antialiased rim
            float shade = 0.55f + 0.45f * std::sqrt(std::max(0.0f, 1.0f - r * r));
            float hx = dx + 0.35f, hy = dy + 0.4f;  // highlight up-left (image y grows down)
            float highlight = std::exp(-(hx * hx + hy * hy) * 9.0f) * 0.8f;
            float v = engine::Clamp01(shade + highlight);
            auto b = Color32::ToByte(v);
            img.SetPixel(x, y, {b, b, b, Color32::ToByte(alpha)});
        }
    }
    auto tex = engine::Texture::Create(std::move(img), "sample_ball");
    // 128 pixels over a diameter of 1 unit gives 128 pixels per unit, so the picture is exactly as
    // wide as the collider.
    return engine::Sprite::FromTexture(tex, kSize / (2 * kBallRadius));
}

std::shared_ptr<engine::AudioClip> MakeClickClip() {
    constexpr int kRate = 44100;
    const int n = kRate * 6 / 100;  // 60 ms
    std::vector<float> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float attack = engine::Clamp01(t / 0.002f);
        float release = engine::Clamp01(static_cast<float>(n - 1 - i) / (kRate * 0.005f));
        float body = std::exp(-t * 70.0f);
        float tone = std::sin(2 * engine::kPi * 1250.0f * t) * 0.7f +
                     std::sin(2 * engine::kPi * 2900.0f * t) * 0.3f * std::exp(-t * 160.0f);
        s[static_cast<std::size_t>(i)] = 0.5f * attack * release * body * tone;
    }
    return engine::AudioClip::FromFloat("sample_click", s, 1, kRate);
}

// A field ball; a flying one joins the first balls it touches.
class SampleBall : public engine::Component {
public:
    bool flying = false;
    engine::Ref<engine::AudioSource> clicker;

    // Adds a spring to the other body unless this ball already holds one to it; only joints held
    // by this object are checked. The rest length of two radii keeps the pair just touching.
    void JoinTo(engine::Rigidbody2D& other) {
        auto* own = GetComponent<engine::Rigidbody2D>();
        if (!own || &other == own) return;
        std::vector<engine::SpringJoint2D*> joints;
        Object().GetComponents(joints);
        for (auto* j : joints) {
            if (j->ConnectedBody() == &other) return;
        }
        auto& j = Object().AddComponent<engine::SpringJoint2D>();
        j.SetConnectedBody(&other);
        j.SetDistance(2 * kBallRadius);
        j.SetFrequency(6);
        j.SetDampingRatio(0.3f);
    }

protected:
    // Walls carry another tag, so a shot that meets one stays in flight. Field balls start with
    // flying false and keep it, so a touch between two of them adds no joint and no sound.
    void OnContactBegin(const engine::Contact& c) override {
        if (!flying || !c.gameObject || !c.gameObject->CompareTag("ball") || !c.rigidbody) return;
        JoinTo(*c.rigidbody);
        // A shot flies straight; once it has joined the field it hangs like the others.
        flying = false;
        if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetGravityScale(1);
        if (auto* s = clicker.Get()) {
            s->SetPitch(engine::Random::Range(0.95f, 1.1f));
            s->PlayOneShot(s->Clip(), 0.8f);
        }
    }
    // The walls have no floor, so a ball that falls or is shot past the bottom is removed here
    // instead of moving on forever.
    void Update() override {
        if (GetTransform().Position().y < -16) GetScene().Destroy(Object());
    }
};

struct SampleAssets {
    std::shared_ptr<const engine::Sprite> ball = MakeBallSprite();
    std::shared_ptr<engine::AudioClip> click = MakeClickClip();
};

// Callers rely on the body and SampleBall being present and use them unchecked. The tag is what
// OnContactBegin looks for, and a fixed ball is kinematic, which lets the top row carry the rest.
engine::SceneObject& MakeBall(engine::Scene& scene, const SampleAssets& art, Vec2 pos,
                              Color tint, bool fixed) {
    engine::SceneObject& o = scene.CreateObject("ball");
    o.SetTag("ball");
    o.GetTransform().SetPosition({pos.x, pos.y, 0});
    auto& body = o.AddComponent<engine::Rigidbody2D>();
    body.SetIsKinematic(fixed);
    body.SetAngularDrag(2);
    o.AddComponent<engine::CircleCollider2D>(kBallRadius);
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(art.ball);
    sprite.SetColor(tint);
    o.AddComponent<SampleBall>();
    return o;
}

// Fires a ball from the gun toward every click or touch.
class SampleGun : public engine::Component {
public:
    std::shared_ptr<SampleAssets> art;
    engine::Ref<engine::AudioSource> clicker;
    int shots = 0;

protected:
    void LateUpdate() override {
        if (!engine::Input::PointerDown()) return;
        auto* cam = engine::Camera::Main();
        if (!cam) return;
        Vec2 screen = engine::Input::PointerPosition();
        // The third coordinate is the distance from the camera to the plane z = 0, here 15.
        Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, -kCameraZ});
        Vec2 dir = (world.XY() - kGunPos).Normalized();
        // A press exactly on the gun gives no direction; leaving before shots++ keeps the tint
        // sequence unbroken.
        if (dir.SqrMagnitude() == 0) return;
        Color tint = kTints[static_cast<std::size_t>(shots++) % kTints.size()];
        engine::SceneObject& b = MakeBall(GetScene(), *art, kGunPos + dir * 1.0f, tint, false);
        auto* body = b.GetComponent<engine::Rigidbody2D>();
        body->SetGravityScale(0);
        body->SetVelocity(dir * kShotSpeed);
        auto* sb = b.GetComponent<SampleBall>();
        sb->flying = true;
        sb->clicker = clicker;
    }
};

}  // namespace

void BuildSampleScene(engine::Engine& engine) {
    engine::Scene& scene = engine.GetScene();
    auto art = std::make_shared<SampleAssets>();

    engine::SceneObject& camObj = scene.CreateObject("camera");
    camObj.GetTransform().SetPosition({0, 0, kCameraZ});
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.SetFieldOfView(kFieldOfView);
    cam.SetBackgroundColor(Color(0.07f, 0.09f, 0.16f, 1));

    // Walls just outside the view, open at the bottom.
    engine::Vec3 corner = cam.ScreenToWorldPoint({0, 0, kCameraZ});
    float hw = corner.x + 0.1f, hh = corner.y + 0.1f;
    engine::SceneObject& walls = scene.CreateObject("walls");
    walls.SetTag("wall");
    walls.AddComponent<engine::EdgeCollider2D>(
        std::vector<Vec2>{{-hw, -hh - 6}, {-hw, hh}, {hw, hh}, {hw, -hh - 6}});

    // The fixed top row and three hanging rows in a honeycomb, each ball joined to the balls
    // already placed next to it.
    std::vector<engine::SceneObject*> placed;
    // A fixed seed gives the same layout in each run. The thinning test and the tint draw from one
    // stream, so an extra draw anywhere changes what follows it.
    auto sample = engine::RandomState(7);
    for (int row = 0; row < 4; ++row) {
        // Rows alternate 11 and 10 balls centred on x = 0, so x runs from -5 to 5 and then from
        // -4.5 to 4.5. With rows 0.866 apart, diagonal neighbours at (0.5, 0.866) are one unit
        // away.
        int cols = row % 2 == 0 ? 11 : 10;
        float y = kTopRowY - static_cast<float>(row) * 0.8660254f;
        for (int c = 0; c < cols; ++c) {
            float x = static_cast<float>(c) - static_cast<float>(cols - 1) * 0.5f;
            // Thin out the hanging rows so that it looks grown rather than tiled.
            if (row > 0 && sample.Value() < 0.25f * static_cast<float>(row)) continue;
            Color tint = kTints[static_cast<std::size_t>(sample.Range(0, static_cast<int>(kTints.size())))];
            engine::SceneObject& b = MakeBall(scene, *art, {x, y}, tint, row == 0);
            auto* sb = b.GetComponent<SampleBall>();
            for (engine::SceneObject* other : placed) {
                if (row == 0) break;  // two fixed balls need no spring
                Vec2 d = other->GetTransform().Position().XY() - Vec2{x, y};
                // Touching neighbours are 1.0 apart and the next nearest about 1.73, so the limit
                // of 1.05 only absorbs rounding.
                if (d.Magnitude() < 1.05f) sb->JoinTo(*other->GetComponent<engine::Rigidbody2D>());
            }
            placed.push_back(&b);
        }
    }

    engine::SceneObject& gunObj = scene.CreateObject("gun");
    gunObj.GetTransform().SetPosition({kGunPos.x, kGunPos.y, 0});
    auto& gunSprite = gunObj.AddComponent<engine::SpriteRenderer>();
    gunSprite.SetSprite(art->ball);
    gunSprite.SetColor(Color(0.85f, 0.85f, 0.9f, 1));
    gunSprite.SetSize({1.4f, 1.4f});
    auto& clicker = gunObj.AddComponent<engine::AudioSource>();
    clicker.SetClip(art->click);
    auto& gun = gunObj.AddComponent<SampleGun>();
    gun.art = art;
    gun.clicker = engine::Ref<engine::AudioSource>(clicker);
}

// Projects the same kGunPos that SampleGun fires from, so the two stay in step; without a camera a
// fixed pixel position comes back instead.
engine::Vec2 AimOrigin(engine::Engine&) {
    auto* cam = engine::Camera::Main();
    if (!cam) return {270, 100};
    return cam->WorldToScreenPoint({kGunPos.x, kGunPos.y, 0}).XY();
}

}  // namespace app
