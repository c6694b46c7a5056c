// Small value types shared by every engine module and the game: 2D and 3D vectors, colours,
// rotations. World units: one field row is one unit; x right, y up, z away from the viewer.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

// NaN fails both comparisons and comes back unchanged.
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// A t outside 0..1 stops at the nearer end: Lerp(2, 6, 1.5) is 6, while LerpUnclamped gives 8.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Compares components exactly, without a tolerance; for computed positions, test the distance
    // instead.
    constexpr bool operator==(const Vec2&) const = default;

    // Enough for comparing lengths, and it spares the square root: compare it with the squared
    // limit.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit vector, or zero for vectors shorter than 1e-5 (the usual game tolerance).
    Vec2 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? Vec2{x / m, y / m} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
        t = Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Moves `from` toward `to` by at most `maxDelta`, never past it.
    static Vec2 MoveTowards(Vec2 from, Vec2 to, float maxDelta) {
        Vec2 d = to - from;
        float m = d.Magnitude();
        // Returning `to` itself makes the arrival exact, so callers can test for it with ==. The
        // zero test matters when maxDelta is negative and the points coincide, where the division
        // below would yield NaN.
        if (m <= maxDelta || m == 0.0f) return to;
        // Scales the unit direction by the step: from (0, 0) toward (3, 4) with maxDelta 2, m is 5
        // and the result is (1.2, 1.6). A negative maxDelta moves away from `to`.
        return from + d / m * maxDelta;
    }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Lets a 2D position go wherever a Vec3 is expected, in the plane z = 0 unless a depth is
    // given.
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}  // NOLINT: implicit on purpose

    constexpr Vec2 XY() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vec3 Normalized() const {
        float m = Magnitude();
        // Very short vectors give zero, as in Vec2, so the result is not certain to have length 1;
        // check for zero before using it as a direction.
        return m > 1e-5f ? Vec3{x / m, y / m, z / m} : Vec3{};
    }
    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order matters: x cross y is (0, 0, 1), and swapping the arguments flips the sign.
    // Parallel vectors give zero.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Multiplies component by component, for sizes that differ per axis; the result is a vector,
    // unlike Dot.
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
        t = Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Extrapolates when t leaves 0..1, which Lerp prevents: t = 1.2 lands a fifth of the way
    // beyond b.
    static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// RGBA in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Color() = default;
    // Alpha defaults to opaque here, whereas a default-constructed Color is fully transparent
    // black.
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    // The arithmetic operators treat alpha like the other channels and do not clamp, so
    // intermediate results may leave 0..1; Clamped brings them back. Adding two opaque colours,
    // for example, gives alpha 2.
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Tints one colour by another; white leaves the other operand unchanged, alpha included.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr float SqrMagnitude() const { return r * r + g * g + b * b + a * a; }
    constexpr Color Clamped() const { return {Clamp01(r), Clamp01(g), Clamp01(b), Clamp01(a)}; }
    static constexpr Color Lerp(Color x, Color y, float t) {
        t = Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// RGBA, 8 bits a channel.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color32&) const = default;

    // Adding 0.5 before the truncating cast rounds to the nearest step: 0.5 becomes 127.5 + 0.5 =
    // 128. The clamp comes first so that the largest value, 255.5, still truncates to 255 and fits
    // the byte.
    static constexpr std::uint8_t ToByte(float v) {
        return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f);
    }
    static constexpr Color32 From(Color c) {
        return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    }
    // Divides by 255, the same scale ToByte multiplies by, so a Color32 survives the trip through
    // Color and From unchanged.
    constexpr Color ToColor() const {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
    }
};

// Unit quaternion.
struct Quat {
    // The default w of 1 makes a default-constructed Quat the identity, not an all-zero value that
    // could not rotate anything.
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {}; }
    // The axis may have any length above 1e-5; a shorter one normalises to zero and leaves only
    // the w part, which is no longer a unit quaternion in general.
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 n = axis.Normalized();
        // Quaternions hold half the angle because the rotation applies them twice. For 90 degrees
        // around z, h is 45 degrees, so z and w are both about 0.7071.
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    // Rotation by z degrees around the view axis, the only rotation 2D objects use.
    static Quat FromZ(float degrees) { return AngleAxis(degrees, {0, 0, 1}); }
    // Euler angles in degrees, applied z, then x, then y.
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) *
               AngleAxis(zDeg, {0, 0, 1});
    }
    // Composes rotations with the right operand applied first: (a * b) * v equals a * (b * v). The
    // product does not commute, so swapping the operands generally changes the result.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Expands q * v * inverse(q) into two cross products, which is valid only for a unit
    // quaternion. Turning (1, 0, 0) by 90 degrees around z: t is (0, 1.414, 0), t * w is (0, 1,
    // 0), and the last cross product is (-1, 0, 0), so the sum is (0, 1, 0).
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    // Negating the vector part inverts the rotation only at unit length; normalise first if the
    // value may have drifted.
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    // Removes the length error that rounding builds up over long chains of products. A zero
    // quaternion has no direction to keep and becomes the identity.
    Quat Normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        return m > 0 ? Quat{x / m, y / m, z / m, w / m} : Quat{};
    }
    // Angle around z in degrees, for rotations about the view axis only.
    float ZDegrees() const { return 2.0f * std::atan2(z, w) * kRad2Deg; }
};

}  // namespace engine
