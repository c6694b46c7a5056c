// Menu icons: white glyphs with a soft drop shadow, so they sit on any button colour and the
// interface can tint them.
#include "art/glyphs.h"
#include "art/names.h"
#include "art/paint.h"
#include "art/registry.h"

namespace art {

namespace {

// Turns a table of name and glyph pairs into sprite recipes, in table order. AddIconSprites paints
// nothing itself: each recipe carries a small closure, and a canvas appears only when that closure
// runs and calls PaintIcon. PaintIcon builds the picture from one distance shape, filled three
// times with different offsets and colours, so shadow, rim and face stay aligned. kIconSize sets
// both the canvas size and the pixels per unit, so an icon stays one unit wide whatever its value.
constexpr int kIconSize = 128;

Canvas PaintIcon(Glyph g) {
    Canvas c(kIconSize, kIconSize);
    const float s = static_cast<float>(kIconSize);
    // The glyph takes 78% of the canvas, about 100 of 128 pixels, and sits at 48% of the height, y
    // 61.4 instead of 64. That leaves more room below, where the shadow lands 4 pixels lower and
    // spreads by its blur.
    Sdf shape = GlyphShape(g, {s * 0.5f, s * 0.48f}, s * 0.78f);
    Canvas shadow(kIconSize, kIconSize);
    shadow.Fill(Offset(shape, 1.5f), Color{0.08f, 0.04f, 0.2f, 0.45f});
    c.Draw(shadow.Blurred(2.5f), 0, 4);
    c.Fill(Offset(shape, 1.5f), Color{0.12f, 0.08f, 0.25f, 0.35f});
    c.Fill(shape, [s](Vec2 p, float) {
        // A faint cool gradient keeps the white from looking flat on bright buttons.
        float t = p.y / s;
        return Mix(Color{1, 1, 1, 1}, Color{0.9f, 0.92f, 1.0f, 1}, t);
    });
    return c;
}

}  // namespace

void AddIconSprites(std::vector<SpriteRecipe>& out) {
    using namespace sprite;
    const std::pair<std::string_view, Glyph> icons[] = {
        {kIconPlay, Glyph::Play},
        {kIconEndless, Glyph::Infinity},
        {kIconAdventure, Glyph::Flag},
        {kIconLevels, Glyph::Grid},
        {kIconSettings, Glyph::Gear},
        {kIconLeaderboard, Glyph::Trophy},
        {kIconSignIn, Glyph::Person},
        {kIconSignOut, Glyph::SignOut},
        {kIconShare, Glyph::Share},
        {kIconLike, Glyph::Heart},
        {kIconSocial, Glyph::Speech},
        {kIconMoreGames, Glyph::Tiles},
        {kIconGold, Glyph::Crown},
        {kIconQuit, Glyph::Power},
        {kIconPause, Glyph::Pause},
        {kIconRestart, Glyph::Restart},
        {kIconHome, Glyph::Home},
        {kIconNext, Glyph::Next},
        {kIconBack, Glyph::Back},
        {kIconClose, Glyph::Close},
        {kIconCheck, Glyph::Check},
        {kIconBonus, Glyph::Gift},
        {kIconVideo, Glyph::Camera},
        {kIconCoin, Glyph::Coin},
        {kIconGem, Glyph::Gem},
        {kIconBalls, Glyph::Balls},
        {kIconSoundOn, Glyph::Speaker},
        {kIconSoundOff, Glyph::SpeakerOff},
        {kIconMusic, Glyph::Note},
        {kIconMinus, Glyph::Minus},
        {kIconPlus, Glyph::Plus},
        {kIconVibration, Glyph::Vibration},
        {kIconAim, Glyph::Crosshair},
        {kIconTilt, Glyph::Tilt},
        {kIconBattery60, Glyph::BatteryFull},
        {kIconBattery30, Glyph::BatteryLow},
        {kIconBallStyle, Glyph::BallStyle},
        {kIconLanguage, Glyph::Globe},
        {kIconInfo, Glyph::Info},
        {kIconLock, Glyph::Lock},
        {kIconStar, Glyph::Star},
        {kIconCalendar, Glyph::Calendar},
        {kIconHammer, Glyph::Hammer},
        {kIconBomb, Glyph::Bomb},
        {kIconLightning, Glyph::Bolt},
        {kIconBrush, Glyph::Brush},
        {kIconChameleon, Glyph::Spiral},
        {kIconFreeze, Glyph::Snowflake},
    };
    for (const auto& [name, glyph] : icons) {
        SpriteRecipe s;
        s.name = name;
        s.group = "icons";
        Glyph g = glyph;
        // The closure can run after this function has returned and its table is gone, so it holds
        // its own copy of the glyph, not a reference.
        s.draw = [g] { return PaintIcon(g); };
        s.pixelsPerUnit = static_cast<float>(kIconSize);
        out.push_back(std::move(s));
    }
}

}  // namespace art
