/*
 * Builds ropes from a template part and checks the chain that results: heights, names, joints and
 * pinned ends. `spawn` and `reset` act as one-shot requests: a test sets the flag, steps the world
 * once, then finds the work done and the flag cleared. The parts become children of the parent
 * object in the order they are made, so the tests reach them by child index.
 */
#include <gtest/gtest.h>

#include "behaviours/SpawnRope.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/World.h"

using testing_support::World;

namespace {

// Carries all that the spawner works on: a body to pin and to connect to, and a joint to hang by.
// The first part of a rope must lose that joint again.
std::shared_ptr<engine::SceneObject> RopePart() {
    auto part = engine::MakeTemplate("part");
    part->set_tag("Rope");
    part->AddComponent<engine::CapsuleCollider>().set_radius(0.1f);
    part->AddComponent<engine::Rigidbody>();
    part->AddComponent<engine::CharacterJoint>().set_anchor({0, 1.05f, 0});
    return part;
}

World RopeWorld(bool snapFirst, bool snapLast, float partDistance = 0.21f) {
    return World([=](engine::Scene& s) {
        auto& parent = s.CreateObject("rope");
        auto& spawner = s.CreateObject("spawner");
        spawner.transform().set_position({3, 10, -2});
        auto& rope = spawner.AddComponent<SpawnRope>();
        rope.partTemplate = RopePart();
        rope.parentObject = parent;
        rope.partDistance = partDistance;
        rope.snapFirt = snapFirst;
        rope.snapLast = snapLast;
        // Set while the scene is built, so the first Step of a test already makes the rope.
        rope.spawn = true;
    });
}

bool Frozen(const engine::SceneObject& part) {
    return part.GetComponent<engine::Rigidbody>()->constraints() == engine::RigidbodyConstraints::FreezeAll;
}

}  // namespace

TEST(SpawnRope, FourPartsAtTheirHeightsEachHangingOnThePreviousOne) {
    World w = RopeWorld(false, true);
    w.Step();
    engine::SceneObject& parent = *w.scene().Find("rope");
    ASSERT_EQ(parent.childCount(), 4);
    EXPECT_FALSE(w.scene().FindObjectOfType<SpawnRope>()->spawn) << "the flag clears itself";
    // Heights rise by 2.1 a part and start from 2.1, not from the spawner's y of 10; x and z do
    // follow the spawner.
    const float heights[] = {2.1f, 4.2f, 6.3f, 8.4f};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const engine::SceneObject& part = *parent.GetChild(i);
        EXPECT_EQ(part.name(), std::to_string(i + 1));
        const engine::Vec3 p = part.transform().position();
        EXPECT_NEAR(p.x, 3.0f, 1e-4f);
        EXPECT_NEAR(p.y, heights[i], 1e-4f);
        EXPECT_NEAR(p.z, -2.0f, 1e-4f);
        EXPECT_NEAR(engine::Angle(part.transform().rotation(), engine::Euler({180, 0, 0})), 0.0f, 1e-2f);
        const auto* joint = part.GetComponent<engine::CharacterJoint>();
        if (i == 0) {
            EXPECT_EQ(joint, nullptr) << "the first part hangs on nothing";
        } else {
            ASSERT_NE(joint, nullptr);
            // The link goes to the body of the part made just before, so child order and chain
            // order must agree.
            EXPECT_EQ(joint->connectedBody(), parent.GetChild(i - 1)->GetComponent<engine::Rigidbody>());
        }
        EXPECT_EQ(Frozen(part), i == 3) << "only the last part is pinned";
    }
}

TEST(SpawnRope, PinsTheFirstPartWhenAskedAndResetTakesEveryRopeDown) {
    World w = RopeWorld(true, false);
    w.Step();
    engine::SceneObject& parent = *w.scene().Find("rope");
    ASSERT_EQ(parent.childCount(), 4);
    EXPECT_TRUE(Frozen(*parent.GetChild(0)));
    EXPECT_FALSE(Frozen(*parent.GetChild(3)));
    auto& rope = *w.scene().FindObjectOfType<SpawnRope>();
    rope.spawn = true;  // a second rope goes on, named on from the first
    w.Step();
    // The second rope adds four parts under the same parent, at indices 4 to 7. Its first part is
    // named "5", and its second hangs on that one, not on a part of the first rope.
    ASSERT_EQ(parent.childCount(), 8);
    EXPECT_EQ(parent.GetChild(4)->name(), "5");
    EXPECT_EQ(parent.GetChild(5)->GetComponent<engine::CharacterJoint>()->connectedBody(),
              parent.GetChild(4)->GetComponent<engine::Rigidbody>());
    rope.reset = true;
    w.Step();
    EXPECT_EQ(parent.childCount(), 0);
    EXPECT_FALSE(rope.reset);
}

// A distance of zero gives no usable part count. The request must still be cleared, and it leaves
// one log line.
TEST(SpawnRope, APartDistanceThatIsNotPositiveSpawnsNothing) {
    engine::LogCapture log;
    World w = RopeWorld(false, false, 0.0f);
    w.Step();
    EXPECT_EQ(w.scene().Find("rope")->childCount(), 0);
    EXPECT_FALSE(w.scene().FindObjectOfType<SpawnRope>()->spawn);
    EXPECT_EQ(log.Count("positive part distance"), 1u);
}
