#pragma once
// Rotation as a unit quaternion. Euler angles are in degrees, applied z, then x, then y (the usual order for
// a y-up world), so a rotation about z alone round-trips exactly.

#include "engine/core/Vec3.h"

namespace engine {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat Identity() { return {}; }
    static Quat FromEuler(Vec3 degrees);
    static Quat AboutZ(float degrees) { return FromEuler({0, 0, degrees}); }

    Vec3 ToEuler() const;
    // In line: the transform's world values are made of these, several times for each reparenting.
    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // No rotation at all, as most of a user interface's transforms have.
    bool IsIdentity() const { return x == 0 && y == 0 && z == 0 && w == 1; }
    Vec3 Rotate(Vec3 v) const {
        if (IsIdentity())
            return v;
        const Quat p{v.x, v.y, v.z, 0};
        const Quat r = *this * p * Inverse();
        return {r.x, r.y, r.z};
    }
    Quat Inverse() const { return {-x, -y, -z, w}; }
    // Same rotation (q and -q are the same rotation), within a small tolerance.
    bool SameAs(const Quat& o, float eps = 1e-5f) const;
};

}  // namespace engine
