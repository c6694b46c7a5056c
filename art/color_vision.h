// Colour maths for checking that the ball palette reads well for every player: sRGB to CIELAB,
// the CIEDE2000 colour difference, and simulated colour-vision deficiencies.
#pragma once

#include "engine/base/math.h"

#include <array>
#include <string_view>

namespace art {

// The three dichromacies. The simulation is the full-severity matrix of Machado, Oliveira and
// Fernandes (2009), applied to linear RGB.
enum class ColorVision { Normal, Protanopia, Deuteranopia, Tritanopia };

inline constexpr std::array<ColorVision, 4> kAllColorVisions = {
    ColorVision::Normal, ColorVision::Protanopia, ColorVision::Deuteranopia,
    ColorVision::Tritanopia};

// "normal", "protanopia", ...
std::string_view ToString(ColorVision vision);

struct Lab {
    float l = 0, a = 0, b = 0;
};

// sRGB transfer function and its inverse, per channel, for values in 0..1.
float SrgbToLinear(float c);
float LinearToSrgb(float c);

// How `color` (sRGB, alpha ignored) looks to a viewer with `vision`, as sRGB clamped to 0..1.
engine::Color Simulate(engine::Color color, ColorVision vision);

// CIELAB under the D65 white point (L 0..100).
Lab ToLab(engine::Color color);

// The CIEDE2000 difference (kL = kC = kH = 1). About 2.3 is a just-noticeable difference.
float DeltaE2000(const Lab& x, const Lab& y);
float DeltaE2000(engine::Color x, engine::Color y);

}  // namespace art
