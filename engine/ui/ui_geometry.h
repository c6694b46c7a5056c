// Plane geometry of the interface: 2D affine maps (an element's placement on the screen) and
// axis-aligned rectangles. Interface maths is 2D only: an element's transform contributes its
// x/y position, its rotation about z and its x/y scale.
#pragma once

#include "engine/base/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2D Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine2D Rotation(float degrees) {
        const float r = degrees * kDeg2Rad;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Translation × rotation × scale, the order a transform applies them in.
    static Affine2D TRS(Vec2 t, float degrees, Vec2 s) {
        if (degrees == 0.0f) return {s.x, 0, 0, s.y, t.x, t.y};
        const float r = degrees * kDeg2Rad;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The linear part only: for directions and distances.
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // This map after `o`: (this * o)(p) = this(o(p)).
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    // A map that squashes the plane to a line or a point (a scale of 0) has no inverse.
    bool Invertible() const { return std::fabs(Determinant()) > 1e-12f; }
    // The inverse map; only meaningful when Invertible().
    Affine2D Inverse() const {
        const float det = Determinant();
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // No rotation or shear and no mirroring: rectangles stay upright rectangles.
    bool AxisAligned() const {
        return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f && a > 0.0f && d > 0.0f;
    }
};

// An axis-aligned rectangle by its corners.
struct Rect2 {
    Vec2 min, max;

    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool Empty() const { return !(max.x > min.x) || !(max.y > min.y); }
    // The part both rectangles cover (empty when they do not meet).
    static Rect2 Intersect(const Rect2& p, const Rect2& q) {
        return {{std::max(p.min.x, q.min.x), std::max(p.min.y, q.min.y)},
                {std::min(p.max.x, q.max.x), std::min(p.max.y, q.max.y)}};
    }
    bool operator==(const Rect2&) const = default;
};

}  // namespace engine
