#include <gtest/gtest.h>

#include "behaviours/SlowDownTrigger.h"
#include "behaviours/TimeManagerScript.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/World.h"

using testing_support::World;

namespace {

class StepCounter final : public engine::Behaviour {
    ENGINE_COMPONENT(StepCounter)
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// A sequence that notes the real time at which a wait of game seconds ends.
class Waiter final : public engine::Behaviour {
    ENGINE_COMPONENT(Waiter)
public:
    double endedAt = -1.0;
    engine::Sequence Wait(float seconds) {
        co_await engine::WaitSeconds(seconds);
        endedAt = engine().time().unscaledTime;
    }
};

World ClockWorld() {
    return World([](engine::Scene& s) {
        auto& clock = s.CreateObject("clock");
        clock.AddComponent<TimeManagerScript>();
        clock.AddComponent<StepCounter>();
        clock.AddComponent<Waiter>();
    });
}

}  // namespace

TEST(TimeManagerScript, KeepsFullSpeedAndTheNormalStepWithoutASlowMotion) {
    World world = ClockWorld();
    world.engine().time().fixedDeltaTime = 0.05f;  // the clock puts the normal step back before the first frame
    world.Step(120);
    EXPECT_EQ(world.engine().time().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(world.engine().time().fixedDeltaTime, 0.02f);
}

TEST(TimeManagerScript, ASlowMotionStartsAtFivePercentAndIsBackToFullSpeedAfterOnePointNineSeconds) {
    struct Case {
        float realSeconds;
        bool fullSpeed;
    } cases[] = {{1.85f, false}, {1.95f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.realSeconds);
        World world = ClockWorld();
        world.Step();
        auto& clock = *world.scene().FindObjectOfType<TimeManagerScript>();
        clock.DoSlowMotion();
        EXPECT_FLOAT_EQ(world.engine().time().timeScale, 0.05f);
        EXPECT_FLOAT_EQ(world.engine().time().fixedDeltaTime, 0.001f);
        world.Step(static_cast<int>(c.realSeconds * 60.0f + 0.5f));
        const engine::Time& t = world.engine().time();
        EXPECT_EQ(t.timeScale == 1.0f, c.fullSpeed) << t.timeScale;
        // The physics step climbs with the time scale and is normal again at full speed.
        EXPECT_NEAR(t.fixedDeltaTime, 0.02f * t.timeScale, 1e-6f);
    }
}

TEST(TimeManagerScript, PhysicsAndSequencesRunOnTheSlowedClock) {
    World world = ClockWorld();
    world.Step();
    auto& clock = *world.scene().FindObjectOfType<TimeManagerScript>();
    auto& counter = *world.scene().FindObjectOfType<StepCounter>();
    auto& waiter = *world.scene().FindObjectOfType<Waiter>();
    clock.slowdownLength = 1000.0f;  // stays near 5 % for the whole test
    clock.DoSlowMotion();
    const double start = world.engine().time().unscaledTime;
    waiter.StartSequence(waiter.Wait(0.05f));
    world.Step(10);  // the game time left over from the full-speed frame is used up first
    const int stepsBefore = counter.steps;
    world.Step(60);
    // 50 physics steps a real second, each of about 0.001 game seconds.
    EXPECT_NEAR(counter.steps - stepsBefore, 50, 2);
    // A wait of 0.05 game seconds lasts about a real second at 5 % speed (the frame before the
    // slow motion still counts at full speed).
    ASSERT_GT(waiter.endedAt, 0.0);
    EXPECT_NEAR(waiter.endedAt - start, 1.0, 0.1);
}

TEST(TimeManagerScript, AFactorOfZeroFreezesTheGameWithoutStallingTheFrameAndStillRecovers) {
    World world = ClockWorld();
    world.Step();
    auto& clock = *world.scene().FindObjectOfType<TimeManagerScript>();
    clock.slowdownFactor = 0.0f;
    clock.DoSlowMotion();
    EXPECT_EQ(world.engine().time().timeScale, 0.0f);
    EXPECT_GT(world.engine().time().fixedDeltaTime, 0.0f);
    world.Step(121);
    EXPECT_EQ(world.engine().time().timeScale, 1.0f);
}

TEST(SlowDownTrigger, OnlyAColliderWithTheTargetTagStartsTheSlowMotion) {
    for (const char* tag : {"Target", "Player"}) {
        SCOPED_TRACE(tag);
        World world([tag](engine::Scene& s) {
            s.CreateObject("clock").AddComponent<TimeManagerScript>();
            auto& gate = s.CreateObject("gate");
            gate.transform().set_position({0, 0, 3});
            gate.AddComponent<engine::BoxCollider>().set_isTrigger(true);
            gate.AddComponent<SlowDownTrigger>();
            auto& runner = s.CreateObject("runner");
            runner.set_tag(tag);
            runner.AddComponent<engine::SphereCollider>();
            auto& body = runner.AddComponent<engine::Rigidbody>();
            body.set_useGravity(false);
            body.set_velocity({0, 0, 6});
        });
        const bool target = std::string(tag) == "Target";
        bool slowed = false;
        for (int f = 0; f < 60 && !slowed; ++f) {
            world.Step();
            slowed = world.engine().time().timeScale < 0.1f;
        }
        EXPECT_EQ(slowed, target);
    }
}
