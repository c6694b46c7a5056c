#include "scene/game_scene.h"

#include "art/catalog.h"
#include "art/names.h"
#include "core/draw_order.h"
#include "data/game_data.h"
#include "effects/camera_controller.h"
#include "effects/effects.h"
#include "engine/audio/audio_source.h"
#include "engine/base/class_state.h"
#include "engine/base/log.h"
#include "engine/base/routine.h"
#include "engine/base/tween.h"
#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderable.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "field/balls.h"
#include "field/sprites.h"
#include "gun/balls_gun.h"
#include "gun/laser.h"
#include "levels/game_manager.h"
#include "levels/level.h"
#include "levels/walls.h"
#include "scene/celebration.h"
#include "scene/screen_wiring.h"
#include "scene/templates.h"
#include "scene/ui_screens.h"
#include "scene/ui_skin.h"
#include "scene/values.h"
#include "services/ad_manager.h"
#include "services/play_game_service_manager.h"
#include "ui/daily_bonus.h"
#include "ui/menus.h"
#include "ui/ui_manager.h"

#include <cmath>

namespace scene {
namespace {

using namespace Tundrix_Engine;
namespace sprite = art::sprite;
namespace clip = art::clip;
using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Ties the layer names to the numbers in scene_values, so that a lookup by name and the SetLayer
// calls in the builders mean the same layer.
void RegisterLayers(engine::PhysicsWorld& physics) {
    engine::LayerMask::RegisterLayer("balls", scene_values::kBallsLayer);
    engine::LayerMask::RegisterLayer("walls", scene_values::kWallsLayer);
    engine::LayerMask::RegisterLayer("mirror", scene_values::kMirrorLayer);
    // The laser's reflecting boundary is for the aim ray only: nothing physical touches it.
    for (int layer = 0; layer < engine::kPhysicsLayerCount; ++layer) {
        // The loop covers the mirror layer itself too, so two objects on it do not collide either.
        physics.SetLayerCollision(scene_values::kMirrorLayer, layer, false);
    }
}

// Returns the renderer so that a caller can keep it, as the backdrop and the shadow do. The white
// default tint leaves the sprite's own colours unchanged.
engine::SpriteRenderer& AddSprite(SceneObject& o, const art::Catalog& art, std::string_view name,
                                  Vec2 size, int order, Color tint = Color::White()) {
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(art.SharedSprite(name));
    r.SetSize(size);
    r.SetSortingOrder(order);
    r.SetColor(tint);
    return r;
}

// The figures drawn on balls come first, one for each colour, then the ball kinds, then the frozen
// looks of the kinds that have one of their own.
void BuildSprites(Sprites& s, const art::Catalog& art) {
    s.White = art.SharedSprite(sprite::kBallFigureWhite);
    s.Black = art.SharedSprite(sprite::kBallFigureBlack);
    s.Green = art.SharedSprite(sprite::kBallFigureGreen);
    s.Aqua = art.SharedSprite(sprite::kBallFigureAqua);
    s.Red = art.SharedSprite(sprite::kBallFigureRed);
    s.Blue = art.SharedSprite(sprite::kBallFigureBlue);
    s.Yellow = art.SharedSprite(sprite::kBallFigureYellow);
    s.Violet = art.SharedSprite(sprite::kBallFigureViolet);
    s.Simple = art.SharedSprite(sprite::kBall);
    s.Chameleon = art.SharedSprite(sprite::kBallChameleon);
    s.Anchored = art.SharedSprite(sprite::kBallAnchored);
    s.Anchor = art.SharedSprite(sprite::kBallAnchor);
    s.Frozen = art.SharedSprite(sprite::kBallFrozen);
    s.Rust = art.SharedSprite(sprite::kBallRust);
    s.Bubble = art.SharedSprite(sprite::kBallBubble);
    s.AnchorFrozen = art.SharedSprite(sprite::kBallAnchorFrozen);
    s.RustFrozen = art.SharedSprite(sprite::kBallRustFrozen);
    s.SliderFrozen = art.SharedSprite(sprite::kBallSliderFrozen);
    s.BombFrozen = art.SharedSprite(sprite::kBallBombFrozen);
}

// The backdrop far behind the field. Its vignette goes on the camera rig (BuildRig), so that
// it moves with the view rather than in the backdrop's steps.
Background& BuildBackground(engine::Scene& scene, const art::Catalog& art) {
    SceneObject& o = scene.CreateObject("Background");
    o.GetTransform().SetPosition({0, 0, 12});
    auto& bg = o.AddComponent<Background>();
    bg.Renderer = AddSprite(o, art, sprite::kBackdrop, {34, 54}, draw_order::kBackdrop);
    bg.DefaultColor = art::Catalog::DefaultBackdropColor();
    for (const Color& c : art::Catalog::BackdropColors()) bg.BackColors.push_back(c);
    return bg;
}

// Carries what BuildRig made back to the constructor for linking. The pointers do not own
// anything, and BuildRig fills each of them before it returns.
struct Rig {
    CameraController* controller = nullptr;
    engine::Camera* camera = nullptr;
    SceneObject* topWall = nullptr;
    Walls* walls = nullptr;
    BallsGun* gun = nullptr;
    SceneObject* vignette = nullptr;
};

Walls& BuildWalls(engine::Scene& scene, engine::Transform& rig, const art::Catalog& art) {
    SceneObject& o = scene.CreateObject("Walls", &rig);
    auto& walls = o.AddComponent<Walls>();
    const scene_values::Walls v;

    auto strip = [&](const char* name, std::string_view look, Vec2 size) {
        SceneObject& w = scene.CreateObject(name, &o.GetTransform());
        AddSprite(w, art, look, size, draw_order::kWalls);
        return engine::Ref<SceneObject>(w);
    };
    walls.LeftWall3D = strip("LeftWall", sprite::kWallSide, {v.thickness, 40});
    walls.RightWall3D = strip("RightWall", sprite::kWallSide, {v.thickness, 40});
    walls.TopWall3D = strip("TopWallStrip", sprite::kWallTop, {20, v.thickness});
    walls.BottomWall3D = strip("BottomWallStrip", sprite::kWallTop, {20, v.thickness});
    if (auto* b = walls.BottomWall3D.Get()) b->SetActive(false);  // the gun stands there

    SceneObject& solid = scene.CreateObject("WallCollider", &o.GetTransform());
    solid.SetTag(scene_values::kWallTag);
    solid.SetLayer(scene_values::kWallsLayer);
    auto& edge = solid.AddComponent<engine::EdgeCollider2D>();
    edge.SetMaterial({0.0f, 0.6f});  // shots bounce off the walls without losing their line
    walls.WallCollider = edge;

    SceneObject& mirror = scene.CreateObject("ReflectedWallCollider", &o.GetTransform());
    mirror.SetTag(scene_values::kMirrorTag);
    mirror.SetLayer(scene_values::kMirrorLayer);
    walls.ReflectedWallCollider = mirror.AddComponent<engine::EdgeCollider2D>();
    // Fitted now as well as at every level start, so the walls frame the view from the
    // first frame (the menus show the empty field behind them).
    walls.CorrectWalls();
    return walls;
}

BallsGun& BuildGun(engine::Scene& scene, engine::Transform& rig, const art::Catalog& art) {
    const scene_values::Gun v;
    const scene_values::Laser lv;
    SceneObject& o = scene.CreateObject("Gun", &rig);
    o.GetTransform().SetLocalPosition({0, -8, v.depth});
    auto& gun = o.AddComponent<BallsGun>();
    gun.ShotStretch = v.shotStretch;
    gun.ShotPosY = v.shotPosY;
    gun.KeyAimDegreesPerSecond = v.keyAimDegreesPerSecond;
    gun.KeyAimMaxDegrees = v.keyAimMaxDegrees;
    gun.SlotShotsCount = v.slotShotsCount;
    const scene_values::GunBonus bonus;
    gun.WhiteBonus = bonus.white;
    gun.BlackBonus = bonus.black;
    gun.GreenBonus = bonus.green;
    gun.AquaBonus = bonus.aqua;
    gun.RedBonus = bonus.red;
    gun.BlueBonus = bonus.blue;
    gun.YellowBonus = bonus.yellow;
    gun.VioletBonus = bonus.violet;

    SceneObject& launcher = scene.CreateObject("Launcher", &o.GetTransform());
    launcher.GetTransform().SetLocalPosition({0, v.shotPosY - 0.1f, 0.3f});
    AddSprite(launcher, art, sprite::kGun, {2.0f, 2.0f}, draw_order::kGun);
    SceneObject& tray = scene.CreateObject("Tray", &o.GetTransform());
    tray.GetTransform().SetLocalPosition({0, -0.05f, 0.3f});
    AddSprite(tray, art, sprite::kGunHolder, {8.2f, 1.3f}, draw_order::kGunHolder);

    SceneObject& holder = scene.CreateObject("BallsForShot", &o.GetTransform());
    gun.BallsForShot = holder;

    auto& sound = o.AddComponent<engine::AudioSource>();
    gun.SoundSource = sound;
    gun.ShotClip = art.Clip(clip::kShot);
    gun.SwipeClip = art.Clip(clip::kSwipe);
    gun.ChargeClip = art.Clip(clip::kCharge);
    gun.SetBallTypeClip = art.Clip(clip::kSetType);

    // The aim laser, at the shot position.
    SceneObject& laserObj = scene.CreateObject("Laser", &o.GetTransform());
    laserObj.GetTransform().SetLocalPosition({0, v.shotPosY, 0});
    // Three strips on one path, drawn in the order they are made: edge, colour, core.
    auto strip = [&](float width) -> engine::LineRenderer& {
        auto& l = laserObj.AddComponent<engine::LineRenderer>();
        l.SetTexture(art.Texture(sprite::kLaserLine));
        l.SetWidth(width, width);
        l.SetSortingOrder(draw_order::kLaserLine);
        return l;
    };
    engine::LineRenderer& edge = strip(lv.edgeWidth);
    engine::LineRenderer& line = strip(lv.width);
    engine::LineRenderer& core = strip(lv.coreWidth);
    auto& laser = laserObj.AddComponent<Laser>();
    laser.MaxReflections = lv.maxReflections;
    laser.ReflectedTag = scene_values::kMirrorTag;
    laser.FadeInTime = lv.fadeInTime;
    laser.LaserRenderer = line;
    laser.EdgeRenderer = edge;
    laser.CoreRenderer = core;
    SceneObject& end = scene.CreateObject("LaserEnd", &laserObj.GetTransform());
    AddSprite(end, art, sprite::kLaserEnd, {lv.endPointSize, lv.endPointSize},
              draw_order::kLaserEnd);
    laser.EndPoint = end;
    auto& glow = end.AddComponent<engine::ParticleSystem>();
    glow.Main().startLifetime = {0.3f, 0.5f};
    glow.Main().startSpeed = {0.2f, 0.6f};
    glow.Main().startSize = {0.15f, 0.3f};
    glow.Main().maxParticles = 30;
    glow.Main().simulationSpace = engine::SimulationSpace::World;
    glow.Emission().rateOverTime = 24;
    glow.Shape().type = engine::EmitterShape::Circle;
    glow.Shape().radius = 0.1f;
    glow.ColorOverLifetime().keys = {{0.0f, Color(1, 1, 1, 0.9f)}, {1.0f, Color(1, 1, 1, 0)}};
    glow.SetSprite(art.SharedSprite(sprite::kParticleGlow));
    glow.SetSortingOrder(draw_order::kLaserEnd);
    laser.PS = glow;
    gun.laserAim = laser;

    // The collector zone: a line across the field just under the shot position. Its own
    // kinematic body is woken whenever the rig carries it up, so that it meets a field that
    // has fallen asleep: a fixed (static) line moved into sleeping balls never touches them.
    SceneObject& zone = scene.CreateObject("BallsCollector", &o.GetTransform());
    zone.GetTransform().SetLocalPosition({0, v.collectorY, 0});
    auto& zoneBody = zone.AddComponent<engine::Rigidbody2D>();
    zoneBody.SetIsKinematic(true);
    auto& trigger = zone.AddComponent<engine::EdgeCollider2D>(
        std::vector<Vec2>{{-v.collectorWidth * 0.5f, 0}, {v.collectorWidth * 0.5f, 0}});
    trigger.SetIsTrigger(true);
    zone.AddComponent<BallsCollector>();
    return gun;
}

Rig BuildRig(engine::Scene& scene, const art::Catalog& art) {
    const scene_values::Camera cv;
    const scene_values::Field fv;
    Rig rig;
    SceneObject& o = scene.CreateObject("CameraRig");
    rig.controller = &o.AddComponent<CameraController>();

    SceneObject& camObj = scene.CreateObject("Camera", &o.GetTransform());
    camObj.GetTransform().SetLocalPosition({0, cv.localY, -15});
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.SetFieldOfView(cv.fieldOfView);
    cam.SetClipPlanes(cv.nearClip, cv.farClip);
    cam.SetBackgroundColor(Color(0.04f, 0.05f, 0.09f, 1));
    cam.SetMarkedMain(true);
    auto& shake = camObj.AddComponent<CameraShake>();
    shake.camTransform = camObj;
    shake.shakeAmount = cv.shakeAmount;
    // The fixed line stands half a row above the grid's top edge (its balls' tops a row
    // above it).
    shake.EndlessTopReach = fv.topWallY + 1.0f + cv.endlessTopClearance;
    rig.controller->Cam = cam;
    rig.controller->CameShaker = shake;
    const scene_values::Hud hud;
    rig.controller->InterfaceWidth = hud.canvasWidth;
    rig.controller->HudTopInset = hud.bandHeight + hud.clearance;
    rig.controller->HudRightInsetInLevels = hud.margin + hud.starBarWidth + hud.clearance;
    rig.camera = &cam;

    // The shadow that dims the field behind menus, just in front of the camera.
    SceneObject& shadow = scene.CreateObject("Shadow", &camObj.GetTransform());
    shadow.GetTransform().SetLocalPosition({0, 0, 2});
    rig.controller->Shadow =
        AddSprite(shadow, art, sprite::kScreenShade, {8, 8}, draw_order::kShadow,
                  Color(0, 0, 0, 0));
    shadow.SetActive(false);

    // The vignette stands 1.4 units in front of the field plane, where its scale is fitted to
    // the view (in both modes: the camera's distance changes, the vignette's depth from the
    // camera follows), level with the camera; its sprite is a little over 4 units across so
    // that the fitted scale (which the camera's height trims a little) still covers the view.
    SceneObject& v = scene.CreateObject("Vignette", &o.GetTransform());
    v.GetTransform().SetLocalPosition({0, cv.localY, -1.4f});
    AddSprite(v, art, sprite::kVignette, {4.4f, 4.6f}, draw_order::kVignette);
    rig.vignette = &v;

    SceneObject& top = scene.CreateObject("TopWall", &o.GetTransform());
    top.GetTransform().SetLocalPosition({0, fv.topWallY, 0});
    rig.topWall = &top;
    rig.walls = &BuildWalls(scene, o.GetTransform(), art);
    rig.gun = &BuildGun(scene, o.GetTransform(), art);
    BuildDecorations(scene, o.GetTransform(), rig.gun->GetTransform(), art);
    BuildCelebration(scene, o.GetTransform(), art);
    return rig;
}

// Makes one screen of type `T` under the canvas object and returns a link for UIManager. The
// content is added later by the screen builders.
template <class T>
engine::Ref<T> MakeMenu(engine::Scene& scene, SceneObject& parent, const char* name) {
    SceneObject& o = scene.CreateObject(name, &parent.GetTransform());
    // Every screen covers the whole canvas, so that its parts can anchor to the screen's edges.
    UiSkin::FillScreen(o);
    auto& menu = o.AddComponent<T>();
    // Switched off only after the component is added, so the menu exists and can be linked but
    // nothing shows until it is opened.
    o.SetActive(false);
    return engine::Ref<T>(menu);
}

UIManager& BuildInterface(engine::Scene& scene, const UiSkin& skin, const art::Catalog& art) {
    SceneObject& o = scene.CreateObject("UI");
    o.AddComponent<engine::Canvas>();
    auto& ui = o.AddComponent<UIManager>();
    // Before any screen exists: game code may report an outcome from the first frame on.
    o.AddComponent<ScreenWiring>();
    ui.Main = MakeMenu<MainMenu>(scene, o, "MainMenu");
    ui.Info = MakeMenu<InfoMenu>(scene, o, "InfoMenu");
    ui.Gameplay = MakeMenu<GameplayMenu>(scene, o, "GameplayMenu");
    ui.Pause = MakeMenu<PauseMenu>(scene, o, "PauseMenu");
    ui.LevelCompleted = MakeMenu<LevelCompletedMenu>(scene, o, "LevelCompletedMenu");
    ui.LevelList = MakeMenu<LevelListMenu>(scene, o, "LevelListMenu");
    ui.LevelFailed = MakeMenu<LevelFailedMenu>(scene, o, "LevelFailedMenu");
    ui.Settings = MakeMenu<SettingsMenu>(scene, o, "SettingsMenu");
    ui.NoMoreBalls = MakeMenu<NoMoreBallsMenu>(scene, o, "NoMoreBallsMenu");
    ui.LanguageMenu = MakeMenu<LanguageMenu>(scene, o, "LanguageMenu");
    ui.LoginMenu = MakeMenu<LoginMenu>(scene, o, "LoginMenu");
    for (Menu* m : {static_cast<Menu*>(ui.Gameplay.Get()), static_cast<Menu*>(ui.Main.Get())}) {
        m->ShowDuration = 0.3f;
        m->HideDuration = 0.3f;
    }
    skin.Apply(ui, o);
    const ScreenContext ctx{scene, o, skin, art, ui};
    BuildGameplayScreen(ctx, *ui.Gameplay);
    BuildLevelEndScreens(ctx, *ui.LevelCompleted, *ui.LevelFailed, *ui.NoMoreBalls);
    BuildLevelListScreen(ctx, *ui.LevelList);
    BuildMenuScreens(ctx, *ui.Main, *ui.Pause, *ui.Settings, *ui.LanguageMenu, *ui.LoginMenu,
                     *ui.Info);
    BuildDailyBonusScreen(ctx);
    skin.MakeFinger(scene);
    return ui;
}

}  // namespace

GameScene::GameScene(engine::Engine& engine, const SceneOptions& options,
                     std::unique_ptr<art::Catalog> madeArt)
    : engine_(engine),
      options_(options),
      art_(madeArt ? std::move(madeArt) : std::make_unique<art::Catalog>(options.art)) {
    engine::Scene& scene = engine.GetScene();
    const art::Catalog& art = *art_;
    // Class-wide state outlives a scene: a process that builds the game twice (tests, the
    // runner) starts the second one as the first one would have started.
    engine::ClassState::ResetAll();
    RegisterLayers(engine.Physics());

    // First, so that the platform's pump delivers its callbacks before anything calls it.
    ServicesOptions services = options.services;
    services.controllers = services.controllers && engine.Config().gameControllers;
    BuildServices(scene, services);
    if (options.startInPlay) {
        // A run that starts straight in play has no use for the sign-in offer over the field.
        if (auto* prefs = engine::Preferences::Current(); prefs && !prefs->HasKey("LoginSuggested"))
            prefs->SetInt("LoginSuggested", 1);
    }

    SceneObject& managers = scene.CreateObject("Managers");
    managers.AddComponent<GameData>().StartGems = scene_values::Coins{}.startAmount;
    managers.AddComponent<Levels>();
    BuildSprites(managers.AddComponent<Sprites>(), art);

    SceneObject& pool = scene.CreateObject("Effects");
    Effects& effects = pool.AddComponent<Effects>();
    SetEffectTemplates(effects, art);
    PrewarmEffects(effects);

    Background& background = BuildBackground(scene, art);
    Rig rig = BuildRig(scene, art);
    rig.controller->Background = background;
    background.Vingette = *rig.vignette;

    SceneObject& fieldObj = scene.CreateObject("Balls");
    auto& balls = fieldObj.AddComponent<Balls>();
    const scene_values::Field fv;
    balls.EndlessModeCols = fv.endlessCols;
    balls.EndlessModeRows = fv.endlessRows;
    for (const scene_values::EndlessKind& k : fv.endlessKinds) {
        balls.endlessModeTypes.push_back(k.kind);
        balls.endlessModeWeights.push_back(k.weight);
    }
    balls.EndlessSpecialChance = fv.endlessSpecialChance;
    balls.EndlessSpecialChancePerRow = fv.endlessSpecialChancePerRow;
    balls.EndlessSpecialChanceMax = fv.endlessSpecialChanceMax;
    balls.BrokenWallsMaxCount = fv.brokenWallsMaxCount;
    balls.CollectedBallCoins = scene_values::Coins{}.perCollectedBall;
    balls.TopWall = *rig.topWall;
    balls.Walls = *rig.walls;
    balls.gun = *rig.gun;
    const auto& palette = art::Catalog::BallPalette();
    balls.TransparentColor = Color(0, 0, 0, 0);
    balls.WhiteColor = palette[static_cast<std::size_t>(BallColor::White)];
    balls.BlackColor = palette[static_cast<std::size_t>(BallColor::Black)];
    balls.GreenColor = palette[static_cast<std::size_t>(BallColor::Green)];
    balls.AquaColor = palette[static_cast<std::size_t>(BallColor::Aqua)];
    balls.RedColor = palette[static_cast<std::size_t>(BallColor::Red)];
    balls.BlueColor = palette[static_cast<std::size_t>(BallColor::Blue)];
    balls.YellowColor = palette[static_cast<std::size_t>(BallColor::Yellow)];
    balls.VioletColor = palette[static_cast<std::size_t>(BallColor::Violet)];
    SetBallTemplates(balls, art);
    SetFieldTemplates(balls, art);
    balls.MakeSpareBrokenWalls();
    // What a chain reaction starts by the hundred in a few frames, made before play.
    const scene_values::PlayReserve reserve;
    scene.Routines().Reserve(reserve.routines, reserve.routineOwners);
    engine::Routine::ReserveFrames(reserve.framesPerSize, reserve.largestFrame);
    engine::Tween::Reserve(reserve.tweens);
    scene.ReserveDestroys(reserve.destroys);
    engine::Renderable::Reserve(reserve.renderers);
    engine::SpringJoint2D::Reserve(reserve.joints);
    SceneObject& floor = scene.CreateObject("AntimagnetFloor", &fieldObj.GetTransform());
    AddSprite(floor, art, sprite::kAntimagnetFloor, {12.4f, 0.8f}, draw_order::kUnderBalls);
    floor.SetActive(false);
    balls.AntimagnetFloor = floor;

    const UiSkin skin(art);
    UIManager& ui = BuildInterface(scene, skin, art);
    // A run that starts straight in play has no start screen for the daily bonus to replace.
    if (options.startInPlay) {
        if (auto* bonus = scene.FindObjectOfType<DailyBonus>(true)) bonus->OfferedAtStartUp = false;
    }
    ui.uiCamera = *rig.camera;
    // The star bar is built with the play screen (BuildGameplayScreen), which gives it to the
    // field.

    SceneObject& gm = scene.CreateObject("GameManager");
    auto& gameManager = gm.AddComponent<GameManager>();
    gameManager.Background = background;
    SetDeviceServiceValues(gameManager);
}

GameScene::~GameScene() {
    engine::ClassState::ResetAll();
}

void GameScene::Close() {
    // The window closed or the process was asked to end: the field in play is kept.
    if (Balls* balls = Balls::i()) balls->SaveProgress();
}

void GameScene::AfterFirstFrame() {
    if (!options_.startInPlay) return;
    UIManager* ui = UIManager::i();
    Balls* balls = Balls::i();
    if (!ui || !balls) return;
    if (MainMenu* main = ui->Main.Get()) main->SetActive(false);
    Balls::Mode = options_.mode;
    if (options_.mode == GameMode::Levels) {
        Levels* levels = Levels::i();
        if (levels) levels->Ready();
        if (levels && levels->levels.empty()) levels->LoadAll();
        const std::string why = levels ? levels->WhyNotPlayable(options_.level) : "no levels";
        if (why.empty()) {
            balls->CurrLevelProfile = levels->levels[static_cast<std::size_t>(options_.level - 1)];
        } else {
            // The runner refuses such a level before it gets here; anything else that starts
            // the scene this way gets the first playable level, and says so.
            engine::Debug::LogWarningf("campaign level %d cannot be played (%s); playing the "
                                       "first playable one",
                                       options_.level, why.c_str());
            balls->CurrLevelProfile = levels ? levels->PlayableAfter(0) : nullptr;
        }
    }
    if (GameplayMenu* play = ui->Gameplay.Get()) play->Show();
}

Vec2 GameScene::AimOrigin() const {
    if (BallsGun* gun = Balls::Gun()) return gun->ShotScreenPos();
    // A fixed screen point, so that a caller gets a usable position even when there is no gun.
    return {270, 100};
}

// The gun turns the angle into a screen point. Without a gun the angle has no effect and the
// result is the fixed point from AimOrigin.
Vec2 GameScene::AimPoint(float degrees) const {
    if (BallsGun* gun = Balls::Gun()) return gun->AimScreenPoint(degrees);
    return AimOrigin();
}

}  // namespace scene
