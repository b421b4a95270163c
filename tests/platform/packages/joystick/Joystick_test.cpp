/*
 * Drives a Joystick as a player's finger would: pointer events are queued on the world's input,
 * and a Step lets the stick handle them. The parameterized cases make one press and one drag, then
 * compare the raw input, the snapped direction and the handle position with a table. The other
 * tests follow one stick through press, release and disabling, and try a radius of zero. With the
 * radius of 100 set here, a drag of 50 pixels reads as 0.5.
 */
#include "platform/packages/joystick/Joystick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "support/World.h"

using engine::AxisOptions;
using engine::Joystick;
using engine::PointerEvent;
using engine::Vec2;
using testing_support::World;

namespace {

// Away from the origin, so a stick that measured drags from (0, 0) instead of from the press would
// fail.
const Vec2 kPress{500, 500};

struct StickWorld {
    World world{[](engine::Scene& s) { s.CreateObject("stick").AddComponent<Joystick>().radius = 100.0f; }};
    Joystick& stick() { return *world.scene().Find("stick")->GetComponent<Joystick>(); }
    // Steps once per event, so consecutive calls land in separate frames. A test that needs two
    // events in one frame has to queue them itself.
    void Pointer(PointerEvent kind, Vec2 at) {
        world.engine().input().QueuePointer(kind, at);
        world.Step();
    }
};

struct DragCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    std::string name;
    Vec2 drag;  // from the press point, pixels
    // Compared with the drag's length as a share of the radius: {10, 10} is about 0.14, under 0.2,
    // and gives no input, while {30, 0} gives its full 0.3, not rescaled from the edge of the
    // zone.
    float deadZone;
    AxisOptions axes;
    bool snapX, snapY;
    // Before snapping; the snap flags change only the direction below.
    Vec2 input;
    Vec2 direction;  // Horizontal(), Vertical()
    // The input times the radius, except inside the dead zone, where the handle still follows the
    // finger while the input is zero.
    Vec2 handle;     // from the press point
};

// GoogleTest finds this by overload and prints the case's name in place of its raw bytes.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class JoystickDrag : public ::testing::TestWithParam<DragCase> {};

}  // namespace

TEST_P(JoystickDrag, GivesTheInputAndHandleOfTheDrag) {
    const DragCase& c = GetParam();
    StickWorld w;
    Joystick& stick = w.stick();
    stick.deadZone = c.deadZone;
    stick.axisOptions = c.axes;
    stick.snapX = c.snapX;
    stick.snapY = c.snapY;
    w.Pointer(PointerEvent::Down, kPress);
    w.Pointer(PointerEvent::Move, kPress + c.drag);
    EXPECT_NEAR(stick.inputVector().x, c.input.x, 1e-4f);
    EXPECT_NEAR(stick.inputVector().y, c.input.y, 1e-4f);
    // The margin allows for rounding when a long drag is cut down to length 1.
    EXPECT_LE(glm::length(stick.inputVector()), 1.0f + 1e-6f);
    EXPECT_NEAR(stick.Horizontal(), c.direction.x, 1e-4f);
    EXPECT_NEAR(stick.Vertical(), c.direction.y, 1e-4f);
    EXPECT_EQ(stick.Direction(), Vec2(stick.Horizontal(), stick.Vertical()));
    EXPECT_NEAR(stick.handlePosition().x - kPress.x, c.handle.x, 1e-3f);
    EXPECT_NEAR(stick.handlePosition().y - kPress.y, c.handle.y, 1e-3f);
}

// A drag longer than the radius keeps its direction: {300, 400} is 500 long, giving {0.6, 0.8} and
// a handle at {60, 80}. With both axes snapped, a clearly smaller axis drops to 0 and the other
// goes to its sign, so {10, 100} gives {0, 1}, while {70, 60} is close enough to diagonal to give
// {1, 1}. With only snapY set, {-100, 30} loses its y but keeps x at -0.957826. On a single axis
// even -0.05 snaps to -1.
INSTANTIATE_TEST_SUITE_P(
    Drags, JoystickDrag,
    ::testing::Values(
        DragCase{"Within", {50, 0}, 0, AxisOptions::Both, false, false, {0.5f, 0}, {0.5f, 0}, {50, 0}},
        DragCase{
            "BeyondTheRadius", {300, 400}, 0, AxisOptions::Both, false, false, {0.6f, 0.8f}, {0.6f, 0.8f}, {60, 80}},
        DragCase{
            "DownLeft", {-30, -40}, 0, AxisOptions::Both, false, false, {-0.3f, -0.4f}, {-0.3f, -0.4f}, {-30, -40}},
        DragCase{"InsideTheDeadZone", {10, 10}, 0.2f, AxisOptions::Both, false, false, {0, 0}, {0, 0}, {10, 10}},
        DragCase{"PastTheDeadZone", {30, 0}, 0.2f, AxisOptions::Both, false, false, {0.3f, 0}, {0.3f, 0}, {30, 0}},
        DragCase{"HorizontalOnly", {50, 80}, 0, AxisOptions::Horizontal, false, false, {0.5f, 0}, {0.5f, 0}, {50, 0}},
        DragCase{"VerticalOnly", {50, -80}, 0, AxisOptions::Vertical, false, false, {0, -0.8f}, {0, -0.8f}, {0, -80}},
        DragCase{"SnappedNearlyUp",
                 {10, 100},
                 0,
                 AxisOptions::Both,
                 true,
                 true,
                 {0.0995037f, 0.995037f},
                 {0, 1},
                 {9.95037f, 99.5037f}},
        DragCase{"SnappedDiagonal", {70, 60}, 0, AxisOptions::Both, true, true, {0.7f, 0.6f}, {1, 1}, {70, 60}},
        DragCase{"SnappedNearlyLeft",
                 {-100, 30},
                 0,
                 AxisOptions::Both,
                 true,
                 true,
                 {-0.957826f, 0.287348f},
                 {-1, 0},
                 {-95.7826f, 28.7348f}},
        DragCase{"SnapOneAxisOnly",
                 {-100, 30},
                 0,
                 AxisOptions::Both,
                 false,
                 true,
                 {-0.957826f, 0.287348f},
                 {-0.957826f, 0},
                 {-95.7826f, 28.7348f}},
        DragCase{"SnapASingleAxisToItsSign",
                 {-5, 50},
                 0,
                 AxisOptions::Horizontal,
                 true,
                 true,
                 {-0.05f, 0},
                 {-1, 0},
                 {-5, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(Joystick, FloatsToEachPressAndRestsOnRelease) {
    StickWorld w;
    Joystick& stick = w.stick();
    EXPECT_FALSE(stick.isHeld());
    w.Pointer(PointerEvent::Down, {200, 300});
    EXPECT_TRUE(stick.isHeld());
    EXPECT_EQ(stick.centrePosition(), Vec2(200, 300));
    EXPECT_EQ(stick.handlePosition(), Vec2(200, 300));
    // The centre has just been placed under the finger, so a press alone gives no input.
    EXPECT_EQ(stick.inputVector(), Vec2(0, 0));
    w.Pointer(PointerEvent::Move, {260, 300});
    EXPECT_NEAR(stick.Horizontal(), 0.6f, 1e-5f);
    w.Pointer(PointerEvent::Up, {260, 300});
    EXPECT_FALSE(stick.isHeld());
    EXPECT_EQ(stick.inputVector(), Vec2(0, 0));
    EXPECT_EQ(stick.handlePosition(), stick.centrePosition());

    // The next press starts a new centre where it lands.
    w.Pointer(PointerEvent::Down, {900, 100});
    w.Pointer(PointerEvent::Move, {900, 150});
    EXPECT_EQ(stick.centrePosition(), Vec2(900, 100));
    EXPECT_NEAR(stick.Vertical(), 0.5f, 1e-5f);

    // Disabled while held: at rest, and it stays so until a new press, even with the finger down.
    stick.set_enabled(false);
    // Read with no Step in between: disabling puts the stick at rest at once.
    EXPECT_EQ(stick.inputVector(), Vec2(0, 0));
    stick.set_enabled(true);
    // No new Down came before this move, so enabling the stick again must not resume the old drag.
    w.Pointer(PointerEvent::Move, {950, 150});
    EXPECT_FALSE(stick.isHeld());
    EXPECT_EQ(stick.inputVector(), Vec2(0, 0));
    w.Pointer(PointerEvent::Up, {950, 150});

    // A tap within one frame ends at rest.
    w.world.engine().input().QueuePointer(PointerEvent::Down, {10, 10});
    // Queued directly, because Pointer() would step the world between the two events.
    w.world.engine().input().QueuePointer(PointerEvent::Up, {10, 10});
    w.world.Step();
    EXPECT_FALSE(stick.isHeld());
    EXPECT_EQ(stick.inputVector(), Vec2(0, 0));
}

TEST(Joystick, ARadiusOfNothingLogsOnceAndStillGivesBoundedInput) {
    engine::LogCapture log;
    StickWorld w;
    w.stick().radius = 0.0f;
    w.Pointer(PointerEvent::Down, kPress);
    // The drags are {0, 5}, {40, 5} and {80, 5}; the values checked below come from the last one.
    for (int i = 0; i < 3; ++i) w.Pointer(PointerEvent::Move, kPress + Vec2(40.0f * float(i), 5));
    EXPECT_EQ(log.Count("radius"), 1u);
    EXPECT_LE(glm::length(w.stick().inputVector()), 1.0f + 1e-6f);
    // With no radius to divide by, the input is the drag's direction at full length: 80 / 80.16,
    // about 0.998.
    EXPECT_NEAR(w.stick().Horizontal(), 80.0f / std::sqrt(80.0f * 80.0f + 25.0f), 1e-4f);
}
