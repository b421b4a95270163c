/*
 * Checks that an object marked with DontDestroy crosses scene loads together with its children,
 * and that one destroyed before the load does not. Publisher builds the marked tree beside an
 * unmarked object, and Level builds the scenes loaded afterwards. Tally counts callbacks on both
 * sides, which tells an object that carries on from one built afresh. Pointers and references
 * taken in the first scene are used again after the loads, so they stay valid only if the very
 * same tree is carried.
 */
#include <gtest/gtest.h>

#include "behaviours/DontDestroy.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/World.h"

using testing_support::World;

namespace {

// Counts its callbacks and frames, to show the carried object goes on where it was.
class Tally final : public engine::Behaviour {
    ENGINE_COMPONENT(Tally)
public:
    int awakes = 0, starts = 0, enables = 0, disables = 0, updates = 0;
    void Awake() override { ++awakes; }
    void Start() override { ++starts; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void Update() override { ++updates; }
};

void Publisher(engine::Scene& s) {
    auto& keeper = s.CreateObject("OVManager");
    keeper.AddComponent<DontDestroy>();
    keeper.AddComponent<Tally>();
    s.CreateObject("child", &keeper).AddComponent<Tally>();
    auto& ball = s.CreateObject("ball", &keeper);
    ball.AddComponent<engine::Rigidbody>();
    ball.AddComponent<engine::SphereCollider>();
    s.CreateObject("loader object").AddComponent<Tally>();
}

void Level(engine::Scene& s) { s.CreateObject("level object").AddComponent<Tally>(); }

}  // namespace

TEST(DontDestroy, ItsTreeOutlivesSceneChangesAndCarriesOnWithoutWakingAgain) {
    World world({Publisher, Level, Level});
    world.Step(10);
    engine::SceneObject* keeper = world.scene().Find("OVManager");
    ASSERT_NE(keeper, nullptr);
    auto& tally = *keeper->GetComponent<Tally>();
    const int updatesBefore = tally.updates;
    auto& ball = keeper->FindChild("ball")->transform();
    const float heightBefore = ball.position().y;

    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        world.engine().scenes().LoadScene(level);
        world.Step(10);
        EXPECT_EQ(world.scene().buildIndex(), level);
        EXPECT_EQ(world.scene().Find("loader object"), nullptr) << "the rest of the loader scene is gone";
        EXPECT_NE(world.scene().Find("level object"), nullptr);
        // Asserted, not just expected: keeper, tally and ball all point into this tree, and the
        // lines below would read freed objects if it had been replaced.
        ASSERT_EQ(world.scene().Find("OVManager"), keeper) << "the same object, not a copy";
        EXPECT_EQ(keeper->scene(), &world.scene());
        EXPECT_NE(world.scene().Find("child"), nullptr) << "its children come along";
    }
    EXPECT_EQ(tally.awakes, 1);
    EXPECT_EQ(tally.starts, 1);
    // One enable in the first scene and one after each of the two loads; the two disables are the
    // two departures.
    EXPECT_EQ(tally.enables, 3) << "switched on in each scene it enters";
    EXPECT_EQ(tally.disables, 2);
    // The loop steps 2 x 10 frames, so 15 leaves some slack for frames spent on the changes.
    EXPECT_GT(tally.updates, updatesBefore + 15) << "it keeps its frames in the new scenes";
    EXPECT_LT(ball.position().y, heightBefore - 0.5f) << "its body keeps falling in the new scene's physics";
    // The keeper, its child and the current level's object; the first level's object went with its
    // scene.
    EXPECT_EQ(world.scene().FindObjectsOfType<Tally>().size(), 3u);
}

TEST(DontDestroy, AMarkedObjectRemovedFromItsSceneIsNotCarried) {
    World world({Publisher, Level});
    world.Step();
    world.scene().Destroy(*world.scene().Find("OVManager"));
    world.engine().scenes().LoadScene(1);
    world.Step(2);
    EXPECT_EQ(world.scene().Find("OVManager"), nullptr);
    // Only the level object is left: the child went with its parent and the loader object with its
    // scene.
    EXPECT_EQ(world.scene().FindObjectsOfType<Tally>().size(), 1u);
}
