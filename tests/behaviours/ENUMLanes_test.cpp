/*
 * Checks that LaneMarker places its object by the lane held in a shared ENUMLanes asset, and that
 * each scene load puts that asset back to the centre.
 */
#include <gtest/gtest.h>

#include "behaviours/LaneMarker.h"
#include "support/World.h"

using testing_support::World;

TEST(ENUMLanes, TheLaneIsBackAtTheCentreWheneverAScenesLoadsTheAsset) {
    auto lanes = std::make_shared<ENUMLanes>();
    lanes->CurrentLane = Lanes::RIGHT;  // as it was stored
    // Both scenes capture the same asset, so a lane set in the first would still be there in the
    // second without a reset.
    auto build = [lanes](engine::Scene& s) {
        auto& marker = s.CreateObject("marker");
        marker.transform().set_localPosition({4, 0, 0});
        auto& m = marker.AddComponent<LaneMarker>();
        m.lanes = lanes;
        m.laneWidth = 2.0f;
    };
    World world({build, build});
    world.Step();
    EXPECT_EQ(lanes->CurrentLane, Lanes::CENTER);
    EXPECT_EQ(world.scene().Find("marker")->transform().position().x, 4.0f);
    // Expected x is the starting 4 plus or minus one lane width: 4 - 2 = 2 for LEFT, 4 + 2 = 6 for
    // RIGHT.
    struct Case {
        Lanes lane;
        float x;
    } cases[] = {{Lanes::LEFT, 2.0f}, {Lanes::CENTER, 4.0f}, {Lanes::RIGHT, 6.0f}};
    for (const Case& c : cases) {
        lanes->CurrentLane = c.lane;
        world.Step();
        EXPECT_EQ(world.scene().Find("marker")->transform().position().x, c.x) << LaneName(c.lane);
    }
    // The last case left the asset at RIGHT, so CENTER below can only come from the load.
    world.engine().scenes().LoadScene(1);
    world.Step();
    EXPECT_EQ(lanes->CurrentLane, Lanes::CENTER);
    EXPECT_EQ(static_cast<int>(Lanes::LEFT), 0);
    EXPECT_EQ(static_cast<int>(Lanes::RIGHT), 2);
}
