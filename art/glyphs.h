// Pictograms as shapes: the menu icons, the ball emblems and the colour-blind figures are all
// drawn from these, so one symbol looks the same wherever it appears.
#pragma once

#include "art/canvas.h"

namespace art {

enum class Glyph {
    // Colour-blind figures.
    Cross,
    Square,
    Clover,
    Drop,
    Heart,
    Diamond,
    Star,
    Crescent,
    Triangle,
    // Ball emblems.
    Snowflake,
    Bolt,
    Hammer,
    Anchor,
    ArrowUp,
    ArrowsLeftRight,
    Magnet,
    Brush,
    Rocket,
    Chain,
    Bomb,
    Spring,
    Pin,
    Spiral,
    Flask,
    // Menu icons.
    Play,
    Pause,
    Restart,
    Home,
    Next,
    Back,
    Close,
    Check,
    Gear,
    Gift,
    Trophy,
    Share,
    Infinity,
    Flag,
    Grid,
    Person,
    SignOut,
    Power,
    Speech,
    Tiles,
    Crown,
    Camera,
    Coin,
    Gem,
    Balls,
    Speaker,
    SpeakerOff,
    Vibration,
    Crosshair,
    Tilt,
    BatteryFull,
    BatteryLow,
    BallStyle,
    Globe,
    Info,
    Lock,
    Calendar,
    Note,
    Minus,
    Plus,
};

// The glyph filling about a `size` × `size` box centred on `center` (pixels, y down).
Sdf GlyphShape(Glyph glyph, Vec2 center, float size);

// An arc of a circle, `thickness` wide with round ends, from `fromDegrees` to `toDegrees`
// (0 straight up, growing clockwise on screen).
Sdf Arc(Vec2 center, float radius, float thickness, float fromDegrees, float toDegrees);
// The shape turned by `degrees` (clockwise on screen) around `pivot`.
Sdf Rotate(Sdf shape, Vec2 pivot, float degrees);

}  // namespace art
