/*
 * Checks that JoystickMovement turns its object to face the stick while a finger holds it, and
 * stops when the finger lifts. ArrowWorld puts an engine Joystick and a body without gravity in
 * one scene; the tests press, drag and step, then read the arrow's z angle. A last test leaves the
 * joystick out and expects one log line instead of a turn.
 */
#include <gtest/gtest.h>

#include "behaviours/JoystickMovement.h"
#include "platform/core/Log.h"
#include "support/World.h"

using engine::PointerEvent;
using engine::Vec2;
using testing_support::World;

namespace {

World ArrowWorld(bool snap) {
    return World([snap](engine::Scene& s) {
        auto& stick = s.CreateObject("joystick").AddComponent<engine::Joystick>();
        stick.radius = 100.0f;
        stick.snapX = stick.snapY = snap;
        auto& arrow = s.CreateObject("arrow");
        // Gravity is off because the first test expects the arrow to stay at the origin for ten
        // seconds.
        arrow.AddComponent<engine::Rigidbody2D>().set_gravityScale(0.0f);
        arrow.AddComponent<JoystickMovement>();
    });
}

}  // namespace

TEST(JoystickMovement, TurnsToFaceTheStickWhileHeldWithoutMoving) {
    // Angles run counterclockwise from up, so right is 270 and down-right 225. Snapping goes to
    // the nearest multiple of 45: 20 degrees is closer to 0, while 30 is closer to 45, which reads
    // as 360 - 45 = 315.
    struct Case {
        const char* name;
        Vec2 drag;
        bool snap;
        float zAngle;
    } cases[] = {
        {"up", {0, 100}, false, 0.0f},
        {"right turns clockwise", {100, 0}, false, 270.0f},
        {"left", {-100, 0}, false, 90.0f},
        {"down-right", {70, -70}, false, 225.0f},
        {"20 degrees right of up, snapped to up", {34, 94}, true, 0.0f},
        {"30 degrees right of up, snapped to the diagonal", {50, 87}, true, 315.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world = ArrowWorld(c.snap);
        auto& input = world.engine().input();
        input.QueuePointer(PointerEvent::Down, {500, 500});
        world.Step();
        input.QueuePointer(PointerEvent::Move, Vec2(500, 500) + c.drag);
        world.Step(600);  // ten seconds: settled however slow the turn
        auto& arrow = world.scene().Find("arrow")->transform();
        // DeltaAngle compares across the wrap, so 359.98 counts as 0.02 away from 0 and not as
        // almost a full turn.
        EXPECT_NEAR(engine::DeltaAngle(arrow.eulerAngles().z, c.zAngle), 0.0f, 0.05f);
        EXPECT_NEAR(glm::length(arrow.position()), 0.0f, 1e-5f);
    }
}

TEST(JoystickMovement, TurnsSmoothlyAndLiftingTheFingerStopsTheTurnAndTheBody) {
    World world = ArrowWorld(false);
    auto& input = world.engine().input();
    auto& arrow = world.scene().Find("arrow")->transform();
    auto& body = *world.scene().Find("arrow")->GetComponent<engine::Rigidbody2D>();
    input.QueuePointer(PointerEvent::Down, {500, 500});
    world.Step();
    input.QueuePointer(PointerEvent::Move, {600, 500});
    world.Step(12);  // a fifth of a second, less than the smoothing time
    // Measured as a signed turn from 0: the goal of 270 reads as -90, so the bounds below mean
    // under way but not yet there.
    const float partway = engine::DeltaAngle(0.0f, arrow.eulerAngles().z);
    EXPECT_LT(partway, -5.0f);
    EXPECT_GT(partway, -85.0f);
    // The stick only turns the body, so a speed is given by hand to show that lifting the finger
    // clears it.
    body.set_velocity({3, 0});
    input.QueuePointer(PointerEvent::Up, {600, 500});
    world.Step();
    EXPECT_EQ(body.velocity(), Vec2(0.0f));
    // Read after the release frame; half a second later the angle must be the same, with no
    // leftover smoothing.
    const float held = arrow.eulerAngles().z;
    world.Step(30);
    EXPECT_FLOAT_EQ(arrow.eulerAngles().z, held);
}

TEST(JoystickMovement, WithoutAJoystickItStaysAndLogsOnce) {
    engine::LogCapture log;
    World world([](engine::Scene& s) { s.CreateObject("arrow").AddComponent<JoystickMovement>(); });
    world.engine().input().QueuePointer(PointerEvent::Down, {500, 500});
    world.Step(10);
    EXPECT_EQ(log.Count("JoystickMovement"), 1u);
}
