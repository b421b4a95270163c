/*
 * Checks that the rotator turns its object by `turnRate` degrees per physics step, about the
 * centre of a collider on the object or on a child. The expected pose is worked out from the
 * number of steps a counter component saw, not from elapsed time. Two further tests cover an
 * object with no collider, which turns where it stands, and a zero axis, which turns nothing and
 * logs once.
 */
#include <gtest/gtest.h>

#include "behaviours/ObjectRotatorScript.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "support/World.h"

using engine::Vec3;
using testing_support::World;

namespace {

// Counts the physics steps, to hold the rotator to exactly one turn per step.
class StepCounter final : public engine::Behaviour {
    ENGINE_COMPONENT(StepCounter)
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

void ExpectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

}  // namespace

TEST(ObjectRotatorScript, TurnsByTheRatePerPhysicsStepAboutTheCollidersCentre) {
    struct Case {
        const char* name;
        float turnRate;
        Vec3 dir;
        bool colliderOnChild;
    } cases[] = {
        {"defaults", 1.0f, engine::kUp, false},
        {"garment spin", 2.0f, {0, 0, -1}, false},
        {"collider on a child", 1.5f, {1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world([&c](engine::Scene& s) {
            s.CreateObject("counter").AddComponent<StepCounter>();
            auto& garment = s.CreateObject("garment");
            garment.transform().set_position({5, 1, 0});
            engine::SceneObject& holder = c.colliderOnChild ? s.CreateObject("mesh", &garment) : garment;
            holder.AddComponent<engine::BoxCollider>().set_center({0, 0, 2});
            auto& rotator = garment.AddComponent<ObjectRotatorScript>();
            // The first case leaves the field alone, so it also proves that the component's own
            // default is 1.
            if (c.turnRate != 1.0f) rotator.turnRate = c.turnRate;
            rotator.dir = c.dir;
        });
        auto& garment = *world.scene().Find("garment");
        const Vec3 pivot = garment.GetComponentInChildren<engine::BoxCollider>()->bounds().center;
        // The box centre is 2 along z from the object at (5, 1, 0). Were pivot and position the
        // same, the orbit check below would prove nothing.
        ASSERT_EQ(pivot, Vec3(5, 1, 2));
        world.Step(60);
        const int steps = world.scene().FindObjectOfType<StepCounter>()->steps;
        EXPECT_EQ(steps, 50) << "one second of 1/60 s frames holds 50 physics steps";
        // The rate is degrees per step, so 50 steps give 50, 100 and 75 degrees for the three
        // cases.
        const engine::Quat turn = engine::AngleAxis(c.turnRate * static_cast<float>(steps), c.dir);
        EXPECT_NEAR(engine::Angle(garment.transform().rotation(), turn), 0.0f, 1e-2);
        // The pivot is a point of the object's own: it stays put while the object orbits it.
        ExpectNear(garment.GetComponentInChildren<engine::BoxCollider>()->bounds().center, pivot);
        // The offset from pivot to object starts as (0, 0, -2) and turns with the object. In the
        // first case 50 degrees about up bring the object to about (3.47, 1, 0.71); in the second
        // the axis lies along the offset, so the object spins without moving.
        ExpectNear(garment.transform().position(), pivot + turn * (Vec3(5, 1, 0) - pivot));
    }
}

TEST(ObjectRotatorScript, WithoutAColliderItTurnsInPlace) {
    World world([](engine::Scene& s) {
        auto& spinner = s.CreateObject("spinner");
        spinner.transform().set_position({3, 0, 0});
        spinner.AddComponent<ObjectRotatorScript>().turnRate = 3.0f;
    });
    // Half a second holds 25 physics steps, and 25 steps of 3 degrees give the 75 expected below.
    world.Step(30);
    auto& t = world.scene().Find("spinner")->transform();
    ExpectNear(t.position(), {3, 0, 0}, 1e-5f);
    EXPECT_NEAR(engine::Angle(t.rotation(), engine::AngleAxis(75.0f, engine::kUp)), 0.0f, 1e-2);
}

TEST(ObjectRotatorScript, AZeroAxisIsLoggedOnceAndNothingTurns) {
    // Made before the world, so lines logged while the scene is built count too.
    engine::LogCapture log;
    World world([](engine::Scene& s) {
        s.CreateObject("spinner").AddComponent<ObjectRotatorScript>().dir = Vec3(0.0f);
    });
    world.Step(30);
    EXPECT_NEAR(engine::Angle(world.scene().Find("spinner")->transform().rotation(), engine::Quat(1, 0, 0, 0)),
                0.0f, 1e-5);
    EXPECT_EQ(log.Count("ObjectRotatorScript"), 1u);
}
