/*
 * Moves and turns objects by queued pointer events and compares where they end up. The drag tests
 * share a fixture whose camera turns a world x into the pixel above it, so fingers and
 * expectations are both given in world units. A move is followed by many frames because the object
 * is given time to settle under the finger. The rotation test needs no camera and works in plain
 * pixels.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "support/World.h"
#include "tools/DragMouseToMove.h"

using engine::Vec2;
using engine::Vec3;
using testing_support::World;

namespace {

// A camera ten units behind the origin, looking along +z, and a draggable object at the origin.
struct DragFixture : ::testing::Test {
    World world{[](engine::Scene& s) {
        testing_support::AddMainCamera(s);
        s.CreateObject("garment").AddComponent<DragMouseToMove>();
    }};
    DragMouseToMove& drag = *world.scene().FindObjectOfType<DragMouseToMove>();
    engine::Camera& camera = *engine::Camera::main(world.scene());
    Vec2 centre{540, 960};

    // Queuing alone changes nothing: the event is taken up by the frame stepped here, so checks
    // may follow at once.
    void Pointer(engine::PointerEvent e, Vec2 p) {
        world.engine().input().QueuePointer(e, p);
        world.Step();
    }
    Vec3 Position() { return drag.transform().position(); }
    // The pixel over which the world point (x, 0, 0) appears.
    Vec2 PixelAt(float x) {
        Vec3 s = camera.WorldToScreenPoint({x, 0, 0});
        return {s.x, s.y};
    }
};

}  // namespace

TEST_F(DragFixture, TheObjectFollowsTheFingerAtItsDepthAndStaysOnThePressFrame) {
    world.Step();
    Pointer(engine::PointerEvent::Down, centre);
    EXPECT_TRUE(drag.isDragged);
    EXPECT_EQ(Position(), Vec3(0.0f));
    world.engine().input().QueuePointer(engine::PointerEvent::Move, PixelAt(2.0f));
    world.Step(60);
    EXPECT_NEAR(Position().x, 2.0f, 1e-3);
    EXPECT_NEAR(Position().y, 0.0f, 1e-6) << "y is not a dragged axis";
    Pointer(engine::PointerEvent::Up, PixelAt(2.0f));
    EXPECT_FALSE(drag.isDragged);
}

TEST_F(DragFixture, ClampsApplyOnlyWhenAMinimumOrMaximumIsSet) {
    // With both limits 0 there is no clamp, so the object reaches 3 instead of being held at 0.
    // One limit other than 0 turns both on: {0, 2} stops it at 2, and {0, 8} leaves 3 alone.
    struct Case {
        float lo, hi, expected;
    } cases[] = {{0, 0, 3.0f}, {0, 8, 3.0f}, {0, 2, 2.0f}, {-8.5f, 8.5f, 3.0f}, {-8.5f, 1.5f, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hi);
        // The cases share one world, so position and velocity are reset; otherwise a case would
        // start where the last one ended.
        drag.transform().set_position(Vec3(0.0f));
        drag.velo = Vec3(0.0f);
        drag.xClampMin = c.lo;
        drag.xClampMax = c.hi;
        Pointer(engine::PointerEvent::Down, centre);
        world.engine().input().QueuePointer(engine::PointerEvent::Move, PixelAt(3.0f));
        world.Step(90);
        EXPECT_NEAR(Position().x, c.expected, 1e-3);
        Pointer(engine::PointerEvent::Up, PixelAt(3.0f));
    }
}

TEST_F(DragFixture, ASensitivityChangeReanchorsWithoutAJump) {
    Pointer(engine::PointerEvent::Down, centre);
    world.engine().input().QueuePointer(engine::PointerEvent::Move, PixelAt(1.0f));
    world.Step(60);
    const Vec3 before = Position();
    drag.sensitivity = 0.5f;
    world.Step();
    EXPECT_EQ(Position(), before) << "the frame of the change only re-anchors";
    world.Step(30);
    EXPECT_NEAR(Position().x, before.x, 1e-3) << "the finger did not move, so neither does the object";
    // Half the sensitivity: the finger's move of two units' worth of pixels moves it by one.
    world.engine().input().QueuePointer(engine::PointerEvent::Move, PixelAt(3.0f));
    // The anchor is now the pixel of 1, so two units of finger travel at 0.5 add 1 and x ends near
    // 2. Measured from the original press, three units would give 1.5.
    world.Step(90);
    EXPECT_NEAR(Position().x, before.x + 1.0f, 1e-2);
}

TEST_F(DragFixture, CanMoveFalseStillGrabsButNeverMoves) {
    drag.canMove = false;
    drag.xClampMin = 1.0f;  // a clamp that would move it if applied
    drag.xClampMax = 2.0f;
    Pointer(engine::PointerEvent::Down, centre);
    EXPECT_TRUE(drag.isDragged);
    world.engine().input().QueuePointer(engine::PointerEvent::Move, PixelAt(3.0f));
    world.Step(30);
    EXPECT_EQ(Position(), Vec3(0.0f));
    Pointer(engine::PointerEvent::Up, PixelAt(3.0f));
    EXPECT_FALSE(drag.isDragged);
}

TEST(DragMouseToRotate, TurnsFromTheFrameAfterThePressUntilTheRelease) {
    World world([](engine::Scene& s) { s.CreateObject("spinner").AddComponent<DragMouseToRotate>(); });
    auto& spin = *world.scene().FindObjectOfType<DragMouseToRotate>();
    world.Step();
    world.engine().input().QueuePointer(engine::PointerEvent::Down, {100, 100});
    world.Step();
    EXPECT_NEAR(engine::Angle(spin.transform().rotation(), engine::Quat(1, 0, 0, 0)), 0.0f, 1e-4);
    world.engine().input().QueuePointer(engine::PointerEvent::Move, {110, 100});
    world.Step();
    // Euler angles read from 0 to 360, so a turn of -4 shows as 356.
    EXPECT_NEAR(spin.transform().eulerAngles().y, 360.0f - 4.0f, 1e-3) << "10 px right turns -4 degrees";
    world.engine().input().QueuePointer(engine::PointerEvent::Up, {115, 105});
    world.Step();
    // The release lies 5 px further in x and 5 in y, and turns as much as the 10 px in x did: both
    // axes add to the one turn, 4 degrees per 10 px.
    EXPECT_NEAR(spin.transform().eulerAngles().y, 360.0f - 8.0f, 1e-3) << "the release frame still turns";
    world.engine().input().QueuePointer(engine::PointerEvent::Move, {200, 200});
    world.Step();
    EXPECT_NEAR(spin.transform().eulerAngles().y, 360.0f - 8.0f, 1e-3);
}
