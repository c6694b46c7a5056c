// Every designer value of the game scene, one block per template or scene object. These are
// the numbers a level designer tunes; the code in scene/ only wires them in.
#pragma once

#include "core/enums.h"
#include "engine/base/math.h"

#include <cstddef>

namespace scene_values {

// Physics layers and tags the game relies on.
inline constexpr int kBallsLayer = 8;
inline constexpr int kWallsLayer = 9;
// The aim laser's reflecting boundary: hit by the laser's ray, never by balls.
inline constexpr int kMirrorLayer = 10;
inline constexpr const char* kBallTag = "ball";
inline constexpr const char* kWallTag = "wall";
inline constexpr const char* kMirrorTag = "mirror";

// The camera. With this field of view a camera 15 units back shows the campaign's 12 columns
// between the walls (half-width 6.1), and 12.22 units back (Endless on a 9:16 screen) still
// shows the ten balls of an odd Endless line.
struct Camera {
    float fieldOfView = 71.7f;
    float nearClip = 0.3f;
    float farClip = 100.0f;
    float rigZ = 0;  // the rig stands on the field plane; the camera sits behind it
    // The camera's height in the rig. The gun stands as far below the rig as the view's
    // top edge is above it, so lowering the camera lifts the gun off the screen's edge by
    // twice as much: the waiting row shows whole.
    float localY = -0.6f;
    float shakeAmount = 0.7f;
    // In Endless the view reaches at least this far above the fixed line's balls, so the
    // ceiling shows over the line on broad screens too (where the distance rule alone would
    // cut the line with the picture's top edge).
    float endlessTopClearance = 0.35f;
};

// One ball template (the plain ball; the special kinds start from the same body).
struct BallBody {
    float radius = 0.5f;
    float mass = 1.0f;
    float gravityScale = 1.0f;
    float drag = 0.0f;
    // Joined balls keep no spin, so a field that was hit can fall asleep and stop costing.
    float angularDrag = 5.0f;
    bool freezeRotation = true;
    float friction = 0.2f;
    float restitution = 0.1f;
    float drawSize = 1.0f;  // the sprite's disc is one unit across at its natural size
};

// The ice kinds. A burst reaches every ball whose edge lies within its radius: 1.6 takes the
// two rings round a freeze ball, 1.1 the ring round a coloured freeze or nitrogen ball, which
// go off more often (in chains, on every touch).
struct Ice {
    float freezeRadius = 1.6f;
    float freezeForce = 5.0f;
    float coloredRadius = 1.1f;
    float coloredForce = 5.0f;
    float nitrogenRadius = 1.1f;
    float nitrogenForce = 3.0f;
    // A fixed-freeze ball is pinned: a base that does not hold its cluster up is no base.
    bool fixedFreezePinned = true;
    // The icy trail of the freeze and nitrogen balls: particles a second while the ball lives.
    float traceRate = 40.0f;
    float traceLifetime = 0.7f;
    float traceSize = 0.35f;
};

// The paint kinds: a brush paints the ring round the ball it hits and part of the next; a
// coloured brush, which goes with a chain, only its own ring.
struct Paint {
    float brushRadius = 1.3f;
    float coloredRadius = 0.9f;
    float paintSize = 1.0f;  // the paint drawn over the brush ball
};

// The breakers. A steel hammer is four times as heavy as a ball, so that it ploughs on through
// the balls it crashes instead of stopping at the first; Force × 0.1 is the push (an impulse)
// given to each ball it hits.
struct Hammer {
    float mass = 4.0f;
    float force = 60.0f;
};

// The shatter effects: how many fragments a template carries (3 and more fly at once) and how
// big they are drawn.
struct Shatter {
    int fragments = 7;
    float fragmentSize = 0.42f;
    float spread = 0.22f;  // how far from the centre the fragments start
};

// Clones of the effects a chain reaction emits by the dozen, made before play: a freeze blast
// freezes up to a ring and a half of balls, each shattering later; a paint burst paints a ring.
// A reaction that outruns a pool builds the extra clones as it goes.
struct EffectPools {
    int shatter = 24;        // CrashedBallEffect, FrozenBallEffect
    int otherShatter = 6;    // HammerBallEffect, RustBallEffect
    int bursts = 16;         // FreezeBallEffect, NigtogenBallEffect, BrushBallEffect, Bubble
    // A freeze reaction across a field freezes a hundred balls within a second or two.
    int processes = 128;     // FreezeProcessEffect (BrushProcessEffect: a quarter)
    int plainBursts = 24;    // SimpleBallEffect, ExplodedBallEffect
    int contacts = 24;       // BallCollisionEffect, JoinEffect, HammerCollisionEffect, walls
    int coins = 16;          // the coins of balls that fall into the collector
    // A bomb chain reaction across a full field: most balls blown up, a bang a bomb, and a
    // lightning flash for every ball a bolt strikes.
    int blasts = 96;         // ExplodedBallEffect (on top of plainBursts)
    int bombs = 48;          // BombBallEffect
    int lightning = 32;      // LigthningBallEffect
    // AnchorBallEffect (anchors and magnets, with their pulse) and AnchoredBallEffect (its
    // falling anchor): a blast across a line of anchors takes half a dozen at once.
    int holders = 8;
};

// What a chain reaction across a full field starts within a few frames, made before play: a
// routine or two for every ball it kills (a hundred and more), one for each of their effects,
// a tween for each score popup.
struct PlayReserve {
    std::size_t routines = 1024;
    std::size_t routineOwners = 512;
    std::size_t framesPerSize = 128;  // frames of every size up to largestFrame bytes
    std::size_t largestFrame = 768;
    std::size_t tweens = 256;
    std::size_t destroys = 512;   // objects and components removed in one frame
    std::size_t renderers = 4096; // renderers enabled at once (balls, effects, screens)
    // Spring joints: a full field's (about three a ball) and the new ones of balls thrown
    // into each other. The pool keeps what a cleared field gives back.
    std::size_t joints = 1024;
};

// How the holders and links stand in the field. Every holder's body is held by its template:
// the anchor and the magnets make themselves kinematic; the anchored and fixed-distance balls
// keep a dynamic body locked on both axes and in rotation (they take knocks and contacts like
// any ball, and never move); sliders are locked in height and rotation and ride their rail
// freely along x, braked by drag so a knock slides them a little way, not across the field.
struct HolderBodies {
    float sliderDrag = 2.5f;
    float sliderMass = 2.0f;   // a loaded slider is not kicked about by every shot
    // The upper ball floats: a cluster it belongs to is lifted, a loose one rises to the top.
    float upperGravityScale = -0.6f;
    // Distance balls are a little lighter, so their long soft springs visibly swing.
    float distanceMass = 0.6f;
};

// The magnets' fields. They act on loose balls only: a shot in flight and a ball that has
// fallen free bend toward a magnet and away from an antimagnet, while the balls joined into the
// field stay where they were built. The round kinds pull or push from their centre, strongest
// close by; the flat kinds act across their row only (up and down), drawing a passing ball
// toward the row or pushing it off. Strengths are newtons on a ball of mass 1 (gravity is
// 9.81): the round magnet out-pulls gravity within about two units, so it catches a ball
// falling past it (which then hangs from it); a shot passing two units off bends by about half
// a ball. The flat kinds stay below gravity everywhere, since nothing may hover in them (the
// flat antimagnet lets balls through, the flat magnet refuses joints).
struct MagnetFields {
    float radius = 3.5f;
    float magnetPull = 30.0f;
    float antimagnetPush = 30.0f;
    float flatRadius = 3.0f;
    float flatMagnetPull = 12.0f;     // 8 at the flat magnet's rim
    float flatAntimagnetPush = 8.0f;  // at its line; balls pass through it
};

// The decorations. The water lies across the field at the gun's feet, just above the
// collector, so a cluster that falls loose splashes on its way to being collected; the rope
// hangs as a garland under the top of the view, behind the balls, tightening and slackening by
// itself; a pulse ripples out from every holder that goes, where the cluster it held may now
// fall.
struct Decorations {
    int waterColumns = 49;          // one every quarter unit across the field
    float waterY = 0.72f;           // in the gun, just over the tray's top edge
    float waterHalfWidth = 6.1f;    // wall to wall
    float waterWidth = 0.12f;
    float waterDeltaY = 0.0f;
    engine::Color waterColor{0.5f, 0.85f, 1.0f, 0.75f};
    int ropeLinks = 12;
    float ropeY = 8.55f;            // in the camera rig, at the very top of the view, under the bar
    float ropeHalfSpan = 6.1f;
    float ropeSpringFrequency = 4.0f;
    float ropeGravityScale = 0.05f;  // a light garland: it sags a little, never into the rows
    float ropeWidth = 0.07f;
    engine::Color ropeColor{0.95f, 0.82f, 0.55f, 0.7f};
    float pulseDuration = 0.55f;
    float pulseSize = 3.2f;         // world units across at its widest
    float pulseRipple = 0.18f;
};

// The rockets of the celebration (scene/celebration.cpp). They leave from the gun's height a
// little in front of the field and fly to marks across the top of the view; a combo of
// `comboForRockets` sends `comboBurst` of them, a cleared level `showBurst` at once and the
// emitter's own bursts after that while the result shows.
struct Rockets {
    float launchY = -7.0f;      // in the camera rig: just above the gun
    float depth = -1.5f;        // in front of the field plane, toward the camera
    int marks = 5;
    float marksY = 6.0f;        // under the top of the view
    float marksHalfWidth = 4.5f;
    float marksDepth = -3.0f;
    float thrust = 14.0f;       // along the rocket's nose, every physics step
    float rotateSpeed = 200.0f;
    float angularDrag = 4.0f;   // the launch spin settles quickly, so a rocket finds its mark
    float maxTurn = 9.0f;       // radians a second
    float size = 0.9f;          // the body's height; it is half as wide
    float collisionRadius = 0.3f;
    float volume = 0.35f;
    int explosionSparks = 24;
    int comboForRockets = 5;
    int comboBurst = 3;
    int showBurst = 5;
    float burstGap = 0.5f;
    float showSeconds = 30.0f;
};

// The bombs. A blast of radius 2 bursts the ring of balls around the bomb and the one beyond it
// (about a dozen in a packed field) and pushes a second ring loose; the detonator, the same
// charge without a fuse shown, clears a field's worth of width at once.
struct Bomb {
    float radius = 2.0f;
    float explosionForce = 5.0f;
    // The fuse's spark runs from the fuse's tip to the bomb's shell (local units of a ball one
    // unit across, drawn at the art's size).
    engine::Vec2 sparksFrom{0.30f, 0.46f};
    engine::Vec2 sparksTo{0.13f, 0.30f};
    float sparkSize = 0.45f;
};
struct BombColored {
    float radius = 2.0f;
    float explosionForce = 5.0f;
};
struct Detonator {
    float radius = 3.2f;
    float explosionForce = 8.0f;
    engine::Vec2 sparksFrom{-0.32f, 0.0f};
    engine::Vec2 sparksTo{0.32f, 0.0f};
    float sparkSize = 0.4f;
};
// The lightning ball's halo, drawn behind it a little larger than the ball.
struct Lightning {
    float glowSize = 1.5f;
};

// One special kind of Endless mode and how often it comes, relative to the others.
struct EndlessKind {
    Tundrix_Engine::BallType kind;
    float weight;
};

struct Field {
    int endlessCols = 9;  // Endless lines of 9 and 10 balls
    int endlessRows = 6;
    // The special kinds of Endless mode. The coloured kinds come most: they play as part of the
    // field; the kinds that go off at a touch, and the rusty and bubble balls that change how
    // a cluster hangs, are rarer gifts.
    static constexpr EndlessKind endlessKinds[] = {
        {Tundrix_Engine::BallType::BombColored, 3.0f},
        {Tundrix_Engine::BallType::LightningColored, 3.0f},
        {Tundrix_Engine::BallType::FreezeColored, 2.0f},
        {Tundrix_Engine::BallType::BrushColored, 2.0f},
        {Tundrix_Engine::BallType::Bomb, 1.0f},
        {Tundrix_Engine::BallType::Lightning, 1.0f},
        {Tundrix_Engine::BallType::Freeze, 1.0f},
        {Tundrix_Engine::BallType::Brush, 1.0f},
        {Tundrix_Engine::BallType::Rust, 1.0f},
        {Tundrix_Engine::BallType::Bubble, 0.5f},
    };
    // The share of special balls: rare in the first field, more as the rows go by, up to a cap
    // that keeps the field mostly plain balls to match.
    float endlessSpecialChance = 0.03f;
    float endlessSpecialChancePerRow = 0.004f;
    float endlessSpecialChanceMax = 0.12f;
    int brokenWallsMaxCount = 5;
    // The top edge of the ball grid, in the camera rig's frame (the rig moves up with every
    // new Endless line, and TopWall with it).
    float topWallY = 6.8f;
};

// What the play display lays over the picture, in interface units (a canvas 540 wide): its
// band along the top, and the star bar's strip on the right (the display's margin from the
// edge and the bar's width). The camera frames the field clear of both, with a little room.
struct Hud {
    float canvasWidth = 540.0f;
    float bandHeight = 96.0f;
    float margin = 10.0f;
    float starBarWidth = 44.0f;
    float clearance = 4.0f;
};

struct Gun {
    float shotStretch = 20.0f;  // world units a second: brisk but readable, far below physics' cap
    float shotPosY = 1.6f;      // the shot position above the row of waiting balls
    int slotShotsCount = 7;
    float depth = -0.5f;        // the gun draws in front of the field
    // The collector zone at the gun: a line across the whole field just under the loaded
    // ball (whose bottom is at shotPosY - 0.5). Loose balls that cross it are collected as
    // coins; a ball still hanging from the field that crosses it has reached the gun and ends
    // the game, even with the row empty and beside it, where no gun ball can touch it. A
    // fired ball starts above it and flies upward.
    float collectorWidth = 14.0f;
    float collectorY = 1.05f;
    // Aiming with the arrow keys or a stick: a held key turns the aim this many degrees a
    // second (a quarter turn in a little over a second, fine enough to hit a gap with a tap),
    // at most this far from straight up either way (further only grazes the walls).
    float keyAimDegreesPerSecond = 70.0f;
    float keyAimMaxDegrees = 75.0f;
};

// The bonus kind a long chain of each colour puts into the gun: a bomb or a lightning ball
// most often, the ice, paint and steel kinds in turn. The ball waiting in the gun keeps its
// colour, so a coloured kind arrives in the colour that ball already had.
struct GunBonus {
    Tundrix_Engine::BallType white = Tundrix_Engine::BallType::Lightning;
    Tundrix_Engine::BallType black = Tundrix_Engine::BallType::Bomb;
    Tundrix_Engine::BallType green = Tundrix_Engine::BallType::Brush;
    Tundrix_Engine::BallType aqua = Tundrix_Engine::BallType::Freeze;
    Tundrix_Engine::BallType red = Tundrix_Engine::BallType::BombColored;
    Tundrix_Engine::BallType blue = Tundrix_Engine::BallType::LightningColored;
    Tundrix_Engine::BallType yellow = Tundrix_Engine::BallType::Hammer;
    Tundrix_Engine::BallType violet = Tundrix_Engine::BallType::Bomb;
};

// The score popups under the score: as many as show at once at most (made before play).
struct ScorePopups {
    int maxShown = 12;
};

// The coin balance: what a fresh installation starts with, and what a loose ball collected at
// the gun pays. The prices (the bonus panel, the extra shots) and the daily gifts stand with
// their screens.
struct Coins {
    int startAmount = 100;
    int perCollectedBall = 1;
};

struct Laser {
    int maxReflections = 3;
    // The line in three layers, widest first: a dark edge that parts it from light
    // backdrops, the ball's colour, and a light core that reads on dark ones and for dark balls.
    float edgeWidth = 0.34f;
    float width = 0.22f;
    float coreWidth = 0.08f;
    float fadeInTime = 0.06f;  // game seconds from the press to the full line
    float endPointSize = 0.5f;
};

struct Walls {
    // The decorative wall strips stand on the view's edge; thin, so that an Endless line,
    // which fills the view edge to edge, is not hidden under them.
    float thickness = 0.2f;
};

}  // namespace scene_values
