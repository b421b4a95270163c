/*
 * Sends a walker along a list of points and checks its path frame by frame. `current` names the
 * point it is heading for, and `canMove` tells whether the walk is still on; the component clears
 * it on arrival. Without a body the position is moved directly, with one the velocity is set, and
 * the bridge variant removes its body and never scatters. WalkerWorld supplies a common route that
 * a test can alter before the first frame.
 */
#include <gtest/gtest.h>

#include "behaviours/Waypoints.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "support/World.h"

using engine::Vec3;
using testing_support::World;

namespace {

// The cross product with a unit vector has the length of the part of p - a at right angles to the
// line: for a line along x from the origin, (3, 0, 4) gives 4. The points a and b must differ, or
// there is no direction to normalise.
float DistanceFromLine(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = glm::normalize(b - a);
    return glm::length(glm::cross(p - a, ab));
}

World WalkerWorld(std::function<void(engine::SceneObject&, Waypoints&)> setUp) {
    return World([setUp](engine::Scene& s) {
        auto& walker = s.CreateObject("walker");
        auto& w = walker.AddComponent<Waypoints>();
        w.waypoints = {{10, 0, 0}, {10, 0, 10}, {0, 0, 20}};
        w.speed = 4.0f;
        w.canMove = true;
        // Runs last, so a test can override the route and the settings above.
        setUp(walker, w);
    });
}

}  // namespace

TEST(Waypoints, WalksStraightToTheFirstPointsThenMillsAboutTheLastUntilItArrives) {
    World world = WalkerWorld([](engine::SceneObject&, Waypoints&) {});
    auto& walker = *world.scene().Find("walker");
    auto& w = *walker.GetComponent<Waypoints>();
    // A copy, because the walker empties its own list when it arrives and the checks after the
    // loop still need the last point.
    const std::vector<Vec3> route = w.waypoints;
    Vec3 previous = walker.transform().position();
    bool jittered = false;
    // The frame limit ends the loop for a walker that never arrives; the `canMove` check below
    // then fails.
    for (int frame = 0; frame < 5000 && w.canMove; ++frame) {
        const int leg = w.current;
        world.Step();
        const Vec3 now = walker.transform().position();
        EXPECT_LE(glm::distance(previous, now), 4.0f * World::kFrame + 1e-4f) << "never faster than speed";
        // A frame in which the walker switches to the next point is left out, as `leg` no longer
        // names its goal.
        if (leg < 2 && w.current == leg) {
            // On the first legs the walker keeps exactly to the line toward the point.
            EXPECT_LT(DistanceFromLine(now, previous, route[static_cast<size_t>(leg)]), 1e-4f) << "leg " << leg;
            EXPECT_NEAR(glm::distance(walker.transform().forward(), glm::normalize(route[static_cast<size_t>(leg)] - now)), 0.0f, 1e-3f);
        }
        if (leg == 2 && w.canMove) {
            // Measured against the line from the previous position to the last point, so a single
            // step aimed elsewhere is enough to show the scatter.
            if (DistanceFromLine(now, previous, route[2]) > 1e-3f) jittered = true;
            EXPECT_EQ(now.y, 0.0f) << "the scatter is on x and z only";
        }
        previous = now;
    }
    EXPECT_TRUE(jittered) << "at the last point it aims at random spots, not at the point";
    EXPECT_FALSE(w.canMove);
    EXPECT_LT(glm::distance(walker.transform().position(), route[2]), 1.0f) << "ends within WPradius";
    EXPECT_EQ(w.current, 0);
    EXPECT_TRUE(w.waypoints.empty());
    const Vec3 rest = walker.transform().position();
    world.Step(30);
    EXPECT_EQ(walker.transform().position(), rest);
}

TEST(Waypoints, WithARigidBodyItIsPushedAtSpeedAndStoppedWhenItMayNotMove) {
    World world = WalkerWorld([](engine::SceneObject& walker, Waypoints&) {
        auto& body = walker.AddComponent<engine::Rigidbody>();
        body.set_useGravity(false);
        walker.AddComponent<engine::SphereCollider>();
    });
    auto& w = *world.scene().Find("walker")->GetComponent<Waypoints>();
    auto& body = *world.scene().Find("walker")->GetComponent<engine::Rigidbody>();
    // A frame of 1/60 s can pass without a physics step of 0.02 s; two frames hold at least one.
    world.Step(2);
    EXPECT_NEAR(glm::distance(body.velocity(), Vec3(4, 0, 0)), 0.0f, 1e-3f);
    w.canMove = false;
    world.Step(2);
    EXPECT_NEAR(glm::length(body.velocity()), 0.0f, 1e-4f);
}

TEST(Waypoints, TheBridgeVariantDropsItsBodyWatchesTheEndAndHangsWhenAcross) {
    World world([](engine::Scene& s) {
        auto& end = s.CreateObject("far bank");
        end.transform().set_position({0, 0, 50});
        auto& walker = s.CreateObject("walker");
        walker.transform().set_position({0, 0, 0});
        s.CreateObject("body", &walker);
        walker.AddComponent<engine::Rigidbody>().set_useGravity(false);
        auto& w = walker.AddComponent<Waypoints>();
        w.waypoints = {{0, 0, 3}, {0, 0, 6}};
        w.speed = 6.0f;
        w.canMove = true;
        w.isBridge = true;
        w.endPoint = end;
        // With a spread this large, any scatter would push x well away from the 0 checked below.
        w.spread = 100.0f;  // the bridge never scatters
    });
    auto& walker = *world.scene().Find("walker");
    auto& w = *walker.GetComponent<Waypoints>();
    world.Step(2);
    EXPECT_EQ(walker.GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_NEAR(walker.transform().position().x, 0.0f, 1e-5f);
    // About 5 units at 6 a second take some 50 frames, so 200 leave ample room.
    ASSERT_TRUE(world.StepUntil([&] { return !w.canMove; }, 200));
    // The last point is at z = 6 and the radius is 1. The tolerance allows for one frame's travel,
    // 6 / 60 = 0.1.
    EXPECT_NEAR(walker.transform().position().z, 5.0f, 0.11f) << "arrives one WPradius short of the last point";
    // Rebuilding the rotation from its yaw alone must give the same rotation, which shows that no
    // pitch or roll is left on the walker. The 90 degree pitch goes to its child instead.
    EXPECT_NEAR(engine::Angle(walker.transform().localRotation(), engine::Euler(0, walker.transform().localEulerAngles().y, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(engine::Angle(walker.GetChild(0)->transform().localRotation(), engine::Euler(90, 0, 0)), 0.0f, 1e-3f);
}

TEST(Waypoints, AnEmptyListEndsTheWalkWithOneLine) {
    engine::LogCapture log;
    // The list is emptied but `canMove` stays true, so the walker itself has to end the walk; over
    // five frames it may log just once.
    World world = WalkerWorld([](engine::SceneObject&, Waypoints& w) { w.waypoints.clear(); });
    world.Step(5);
    EXPECT_FALSE(world.scene().Find("walker")->GetComponent<Waypoints>()->canMove);
    EXPECT_EQ(log.Count("Waypoints"), 1u);
}
