/*
 * Places a target around a camera at the origin and checks the angles after one step: pitch 10, no
 * roll, and a yaw that ignores the target's height.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "behaviours/TnD_Camera.h"
#include "support/World.h"

using engine::Vec3;

TEST(TnD_Camera, FollowsTheTargetOnlyInYawPitchedTenDownNeverRolled) {
    struct Case {
        const char* name;
        Vec3 target;
        float yaw;  // expected, or NaN for any
    } cases[] = {
        {"ahead", {0, 0, 10}, 0.0f},
        {"to the right and below", {10, -20, 10}, 45.0f},
        {"behind", {0, 5, -10}, 180.0f},
        {"straight above", {0, 30, 0}, NAN},
        {"straight below", {0, -30, 0}, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TnD_Camera* camera = nullptr;
        testing_support::World world([&](engine::Scene& s) {
            auto& target = s.CreateObject("target");
            target.transform().set_position(c.target);
            camera = &s.CreateObject("cam").AddComponent<TnD_Camera>();
            camera->obj = target;
        });
        world.Step();
        const Vec3 e = camera->transform().eulerAngles();
        EXPECT_NEAR(e.x, 10.0f, 1e-3f);
        // Brings the roll into a range around zero, so 359.9995 counts as -0.0005 and not as a
        // large roll.
        EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
        EXPECT_TRUE(std::isfinite(e.y));
        // Straight above or below, the target has no horizontal direction, so the yaw need only be
        // finite.
        if (!std::isnan(c.yaw)) {
            EXPECT_NEAR(e.y, c.yaw, 1e-3f);
        }
    }
}
