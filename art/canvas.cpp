/*
 * Rasterises shapes given as signed distance functions onto a canvas of premultiplied float
 * pixels, where negative distance means inside and y grows downwards. The point-list helpers feed
 * the polygon and polyline builders, whose closures Fill samples at pixel centres, turning
 * distance into edge coverage and compositing the paint over what is already there. Stroke and the
 * flat-colour Fill route into that same loop. Canvases can then be layered, tinted, blurred or
 * resized, all in premultiplied form, and straight-alpha bytes appear only when converting from or
 * to an image.
 */
#include "art/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace art {

namespace {

int ClampSide(int v) {
    return engine::Clamp(v, 0, engine::Image::kMaxSide);
}

// Turns a distance in pixels into a one-pixel-wide soft edge centred on the outline: -0.5 or less
// gives 1, 0 gives 0.5, and 0.5 or more gives 0.
float Coverage(float d) {
    return engine::Clamp01(0.5f - d);
}

// Clamps the straight-alpha colour first, so no colour channel exceeds the resulting alpha as long
// as coverage is within 0 to 1.
Px Premultiply(Color c, float coverage) {
    float a = engine::Clamp01(c.a) * coverage;
    return {engine::Clamp01(c.r) * a, engine::Clamp01(c.g) * a, engine::Clamp01(c.b) * a, a};
}

// Source-over for premultiplied pixels: the source is added whole and the destination keeps the
// share the source leaves open. Both must already be premultiplied, since the source colour is not
// scaled by its alpha here.
void Over(Px& dst, const Px& src) {
    float k = 1.0f - src.a;
    dst.r = src.r + dst.r * k;
    dst.g = src.g + dst.g * k;
    dst.b = src.b + dst.b * k;
    dst.a = src.a + dst.a * k;
}

// Samples the bell curve out to three sigmas on each side; sigma 1 gives radius 3 and 7 weights.
// Sigma must be positive because it divides the exponent, which Blurred ensures by returning
// early.
std::vector<float> GaussianKernel(float sigma) {
    int radius = std::max(1, static_cast<int>(std::ceil(sigma * 3.0f)));
    std::vector<float> k(static_cast<std::size_t>(2 * radius + 1));
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        float v = std::exp(-static_cast<float>(i * i) / (2.0f * sigma * sigma));
        k[static_cast<std::size_t>(i + radius)] = v;
        sum += v;
    }
    // Cutting off the tails and sampling at whole pixels leaves a sum other than 1, which would
    // brighten or darken the blur.
    for (float& v : k) v /= sum;
    return k;
}

}  // namespace

// The pixel count comes from the clamped members, so width_ and height_ must be declared before
// pixels_. A negative side becomes 0 and yields an empty canvas.
Canvas::Canvas(int width, int height)
    : width_(ClampSide(width)),
      height_(ClampSide(height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

Px Canvas::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[Index(x, y)];
}

// Out-of-range pixels are ignored, so callers may draw across the canvas edge without checking.
void Canvas::Blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f) return;
    Over(pixels_[Index(x, y)], Premultiply(c, engine::Clamp01(coverage)));
}

// An empty or inverted box stands for the whole canvas. A proper box lying fully off the canvas
// comes out inverted instead, for example x from -20 to -10 becomes x0 = 0, x1 = -10, and Fill's
// loops then do nothing.
Box Canvas::Clip(Box b) const {
    if (b.x1 <= b.x0 || b.y1 <= b.y0) return Bounds();
    return {std::max(0, b.x0), std::max(0, b.y0), std::min(width_, b.x1), std::min(height_, b.y1)};
}

// The box is a hard limit as well as a speed-up: parts of the shape outside it are not painted, so
// it has to leave room for the soft edge.
void Canvas::Fill(const Sdf& sdf, const PaintFn& paint, Box bounds) {
    Box b = Clip(bounds);
    // The distance functions are bounds on the true distance, so a block whose centre lies
    // farther outside than the block's half-diagonal holds no covered pixel and is skipped:
    // small shapes on big canvases cost a fraction of a full pass.
    constexpr int kBlock = 8;
    // Half the diagonal of an 8-pixel block is about 5.66, and the extra pixel covers the
    // half-pixel soft edge outside the outline. Blocks cut short at the box edge are smaller, so
    // the same reach still holds for them.
    const float reach = static_cast<float>(kBlock) * 0.7072f + 1.0f;
    for (int by = b.y0; by < b.y1; by += kBlock) {
        for (int bx = b.x0; bx < b.x1; bx += kBlock) {
            const int ex = std::min(bx + kBlock, b.x1), ey = std::min(by + kBlock, b.y1);
            Vec2 mid{static_cast<float>(bx + ex) * 0.5f, static_cast<float>(by + ey) * 0.5f};
            if (sdf(mid) > reach) continue;
            for (int y = by; y < ey; ++y) {
                for (int x = bx; x < ex; ++x) {
                    Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                    float d = sdf(p);
                    float cov = Coverage(d);
                    if (cov <= 0.0f) continue;
                    // The paint function runs only for pixels with some coverage, and gets the
                    // pixel centre and its distance, so it can shade by position or by depth from
                    // the edge.
                    Over(pixels_[Index(x, y)], Premultiply(paint(p, d), cov));
                }
            }
        }
    }
}

void Canvas::Fill(const Sdf& sdf, Color color, Box bounds) {
    Fill(
        sdf, [color](Vec2, float) { return color; }, bounds);
}

// Taking the absolute distance folds the inside onto the outside, so the line straddles the
// outline: width 4 covers distances from -2 to 2. Capturing sdf by reference is fine because Fill
// finishes before this returns.
void Canvas::Stroke(const Sdf& sdf, float width, Color color, Box bounds) {
    const float half = width * 0.5f;
    Fill([&sdf, half](Vec2 p) { return std::abs(sdf(p)) - half; }, color, bounds);
}

// Covers the whole canvas, since pixels outside the shape are the ones to be erased. Colour is
// scaled along with alpha to keep the pixels premultiplied.
void Canvas::ClipTo(const Sdf& sdf) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Px& px = pixels_[Index(x, y)];
            if (px.a <= 0.0f) continue;
            float cov = Coverage(sdf({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}));
            px.r *= cov;
            px.g *= cov;
            px.b *= cov;
            px.a *= cov;
        }
    }
}

void Canvas::Draw(const Canvas& other, int dx, int dy, float opacity) {
    for (int y = 0; y < other.height_; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= height_) continue;
        for (int x = 0; x < other.width_; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= width_) continue;
            // A copy, so that fading by opacity leaves the source canvas untouched.
            Px s = other.pixels_[other.Index(x, y)];
            if (s.a <= 0.0f) continue;
            s.r *= opacity;
            s.g *= opacity;
            s.b *= opacity;
            s.a *= opacity;
            Over(pixels_[Index(tx, ty)], s);
        }
    }
}

void Canvas::DrawUnder(const Canvas& other, int dx, int dy, float opacity) {
    for (int y = 0; y < other.height_; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= height_) continue;
        for (int x = 0; x < other.width_; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= width_) continue;
            Px s = other.pixels_[other.Index(x, y)];
            s.r *= opacity;
            s.g *= opacity;
            s.b *= opacity;
            s.a *= opacity;
            Px& d = pixels_[Index(tx, ty)];
            // The existing pixel is saved before being overwritten, then composited back over the
            // new one. This is Draw with the roles swapped, which suits shadows and glows added
            // after the shape.
            Px top = d;
            d = s;
            Over(d, top);
        }
    }
}

// Keeps the shape's alpha but replaces its colours with one tint, with the tint's own alpha
// scaling the result.
Canvas Canvas::Silhouette(Color c) const {
    Canvas out(width_, height_);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        float a = pixels_[i].a * engine::Clamp01(c.a);
        out.pixels_[i] = {c.r * a, c.g * a, c.b * a, a};
    }
    return out;
}

// Blurs rows into tmp and then columns into out, which equals the full two-dimensional Gaussian at
// far less cost: radius 3 takes 14 samples per pixel instead of 49. Samples beyond the canvas
// count as transparent and the weights are not rescaled, so paint touching the border fades there.
Canvas Canvas::Blurred(float sigma) const {
    if (sigma <= 0.0f || Empty()) return *this;
    const std::vector<float> k = GaussianKernel(sigma);
    const int radius = static_cast<int>(k.size() / 2);
    // Only the painted area, grown by the kernel, can end up non-transparent.
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (pixels_[Index(x, y)].a <= 0.0f) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    Canvas out(width_, height_);
    // x1 keeps its starting value of -1 when no pixel had alpha, and the bounds would be
    // meaningless below.
    if (x1 < 0) return out;
    x0 = std::max(0, x0 - radius);
    y0 = std::max(0, y0 - radius);
    x1 = std::min(width_ - 1, x1 + radius);
    y1 = std::min(height_ - 1, y1 + radius);
    Canvas tmp(width_, height_);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            Px acc;
            for (int i = -radius; i <= radius; ++i) {
                int sx = x + i;
                if (sx < 0 || sx >= width_) continue;
                const Px& s = pixels_[Index(sx, y)];
                float w = k[static_cast<std::size_t>(i + radius)];
                acc.r += s.r * w;
                acc.g += s.g * w;
                acc.b += s.b * w;
                acc.a += s.a * w;
            }
            tmp.pixels_[Index(x, y)] = acc;
        }
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            Px acc;
            for (int i = -radius; i <= radius; ++i) {
                int sy = y + i;
                // Rows outside this range were not written by the first pass and are still
                // transparent, so skipping them loses nothing.
                if (sy < y0 || sy > y1) continue;
                const Px& s = tmp.pixels_[Index(x, sy)];
                float w = k[static_cast<std::size_t>(i + radius)];
                acc.r += s.r * w;
                acc.g += s.g * w;
                acc.b += s.b * w;
                acc.a += s.a * w;
            }
            out.pixels_[Index(x, y)] = acc;
        }
    }
    return out;
}

// The size stays the same, so whatever moves past an edge is lost and the uncovered side is
// transparent.
Canvas Canvas::Shifted(int dx, int dy) const {
    Canvas out(width_, height_);
    out.Draw(*this, dx, dy);
    return out;
}

// Averages the source area under each target pixel, weighting partly covered source pixels by
// their overlap. Going from 3 pixels to 2, the scale is 1.5, so target 0 takes source 0 with
// weight 1 and source 1 with weight 0.5. Working on premultiplied values keeps the colour of
// transparent pixels from bleeding in.
Canvas Canvas::Resized(int width, int height) const {
    Canvas out(width, height);
    if (Empty() || out.Empty()) return out;
    const double sx = static_cast<double>(width_) / width;
    const double sy = static_cast<double>(height_) / height;
    for (int y = 0; y < out.height_; ++y) {
        const double fy0 = y * sy, fy1 = (y + 1) * sy;
        for (int x = 0; x < out.width_; ++x) {
            const double fx0 = x * sx, fx1 = (x + 1) * sx;
            double r = 0, g = 0, b = 0, a = 0, area = 0;
            for (int iy = static_cast<int>(fy0); iy < height_ && iy < fy1; ++iy) {
                double wy = std::min<double>(iy + 1, fy1) - std::max<double>(iy, fy0);
                if (wy <= 0) continue;
                for (int ix = static_cast<int>(fx0); ix < width_ && ix < fx1; ++ix) {
                    double wx = std::min<double>(ix + 1, fx1) - std::max<double>(ix, fx0);
                    if (wx <= 0) continue;
                    const Px& s = pixels_[Index(ix, iy)];
                    double w = wx * wy;
                    r += static_cast<double>(s.r) * w;
                    g += static_cast<double>(s.g) * w;
                    b += static_cast<double>(s.b) * w;
                    a += static_cast<double>(s.a) * w;
                    area += w;
                }
            }
            if (area > 0) {
                out.pixels_[out.Index(x, y)] = {
                    static_cast<float>(r / area), static_cast<float>(g / area),
                    static_cast<float>(b / area), static_cast<float>(a / area)};
            }
        }
    }
    return out;
}

engine::Image Canvas::ToImage() const {
    engine::Image img(width_, height_);
    auto bytes = img.MutableBytes();
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const Px& p = pixels_[i];
        float a = engine::Clamp01(p.a);
        // Undoes the premultiplication; nearly transparent pixels get zero colour rather than a
        // division by almost nothing.
        float inv = a > 1e-6f ? 1.0f / a : 0.0f;
        bytes[i * 4 + 0] = engine::Color32::ToByte(p.r * inv);
        bytes[i * 4 + 1] = engine::Color32::ToByte(p.g * inv);
        bytes[i * 4 + 2] = engine::Color32::ToByte(p.b * inv);
        bytes[i * 4 + 3] = engine::Color32::ToByte(a);
    }
    return img;
}

// The reverse of ToImage: bytes are read as straight-alpha RGBA and the colours multiplied by
// alpha, so colour stored under zero alpha is dropped.
Canvas Canvas::FromImage(const engine::Image& image) {
    Canvas out(image.Width(), image.Height());
    auto bytes = image.Bytes();
    for (std::size_t i = 0; i < out.pixels_.size(); ++i) {
        float a = static_cast<float>(bytes[i * 4 + 3]) / 255.0f;
        out.pixels_[i] = {static_cast<float>(bytes[i * 4 + 0]) / 255.0f * a,
                          static_cast<float>(bytes[i * 4 + 1]) / 255.0f * a,
                          static_cast<float>(bytes[i * 4 + 2]) / 255.0f * a, a};
    }
    return out;
}

// --- Signed distances ---

float SdCircle(Vec2 p, Vec2 center, float radius) {
    return (p - center).Magnitude() - radius;
}

float SdRoundBox(Vec2 p, Vec2 center, Vec2 half, float radius) {
    // A corner radius larger than a half side would turn the inner box inside out, so it is
    // capped.
    radius = std::min({radius, half.x, half.y});
    // Measures from the box shrunk by the radius, using symmetry to handle one corner. With half
    // size 10 by 10 and radius 4, a point 10 right of the centre gives q = (4, -6), and 4 - 4 = 0
    // puts it on the outline.
    Vec2 q{std::abs(p.x - center.x) - half.x + radius, std::abs(p.y - center.y) - half.y + radius};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Magnitude() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Projects p onto the segment and clamps to its ends, which rounds the caps. If a and b coincide,
// h is 0 and the result is a circle around a.
float SdCapsule(Vec2 p, Vec2 a, Vec2 b, float radius) {
    Vec2 pa = p - a, ba = b - a;
    float len2 = Vec2::Dot(ba, ba);
    float h = len2 > 0 ? engine::Clamp01(Vec2::Dot(pa, ba) / len2) : 0.0f;
    return (pa - ba * h).Magnitude() - radius;
}

// Finds the nearest edge and settles the sign by even-odd crossings, so either winding direction
// works. The last point joins the first by itself. Fewer than three points give a huge distance,
// which paints nothing.
float SdPolygon(Vec2 p, std::span<const Vec2> v) {
    if (v.size() < 3) return 1e9f;
    float d = Vec2::Dot(p - v[0], p - v[0]);
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        float len2 = Vec2::Dot(e, e);
        float t = len2 > 0 ? engine::Clamp01(Vec2::Dot(w, e) / len2) : 0.0f;
        Vec2 b = w - e * t;
        // Squared distances are compared throughout, leaving a single square root for the end.
        d = std::min(d, Vec2::Dot(b, b));
        // One comparison includes equality and the other does not, so a vertex level with p is not
        // counted twice. For a repeated point the two flags differ and the edge flips nothing.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y;
        float cross = e.x * w.y - e.y * w.x;
        if ((c1 && c2 && cross > 0) || (!c1 && !c2 && cross < 0)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

// An approximation, exact on the outline. Both radii must be non-zero since they divide. With
// radii 10 and 5, a point 12 right of the centre gives k = 1.2 and gradient 0.1, so the distance
// is 2.
float SdEllipse(Vec2 p, Vec2 center, Vec2 radii) {
    Vec2 q{(p.x - center.x) / radii.x, (p.y - center.y) / radii.y};
    float k = q.Magnitude();
    // The gradient has no direction at the centre, so the distance to the nearest side is returned
    // directly.
    if (k < 1e-6f) return -std::min(radii.x, radii.y);
    // First-order correction: the level value divided by its gradient length.
    Vec2 grad{q.x / (k * radii.x), q.y / (k * radii.y)};
    float g = grad.Magnitude();
    return (k - 1.0f) / std::max(g, 1e-6f);
}

// --- Shape builders ---

Sdf Circle(Vec2 center, float radius) {
    // Captures by value, here and in the builders below, so the returned function can outlive the
    // arguments it was made from.
    return [=](Vec2 p) { return SdCircle(p, center, radius); };
}
Sdf Ring(Vec2 center, float radius, float thickness) {
    return [=](Vec2 p) { return std::abs(SdCircle(p, center, radius)) - thickness * 0.5f; };
}
Sdf RoundBox(Vec2 center, Vec2 half, float radius) {
    return [=](Vec2 p) { return SdRoundBox(p, center, half, radius); };
}
Sdf Capsule(Vec2 a, Vec2 b, float radius) {
    return [=](Vec2 p) { return SdCapsule(p, a, b, radius); };
}
Sdf Ellipse(Vec2 center, Vec2 radii) {
    return [=](Vec2 p) { return SdEllipse(p, center, radii); };
}
Sdf Polygon(std::vector<Vec2> points) {
    return [pts = std::move(points)](Vec2 p) { return SdPolygon(p, pts); };
}
// Taking the minimum over the segments gives round joints and a single distance, so a translucent
// line does not darken where segments overlap. Fewer than two points paint nothing.
Sdf Polyline(std::vector<Vec2> points, float radius) {
    return [pts = std::move(points), radius](Vec2 p) {
        float d = 1e9f;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            d = std::min(d, SdCapsule(p, pts[i - 1], pts[i], radius));
        }
        return d;
    };
}
Sdf Union(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::min(a(p), b(p)); };
}
Sdf Intersect(Sdf a, Sdf b) {
    // The larger distance wins, so a point is inside only when it is inside both. Near corners
    // this can fall short of the true distance, which Fill's block skipping tolerates.
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), b(p)); };
}
Sdf Subtract(Sdf a, Sdf b) {
    // Negating b swaps its inside and outside, which makes this an intersection with everything b
    // leaves out.
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), -b(p)); };
}
Sdf Offset(Sdf a, float amount) {
    // A positive amount grows the shape by that many pixels and a negative one shrinks it.
    return [a = std::move(a), amount](Vec2 p) { return a(p) - amount; };
}
Sdf Translate(Sdf a, Vec2 delta) {
    // Moving the sample point back by delta moves the shape forward by it.
    return [a = std::move(a), delta](Vec2 p) { return a(p - delta); };
}

// --- Point lists ---

std::vector<Vec2> RegularPolygon(Vec2 center, float radius, int n, float degrees) {
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        float ang =
            (degrees + 360.0f * static_cast<float>(i) / static_cast<float>(n)) * engine::kDeg2Rad;
        out.push_back({center.x + radius * std::sin(ang), center.y - radius * std::cos(ang)});
    }
    return out;
}

// Alternates outer and inner points at half the spacing of the tips, starting with a tip. For n =
// 5 that is 10 points, 36 degrees apart.
std::vector<Vec2> StarPoints(Vec2 center, float outer, float inner, int n, float degrees) {
    std::vector<Vec2> out;
    for (int i = 0; i < 2 * n; ++i) {
        float r = i % 2 == 0 ? outer : inner;
        float ang =
            (degrees + 180.0f * static_cast<float>(i) / static_cast<float>(n)) * engine::kDeg2Rad;
        out.push_back({center.x + r * std::sin(ang), center.y - r * std::cos(ang)});
    }
    return out;
}

// Adds steps + 1 points including both ends, so chained curves repeat their shared point, which
// SdPolygon copes with. Steps must be at least 1 because it divides.
void AppendCubic(std::vector<Vec2>& out, Vec2 a, Vec2 b, Vec2 c, Vec2 d, int steps) {
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        float u = 1.0f - t;
        out.push_back(a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) +
                      d * (t * t * t));
    }
}

std::vector<Vec2> HeartPoints(Vec2 center, float size) {
    const float s = size / 2.0f;
    auto P = [&](float x, float y) { return Vec2{center.x + x * s, center.y + y * s}; };
    std::vector<Vec2> pts;
    // Drawn clockwise from the notch at the top to the tip at the bottom and back.
    AppendCubic(pts, P(0, -0.45f), P(0.25f, -1.0f), P(1.05f, -0.85f), P(0.95f, -0.2f));
    AppendCubic(pts, P(0.95f, -0.2f), P(0.88f, 0.25f), P(0.35f, 0.55f), P(0, 0.95f));
    AppendCubic(pts, P(0, 0.95f), P(-0.35f, 0.55f), P(-0.88f, 0.25f), P(-0.95f, -0.2f));
    AppendCubic(pts, P(-0.95f, -0.2f), P(-1.05f, -0.85f), P(-0.25f, -1.0f), P(0, -0.45f));
    return pts;
}

// Positive angles turn clockwise on screen, matching RegularPolygon: at 90 degrees a point right
// of the pivot ends up below it.
std::vector<Vec2> Rotated(std::vector<Vec2> points, Vec2 pivot, float degrees) {
    const float c = std::cos(degrees * engine::kDeg2Rad), s = std::sin(degrees * engine::kDeg2Rad);
    for (Vec2& p : points) {
        Vec2 d = p - pivot;
        p = {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
    }
    return points;
}

// --- Colours ---

Color Mix(Color a, Color b, float t) {
    return Color::Lerp(a, b, t);
}

// Factors above 1 lighten until a channel reaches 1, for example 0.8 times 1.5 stops at 1. Alpha
// is left alone.
Color Shade(Color c, float k) {
    return {engine::Clamp01(c.r * k), engine::Clamp01(c.g * k), engine::Clamp01(c.b * k), c.a};
}

Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// Accepts # followed by six or eight hex digits, with alpha 1 when it is left out. Null, a wrong
// length or a bad digit gives opaque magenta, which stands out in the picture instead of failing.
Color Hex(const char* hex) {
    auto nibble = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    const std::size_t n = hex ? std::strlen(hex) : 0;
    if ((n != 7 && n != 9) || hex[0] != '#') return {1, 0, 1, 1};
    float ch[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < (n - 1) / 2; ++i) {
        int hi = nibble(hex[1 + 2 * i]), lo = nibble(hex[2 + 2 * i]);
        if (hi < 0 || lo < 0) return {1, 0, 1, 1};
        // Two digits make one byte: "80" is 8 * 16 + 0 = 128, or about 0.502.
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {ch[0], ch[1], ch[2], ch[3]};
}

// Eases from 0 to 1 with a flat slope at both ends; between 0 and 10, x = 2.5 gives t = 0.25 and a
// result of about 0.156. The edges must differ, and passing the larger one first makes the ramp
// fall.
float Smoothstep(float e0, float e1, float x) {
    float t = engine::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace art
