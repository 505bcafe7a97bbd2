/*
 * Checks that a rotation survives the trip from Euler angles to a quaternion and back, and that
 * its turns are applied in a fixed order. Several angle triples can name one rotation, so
 * rotations are compared in every case and the angles themselves just where a case is marked
 * canonical. Returned angles must lie in [0, 360).
 */
#include "engine/core/Quat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Quat;
using engine::Vec3;

float AngleGap(float a, float b) {
    // Measures round the circle, so 359.99 and 0 count as 0.01 apart.
    const float d = std::fmod(std::abs(a - b), 360.f);
    return std::min(d, 360.f - d);
}

TEST(QuatTest, EulerRoundTrip) {
    struct Case {
        Vec3 euler;
        bool canonical;  // ToEuler gives back these very angles (else an equal rotation)
    };
    // With x at 90 the y and z turns share one axis: 90, 30, 0 is expected back as it stands, 90,
    // 30, 40 just as an equal rotation.
    for (const Case& c : {Case{{0, 0, 30}, true}, Case{{0, 0, 300}, true}, Case{{0, 0, 180}, true},
                          Case{{30, 45, 60}, true}, Case{{10, 200, 300}, true}, Case{{350, 10, 20}, true},
                          Case{{89.5f, 10, 30}, true}, Case{{270.5f, 40, 50}, true}, Case{{90, 30, 0}, true},
                          Case{{270, 0, 0}, true}, Case{{120, 0, 0}, false}, Case{{0, 0, -45}, false},
                          Case{{90, 30, 40}, false}, Case{{-90, 20, 10}, false}}) {
        const Quat q = Quat::FromEuler(c.euler);
        const Vec3 back = q.ToEuler();
        EXPECT_TRUE(Quat::FromEuler(back).SameAs(q, 1e-6f))
            << c.euler.x << "," << c.euler.y << "," << c.euler.z << " came back as " << back.x << ","
            << back.y << "," << back.z;
        if (c.canonical) {
            EXPECT_LT(AngleGap(back.x, c.euler.x), 1e-2f) << c.euler.x;
            EXPECT_LT(AngleGap(back.y, c.euler.y), 1e-2f) << c.euler.y;
            EXPECT_LT(AngleGap(back.z, c.euler.z), 1e-2f) << c.euler.z;
        }
        for (float part : {back.x, back.y, back.z}) {
            EXPECT_GE(part, 0.f);
            EXPECT_LT(part, 360.f);
        }
    }
}

TEST(QuatTest, AppliesZThenXThenY) {
    const Vec3 x{1, 0, 0};
    // Had y gone first, x would have landed on the z axis and stayed there through the z turn,
    // leaving turned.y at 0.
    const Vec3 turned = Quat::FromEuler({0, 90, 90}).Rotate(x);
    // z 90 takes x to y; y 90 leaves y alone.
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_NEAR(turned.y, 1, 1e-6);
    EXPECT_NEAR(turned.z, 0, 1e-6);
    const Vec3 tilted = Quat::FromEuler({90, 0, 90}).Rotate(x);
    // z 90 takes x to y; x 90 takes y to z.
    EXPECT_NEAR(tilted.z, 1, 1e-6);
    EXPECT_TRUE((Quat::AboutZ(30) * Quat::AboutZ(60)).SameAs(Quat::AboutZ(90)));
    EXPECT_TRUE((Quat::AboutZ(30) * Quat::AboutZ(30).Inverse()).SameAs(Quat::Identity()));
}

}  // namespace
