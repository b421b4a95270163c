/*
 * Moves a scissor along a short path by pressing and lifting the pointer, and checks how far it
 * gets, when its slicer is switched on and when the end buzzes. A shared fixture builds the scene,
 * and the tests step it by whole frames, so each distance follows from the number of frames
 * pressed. Presses are queued before a step and take effect during it.
 */
#include <gtest/gtest.h>

#include "behaviours/BezierFollowScript.h"
#include "cutting/TnD_Scissor.h"
#include "platform/packages/haptics/Haptics.h"
#include "support/World.h"

using engine::PointerEvent;
using engine::Vec2;
using engine::Vec3;
using engine::slicing::TrackedSlicer2D;
using testing_support::World;

namespace {

// A scissor on a straight 3-unit path from (0, 0) to (3, 0), 6 units a second (0.1 a frame).
struct BezierFixture : ::testing::Test {
    World world{[](engine::Scene& s) {
        auto& path = s.CreateObject("pattern path");
        path.AddComponent<engine::PathProvider>().SetPoints({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
        auto& scissor = s.CreateObject("Scissor");
        scissor.AddComponent<TnD_Scissor>();
        auto& slicer = scissor.AddComponent<TrackedSlicer2D>();
        (void)slicer;
        auto& follow = scissor.AddComponent<BezierFollowScript>();
        follow.pathSource = path.GetComponent<engine::PathProvider>();
        follow.speed = 6.0f;
    }};
    // These references are looked up in the world, so they must stay declared after it: members
    // are initialised in the order of their declaration.
    BezierFollowScript& follow = *world.scene().FindObjectOfType<BezierFollowScript>();
    TrackedSlicer2D& slicer = *world.scene().FindObjectOfType<TrackedSlicer2D>(true);
    Vec3 At() const { return follow.transform().position(); }
    void Press() { world.engine().input().QueuePointer(PointerEvent::Down, {10, 10}); }
    void Lift() { world.engine().input().QueuePointer(PointerEvent::Up, {10, 10}); }
    // Counts only the rigid impact presets among the recorded haptic calls, so other buzzes do not
    // disturb the tests.
    int RigidHaptics() {
        int n = 0;
        for (const auto& c : world.engine().haptics().Recorder()->Calls())
            n += c.kind == "preset" && c.preset == static_cast<int>(engine::HapticPreset::RigidImpact);
        return n;
    }
};

}  // namespace

TEST_F(BezierFixture, WaitsForTheFingerAndResumesWhereItStopped) {
    world.Step(30);
    EXPECT_FALSE(slicer.enabled()) << "the slicer is off until the finger goes down";
    EXPECT_EQ(follow.distanceTravelled, 0.0f);
    EXPECT_EQ(follow.scissor.Get(), world.scene().FindObjectOfType<TnD_Scissor>());
    Press();
    world.Step(10);
    EXPECT_TRUE(slicer.enabled());
    // Ten pressed frames of 0.1 each.
    EXPECT_NEAR(follow.distanceTravelled, 1.0f, 1e-4f);
    EXPECT_NEAR(At().x, 1.0f, 1e-4f);
    Lift();
    world.Step(20);
    EXPECT_NEAR(At().x, 1.0f, 1e-4f) << "a lifted finger leaves it where it is";
    Press();
    world.Step(5);
    EXPECT_NEAR(At().x, 1.5f, 1e-4f) << "the next press goes on from the distance reached";
}

TEST_F(BezierFixture, EndsAtThePathsEndWithTheRigidImpactAndNeverMovesAgain) {
    Press();
    // 29 frames reach 2.9, just short of the end at 3. Two more would make 3.1, but the scissor
    // must stop on the end point itself.
    world.Step(29);
    EXPECT_FALSE(follow.hasEnded);
    world.Step(2);
    EXPECT_TRUE(follow.hasEnded);
    EXPECT_TRUE(engine::PositionsEqual(At(), Vec3(3, 0, 0)));
    EXPECT_EQ(RigidHaptics(), 1);
    // Moved away by hand, pressed again: it stays put and buzzes no more.
    follow.transform().set_position({5, 5, 0});
    // Lifting first makes the second press a new one, which would restart the motion if the end
    // were not remembered.
    Lift();
    world.Step(2);
    Press();
    world.Step(20);
    EXPECT_EQ(At(), Vec3(5, 5, 0));
    EXPECT_EQ(RigidHaptics(), 1);
}
