// Painting recipes shared by the sprite sets: shaded balls, emblems on them, frost, noise.
#pragma once

#include "art/canvas.h"

#include <cstdint>

namespace art {

// Ball sprites are this many pixels square; the disc's radius is kBallRadius × side, and the
// margin holds the soft contact shadow.
inline constexpr int kBallSize = 192;
inline constexpr float kBallRadius = 0.453f;
// Pixels per world unit that make a ball sprite's disc one unit across.
inline constexpr float kBallPixelsPerUnit = 2.0f * kBallRadius * static_cast<float>(kBallSize);

struct BallMaterial {
    Color lit{0.92f, 0.92f, 0.92f, 1.0f};     // the side facing the light
    Color shade{0.40f, 0.40f, 0.44f, 1.0f};   // the side away from it
    Color highlight{1.0f, 1.0f, 1.0f, 1.0f};  // the gloss spot
    float gloss = 1.0f;                       // strength of the gloss spot, 0..1
    float rim = 0.35f;                        // darkening at the silhouette
    float bounce = 0.22f;                     // light thrown back up into the lower edge
    float alpha = 1.0f;
};

// Greys for a ball the renderer tints: lit near white, the gloss spot at full white.
BallMaterial TintedMaterial();
// A ball in its own colour `base`: a deeper, slightly cooler shade and a white gloss.
BallMaterial ColoredMaterial(Color base);

// The disc of a ball of radius `r` at `center`, shaded with `m`.
void PaintBallBody(Canvas& canvas, Vec2 center, float r, const BallMaterial& m);
// The gloss of a ball alone (white with alpha), for drawing over a tinted one.
void PaintGloss(Canvas& canvas, Vec2 center, float r, float strength);
// A soft shadow under a disc, drawn behind what is on the canvas.
void PaintContactShadow(Canvas& canvas, Vec2 center, float r, float opacity = 0.32f);

// The outline every ball has: a dark ring at the disc's edge, painted with the body, and a
// thin light ring just inside it, painted with the untinted gloss. Together they keep a ball
// apart from any backdrop, a green one on green as well as a black one on a dark one.
inline constexpr float kBallEdgeWidth = 0.06f;  // of the radius
void PaintBallEdge(Canvas& canvas, Vec2 center, float r);
void PaintRimLight(Canvas& canvas, Vec2 center, float r);

// A standard ball sprite canvas: contact shadow, body and its dark edge.
Canvas BallCanvas(const BallMaterial& m);
Vec2 BallCenter();
float BallRadiusPx();

// An emblem: `shape` filled with `fill` (lighter at the top), edged with `outline` of
// `outlineWidth` pixels, with a small shadow below it.
void PaintEmblem(Canvas& canvas, const Sdf& shape, Color fill, Color outline, float outlineWidth,
                 float shadowOpacity = 0.35f);

// Frost over a ball: a cold tint, rime at the edge and ice crystals; in greys for a sprite
// the renderer tints (`greys`), so the ball's own colour still shows through.
void PaintFrost(Canvas& canvas, Vec2 center, float r, std::uint32_t seed, bool greys);

// Smooth value noise in 0..1 with features about one unit apart; `octaves` > 1 adds detail.
float Noise(float x, float y, std::uint32_t seed, int octaves = 1);
// A hash of three integers to 0..1 (deterministic on every platform).
float Hash01(int x, int y, std::uint32_t seed);

// Relative luminance (WCAG) of an sRGB colour.
float Luminance(Color c);

}  // namespace art
