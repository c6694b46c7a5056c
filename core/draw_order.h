// The game's draw orders in one place: a higher order draws over a lower one. The world's
// sprites, lines and particles sort among themselves; canvases (the screens and what the
// platform lays over them) sort among themselves, above the world.
#pragma once

namespace draw_order {

// ---- the world, back to front
// The cold backdrop behind everything.
inline constexpr int kBackdrop = -100;
// A broken wall: what shows through the hole, the hole, the cracks around it.
inline constexpr int kWallHoleBack = -9;
inline constexpr int kWallHole = -8;
inline constexpr int kWallCracks = -7;
// The gun's tray, then the launcher on it.
inline constexpr int kGunHolder = -3;
inline constexpr int kGun = -2;
// Under the balls: the antimagnet floor and the slider rails.
inline constexpr int kUnderBalls = -1;
// A ball kind's trace behind its body.
inline constexpr int kBehindBall = -1;
// A ball's body (the sprite renderers' default), then its gloss.
inline constexpr int kBall = 0;
inline constexpr int kBallGloss = 1;
// What a ball kind shows over its body and gloss (the brush ball's paint), and its particles
// over that.
inline constexpr int kOverBall = 2;
inline constexpr int kOverBallParticles = 3;
// The side and top walls.
inline constexpr int kWalls = 2;
// The aim laser's line, then its end point and glow.
inline constexpr int kLaserLine = 3;
inline constexpr int kLaserEnd = 4;
// Effects: particles, and their sprites and lines just over them.
inline constexpr int kEffects = 5;
inline constexpr int kEffectsOver = kEffects + 1;
// The bolt to the gun when the field reaches it: over the effects.
inline constexpr int kLosingBolt = 10;
// The vignette over the field, and the shadow that dims it behind the menus.
inline constexpr int kVignette = 50;
inline constexpr int kShadow = 200;

// ---- canvases, back to front (the screens' canvas keeps the default 0)
// Every screen draws on the root canvas (0); the cross-fade's black covers all of them, the
// touch finger covers the black.
inline constexpr int kBlackCanvas = 1000;
inline constexpr int kFingerCanvas = 1100;
// What the platform's stand-ins lay over the game: advertisements, the leaderboards, the
// notices over both.
inline constexpr int kAdsCanvas = 30000;
inline constexpr int kLeaderboardCanvas = 30100;
inline constexpr int kNoticeCanvas = 30200;

}  // namespace draw_order
