/*
 * Checks that a model is turned by a finger that went down on it, and ignores one that went down
 * beside it. The test is one continuous gesture story: each event gets its own frame, and the
 * expected angle builds on the moves before it, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include "behaviours/RotateClickedObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "support/World.h"

using engine::PointerEvent;
using engine::Vec2;
using engine::Vec3;
using testing_support::World;

namespace {

struct TurnFixture : ::testing::Test {
    World world{[](engine::Scene& s) {
        testing_support::AddMainCamera(s);
        auto& model = s.CreateObject("model");
        model.AddComponent<engine::BoxCollider>();
        model.AddComponent<RotateClickedObject>();
    }};
    engine::Transform& model = world.scene().Find("model")->transform();
    RotateClickedObject& turner = *world.scene().Find("model")->GetComponent<RotateClickedObject>();
    // The pixel over the origin, where the model stands. It is read from the world's camera, so
    // this member must come after `world`.
    Vec2 centre = [this] {
        const Vec3 p = engine::Camera::main(world.scene())->WorldToScreenPoint({0, 0, 0});
        return Vec2(p.x, p.y);
    }();
    void Finger(PointerEvent e, Vec2 at) {
        world.engine().input().QueuePointer(e, at);
        world.Step();
    }
};

}  // namespace

TEST_F(TurnFixture, AGrabbedModelTurnsAboutItsOwnUpByTheFingersTravel) {
    world.Step();
    EXPECT_FLOAT_EQ(turner._sensitivity, 0.4f);
    Finger(PointerEvent::Down, centre);
    ASSERT_TRUE(turner._isRotating);
    // The turn is minus the sum of the x and y travel times 0.4: 50 pixels across give -20
    // degrees, then 25 up give -10. The way back is -50 - 25 = -75 pixels, hence +30.
    Finger(PointerEvent::Move, centre + Vec2(50, 0));   // -20 degrees
    Finger(PointerEvent::Move, centre + Vec2(50, 25));  // -10 more
    EXPECT_NEAR(engine::Angle(model.rotation(), engine::Euler(0, -30, 0)), 0.0f, 1e-3f);
    Finger(PointerEvent::Move, centre + Vec2(0, 0));    // back by 75 pixels: +30
    EXPECT_NEAR(engine::Angle(model.rotation(), engine::Quat(1, 0, 0, 0)), 0.0f, 1e-3f);
    Finger(PointerEvent::Up, centre + Vec2(400, 400));  // released off the model: it lets go
    EXPECT_FALSE(turner._isRotating);
    Finger(PointerEvent::Down, centre + Vec2(400, 400));
    // 100 pixels of travel would turn a grabbed model by 40 degrees, so the unchanged rotation
    // below is a real check.
    Finger(PointerEvent::Move, centre + Vec2(500, 400));
    EXPECT_FALSE(turner._isRotating) << "a press off the model does not grab it";
    EXPECT_NEAR(engine::Angle(model.rotation(), engine::Quat(1, 0, 0, 0)), 0.0f, 1e-3f);
}
