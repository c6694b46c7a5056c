// The game's colours: the nine ball colours, the level backdrop colours, and the few colours
// the interface art is painted in.
#pragma once

#include "core/enums.h"
#include "engine/base/math.h"

#include <array>
#include <span>

namespace art {

// The display colour of every `BallColor`, indexed by its number (None = 0 ... Violet = 8).
// None is white, so that tinting a colourless ball leaves it as drawn.
//
// The eight colours were searched for (hue kept near each colour's name) to keep every pair
// at least 15 CIEDE2000 apart for normal vision and under simulated protanopia, deuteranopia
// and tritanopia; lightness does much of that work, so the pairs that a dichromat sees in one
// hue (red and green, blue and violet, green and aqua) still differ in brightness.
const std::array<engine::Color, Tundrix_Engine::kBallColorCount>& BallPalette();

// The colour of `color`; a number outside the enumeration gives the None colour.
engine::Color BallColorValue(Tundrix_Engine::BallColor color);

// The level backdrop colours (the backdrop sprite is tinted with one of them). Mid-dark and
// muted, so that both the white and the black balls stand out against every one.
std::span<const engine::Color> BackdropColors();
// The backdrop tint behind the menus.
engine::Color DefaultBackdropColor();

// Colours of the interface skin, shared by the generated art and the screens' labels.
namespace ui {
inline constexpr engine::Color kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color kTextDark{0.24f, 0.18f, 0.36f, 1.0f};
inline constexpr engine::Color kTextShadow{0.16f, 0.10f, 0.28f, 0.85f};
inline constexpr engine::Color kPanel{0.98f, 0.96f, 1.0f, 1.0f};
inline constexpr engine::Color kPanelEdge{0.55f, 0.42f, 0.82f, 1.0f};
inline constexpr engine::Color kAccent{1.0f, 0.80f, 0.18f, 1.0f};
// The yellow and red of the shots-left label and the lit star.
inline constexpr engine::Color kStarYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr engine::Color kWarningRed{1.0f, 0.0f, 0.0f, 1.0f};
}  // namespace ui

}  // namespace art
