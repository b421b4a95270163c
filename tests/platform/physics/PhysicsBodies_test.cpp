// Bodies: forces and impulses, the engine's gravity, frozen motion, kinematic switching, joints,
// copies of templates, and collision reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "support/World.h"

using engine::BoxCollider;
using engine::CharacterJoint;
using engine::ForceMode;
using engine::PhysicsWorld;
using engine::Quat;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::Scene;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vec3;
using testing_support::World;

namespace {

// One frame of exactly one physics step.
void PhysicsStep(World& world, int steps = 1) {
    // Stepping by the engine's own fixedDeltaTime keeps frames and physics steps one to one, so
    // expected values can be worked out by hand: at 0.02 s, 10 calls cover 0.2 s.
    for (int i = 0; i < steps; ++i) world.engine().Frame(world.engine().time().fixedDeltaTime);
}

// Returns the body so that a caller can chain one more setting onto it. The joint test also relies
// on the default box being 1 m high: its anchor at 0.5 is the top face.
Rigidbody& Body(Scene& s, const char* name, Vec3 at, float mass = 1.0f) {
    SceneObject& o = s.CreateObject(name);
    o.transform().set_position(at);
    o.AddComponent<BoxCollider>();
    auto& rb = o.AddComponent<Rigidbody>();
    rb.set_mass(mass);
    return rb;
}

// The name must belong to an object in the scene that has a Rigidbody, as neither lookup is
// checked before it is dereferenced.
Rigidbody& Find(World& world, const char* name) { return *world.scene().Find(name)->GetComponent<Rigidbody>(); }

}  // namespace

// With a push of 4 on a mass of 2, Impulse gives 4 / 2 = 2 and VelocityChange 4, both ignoring the
// step length; over one step of 0.02 s Force gives 0.04 and Acceleration 0.08. Only Impulse and
// Force divide by the mass.
TEST(PhysicsBodies, EachForceModeChangesVelocityByItsRule) {
    struct Case {
        ForceMode mode;
        bool atOnce;  // impulses change velocity at once; forces over the next step
        float expected;
    };
    // This dt only feeds the expected values. PhysicsStep uses the engine's fixedDeltaTime, so the
    // two must stay equal.
    const float dt = 0.02f, mass = 2.0f, push = 4.0f;
    const Case cases[] = {{ForceMode::Impulse, true, push / mass},
                          {ForceMode::VelocityChange, true, push},
                          {ForceMode::Force, false, push / mass * dt},
                          {ForceMode::Acceleration, false, push * dt}};
    for (const Case& c : cases) {
        World world([&](Scene& s) { Body(s, "crate", {0, 0, 0}, mass).set_useGravity(false); });
        Rigidbody& rb = Find(world, "crate");
        rb.AddForce({push, 0, 0}, c.mode);
        // Checked before any step has run: an impulse must already show in the velocity, while a
        // force is still pending and leaves it at zero.
        EXPECT_NEAR(rb.velocity().x, c.atOnce ? c.expected : 0.0f, 1e-5f) << static_cast<int>(c.mode);
        PhysicsStep(world);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-5f) << static_cast<int>(c.mode);
        // The step moves the body with its new velocity, so the impulse case lands at 2 * 0.02 =
        // 0.04.
        EXPECT_NEAR(rb.transform().position().x, c.expected * dt, 1e-6f) << "written back to the object";
    }
}

TEST(PhysicsBodies, GravityComesFromTheEngineEveryStep) {
    World world([](Scene& s) {
        Body(s, "falling", {0, 10, 0});
        Body(s, "floating", {5, 10, 0}).set_useGravity(false);
    });
    // Set after the body exists, and changed again further down, so a value read only once at
    // creation would fail here.
    world.engine().set_gravity({0, -10, 0});
    PhysicsStep(world, 10);
    // Ten steps give -10 * 0.02 * 10 = -2 in velocity. The height falls by 10 * 0.0004 * 55 =
    // 0.22, to 9.78, where 55 is 1 + 2 + ... + 10.
    EXPECT_NEAR(Find(world, "falling").velocity().y, -10.0f * 0.02f * 10, 1e-4f);
    // Semi-implicit steps: y drops by g dt^2 (1 + 2 + ... + n).
    EXPECT_NEAR(Find(world, "falling").transform().position().y, 10.0f - 10.0f * 0.0004f * 55, 1e-4f);
    EXPECT_EQ(Find(world, "floating").transform().position(), Vec3(5, 10, 0));

    // The new gravity replaces the old one but not the speed already gained: one step adds 0.06
    // along x, and y stays at -2.
    world.engine().set_gravity({3, 0, 0});
    PhysicsStep(world);
    EXPECT_NEAR(Find(world, "falling").velocity().x, 3.0f * 0.02f, 1e-5f);
    EXPECT_NEAR(Find(world, "falling").velocity().y, -2.0f, 1e-4f);
}

TEST(PhysicsBodies, FrozenAxesStayPutWhateverPushesThem) {
    struct Case {
        RigidbodyConstraints constraints;
        bool turns, sinks;
    };
    const Case cases[] = {{RigidbodyConstraints::None, true, true},
                          {RigidbodyConstraints::FreezeRotation, false, true},
                          {RigidbodyConstraints::FreezePositionY, true, false},
                          {RigidbodyConstraints::FreezeAll, false, false}};
    for (const Case& c : cases) {
        World world([&](Scene& s) { Body(s, "crate", {0, 5, 0}).set_constraints(c.constraints); });
        Rigidbody& rb = Find(world, "crate");
        const Quat start = rb.transform().rotation();
        // The two pushes together turn the body about all three axes: this one about z, and the
        // next, 0.5 right of and above the centre, about x and y. A rotation freeze that missed an
        // axis would show.
        rb.AddTorque({0, 0, 3}, ForceMode::Impulse);
        rb.AddForceAtPosition({0, 0, 2}, {0.5f, 5.5f, 0}, ForceMode::Impulse);
        PhysicsStep(world, 30);
        const Quat now = rb.transform().rotation();
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared: 1 means not turned.
        const bool turned = std::abs(glm::dot(start, now)) < 1.0f - 1e-6f;
        EXPECT_EQ(turned, c.turns) << static_cast<int>(c.constraints);
        // A frozen body must keep its rotation exactly, which is stricter than the tolerance
        // above.
        if (!c.turns) {
            EXPECT_EQ(now, start);
        }
        EXPECT_EQ(rb.transform().position().y < 5.0f, c.sinks) << static_cast<int>(c.constraints);
    }
}

TEST(PhysicsBodies, KinematicBodiesFollowTheirObjectAndCanBeLetGoAndHeldAgain) {
    World world([](Scene& s) { Body(s, "item", {0, 5, 0}).set_isKinematic(true); });
    Rigidbody& rb = Find(world, "item");
    PhysicsStep(world, 10);
    EXPECT_EQ(rb.transform().position(), Vec3(0, 5, 0));
    rb.MovePosition({1, 6, 0});
    EXPECT_EQ(rb.transform().position(), Vec3(0, 5, 0)) << "it moves at the next step";
    PhysicsStep(world);
    EXPECT_EQ(rb.transform().position(), Vec3(1, 6, 0));
    EXPECT_EQ(rb.position(), Vec3(1, 6, 0));

    rb.set_isKinematic(false);  // let go: it falls, from rest
    // The last move covered 1 unit along x and y in one 0.02 s step, about 50 units per second on
    // each axis. None of that may carry over on release.
    EXPECT_EQ(rb.velocity(), Vec3(0.0f));
    PhysicsStep(world, 10);
    const float letGo = rb.transform().position().y;
    EXPECT_LT(letGo, 6.0f);
    rb.set_isKinematic(true);  // picked up again: it stays where it is held
    PhysicsStep(world, 10);
    // Exact equality: neither gravity nor the speed of the fall may move it once it is held.
    EXPECT_EQ(rb.transform().position().y, letGo);
}

// The run without a joint is the control: it shows that the same push does separate the bodies
// when nothing holds them.
TEST(PhysicsBodies, ACharacterJointKeepsTwoBodiesTogether) {
    for (bool joined : {true, false}) {
        World world([&](Scene& s) {
            Rigidbody& top = Body(s, "top", {0, 5, 0});
            top.set_constraints(RigidbodyConstraints::FreezeAll);
            Body(s, "part", {0, 4, 0});
            if (joined) {
                auto& joint = s.Find("part")->AddComponent<CharacterJoint>();
                // The part's centre is at y = 4, so this anchor is at 4.5, where the underside of
                // the top body is.
                joint.set_anchor({0, 0.5f, 0});
                joint.set_swingLimits(90.0f, 90.0f);
            }
        });
        // Connected after the scene is live, as a rope spawner links each new part to the last.
        if (joined)
            world.scene().Find("part")->GetComponent<CharacterJoint>()->set_connectedBody(&Find(world, "top"));
        Rigidbody& part = Find(world, "part");
        part.AddForce({3, 0, 1}, ForceMode::VelocityChange);
        float worst = 0.0f;
        for (int i = 0; i < 120; ++i) {
            PhysicsStep(world);
            // The anchor (the top of the part) stays at the bottom of the top body.
            const Vec3 anchor = part.transform().TransformPoint({0, 0.5f, 0});
            // Keeps the largest gap over all 120 steps, so a joint that stretches briefly and
            // recovers still counts.
            worst = std::max(worst, glm::length(anchor - Vec3(0, 4.5f, 0)));
        }
        if (joined) {
            EXPECT_LT(worst, 0.05f);
            // Without this, a part stuck rigidly in place would pass as well.
            EXPECT_GT(glm::length(part.transform().position() - Vec3(0, 4, 0)), 0.1f) << "it swings";
        } else {
            EXPECT_GT(worst, 1.0f);
        }
        EXPECT_EQ(Find(world, "top").transform().position(), Vec3(0, 5, 0));
    }
}

TEST(PhysicsBodies, CopiesOfATemplateAreBodiesOfTheirOwn) {
    auto crate = engine::MakeTemplate("crate");
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>().set_useGravity(false);
    World world;
    Scene& scene = world.scene();
    SceneObject& a = scene.Instantiate(*crate, Vec3(0, 0, 0), Quat(1, 0, 0, 0));
    SceneObject& b = scene.Instantiate(a, Vec3(5, 0, 0), Quat(1, 0, 0, 0));  // a copy of a live copy
    // Two copies, two bodies: the template itself adds none to the scene's world.
    ASSERT_EQ(PhysicsWorld::For(scene).bodyCount(), 2u);
    // Different directions for each copy, so that a body shared between them would show up in both
    // velocities.
    a.GetComponent<Rigidbody>()->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    b.GetComponent<Rigidbody>()->AddForce({0, 2, 0}, ForceMode::VelocityChange);
    EXPECT_EQ(a.GetComponent<Rigidbody>()->velocity(), Vec3(1, 0, 0));
    EXPECT_EQ(b.GetComponent<Rigidbody>()->velocity(), Vec3(0, 2, 0));
    scene.Destroy(a);
    PhysicsStep(world, 5);  // the removal happens at the end of the first frame
    EXPECT_EQ(PhysicsWorld::For(scene).bodyCount(), 1u);
    // Destroying the first copy must not disturb the second, which has moved 2 * 0.02 * 5 = 0.2.
    EXPECT_NEAR(b.transform().position().y, 2.0f * 0.02f * 5, 1e-5f);
    EXPECT_EQ(b.transform().position().x, 5.0f);
}

namespace {

// Holds plain values taken out of a report, so the test can read them after the callback has
// returned.
struct Hit {
    std::string what, other;
    Vec3 normal, relativeVelocity;
    size_t contacts;
};

class CollisionLog final : public engine::Behaviour {
    ENGINE_COMPONENT(CollisionLog)
public:
    // Shared, so the test can hold the list itself and read it between steps.
    std::shared_ptr<std::vector<Hit>> hits = std::make_shared<std::vector<Hit>>();
    void OnCollisionEnter(const engine::Collision& c) override { Add("enter", c); }
    void OnCollisionExit(const engine::Collision& c) override { Add("exit", c); }

private:
    void Add(const char* what, const engine::Collision& c) {
        // A report without contacts is logged with a zero normal instead of reading a first
        // contact that isn't there.
        hits->push_back({what, c.gameObject->name(), c.contacts.empty() ? Vec3(0.0f) : c.contacts[0].normal,
                         c.relativeVelocity, c.contacts.size()});
    }
};

}  // namespace

TEST(PhysicsBodies, ABallLandingOnTheFloorIsReportedToBothAndLeavingEndsIt) {
    World world([](Scene& s) {
        SceneObject& floor = s.CreateObject("floor");
        // The floor's top is at y = 0.5, so a ball of radius 0.5 comes to rest with its centre at
        // 1. The floor has no Rigidbody and must still get its reports.
        floor.AddComponent<BoxCollider>().set_size({10, 1, 10});
        floor.AddComponent<CollisionLog>();
        SceneObject& ball = s.CreateObject("ball");
        ball.transform().set_position({0, 2, 0});
        ball.AddComponent<SphereCollider>().set_radius(0.5f);
        ball.AddComponent<Rigidbody>();
        ball.AddComponent<CollisionLog>();
    });
    auto ballHits = world.scene().Find("ball")->GetComponent<CollisionLog>()->hits;
    auto floorHits = world.scene().Find("floor")->GetComponent<CollisionLog>()->hits;
    PhysicsStep(world, 100);
    // Just one entry after 100 steps: a ball that stays in contact must not be reported as
    // entering again.
    ASSERT_EQ(ballHits->size(), 1u);
    ASSERT_EQ(floorHits->size(), 1u);
    const Hit& onBall = ballHits->front();
    EXPECT_EQ(onBall.what, "enter");
    EXPECT_EQ(onBall.other, "floor");
    EXPECT_GE(onBall.contacts, 1u);
    EXPECT_NEAR(onBall.normal.y, 1.0f, 1e-3f) << "the normal points at the receiver";
    EXPECT_GT(onBall.relativeVelocity.y, 1.0f) << "the floor comes up at the falling ball";
    EXPECT_EQ(floorHits->front().other, "ball");
    EXPECT_NEAR(floorHits->front().normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(world.scene().Find("ball")->transform().position().y, 1.0f, 0.02f) << "it rests on the floor";

    world.scene().Find("ball")->transform().set_position({0, 5, 0});  // picked up by game code
    // Two steps are enough for the exit to be reported and far too few for the ball to fall 4 m
    // and land again.
    PhysicsStep(world, 2);
    ASSERT_EQ(ballHits->size(), 2u);
    EXPECT_EQ(ballHits->back().what, "exit");
    EXPECT_EQ(floorHits->back().what, "exit");
}
