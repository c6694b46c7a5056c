// Every sprite and sound name the catalog knows. Scene code asks for exactly these names
// (`Catalog::Sprite(sprite::kBall)`); they are stable: renaming one is a change of every
// caller.
//
// Conventions of the pictures:
// - "tinted" sprites are painted in greys so that a renderer's colour multiplies them into the
//   ball colour (light parts take the colour, dark outlines stay dark); the others are drawn
//   in their own colours and expect a white tint.
// - Ball sprites are 256 px; the ball's disc is one world unit across at the sprite's natural
//   size (a thin contact shadow reaches a little beyond it), so a ball renderer needs no size.
// - A multiplying tint cannot make white, so a tinted ball's template carries kBallGloss on a
//   child renderer drawn just above it, in white: the highlight stays white on every colour.
// - Icons and particles are white on transparent, to be tinted by the interface or the
//   particle system's colour.
// - Panels, buttons and bars are nine-slice: `Catalog::Info(name).border` gives the corners.
#pragma once

#include "core/enums.h"

#include <string_view>
#include <utility>

namespace art {

namespace sprite {

// --- Balls ---
inline constexpr std::string_view kBall = "ball";  // tinted glossy ball: the plain coloured ball
inline constexpr std::string_view kBallGloss =
    "ball_gloss";  // white highlight, drawn above a tinted ball
// Colour-blind style: each colour's ball, pre-coloured, with its own figure.
inline constexpr std::string_view kBallFigureWhite = "ball_figure_white";    // ivory, cross
inline constexpr std::string_view kBallFigureBlack = "ball_figure_black";    // charcoal, square
inline constexpr std::string_view kBallFigureGreen = "ball_figure_green";    // green, clover
inline constexpr std::string_view kBallFigureAqua = "ball_figure_aqua";      // aqua, drop
inline constexpr std::string_view kBallFigureRed = "ball_figure_red";        // red, heart
inline constexpr std::string_view kBallFigureBlue = "ball_figure_blue";      // blue, diamond
inline constexpr std::string_view kBallFigureYellow = "ball_figure_yellow";  // yellow, star
inline constexpr std::string_view kBallFigureViolet = "ball_figure_violet";  // violet, crescent
inline constexpr std::string_view kBallFreeze =
    "ball_freeze";  // colourless: ice-glass ball, snowflake
inline constexpr std::string_view kBallFreezeColored = "ball_freeze_colored";  // tinted, snowflake
inline constexpr std::string_view kBallNitrogen =
    "ball_nitrogen";  // colourless: frosty vapour flask
inline constexpr std::string_view kBallFixedFreeze =
    "ball_fixed_freeze";                                        // colourless: riveted ice
inline constexpr std::string_view kBallFrozen = "ball_frozen";  // tinted ice shell: any frozen ball
inline constexpr std::string_view kBallIceBlock =
    "ball_ice_block";                                           // colourless: the block of ice kind
inline constexpr std::string_view kBallHammer = "ball_hammer";  // colourless: steel ball, hammer
inline constexpr std::string_view kBallBomb = "ball_bomb";      // colourless: black bomb with fuse
inline constexpr std::string_view kBallBombColored = "ball_bomb_colored";  // tinted bomb
inline constexpr std::string_view kBallBombFrozen = "ball_bomb_frozen";    // bomb under frost
inline constexpr std::string_view kBombSpark = "bomb_spark";          // the burning fuse's spark
inline constexpr std::string_view kBallDetonator = "ball_detonator";  // colourless: striped charge
inline constexpr std::string_view kBallLightning = "ball_lightning";  // tinted, big bolt
inline constexpr std::string_view kBallLightningGlow =
    "ball_lightning_glow";  // tinted halo behind it
inline constexpr std::string_view kBallLightningColored =
    "ball_lightning_colored";                                         // tinted, ringed bolt
inline constexpr std::string_view kBallRocket = "ball_rocket";        // tinted, rocket
inline constexpr std::string_view kBallChameleon = "ball_chameleon";  // tinted, scaled skin and eye
inline constexpr std::string_view kBallBrush = "ball_brush";          // untinted paint-pot ball
inline constexpr std::string_view kBallBrushPaint =
    "ball_brush_paint";  // tinted paint, drawn above it
inline constexpr std::string_view kBallBrushColored = "ball_brush_colored";  // tinted, brush
inline constexpr std::string_view kBallRust = "ball_rust";  // colourless: rusty iron
inline constexpr std::string_view kBallRustFrozen = "ball_rust_frozen";
inline constexpr std::string_view kBallBubble = "ball_bubble";      // soap bubble
inline constexpr std::string_view kBallCrashed = "ball_crashed";    // tinted, cracked
inline constexpr std::string_view kBallAnchored = "ball_anchored";  // tinted, anchor badge
inline constexpr std::string_view kBallAnchor =
    "ball_anchor";  // light steel anchor ball (tint-safe)
inline constexpr std::string_view kBallAnchorFrozen = "ball_anchor_frozen";
inline constexpr std::string_view kBallSlider = "ball_slider";  // tinted, left-right arrows
inline constexpr std::string_view kBallSliderFrozen = "ball_slider_frozen";
inline constexpr std::string_view kBallUpper = "ball_upper";        // untinted gold, up arrow
inline constexpr std::string_view kBallDistance = "ball_distance";  // untinted: spring coil
inline constexpr std::string_view kBallFixedDistance = "ball_fixed_distance";    // coil with a pin
inline constexpr std::string_view kBallSliderDistance = "ball_slider_distance";  // coil on a rail
inline constexpr std::string_view kBallChain = "ball_chain";             // untinted: chain links
inline constexpr std::string_view kBallMagnet = "ball_magnet";           // horseshoe magnet
inline constexpr std::string_view kBallAntimagnet = "ball_antimagnet";   // crossed-out magnet
inline constexpr std::string_view kBallMagnetFlat = "ball_magnet_flat";  // magnet puck
inline constexpr std::string_view kBallAntimagnetFlat = "ball_antimagnet_flat";  // ghostly puck
inline constexpr std::string_view kPlatformBall = "platform_ball";  // the moving platform's hub
inline constexpr std::string_view kRocket = "rocket";               // tinted rocket body, nose up

// --- Field ---
inline constexpr std::string_view kBackdrop = "backdrop";         // tinted by the level colour
inline constexpr std::string_view kVignette = "vignette";         // dark corners over the backdrop
inline constexpr std::string_view kScreenShade = "screen_shade";  // white square: shadows, fades
inline constexpr std::string_view kWallSide = "wall_side";    // vertical wall strip (tiles in y)
inline constexpr std::string_view kWallTop = "wall_top";      // horizontal wall strip (tiles in x)
inline constexpr std::string_view kWallCrack = "wall_crack";  // broken-wall mark: the cracks
inline constexpr std::string_view kWallHole = "wall_hole";    // broken-wall mark: the hole
inline constexpr std::string_view kWallHoleBack1 = "wall_hole_back_1";  // seen through the hole
inline constexpr std::string_view kWallHoleBack2 = "wall_hole_back_2";
inline constexpr std::string_view kWallHoleBack3 = "wall_hole_back_3";
inline constexpr std::string_view kSliderRail = "slider_rail";  // rail under a slider row
inline constexpr std::string_view kLaserLine = "laser_line";    // aim line texture (stretch)
inline constexpr std::string_view kLaserDots = "laser_dots";    // aim line texture (tile)
inline constexpr std::string_view kLaserEnd = "laser_end";      // aim end-point marker
inline constexpr std::string_view kGun = "gun";  // the launcher under the shot position
inline constexpr std::string_view kGunHolder = "gun_holder";  // tray of the waiting row
inline constexpr std::string_view kAntimagnetFloor = "antimagnet_floor";
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kShard1 = "shard_1";  // tinted ball fragments
inline constexpr std::string_view kShard2 = "shard_2";
inline constexpr std::string_view kShard3 = "shard_3";
inline constexpr std::string_view kShard4 = "shard_4";
inline constexpr std::string_view kIceShard1 = "ice_shard_1";  // frozen-ball fragments
inline constexpr std::string_view kIceShard2 = "ice_shard_2";
inline constexpr std::string_view kIceShard3 = "ice_shard_3";
inline constexpr std::string_view kRustShard1 = "rust_shard_1";  // rust-ball fragments
inline constexpr std::string_view kRustShard2 = "rust_shard_2";
inline constexpr std::string_view kPortalIn = "portal_in";
inline constexpr std::string_view kPortalOut = "portal_out";

// --- Effects (white, tinted by the particle colour) ---
inline constexpr std::string_view kParticleGlow = "particle_glow";      // soft round light
inline constexpr std::string_view kParticleDot = "particle_dot";        // glossy droplet
inline constexpr std::string_view kParticleRing = "particle_ring";      // shock ring
inline constexpr std::string_view kParticleSpark = "particle_spark";    // four-point twinkle
inline constexpr std::string_view kParticleStreak = "particle_streak";  // stretched spark (x long)
inline constexpr std::string_view kParticleStar = "particle_star";
inline constexpr std::string_view kParticleSnowflake = "particle_snowflake";
inline constexpr std::string_view kParticleIce = "particle_ice";  // ice crystal
inline constexpr std::string_view kParticleSmoke = "particle_smoke";
inline constexpr std::string_view kParticleFire = "particle_fire";  // warm flame puff (own colours)
inline constexpr std::string_view kParticleFlash = "particle_flash";  // rayed flash
inline constexpr std::string_view kParticlePaint = "particle_paint";  // paint splat
inline constexpr std::string_view kParticleDrop = "particle_drop";    // paint drop, tail up
inline constexpr std::string_view kParticleBubble = "particle_bubble";
inline constexpr std::string_view kParticleBolt = "particle_bolt";      // small zigzag
inline constexpr std::string_view kParticleDebris = "particle_debris";  // chip
inline constexpr std::string_view kBoltLine = "bolt_line";  // lightning bolt strip (stretch)
inline constexpr std::string_view kJointBoltLine = "joint_bolt_line";  // softer bolt (stretch)
inline constexpr std::string_view kChainLine = "chain_line";  // chain links (tile, one link a unit)

// --- Interface ---
inline constexpr std::string_view kPanel = "panel";               // light dialog panel
inline constexpr std::string_view kPanelDark = "panel_dark";      // translucent dark panel
inline constexpr std::string_view kPanelHeader = "panel_header";  // title ribbon
inline constexpr std::string_view kButtonGreen = "button_green";  // pill buttons
inline constexpr std::string_view kButtonBlue = "button_blue";
inline constexpr std::string_view kButtonOrange = "button_orange";
inline constexpr std::string_view kButtonRed = "button_red";
inline constexpr std::string_view kButtonPurple = "button_purple";
inline constexpr std::string_view kButtonGrey = "button_grey";               // disabled
inline constexpr std::string_view kButtonRoundGreen = "button_round_green";  // icon buttons
inline constexpr std::string_view kButtonRoundBlue = "button_round_blue";
inline constexpr std::string_view kButtonRoundOrange = "button_round_orange";
inline constexpr std::string_view kButtonRoundRed = "button_round_red";
inline constexpr std::string_view kButtonRoundPurple = "button_round_purple";
inline constexpr std::string_view kSwitchLock = "switch_lock";  // over a switch that is off
inline constexpr std::string_view kBadgeNewBest = "badge_new_best";
inline constexpr std::string_view kProgressBack = "progress_back";  // horizontal bar
inline constexpr std::string_view kProgressFill = "progress_fill";
inline constexpr std::string_view kStar = "star";             // lit gold star
inline constexpr std::string_view kStarEmpty = "star_empty";  // unlit star slot
inline constexpr std::string_view kStarWhite = "star_white";  // tintable star marker
inline constexpr std::string_view kStars0 = "stars0";         // level button star rows, 0..3 lit
inline constexpr std::string_view kStars1 = "stars1";
inline constexpr std::string_view kStars2 = "stars2";
inline constexpr std::string_view kStars3 = "stars3";
inline constexpr std::string_view kStarBar = "star_bar";           // vertical star bar, background
inline constexpr std::string_view kStarBarFill = "star_bar_fill";  // its fill
inline constexpr std::string_view kLevelButton = "level_button";
inline constexpr std::string_view kLevelButtonLocked = "level_button_locked";
inline constexpr std::string_view kLevelLock = "level_lock";  // the "Lock" child image
inline constexpr std::string_view kTimerRing = "timer_ring";  // radial timer (fill amount)
inline constexpr std::string_view kTimerBack = "timer_back";
inline constexpr std::string_view kDailyDay = "daily_day";  // calendar day card
inline constexpr std::string_view kDailyDayToday = "daily_day_today";
inline constexpr std::string_view kDailyCollected = "daily_collected";  // tick stamp
inline constexpr std::string_view kDailyGift = "daily_gift";            // the day's "Bonus" picture
inline constexpr std::string_view kFlagEnglish = "flag_english";
inline constexpr std::string_view kFlagFrench = "flag_french";
inline constexpr std::string_view kFlagGerman = "flag_german";
inline constexpr std::string_view kFlagRussian = "flag_russian";
inline constexpr std::string_view kFlagSpanish = "flag_spanish";
inline constexpr std::string_view kFlagItalian = "flag_italian";
inline constexpr std::string_view kFinger0 = "finger_0";        // touch finger, released
inline constexpr std::string_view kFinger1 = "finger_1";        // half pressed
inline constexpr std::string_view kFinger2 = "finger_2";        // pressed, with ripple
inline constexpr std::string_view kSolidWhite = "solid_white";  // the cross-fade's black, tinted
inline constexpr std::string_view kMissing = "missing";  // magenta: an unknown name was asked for
// Icons for the menu buttons (white glyph, soft shadow).
inline constexpr std::string_view kIconPlay = "icon_play";
inline constexpr std::string_view kIconEndless = "icon_endless";
inline constexpr std::string_view kIconAdventure = "icon_adventure";
inline constexpr std::string_view kIconLevels = "icon_levels";
inline constexpr std::string_view kIconSettings = "icon_settings";
inline constexpr std::string_view kIconLeaderboard = "icon_leaderboard";
inline constexpr std::string_view kIconSignIn = "icon_sign_in";
inline constexpr std::string_view kIconSignOut = "icon_sign_out";
inline constexpr std::string_view kIconShare = "icon_share";
inline constexpr std::string_view kIconLike = "icon_like";
inline constexpr std::string_view kIconSocial = "icon_social";
inline constexpr std::string_view kIconMoreGames = "icon_more_games";
inline constexpr std::string_view kIconGold = "icon_gold";
inline constexpr std::string_view kIconQuit = "icon_quit";
inline constexpr std::string_view kIconPause = "icon_pause";
inline constexpr std::string_view kIconRestart = "icon_restart";
inline constexpr std::string_view kIconHome = "icon_home";
inline constexpr std::string_view kIconNext = "icon_next";
inline constexpr std::string_view kIconBack = "icon_back";
inline constexpr std::string_view kIconClose = "icon_close";
inline constexpr std::string_view kIconCheck = "icon_check";
inline constexpr std::string_view kIconBonus = "icon_bonus";
inline constexpr std::string_view kIconVideo = "icon_video";
inline constexpr std::string_view kIconCoin = "icon_coin";
inline constexpr std::string_view kIconGem = "icon_gem";
inline constexpr std::string_view kIconBalls = "icon_balls";
inline constexpr std::string_view kIconSoundOn = "icon_sound_on";
inline constexpr std::string_view kIconSoundOff = "icon_sound_off";
inline constexpr std::string_view kIconMusic = "icon_music";
inline constexpr std::string_view kIconMinus = "icon_minus";
inline constexpr std::string_view kIconPlus = "icon_plus";
inline constexpr std::string_view kIconVibration = "icon_vibration";
inline constexpr std::string_view kIconAim = "icon_aim";
inline constexpr std::string_view kIconTilt = "icon_tilt";
inline constexpr std::string_view kIconBattery60 = "icon_battery_60";
inline constexpr std::string_view kIconBattery30 = "icon_battery_30";
inline constexpr std::string_view kIconBallStyle = "icon_ball_style";
inline constexpr std::string_view kIconLanguage = "icon_language";
inline constexpr std::string_view kIconInfo = "icon_info";
inline constexpr std::string_view kIconLock = "icon_lock";
inline constexpr std::string_view kIconStar = "icon_star";
inline constexpr std::string_view kIconCalendar = "icon_calendar";
inline constexpr std::string_view kIconHammer = "icon_hammer";
inline constexpr std::string_view kIconBomb = "icon_bomb";
inline constexpr std::string_view kIconLightning = "icon_lightning";
inline constexpr std::string_view kIconBrush = "icon_brush";
inline constexpr std::string_view kIconChameleon = "icon_chameleon";
inline constexpr std::string_view kIconFreeze = "icon_freeze";

}  // namespace sprite

// The sprite each ball kind shows is a column of the kind table (core/ball_kinds.h).

// The state sprites the ball kinds switch to, by the names the game gives them.
inline constexpr std::pair<std::string_view, std::string_view> kStateSprites[] = {
    {"Simple", sprite::kBall},
    {"Chameleon", sprite::kBallChameleon},
    {"Anchored", sprite::kBallAnchored},
    {"Anchor", sprite::kBallAnchor},
    {"Frozen", sprite::kBallFrozen},
    {"Rust", sprite::kBallRust},
    {"Bubble", sprite::kBallBubble},
    {"AnchorFrozen", sprite::kBallAnchorFrozen},
    {"RustFrozen", sprite::kBallRustFrozen},
    {"SliderFrozen", sprite::kBallSliderFrozen},
    {"BombFrozen", sprite::kBallBombFrozen},
};

// Names the game's own data uses for sprites, resolved to the catalog's names: the flags of
// the language buttons.
inline constexpr std::pair<std::string_view, std::string_view> kSpriteAliases[] = {
    {"English", sprite::kFlagEnglish},    {"French", sprite::kFlagFrench},
    {"Deutschland", sprite::kFlagGerman}, {"Russia", sprite::kFlagRussian},
    {"Spain", sprite::kFlagSpanish},      {"Italy", sprite::kFlagItalian},
};

namespace clip {

// --- Gun ---
inline constexpr std::string_view kShot = "shot";         // a ball leaves the gun
inline constexpr std::string_view kSwipe = "swipe";       // the row is swiped
inline constexpr std::string_view kCharge = "charge";     // the next ball is loaded
inline constexpr std::string_view kSetType = "set_type";  // the gun's ball becomes a bonus kind
// --- Effects, by the pool template that plays them ---
inline constexpr std::string_view kBallPop = "ball_pop";              // SimpleBallEffect
inline constexpr std::string_view kChameleonPop = "chameleon_pop";    // ChameleonBallEffect
inline constexpr std::string_view kAnchoredPop = "anchored_pop";      // AnchoredBallEffect
inline constexpr std::string_view kAnchorPop = "anchor_pop";          // AnchorBallEffect
inline constexpr std::string_view kBombExplosion = "bomb_explosion";  // BombBallEffect
inline constexpr std::string_view kBombDebris = "bomb_debris";        // BombBallEffect crash sound
inline constexpr std::string_view kBombFuse = "bomb_fuse";        // the bomb's burning fuse (1 s)
inline constexpr std::string_view kBrushSplash = "brush_splash";  // BrushBallEffect
inline constexpr std::string_view kBubblePop = "bubble_pop";      // BubbleBallEffect
inline constexpr std::string_view kFreezeBurst = "freeze_burst";  // FreezeBallEffect
inline constexpr std::string_view kNitrogenBurst = "nitrogen_burst";  // NigtogenBallEffect
inline constexpr std::string_view kIceShatter = "ice_shatter";        // FrozenBallEffect
inline constexpr std::string_view kCrash = "crash";                   // CrashedBallEffect
inline constexpr std::string_view kExploded = "exploded";             // ExplodedBallEffect
inline constexpr std::string_view kHammerSmash = "hammer_smash";      // HammerBallEffect
inline constexpr std::string_view kRustCrumble = "rust_crumble";      // RustBallEffect
inline constexpr std::string_view kLightning = "lightning";           // LigthningBallEffect
inline constexpr std::string_view kZap = "zap";                       // the LightningEffect bolt
inline constexpr std::string_view kElectricity = "electricity";       // ElectricityEffect
inline constexpr std::string_view kRocketPop = "rocket_pop";          // RocketBallEffect
inline constexpr std::string_view kRocketEngine = "rocket_engine";    // a rocket's engine
inline constexpr std::string_view kRocketExplosion = "rocket_explosion";  // a rocket's end
inline constexpr std::string_view kFreezing = "freezing";                 // FreezeProcessEffect
inline constexpr std::string_view kPainting = "painting";                 // BrushProcessEffect
inline constexpr std::string_view kCoin = "coin";                         // Coin
inline constexpr std::string_view kBallHit = "ball_hit";                  // BallCollisionEffect
inline constexpr std::string_view kJoin = "join";                         // JoinEffect
inline constexpr std::string_view kWallHit = "wall_hit";                  // WallCollisionEffect
inline constexpr std::string_view kHammerHit = "hammer_hit";              // HammerCollisionEffect
inline constexpr std::string_view kBonus = "bonus";                       // BonusEffect
inline constexpr std::string_view kDistanceJoin = "distance_join";        // DistanceJoinEffect
inline constexpr std::string_view kChainLink = "chain_link";              // ChainSegment bolt
// --- Interface ---
inline constexpr std::string_view kClick = "click";    // menu button
inline constexpr std::string_view kToggle = "toggle";  // a switch flips
inline constexpr std::string_view kWhoosh = "whoosh";  // a panel or bonus button flies
inline constexpr std::string_view kStar1 = "star_1";   // the stars, rising
inline constexpr std::string_view kStar2 = "star_2";
inline constexpr std::string_view kStar3 = "star_3";
inline constexpr std::string_view kCoinsAdded = "coins_added";  // the daily bonus is collected
inline constexpr std::string_view kDailyBonus = "daily_bonus";  // the daily bonus opens
inline constexpr std::string_view kLevelCompleted = "level_completed";
inline constexpr std::string_view kLevelFailed = "level_failed";
inline constexpr std::string_view kNewBest = "new_best";
inline constexpr std::string_view kCombo = "combo";
inline constexpr std::string_view kTick = "tick";  // the offer's countdown
// --- Music loops (stereo, seamless) ---
inline constexpr std::string_view kMusicMenu = "music_menu";
inline constexpr std::string_view kMusicPlayCalm = "music_play_calm";
inline constexpr std::string_view kMusicPlayBright = "music_play_bright";

}  // namespace clip

}  // namespace art
