/*
 * Checks that a blade circles another object's position and turns with the orbit by a fixed angle
 * per frame. Without a point, it must keep its rotation and log once over ten frames.
 */
#include <gtest/gtest.h>

#include "behaviours/RotateAroundPoint.h"
#include "platform/core/Log.h"
#include "support/World.h"

using engine::Vec3;
using testing_support::World;

TEST(RotateAroundPoint, OrbitsThePointByTheRateEveryFrame) {
    World world([](engine::Scene& s) {
        auto& hub = s.CreateObject("hub");
        hub.transform().set_position({1, 3, 0});
        auto& blade = s.CreateObject("blade");
        blade.transform().set_position({3, 3, 0});
        auto& r = blade.AddComponent<RotateAroundPoint>();
        r.turnRate = 3.0f;
        r.point = hub;
    });
    auto& blade = world.scene().Find("blade")->transform();
    // 30 frames of 3 degrees carry the offset from the hub from (2, 0, 0) to (0, 0, -2). A turn
    // per physics step would give 75 degrees, as these frames hold 25 steps.
    world.Step(30);  // 90 degrees about world up: +x turns to -z
    EXPECT_NEAR(glm::distance(blade.position(), Vec3(1, 3, -2)), 0.0f, 1e-3f);
    EXPECT_NEAR(engine::Angle(blade.rotation(), engine::AngleAxis(90, engine::kUp)), 0.0f, 1e-2f);
}

TEST(RotateAroundPoint, WithoutAPointItStaysAndLogsOnce) {
    engine::LogCapture log;
    World world([](engine::Scene& s) { s.CreateObject("blade").AddComponent<RotateAroundPoint>(); });
    world.Step(10);
    EXPECT_EQ(world.scene().Find("blade")->transform().rotation(), engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(log.Count("RotateAroundPoint"), 1u);
}
