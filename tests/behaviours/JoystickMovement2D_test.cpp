/*
 * Tests JoystickMovement2D through the screen: points on the z = 0 plane are turned into pixels,
 * queued as finger events and stepped through the engine. One test measures how far the player
 * travels in a second for drags of different lengths, the other follows the ring and knob sprites
 * from press to release. The fixture wires the stick to its player and sprites before the first
 * frame.
 */
#include <gtest/gtest.h>

#include "behaviours/JoystickMovement2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "support/World.h"

using engine::PointerEvent;
using engine::Vec2;
using engine::Vec3;
using testing_support::World;

namespace {

// The scenes' camera: on the z axis ten units behind the z = 0 plane, looking along +z.
struct Stick2DFixture : ::testing::Test {
    World world{[](engine::Scene& s) {
        testing_support::AddMainCamera(s);
        auto& player = s.CreateObject("player");
        auto& knob = s.CreateObject("knob");
        // Both sprites start switched off, so seeing them enabled later shows that the press did
        // it.
        knob.AddComponent<engine::SpriteRenderer>().enabled = false;
        auto& ring = s.CreateObject("ring");
        ring.AddComponent<engine::SpriteRenderer>().enabled = false;
        auto& stick = s.CreateObject("stick").AddComponent<JoystickMovement2D>();
        stick.player = player;
        stick.enableVisual = true;
        stick.circle = knob;
        stick.outerCircle = ring;
    }};
    engine::Camera& camera = *engine::Camera::main(world.scene());
    engine::Transform& player = world.scene().Find("player")->transform();

    // Lets the tests speak in world units whatever the window size or camera setup; the depth from
    // the projection is dropped because a finger has none.
    Vec2 PixelOf(const Vec3& onPlane) {
        const Vec3 s = camera.WorldToScreenPoint(onPlane);
        return {s.x, s.y};
    }
    void Finger(PointerEvent e, const Vec3& over, int frames = 1) {
        world.engine().input().QueuePointer(e, PixelOf(over));
        world.Step(frames);
    }
    bool Shown(const char* name) { return world.scene().Find(name)->GetComponent<engine::SpriteRenderer>()->enabled; }
    Vec3 At(const char* name) { return world.scene().Find(name)->transform().position(); }
};

}  // namespace

TEST_F(Stick2DFixture, ThePlayerFollowsTheDragButNeverFasterThanSpeed) {
    // Speed is 5 times the drag, with the drag capped at one unit: 0.5 gives 2.5, while 1.01 and
    // 40 both give 5.
    struct Case {
        float drag;  // world units the finger travels right of the press
        float unitsPerSecond;
    } cases[] = {{0.5f, 2.5f}, {0.99f, 4.95f}, {1.0f, 5.0f}, {1.01f, 5.0f}, {4.0f, 5.0f}, {40.0f, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        player.set_position({0, 0, 0});
        Finger(PointerEvent::Down, {0, 0, 0});
        // Two frames let the new drag take effect before the starting position is read.
        Finger(PointerEvent::Move, {c.drag, 0, 0}, 2);
        const Vec3 from = player.position();
        world.Step(60);  // one second: fifty physics steps
        const Vec3 moved = player.position() - from;
        // At full speed a physics step covers 5 x 0.02 = 0.1 units, and sixty frames may hold one
        // step more or fewer than fifty; the 1.01 leaves room for rounding.
        EXPECT_NEAR(moved.x, c.unitsPerSecond, 5.0f * 0.02f * 1.01f) << "one step either way";
        EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
        EXPECT_LE(moved.x, 5.0f + 5.0f * 0.02f);
        // Lifting the finger ends this drag, so the next case begins with a press of its own.
        Finger(PointerEvent::Up, {c.drag, 0, 0}, 2);
    }
}

TEST_F(Stick2DFixture, TheRingSitsUnderThePressAndTheKnobFollowsWithinItThenBothHide) {
    Finger(PointerEvent::Down, {2, 1, 0});
    EXPECT_TRUE(Shown("ring"));
    EXPECT_TRUE(Shown("knob"));
    EXPECT_NEAR(glm::distance(At("ring"), Vec3(2, 1, 0)), 0.0f, 1e-3f);
    Finger(PointerEvent::Move, {2.6f, 1, 0}, 3);
    EXPECT_NEAR(glm::distance(At("knob"), Vec3(2.6f, 1, 0)), 0.0f, 1e-3f) << "under the finger inside the ring";
    // The finger is 4 units above the press at (2, 1); cut to a length of 1, that puts the knob at
    // (2, 2).
    Finger(PointerEvent::Move, {2, 5, 0}, 3);
    EXPECT_NEAR(glm::distance(At("knob"), Vec3(2, 2, 0)), 0.0f, 1e-3f) << "held to the ring's edge, one unit out";
    Finger(PointerEvent::Up, {2, 5, 0}, 3);
    EXPECT_FALSE(Shown("ring"));
    EXPECT_FALSE(Shown("knob"));
}
