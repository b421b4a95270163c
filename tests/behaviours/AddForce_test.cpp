/*
 * Presses V through the input queue and checks the velocity that AddForce gives its body, then the
 * case in which there is no body to push. Each press must count once, however many frames follow
 * it.
 */
#include <gtest/gtest.h>

#include "behaviours/AddForce.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/World.h"

using engine::Vec3;
using testing_support::World;

TEST(AddForce, KeyVGivesTheBodyOneImpulsePerPress) {
    World world([](engine::Scene& s) {
        auto& box = s.CreateObject("box");
        auto& body = box.AddComponent<engine::Rigidbody>();
        // Without gravity the impulses alone change the velocity: a force of 6 on a mass of 2 adds
        // 3 per press.
        body.set_useGravity(false);
        body.set_mass(2.0f);
        box.AddComponent<engine::BoxCollider>();
        box.AddComponent<AddForce>().force = {6, 0, 0};
    });
    auto& body = *world.scene().Find("box")->GetComponent<engine::Rigidbody>();
    world.Step(5);
    EXPECT_EQ(body.velocity(), Vec3(0.0f)) << "nothing without the key";
    world.engine().input().QueueKey(engine::Key::V);
    world.Step(3);
    EXPECT_NEAR(body.velocity().x, 3.0f, 1e-3f) << "impulse over mass";
    world.engine().input().QueueKey(engine::Key::V);
    world.Step(3);
    EXPECT_NEAR(body.velocity().x, 6.0f, 1e-3f);
}

TEST(AddForce, WithoutABodyTheKeyLogsOnce) {
    // Created before the world, so it also catches messages logged while the scene is built.
    engine::LogCapture log;
    World world([](engine::Scene& s) { s.CreateObject("box").AddComponent<AddForce>(); });
    for (int i = 0; i < 3; ++i) {
        world.engine().input().QueueKey(engine::Key::V);
        world.Step();
    }
    EXPECT_EQ(log.Count("AddForce"), 1u);
}
