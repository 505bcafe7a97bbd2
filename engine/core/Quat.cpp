#include "engine/core/Quat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kDeg = std::numbers::pi_v<float> / 180.f;

Quat Axis(float degrees, float ax, float ay, float az) {
    const float h = degrees * kDeg * 0.5f;
    const float s = std::sin(h);
    return {ax * s, ay * s, az * s, std::cos(h)};
}

float Wrap(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d < 0)
        d += 360.f;
    if (d >= 359.9999f)
        d = 0;
    return d;
}
}  // namespace

Quat Quat::FromEuler(Vec3 e) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    return Axis(e.y, 0, 1, 0) * Axis(e.x, 1, 0, 0) * Axis(e.z, 0, 0, 1);
}

Vec3 Quat::ToEuler() const {
    // Inverse of FromEuler's y * x * z order, read off the rotation matrix R = Ry Rx Rz:
    // R12 = -sin x, (R10, R11) = cos x (sin z, cos z), (R02, R22) = cos x (sin y, cos y).
    const float sinX = std::clamp(2.f * (w * x - y * z), -1.f, 1.f);
    const float r10 = 2.f * (x * y + w * z), r11 = 1.f - 2.f * (x * x + z * z);
    const float cosX = std::hypot(r10, r11);
    // atan2 rather than asin: asin loses a few hundredths of a degree next to +-90.
    const float ex = std::atan2(sinX, cosX);
    float ey, ez;
    if (cosX < 1e-4f) {
        // Looking straight up or down, y and z turn about the same axis: all of it goes to y.
        ey = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z));
        ez = 0;
    } else {
        ey = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y));
        ez = std::atan2(r10, r11);
    }
    return {Wrap(ex / kDeg), Wrap(ey / kDeg), Wrap(ez / kDeg)};
}

bool Quat::SameAs(const Quat& o, float eps) const {
    const float dot = x * o.x + y * o.y + z * o.z + w * o.w;
    return std::abs(std::abs(dot) - 1.f) < eps;
}

}  // namespace engine
