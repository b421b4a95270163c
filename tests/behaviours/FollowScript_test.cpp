/*
 * Checks how FollowScript moves its object towards a target: damped, per axis, with offsets, and
 * with x held inside a clamp. The fixture builds a follower whose target is already set, while the
 * free-standing tests build their own scenes to cover the search by tag and the case with no
 * target at all. Each test places the objects, steps whole frames and then reads the position.
 * LogCapture counts the messages, because a problem that lasts for many frames should be reported
 * once.
 */
#include <gtest/gtest.h>

#include "behaviours/FollowScript.h"
#include "platform/core/Log.h"
#include "support/World.h"

using engine::Vec3;
using testing_support::World;

namespace {

// A follower and a target at the given places; the follower's target is set by hand.
struct FollowFixture : ::testing::Test {
    // Declared first because members are initialised in order, and the two references below are
    // looked up in this world.
    World world{[](engine::Scene& s) {
        auto& target = s.CreateObject("target");
        auto& follower = s.CreateObject("camera");
        follower.AddComponent<FollowScript>().FollowingObject = &target;
    }};
    FollowScript& follow = *world.scene().FindObjectOfType<FollowScript>();
    engine::SceneObject& target = *world.scene().Find("target");

    Vec3 Position() const { return follow.transform().position(); }
};

}  // namespace

// The goal is target plus offset: x = 2 + 1 = 3 and z = 8 - 3 = 5. If y did follow it would head
// for 5 + 100 = 105 instead of resting at 7.
TEST_F(FollowFixture, ConvergesOnTheTargetPlusOffsetOnFollowedAxesOnly) {
    follow.transform().set_position({0, 7, 0});
    target.transform().set_position({2, 5, 8});
    follow.YAxis = false;
    follow.XOffset = 1.0f;
    follow.YOffset = 100.0f;  // ignored: y does not follow
    follow.ZOffset = -3.0f;
    follow.dampening = 0.1f;
    world.Step(180);
    EXPECT_NEAR(Position().x, 3.0f, 1e-3);
    EXPECT_FLOAT_EQ(Position().y, 7.0f);
    EXPECT_NEAR(Position().z, 5.0f, 1e-3);

    target.transform().set_position({-4, 5, 8});
    world.Step(2);
    // The goal has jumped from 3 to -3; two frames later x must still be more than half a unit
    // short of it.
    EXPECT_GT(Position().x, -3.0f + 0.5f) << "damped, not snapped";
    world.Step(180);
    EXPECT_NEAR(Position().x, -3.0f, 1e-3) << "keeps following a moving target";
}

TEST_F(FollowFixture, XStaysWithinTheClampEveryFrameEvenWhenXDoesNotFollow) {
    struct Case {
        float clamp, startX, targetX, expected;
    } cases[] = {
        {3.0f, 10.0f, 50.0f, 3.0f},
        {3.0f, -10.0f, -50.0f, -3.0f},
        {3.0f, 1.5f, 50.0f, 1.5f},     // inside the range: untouched
        {0.0f, 2.0f, 50.0f, 0.0f},     // 0 pins x to 0
        {-3.0f, 10.0f, 50.0f, 3.0f},   // a negative clamp is read by its size
    };
    // With x not followed, the clamp alone can move it, so every change in x seen here comes from
    // the clamp.
    follow.XAxis = follow.YAxis = false;
    follow.ZAxis = true;
    engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clamp);
        follow.XClamp = c.clamp;
        // The damping state outlives a frame; clearing it makes each case start at rest instead of
        // with the speed of the last one.
        follow.velocity = Vec3(0.0f);
        follow.transform().set_position({c.startX, 0, 0});
        target.transform().set_position({c.targetX, 0, 6});
        for (int frame = 0; frame < 30; ++frame) {
            world.Step();
            ASSERT_FLOAT_EQ(Position().x, c.expected) << "frame " << frame;
        }
        EXPECT_GT(Position().z, 3.0f) << "z still follows";
    }
    // Five cases of 30 frames each, yet a single message about the clamp.
    EXPECT_EQ(log.Count("XClamp"), 1u);
}

TEST(FollowScript, FindsTheFirstChildOfTheTaggedObjectUnlessATargetIsSet) {
    World world([](engine::Scene& s) {
        auto& iron = s.CreateObject("iron");
        iron.set_tag("Iron");
        s.CreateObject("soleplate", &iron).transform().set_localPosition({4, 0, 0});
        s.CreateObject("handle", &iron);
        s.CreateObject("camera").AddComponent<FollowScript>();
        auto& other = s.CreateObject("other");
        auto& preset = s.CreateObject("preset").AddComponent<FollowScript>();
        // A target set beforehand must win over the tagged object, which is present in the same
        // scene.
        preset.FollowingObject = &other;
    });
    world.Step();
    auto& found = world.scene().Find("camera")->GetComponent<FollowScript>()->FollowingObject;
    EXPECT_EQ(found.Get(), world.scene().Find("soleplate"));
    EXPECT_EQ(world.scene().Find("preset")->GetComponent<FollowScript>()->FollowingObject.Get(),
              world.scene().Find("other"));
}

TEST(FollowScript, WithoutATargetItLogsOnceAndStillClamps) {
    engine::LogCapture log;
    World world([](engine::Scene& s) {
        auto& lone = s.CreateObject("camera");
        lone.transform().set_position({9, 1, 2});
        lone.AddComponent<FollowScript>().XClamp = 2.0f;
    });
    world.Step(10);
    auto& follow = *world.scene().FindObjectOfType<FollowScript>();
    // Only x is changed, from 9 down to the clamp of 2; y and z keep their starting values.
    EXPECT_EQ(follow.transform().position(), Vec3(2, 1, 2));
    EXPECT_EQ(log.Count("FollowScript"), 1u);
}

TEST_F(FollowFixture, ARemovedTargetStopsTheFollowingWithOneLogLine) {
    target.transform().set_position({1, 1, 1});
    world.Step(5);
    // Capturing starts after the frames that had a target, so the count covers only what the
    // removal causes. The target reference must not be used after the Destroy below.
    engine::LogCapture log;
    world.scene().Destroy(target);
    world.Step(5);
    const Vec3 stopped = Position();
    world.Step(5);
    EXPECT_EQ(Position(), stopped);
    EXPECT_EQ(log.Count("FollowScript"), 1u);
}
