// The physics world as the rest of the engine meets it: pointer presses through the main camera
// and particles that hit colliders.
#include <gtest/gtest.h>

#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "support/World.h"

using engine::Vec3;
using testing_support::World;

namespace {

// Counts the pointer and particle callbacks its object receives; the counters are public so a test
// can read them after stepping the world.
class Touched final : public engine::Behaviour {
    ENGINE_COMPONENT(Touched)
public:
    int downs = 0, ups = 0, particleHits = 0;
    void OnPointerDown() override { ++downs; }
    void OnPointerUp() override { ++ups; }
    void OnParticleCollision(engine::SceneObject&) override { ++particleHits; }
};

// Scene shared by both tests. The box gets no position or size, so it sits at the origin with the
// default collider, whose near face the particle test expects at z = -0.5.
void Build(engine::Scene& s) {
    testing_support::AddMainCamera(s);
    auto& box = s.CreateObject("box");
    box.AddComponent<engine::BoxCollider>();
    box.AddComponent<Touched>();
}

}  // namespace

TEST(PhysicsWiring, APressOnAColliderReachesItThroughTheMainCamera) {
    World world(Build);
    world.Step();
    auto& touched = *world.scene().FindObjectOfType<Touched>();
    auto& camera = *engine::Camera::main(world.scene());
    // Projecting the box's centre to pixels keeps the press on target without assuming a screen
    // size or camera placement.
    Vec3 px = camera.WorldToScreenPoint({0, 0, 0});
    world.engine().input().QueuePointer(engine::PointerEvent::Down, {px.x, px.y});
    world.Step();
    EXPECT_EQ(touched.downs, 1);
    // The box must still hear this release: an Up goes to the object that took the Down, not to
    // whatever lies under the pointer.
    world.engine().input().QueuePointer(engine::PointerEvent::Up, {10, 10});  // released elsewhere
    world.Step();
    EXPECT_EQ(touched.ups, 1);
    world.engine().input().QueuePointer(engine::PointerEvent::Down, {10, 10});  // misses the box
    world.Step();
    EXPECT_EQ(touched.downs, 1);
}

TEST(PhysicsWiring, ParticlesThatHitACollider) {
    World world([](engine::Scene& s) {
        Build(s);
        auto& emitter = s.CreateObject("sprayer");
        emitter.transform().set_position({0, 0, -3});  // facing the box along +z
        auto& ps = emitter.AddComponent<engine::ParticleSystem>();
        ps.shape.enabled = false;
        // From z = -3 the near face is 2.5 units away, reached in 0.25 s. Unstopped, a particle
        // would cover 20 units in its 2 s life, so it would end well past the box.
        ps.main.startSpeed = 10.0f;
        ps.main.startLifetime = 2.0f;
        ps.emission.rateOverTime = 30.0f;
        ps.collision.enabled = true;
    });
    world.Step(60);
    auto& touched = *world.scene().FindObjectOfType<Touched>();
    EXPECT_GT(touched.particleHits, 0);
    auto& ps = *world.scene().FindObjectOfType<engine::ParticleSystem>();
    for (const auto& p : ps.particles()) EXPECT_LT(ps.WorldPosition(p).z, -0.5f + 1e-3f) << "none pass the box";
}
