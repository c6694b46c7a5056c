/*
 * Converts colours between sRGB, linear light and CIELAB, projects them through a dichromacy
 * matrix and measures how far apart two colours are. Simulate and ToLab both linearise first,
 * because the matrices and the XYZ sums apply to linear RGB; Simulate then encodes back to sRGB,
 * while ToLab goes on through LabF. The Color overload of DeltaE2000 feeds ToLab into the Lab
 * overload. To compare two colours as a given viewer sees them, pass both through Simulate before
 * measuring. Nothing here keeps state beyond constants.
 */
#include "art/color_vision.h"

#include <cmath>

namespace art {

namespace {

using Matrix = std::array<std::array<float, 3>, 3>;

// Machado et al. 2009, severity 1.0, for linear RGB.
constexpr Matrix kProtanopia = {{{0.152286f, 1.052583f, -0.204868f},
                                 {0.114503f, 0.786281f, 0.099216f},
                                 {-0.003882f, -0.048116f, 1.051998f}}};
// In all three matrices each row sums to 1 within rounding, here 0.367322 + 0.860646 - 0.227968 =
// 1, so greys and white come through unchanged.
constexpr Matrix kDeuteranopia = {{{0.367322f, 0.860646f, -0.227968f},
                                   {0.280085f, 0.672501f, 0.047413f},
                                   {-0.011820f, 0.042940f, 0.968881f}}};
constexpr Matrix kTritanopia = {{{1.255528f, -0.076749f, -0.178779f},
                                 {-0.078411f, 0.930809f, 0.147602f},
                                 {0.004733f, 0.691367f, 0.303900f}}};

double Sq(double v) {
    return v * v;
}

// The nonlinearity of the CIELAB definition.
double LabF(double t) {
    constexpr double kEpsilon = 216.0 / 24389.0;
    constexpr double kKappa = 24389.0 / 27.0;
    // The branches meet at kEpsilon: its cube root is 6/29, and (8 + 16) / 116 is 6/29 too. The
    // straight line keeps the slope finite near black.
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double Degrees(double radians) {
    return radians * 180.0 / 3.14159265358979323846;
}
double Radians(double degrees) {
    return degrees * 3.14159265358979323846 / 180.0;
}

}  // namespace

std::string_view ToString(ColorVision vision) {
    switch (vision) {
        case ColorVision::Normal:
            return "normal";
        case ColorVision::Protanopia:
            return "protanopia";
        case ColorVision::Deuteranopia:
            return "deuteranopia";
        case ColorVision::Tritanopia:
            return "tritanopia";
    }
    return "?";
}

float SrgbToLinear(float c) {
    c = engine::Clamp01(c);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float LinearToSrgb(float c) {
    // The clamp must precede pow: negative matrix coefficients can give a channel below 0, and a
    // negative base with a fractional exponent yields NaN.
    c = engine::Clamp01(c);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

engine::Color Simulate(engine::Color color, ColorVision vision) {
    // Each enumerator must either return or set m, since m is dereferenced below; a new
    // ColorVision value needs a case here.
    const Matrix* m = nullptr;
    switch (vision) {
        case ColorVision::Normal:
            return {color.r, color.g, color.b, color.a};
        case ColorVision::Protanopia:
            m = &kProtanopia;
            break;
        case ColorVision::Deuteranopia:
            m = &kDeuteranopia;
            break;
        case ColorVision::Tritanopia:
            m = &kTritanopia;
            break;
    }
    const float in[3] = {SrgbToLinear(color.r), SrgbToLinear(color.g), SrgbToLinear(color.b)};
    float out[3];
    for (int row = 0; row < 3; ++row) {
        const auto& coeffs = (*m)[static_cast<std::size_t>(row)];
        out[row] = coeffs[0] * in[0] + coeffs[1] * in[1] + coeffs[2] * in[2];
    }
    return {LinearToSrgb(out[0]), LinearToSrgb(out[1]), LinearToSrgb(out[2]), color.a};
}

Lab ToLab(engine::Color color) {
    const double r = SrgbToLinear(color.r), g = SrgbToLinear(color.g), b = SrgbToLinear(color.b);
    // sRGB primaries to XYZ, normalised by the D65 white.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    // White gives x = y = z = 1, hence L = 100 and a = b = 0. The y row already sums to 1, so it
    // needs no divisor.
    const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
    return {static_cast<float>(116.0 * fy - 16.0), static_cast<float>(500.0 * (fx - fy)),
            static_cast<float>(200.0 * (fy - fz))};
}

// Sharma, Wu and Dalal, "The CIEDE2000 color-difference formula: implementation notes" (2005).
float DeltaE2000(const Lab& x, const Lab& y) {
    const double l1 = x.l, a1 = x.a, b1 = x.b;
    const double l2 = y.l, a2 = y.a, b2 = y.b;
    const double c1 = std::hypot(a1, b1), c2 = std::hypot(a2, b2);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    // g runs from 0.5 for near-neutral pairs down towards 0 for vivid ones, so a is stretched by
    // up to 1.5 close to grey.
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
    const double a1p = (1.0 + g) * a1, a2p = (1.0 + g) * a2;
    const double c1p = std::hypot(a1p, b1), c2p = std::hypot(a2p, b2);
    auto hue = [](double b, double ap) {
        // A grey has no hue angle; it is fixed at 0, which the mean hue below relies on.
        if (b == 0.0 && ap == 0.0) return 0.0;
        double h = Degrees(std::atan2(b, ap));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1p = hue(b1, a1p), h2p = hue(b2, a2p);

    const double dLp = l2 - l1;
    const double dCp = c2p - c1p;
    double dhp = 0.0;
    if (c1p * c2p != 0.0) {
        dhp = h2p - h1p;
        // Takes the short way round the circle: hues 350 and 10 differ by -340, which becomes 20.
        if (dhp > 180.0) dhp -= 360.0;
        if (dhp < -180.0) dhp += 360.0;
    }
    const double dHp = 2.0 * std::sqrt(c1p * c2p) * std::sin(Radians(dhp / 2.0));

    const double lMean = (l1 + l2) / 2.0;
    const double cMeanP = (c1p + c2p) / 2.0;
    // With a grey in the pair the plain sum stands, as the grey adds 0 and the other hue is the
    // mean. Otherwise 350 and 10 average to (360 - 360) / 2 = 0, not 180.
    double hMeanP = h1p + h2p;
    if (c1p * c2p != 0.0) {
        if (std::abs(h1p - h2p) <= 180.0) {
            hMeanP /= 2.0;
        } else if (h1p + h2p < 360.0) {
            hMeanP = (hMeanP + 360.0) / 2.0;
        } else {
            hMeanP = (hMeanP - 360.0) / 2.0;
        }
    }
    const double t = 1.0 - 0.17 * std::cos(Radians(hMeanP - 30.0)) +
                     0.24 * std::cos(Radians(2.0 * hMeanP)) +
                     0.32 * std::cos(Radians(3.0 * hMeanP + 6.0)) -
                     0.20 * std::cos(Radians(4.0 * hMeanP - 63.0));
    const double dTheta = 30.0 * std::exp(-Sq((hMeanP - 275.0) / 25.0));
    const double cMeanP7 = std::pow(cMeanP, 7.0);
    const double rc = 2.0 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7.0)));
    const double sl = 1.0 + 0.015 * Sq(lMean - 50.0) / std::sqrt(20.0 + Sq(lMean - 50.0));
    const double sc = 1.0 + 0.045 * cMeanP;
    const double sh = 1.0 + 0.015 * cMeanP * t;
    const double rt = -std::sin(Radians(2.0 * dTheta)) * rc;
    const double dl = dLp / sl, dc = dCp / sc, dh = dHp / sh;
    // The cross term can't make the radicand negative: rc is at most 2 and 2 * dTheta at most 60
    // degrees, so |rt| stays below 1.74, under the limit of 2.
    return static_cast<float>(std::sqrt(dl * dl + dc * dc + dh * dh + rt * dc * dh));
}

float DeltaE2000(engine::Color x, engine::Color y) {
    return DeltaE2000(ToLab(x), ToLab(y));
}

}  // namespace art
