/*
 * A three-float value type whose arithmetic returns new vectors, with the compound operators built
 * on the plain ones. Leaving out z gives 0, so it also serves for two-dimensional values.
 */
#pragma once
#include <cmath>

namespace engine {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Has no zero check, unlike Divided: a zero divisor gives infinities or NaN under IEEE
    // arithmetic.
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    // Compares components exactly, with no tolerance for rounding.
    constexpr bool operator==(const Vec3&) const = default;

    // Component-wise product and quotient (scales).
    constexpr Vec3 Scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    Vec3 Divided(Vec3 o) const { return {Safe(x, o.x), Safe(y, o.y), Safe(z, o.z)}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }

  private:
    // A zero divisor yields 0 for that component alone: (6, 4, 2) divided by (3, 0, 2) is (2, 0,
    // 1).
    static float Safe(float a, float b) { return b == 0 ? 0 : a / b; }
};

}  // namespace engine
