// The drawing surface every generated picture is painted on: premultiplied float RGBA, shapes
// given as signed distance functions (pixels, negative inside) so that every edge gets exact
// one-pixel anti-aliasing at any sprite size, plus the few layer operations the art needs
// (blur for shadows and glows, compositing, area-averaged resizing).
#pragma once

#include "engine/base/math.h"
#include "engine/render/image.h"

#include <functional>
#include <span>
#include <vector>

namespace art {

using engine::Color;
using engine::Vec2;

// Premultiplied colour of one canvas pixel.
struct Px {
    float r = 0, g = 0, b = 0, a = 0;
};

// An axis-aligned pixel box, `x1`/`y1` exclusive.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Signed distance in pixels from a point to a shape's edge, negative inside.
using Sdf = std::function<float(Vec2)>;
// The straight-alpha colour of a shape at a point, given the signed distance there.
using PaintFn = std::function<Color(Vec2 p, float d)>;

class Canvas {
  public:
    Canvas() = default;
    // A transparent `width` × `height` canvas; sides are kept in 0..engine::Image::kMaxSide.
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    Box Bounds() const { return {0, 0, width_, height_}; }

    // The pixel at column x, row y (row 0 at the top). Outside: a transparent pixel.
    Px Get(int x, int y) const;
    Px& At(int x, int y) { return pixels_[Index(x, y)]; }
    std::span<const Px> Pixels() const { return pixels_; }
    std::span<Px> MutablePixels() { return pixels_; }

    // Composites `c` (straight alpha) over pixel (x, y) with `coverage` 0..1. Outside: ignored.
    void Blend(int x, int y, Color c, float coverage = 1.0f);

    // Paints the inside of `sdf` with `paint`, anti-aliased over one pixel, within `bounds`
    // (the whole canvas when empty).
    void Fill(const Sdf& sdf, const PaintFn& paint, Box bounds = {});
    void Fill(const Sdf& sdf, Color color, Box bounds = {});
    // Paints a band of `width` pixels centred on the edge of `sdf`.
    void Stroke(const Sdf& sdf, float width, Color color, Box bounds = {});

    // Multiplies every pixel's alpha (and premultiplied colour) by `mask`'s coverage at
    // that point: keeps only what lies inside `sdf`.
    void ClipTo(const Sdf& sdf);

    // `other` composited over this canvas with its top-left at (dx, dy), times `opacity`.
    void Draw(const Canvas& other, int dx = 0, int dy = 0, float opacity = 1.0f);
    // `other` composited under this canvas (behind what is already painted).
    void DrawUnder(const Canvas& other, int dx = 0, int dy = 0, float opacity = 1.0f);

    // A copy whose every pixel has colour `c` and the alpha of this canvas × c.a: the
    // silhouette, for shadows and glows.
    Canvas Silhouette(Color c) const;
    // A Gaussian blur of radius about 3 × `sigma` pixels (transparent outside).
    Canvas Blurred(float sigma) const;
    // The canvas shifted by (dx, dy) pixels, same size; what moves out is dropped.
    Canvas Shifted(int dx, int dy) const;
    // Area-averaged to `width` × `height` (alpha-correct: premultiplied).
    Canvas Resized(int width, int height) const;

    // Straight-alpha RGBA8, as sprites and image files store it.
    engine::Image ToImage() const;
    static Canvas FromImage(const engine::Image& image);

  private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }
    Box Clip(Box b) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<Px> pixels_;
};

// --- Signed distance primitives (pixel space, y down) ---

float SdCircle(Vec2 p, Vec2 center, float radius);
// A box of half extents `half` around `center` with corners rounded by `radius`.
float SdRoundBox(Vec2 p, Vec2 center, Vec2 half, float radius);
// A capsule: the segment a–b thickened by `radius`.
float SdCapsule(Vec2 p, Vec2 a, Vec2 b, float radius);
// A closed polygon (either winding, may be concave; the even-odd rule decides inside).
float SdPolygon(Vec2 p, std::span<const Vec2> points);
// An ellipse (approximate distance, exact on the axes; fine for anti-aliasing).
float SdEllipse(Vec2 p, Vec2 center, Vec2 radii);

// --- Shape builders ---

Sdf Circle(Vec2 center, float radius);
Sdf Ring(Vec2 center, float radius, float thickness);
Sdf RoundBox(Vec2 center, Vec2 half, float radius);
Sdf Capsule(Vec2 a, Vec2 b, float radius);
Sdf Ellipse(Vec2 center, Vec2 radii);
Sdf Polygon(std::vector<Vec2> points);
// A polyline of round-capped segments `radius` thick.
Sdf Polyline(std::vector<Vec2> points, float radius);
Sdf Union(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
// The shape grown (positive) or shrunk (negative) by `amount` pixels.
Sdf Offset(Sdf a, float amount);
// The shape moved by `delta`.
Sdf Translate(Sdf a, Vec2 delta);

// --- Point lists ---

// A regular n-gon of circumradius `radius`; `degrees` turns it (0: a vertex straight up).
std::vector<Vec2> RegularPolygon(Vec2 center, float radius, int n, float degrees = 0);
// An n-pointed star (first point straight up).
std::vector<Vec2> StarPoints(Vec2 center, float outer, float inner, int n, float degrees = 0);
// A heart filling roughly a `size` × `size` box around `center`.
std::vector<Vec2> HeartPoints(Vec2 center, float size);
// A cubic Bézier from a to d with controls b, c, as `steps` + 1 points.
void AppendCubic(std::vector<Vec2>& out, Vec2 a, Vec2 b, Vec2 c, Vec2 d, int steps = 16);
// Points rotated by `degrees` (clockwise on screen, since y points down) around `pivot`.
std::vector<Vec2> Rotated(std::vector<Vec2> points, Vec2 pivot, float degrees);

// --- Colour helpers ---

Color Mix(Color a, Color b, float t);
// Scales r, g, b by `k` (alpha kept), clamped.
Color Shade(Color c, float k);
Color WithAlpha(Color c, float a);
// "#RRGGBB" or "#RRGGBBAA"; anything else gives magenta.
Color Hex(const char* hex);
float Smoothstep(float e0, float e1, float x);

}  // namespace art
