#include "art/palette.h"

namespace art {

namespace {

using Tundrix_Engine::kBallColorCount;

constexpr std::array<engine::Color, kBallColorCount> kBallPalette = {{
    {1.000f, 1.000f, 1.000f, 1.0f},  // None: leaves a tinted sprite as drawn
    {0.997f, 0.998f, 0.918f, 1.0f},  // White: a warm ivory, apart from the cool aqua
    {0.209f, 0.205f, 0.269f, 1.0f},  // Black: charcoal with a hint of blue
    {0.296f, 0.739f, 0.442f, 1.0f},  // Green: emerald, lighter than the red
    {0.081f, 0.983f, 1.000f, 1.0f},  // Aqua: bright cyan, the lightest colour after white
    {0.880f, 0.002f, 0.075f, 1.0f},  // Red: deep crimson, darker than the green
    {0.154f, 0.336f, 0.840f, 1.0f},  // Blue: royal blue, darker than the violet
    {0.997f, 0.874f, 0.237f, 1.0f},  // Yellow: sunflower
    {0.796f, 0.504f, 1.000f, 1.0f},  // Violet: bright lavender
}};

constexpr std::array<engine::Color, 8> kBackdrops = {{
    {0.231f, 0.353f, 0.561f, 1.0f},  // dusk blue
    {0.188f, 0.447f, 0.459f, 1.0f},  // deep teal
    {0.361f, 0.302f, 0.561f, 1.0f},  // indigo
    {0.510f, 0.294f, 0.424f, 1.0f},  // plum
    {0.247f, 0.443f, 0.302f, 1.0f},  // forest
    {0.541f, 0.373f, 0.239f, 1.0f},  // amber
    {0.290f, 0.408f, 0.510f, 1.0f},  // slate
    {0.463f, 0.290f, 0.325f, 1.0f},  // rosewood
}};

constexpr engine::Color kDefaultBackdrop{0.298f, 0.318f, 0.588f, 1.0f};

}  // namespace

const std::array<engine::Color, kBallColorCount>& BallPalette() {
    return kBallPalette;
}

engine::Color BallColorValue(Tundrix_Engine::BallColor color) {
    auto i = static_cast<std::int32_t>(color);
    if (i < 0 || i >= kBallColorCount) return kBallPalette[0];
    return kBallPalette[static_cast<std::size_t>(i)];
}

std::span<const engine::Color> BackdropColors() {
    return kBackdrops;
}

engine::Color DefaultBackdropColor() {
    return kDefaultBackdrop;
}

}  // namespace art
