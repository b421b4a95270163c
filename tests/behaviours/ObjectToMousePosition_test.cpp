#include <gtest/gtest.h>

#include "behaviours/ObjectToMousePosition.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "support/World.h"

using engine::PointerEvent;
using engine::Vec2;
using engine::Vec3;
using testing_support::World;

namespace {

// A camera ten units behind the origin looking along +z, and a can five units in front of the
// origin: its depth from the camera (15) differs from its own z (5).
struct ToMouseFixture : ::testing::Test {
    World world{[](engine::Scene& s) {
        testing_support::AddMainCamera(s);
        auto& can = s.CreateObject("spray can");
        can.transform().set_position({1, 2, 5});
        can.AddComponent<ObjectToMousePosition>();
    }};
    engine::Transform& can = world.scene().Find("spray can")->transform();
    engine::Camera& camera = *engine::Camera::main(world.scene());

    // The pixel over which a world point appears.
    Vec2 PixelOf(const Vec3& world) {
        const Vec3 s = camera.WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    void Pointer(PointerEvent e, const Vec3& over) {
        world.engine().input().QueuePointer(e, PixelOf(over));
        world.Step();
    }
    void ExpectAt(const Vec3& want) {
        EXPECT_NEAR(can.position().x, want.x, 1e-3);
        EXPECT_NEAR(can.position().y, want.y, 1e-3);
        EXPECT_FLOAT_EQ(can.position().z, want.z);
    }
};

}  // namespace

TEST_F(ToMouseFixture, SitsUnderTheFingerAtItsOwnDepthWhileHeld) {
    world.Step();
    Pointer(PointerEvent::Down, {3, -1, 5});
    ExpectAt({3, -1, 5});
    Pointer(PointerEvent::Move, {-2, 4, 5});
    ExpectAt({-2, 4, 5});
    can.set_position({0, 0, 8});  // pushed deeper by something else: it follows at the new depth
    Pointer(PointerEvent::Move, {1, 1, 8});
    ExpectAt({1, 1, 8});
}

TEST_F(ToMouseFixture, DoesNothingWhileThePointerIsUp) {
    world.engine().input().QueuePointer(PointerEvent::Move, PixelOf({4, 4, 5}));
    world.Step(3);
    ExpectAt({1, 2, 5});
    Pointer(PointerEvent::Down, {0, 0, 5});
    Pointer(PointerEvent::Up, {2, 2, 5});
    const Vec3 released = can.position();
    Pointer(PointerEvent::Move, {-3, -3, 5});
    world.Step(3);
    ExpectAt(released);
}

TEST(ObjectToMousePosition, WithoutACameraItStaysAndLogsOnce) {
    engine::LogCapture log;
    World world([](engine::Scene& s) {
        auto& can = s.CreateObject("spray can");
        can.transform().set_position({1, 2, 5});
        can.AddComponent<ObjectToMousePosition>();
    });
    world.engine().input().QueuePointer(PointerEvent::Down, {100, 100});
    world.Step(5);
    EXPECT_EQ(world.scene().Find("spray can")->transform().position(), Vec3(1, 2, 5));
    EXPECT_EQ(log.Count("ObjectToMousePosition"), 1u);
}
