/*
 * Checks that LookAtScript points its object's forward axis at a target, which is either set by
 * hand or found as the third child of the object tagged Player. MoveInUpdate shifts a target
 * during the frame, which shows whether the looking happens after the updates. The last test
 * offers too few children and expects the rotation to stay put with one log line.
 */
#include <gtest/gtest.h>

#include "behaviours/LookAtScript.h"
#include "platform/core/Log.h"
#include "support/World.h"

using engine::Vec3;
using testing_support::World;

namespace {

// Moves its object to `to` in Update: a target that other behaviours move during the frame.
class MoveInUpdate final : public engine::Behaviour {
    ENGINE_COMPONENT(MoveInUpdate)
public:
    Vec3 to{0.0f};
    void Update() override { transform().set_position(to); }
};

// Compares unit directions, so distance does not matter and roll about the view axis goes
// unchecked. The point must differ from the looker's position, as a zero vector cannot be
// normalised.
void ExpectFacing(const engine::Transform& looker, const Vec3& point) {
    const Vec3 want = glm::normalize(point - looker.position());
    const Vec3 forward = looker.forward();
    EXPECT_NEAR(forward.x, want.x, 1e-4);
    EXPECT_NEAR(forward.y, want.y, 1e-4);
    EXPECT_NEAR(forward.z, want.z, 1e-4);
}

}  // namespace

TEST(LookAtScript, FacesThePlayersThirdChildByDefault) {
    World world([](engine::Scene& s) {
        auto& player = s.CreateObject("player");
        player.set_tag("Player");
        player.transform().set_position({0, 0, 10});
        s.CreateObject("a", &player).transform().set_localPosition({-5, 0, 0});
        s.CreateObject("b", &player).transform().set_localPosition({5, 0, 0});
        // In the world this child is at (0, 0, 10) + (3, 4, 0) = (3, 4, 10). The first two
        // children lie to either side, so picking the wrong one gives a clearly different
        // direction.
        s.CreateObject("c", &player).transform().set_localPosition({3, 4, 0});
        s.CreateObject("camera").AddComponent<LookAtScript>();
    });
    world.Step();
    auto& look = *world.scene().FindObjectOfType<LookAtScript>();
    EXPECT_EQ(look.target.Get(), world.scene().Find("c"));
    ExpectFacing(look.transform(), {3, 4, 10});
}

TEST(LookAtScript, FacesWhereTheTargetIsAfterTheFramesUpdates) {
    World world([](engine::Scene& s) {
        auto& camera = s.CreateObject("camera");
        camera.transform().set_position({1, 2, -6});
        auto& look = camera.AddComponent<LookAtScript>();
        // Created after the looker, so its Update runs after the looker's would have.
        auto& target = s.CreateObject("target");
        // The target starts the frame elsewhere and gets here only in its own Update; a looker
        // that turned in its earlier Update would face the old place.
        target.AddComponent<MoveInUpdate>().to = {-4, 0, 3};
        look.target = &target;
    });
    world.Step();
    auto& look = *world.scene().FindObjectOfType<LookAtScript>();
    ExpectFacing(look.transform(), {-4, 0, 3});
    // A second move catches a looker that lags one frame behind: it would still face (-4, 0, 3).
    world.scene().Find("target")->GetComponent<MoveInUpdate>()->to = {8, 8, 8};
    world.Step();
    ExpectFacing(look.transform(), {8, 8, 8});
}

TEST(LookAtScript, WithoutATargetItKeepsItsRotationAndLogsOnce) {
    engine::LogCapture log;
    World world([](engine::Scene& s) {
        auto& player = s.CreateObject("player");
        player.set_tag("Player");
        // A single child means the search for a third one finds nothing.
        s.CreateObject("only child", &player);
        auto& camera = s.CreateObject("camera");
        // A tilted start makes a reset to the identity rotation visible.
        camera.transform().set_eulerAngles({10, 20, 0});
        camera.AddComponent<LookAtScript>();
    });
    const engine::Quat before = world.scene().Find("camera")->transform().rotation();
    world.Step(5);
    // The angle between the two rotations is compared because one rotation can be written as
    // different Euler angles or as a quaternion of either sign.
    EXPECT_NEAR(engine::Angle(world.scene().Find("camera")->transform().rotation(), before), 0.0f, 1e-4);
    EXPECT_EQ(log.Count("LookAtScript"), 1u);
}
