#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"

using namespace engine;

TEST(Math, SmoothDampMatchesTheCriticallyDampedSpring) {
    // One step from rest, by hand: omega = 2/0.3, x = omega*dt, e = 1/(1+x+0.48x^2+0.235x^3).
    const float dt = 1.0f / 60.0f, smooth = 0.3f;
    float v = 0.0f;
    float r = SmoothDamp(0.0f, 10.0f, v, smooth, dt);
    double omega = 2.0 / smooth, x = omega * dt;
    double e = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
    double change = -10.0, temp = omega * change * dt;
    EXPECT_NEAR(r, 10.0 + (change + temp) * e, 1e-4);
    EXPECT_NEAR(v, (0.0 - omega * temp) * e, 1e-3);

    // Over time it settles on the target and never passes it.
    float pos = 0.0f;
    v = 0.0f;
    for (int i = 0; i < 600; ++i) {
        pos = SmoothDamp(pos, 10.0f, v, smooth, dt);
        ASSERT_LE(pos, 10.0f);
    }
    EXPECT_NEAR(pos, 10.0f, 1e-3);

    // A speed limit caps the step.
    v = 0.0f;
    float capped = SmoothDamp(0.0f, 100.0f, v, 1.0f, 0.1f, 5.0f);
    EXPECT_LT(capped, 0.5f + 1e-4f);
}

TEST(Math, RoundingHalvesToEvenAndTruncatingSaturates) {
    struct Case {
        float in;
        int out;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.4999f, 2}, {2.5001f, 3}, {96.25f, 96}};
    for (auto c : cases) EXPECT_EQ(RoundHalfToEven(c.in), c.out) << c.in;
    EXPECT_EQ(TruncateToInt(-3.9f), -3);
    EXPECT_EQ(TruncateToInt(3.9f), 3);
    EXPECT_EQ(TruncateToInt(1e20f), 2147483647);
    EXPECT_EQ(TruncateToInt(-1e20f), -2147483647 - 1);
    EXPECT_EQ(TruncateToInt(NAN), 0);
}

TEST(Math, EulerAnglesTurnZThenXThenYAndReadBackInRange) {
    // z first: (0, 0, 90) takes +x to +y; then x: (90, 0, 0) takes +z to -y; y: (0, 90, 0) takes +z to +x.
    auto near = [](Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-5f; };
    EXPECT_TRUE(near(Euler(0, 0, 90) * kRight, kUp));
    EXPECT_TRUE(near(Euler(90, 0, 0) * kForward, -kUp));
    EXPECT_TRUE(near(Euler(0, 90, 0) * kForward, kRight));
    // Order: with (90, 90, 0), x turns +z to -y, then y leaves -y alone.
    EXPECT_TRUE(near(Euler(90, 90, 0) * kForward, -kUp));
    // With (0, 90, 90), z turns +x to +y, then y leaves it.
    EXPECT_TRUE(near(Euler(0, 90, 90) * kRight, kUp));

    const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {80, 200, 350}, {0, 0, 0}, {359, 1, 180}};
    for (Vec3 in : cases) {
        Vec3 out = ToEuler(Euler(in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(out[i], 0.0f);
            EXPECT_LT(out[i], 360.0f);
        }
        // Same rotation, whatever the spelling.
        EXPECT_LT(Angle(Euler(out), Euler(in)), 1e-2f) << in.x << "," << in.y << "," << in.z;
    }
    Vec3 e = ToEuler(Euler(-10, -20, -30));
    EXPECT_NEAR(e.x, 350.0f, 1e-3);
    EXPECT_NEAR(e.y, 340.0f, 1e-3);
    EXPECT_NEAR(e.z, 330.0f, 1e-3);
}

TEST(Math, LookRotationTurnsForwardToTheTarget) {
    Quat q = LookRotation(Vec3(1, 0, 1));
    Vec3 f = q * kForward;
    EXPECT_NEAR(f.x, std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR((q * kUp).y, 1.0f, 1e-5);
    EXPECT_NEAR(ToEuler(q).y, 45.0f, 1e-3);
    // Straight up has no unique answer but must still look there.
    EXPECT_NEAR((LookRotation(kUp) * kForward).y, 1.0f, 1e-5);
}

TEST(Math, EqualityIsBelowATenBillionthOfSquaredDistance) {
    EXPECT_TRUE(ColorsEqual({1, 0, 0, 1}, {1, 0, 0, 1.000009f}));
    EXPECT_FALSE(ColorsEqual({1, 0, 0, 1}, {1, 0, 0, 1.00002f}));
    EXPECT_TRUE(PositionsEqual({1, 2, 3}, {1, 2, 3.000005f}));
    EXPECT_FALSE(PositionsEqual({1, 2, 3}, {1, 2, 3.0001f}));
}

TEST(Math, LerpsClampAndAnglesWrap) {
    EXPECT_EQ(Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_EQ(LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
    EXPECT_EQ(Clamp01(-1.0f), 0.0f);
    EXPECT_EQ(MoveTowards(0.0f, 1.0f, 0.3f), 0.3f);
    EXPECT_EQ(MoveTowards(0.9f, 1.0f, 0.3f), 1.0f);
    EXPECT_NEAR(DeltaAngle(350.0f, 10.0f), 20.0f, 1e-4);
    EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4);
    EXPECT_NEAR(SignedAngle(kRight, kForward, kUp), -90.0f, 1e-4);
    EXPECT_EQ(WrapAngle360(-1e-8f), 0.0f);
}
