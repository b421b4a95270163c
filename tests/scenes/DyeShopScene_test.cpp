#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "behaviours/FollowScript.h"
#include "behaviours/LookAtScript.h"
#include "dyeshop/DI_Player.h"
#include "platform/animation/Animator.h"
#include "platform/cloth/Cloth.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderers.h"
#include "scenes/DyeShopScene.h"
#include "support/World.h"
#include "tools/TnD_Iron.h"
#include "tools/TnD_Stencil.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using testing_support::World;

namespace {

const GameAssets& Assets() {
    static const auto loaded = LoadGameAssets(DefaultAssetFolder());
    EXPECT_TRUE(loaded.assets) << loaded.error;
    static const GameAssets empty;
    return loaded.assets ? *loaded.assets : empty;
}

DyeShopLevel Level(int buckets = 3) {
    DyeShopLevel level;
    const Color palette[4] = {{0.2f, 0.45f, 0.9f, 1}, {1, 0.8f, 0.2f, 1}, {0.9f, 0.2f, 0.25f, 1}, {0.3f, 0.8f, 0.4f, 1}};
    level.design = {{4.0f, palette[0]}, {2.0f, palette[1]}};
    level.buckets.assign(palette, palette + buckets);
    return level;
}

// Records the buckets whose triggers the garment's own collider enters.
class TriggerProbe final : public engine::Behaviour {
    ENGINE_COMPONENT(TriggerProbe)
public:
    std::set<std::string> entered;
    void OnTriggerEnter(engine::Collider& other) override { entered.insert(other.gameObject().name()); }
};

struct SetFixture {
    DyeShopSet set;
    World world;
    explicit SetFixture(DyeShopLevel level = Level(), Vec3 garmentAt = dyeshop_set::kGarmentStart)
        : world([this, level, garmentAt](engine::Scene& s) {
              set = BuildDyeShopSet(s, level, Assets());
              set.garment->transform().set_position(garmentAt);
              set.garment->AddComponent<TriggerProbe>();
          }) {}
    engine::Scene& scene() { return world.scene(); }
    SceneObject& Tagged(const char* tag) {
        SceneObject* found = scene().FindWithTag(tag);
        EXPECT_NE(found, nullptr) << tag;
        return *found;
    }
};

bool HasState(const engine::Animator* animator, const char* state) {
    return animator && animator->controller() && animator->controller()->FindState(state) >= 0;
}

}  // namespace

TEST(DyeShopScene, TheGameFindsEveryPartWhereItLooks) {
    SetFixture f;
    SceneObject& player = f.Tagged("Player");
    EXPECT_EQ(&player, f.set.garment);
    ASSERT_NE(f.set.player, nullptr);
    EXPECT_EQ(f.set.player->meshObj.Get(), player.GetChild(0));
    EXPECT_EQ(f.set.player->paintMask.Get(), player.GetChild(1));
    EXPECT_FALSE(player.GetChild(1)->activeSelf()) << "the stencil mask shows only while spraying through it";
    // The camera watches child 2 while ironing: the middle of the hanging garment.
    EXPECT_NEAR(player.GetChild(2)->transform().position().y, player.transform().position().y + 3.0f, 1e-4);

    SceneObject& tools = f.Tagged("Tools");
    ASSERT_EQ(tools.childCount(), 2);
    for (int holder = 0; holder < 2; ++holder) {
        SCOPED_TRACE(holder);
        EXPECT_FALSE(tools.GetChild(holder)->activeSelf());
        ASSERT_EQ(tools.GetChild(holder)->childCount(), 8);
        for (const auto& tool : tools.GetChild(holder)->children()) EXPECT_FALSE(tool->activeSelf());
    }
    // Each can shows its colour slot's colour on material 1 of its first renderer.
    const auto& colors = dyeshop_set::SprayColors();
    for (int i = 0; i < 8; ++i) {
        auto* renderer = tools.GetChild(0)->GetChild(i)->GetComponentInChildren<engine::MeshRenderer>(true);
        ASSERT_NE(renderer, nullptr);
        ASSERT_GE(renderer->materialCount(), 2u);
        EXPECT_TRUE(renderer->sharedMaterials[1]->color == colors[static_cast<size_t>(i)]) << i;
    }
    for (const auto& stamper : tools.GetChild(1)->children())
        EXPECT_TRUE(HasState(stamper->GetChild(0)->GetComponentInChildren<engine::Animator>(true), "TnD_Stamper_Seal"));

    SceneObject& iron = f.Tagged("Iron");
    ASSERT_NE(iron.GetChild(0), nullptr);
    EXPECT_FALSE(iron.GetChild(0)->activeSelf());
    EXPECT_NEAR(iron.GetChild(0)->transform().position().z, -4.8f, 0.05f);
    EXPECT_NE(iron.GetChild(0)->GetComponent<TnD_Iron>(), nullptr);

    SceneObject& stencil = f.Tagged("Stencil");
    EXPECT_NE(stencil.GetComponent<TnD_Stencil>(), nullptr);
    EXPECT_NEAR(stencil.transform().position().z, 2.6f, 1e-4);

    EXPECT_EQ(&f.Tagged("Env"), f.set.env);
    SceneObject& camera = f.Tagged("MainCamera");
    EXPECT_EQ(&camera, f.set.camera);
    EXPECT_EQ(camera.name(), "Main Camera");
    EXPECT_EQ(engine::Camera::main(f.scene()), camera.GetComponent<engine::Camera>());
    EXPECT_FALSE(camera.GetComponent<LookAtScript>()->enabled());
    EXPECT_FALSE(camera.GetComponent<FollowScript>()->enabled());
    ASSERT_NE(f.set.moneySpray, nullptr);
    ASSERT_NE(f.set.confettiSpray, nullptr);
    EXPECT_EQ(f.scene().FindWithTag("Bag"), nullptr) << "the bag is spawned at the sale";
}

TEST(DyeShopScene, EveryAnimationStateTheGamePlaysExists) {
    SetFixture f;
    auto* env = f.set.env->GetComponent<engine::Animator>();
    for (const char* state : {DI_Player::kEnvDyeToSpray, DI_Player::kEnvIronToSpray, DI_Player::kEnvSprayToFinish,
                              "TnD_Env_CelebrityScreen"})
        EXPECT_TRUE(HasState(env, state)) << state;
    ASSERT_TRUE(env && env->controller());
    const int canIron = env->controller()->FindParameter("canIron");
    ASSERT_GE(canIron, 0);
    EXPECT_EQ(env->controller()->parameters[static_cast<size_t>(canIron)].type, engine::AnimatorParameterType::Trigger);

    auto* camera = f.set.camera->GetComponent<engine::Animator>();
    for (const char* state : {"Idle", "TnD_Camera_IroningToSpray", "TnD_Camera_PaintingToFinish"})
        EXPECT_TRUE(HasState(camera, state)) << state;
    EXPECT_EQ(camera->controller()->states[static_cast<size_t>(camera->controller()->FindState("Idle"))].clip, nullptr)
        << "the camera's idle state writes nothing";

    auto* garment = f.set.player->meshObj->GetComponent<engine::Animator>();
    ASSERT_TRUE(garment && garment->controller());
    const int dipped = garment->controller()->FindParameter("isDipped");
    ASSERT_GE(dipped, 0);
    EXPECT_EQ(garment->controller()->parameters[static_cast<size_t>(dipped)].type, engine::AnimatorParameterType::Bool);

    ASSERT_NE(f.set.player->bag, nullptr);
    EXPECT_EQ(f.set.player->bag->tag(), "Bag");
    EXPECT_TRUE(HasState(f.set.player->bag->GetComponent<engine::Animator>(), "TnD_Bag_End"));
}

TEST(DyeShopScene, BucketsHoldTheLevelsDyesInTriggersFromTheSurfaceDown) {
    SetFixture f;
    const DyeShopLevel level = Level();
    ASSERT_EQ(f.set.buckets.size(), level.buckets.size());
    f.world.Step();
    for (size_t i = 0; i < f.set.buckets.size(); ++i) {
        SCOPED_TRACE(i);
        SceneObject& bucket = *f.set.buckets[i];
        EXPECT_EQ(bucket.tag(), "Respawn");
        EXPECT_NEAR(bucket.transform().position().x, (static_cast<float>(i) - 1.0f) * 3.4f, 1e-5);
        auto* trigger = bucket.GetComponent<engine::BoxCollider>();
        ASSERT_TRUE(trigger && trigger->isTrigger());
        EXPECT_NEAR(trigger->bounds().max().y, 0.0f, 1e-5);
        EXPECT_NEAR(trigger->bounds().min().y, -10.0f, 1e-5);
        auto* dye = bucket.GetComponent<engine::Renderer>();
        ASSERT_NE(dye, nullptr);
        const Color c = dye->sharedMaterials[0]->color, want = level.buckets[i];
        EXPECT_TRUE(c.r == want.r && c.g == want.g && c.b == want.b && c.a == want.a) << "the game compares dyes exactly";
    }
}

TEST(DyeShopScene, AGarmentDraggedStraightDownEntersOnlyTheBucketUnderIt) {
    struct Case {
        float x;
        std::set<std::string> expected;
    } cases[] = {{0.0f, {"Bucket1"}}, {3.4f, {"Bucket2"}}, {-3.4f, {"Bucket0"}}, {1.7f, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        SetFixture f(Level(), {c.x, 1.5f, 0.0f});
        f.world.Step();
        auto& camera = *engine::Camera::main(f.scene());
        const Vec3 grab = camera.WorldToScreenPoint(f.set.garment->transform().position() + Vec3(0, 3, 0));
        auto& input = f.world.engine().input();
        input.QueuePointer(engine::PointerEvent::Down, {grab.x, grab.y});
        f.world.Step();
        for (float y = grab.y; y > 40.0f; y -= 6.0f) {
            input.QueuePointer(engine::PointerEvent::Move, {grab.x, y});
            f.world.Step();
        }
        f.world.Step(30);
        EXPECT_LT(f.set.garment->transform().position().y, -4.0f) << "the garment goes deep";
        EXPECT_EQ(f.set.garment->GetComponent<TriggerProbe>()->entered, c.expected);
    }
}

TEST(DyeShopScene, TheHangingGarmentKeepsItsHemNearThePivot) {
    SetFixture f;
    f.world.Step(180);
    auto* cloth = f.set.player->meshObj->GetComponent<engine::Cloth>();
    ASSERT_NE(cloth, nullptr);
    EXPECT_TRUE(cloth->ownsMesh()) << "the cloth moves the mesh the garment shows and dyes";
    const auto& points = cloth->worldVertices();
    float lowest = 1e9f;
    for (const Vec3& p : points) lowest = std::min(lowest, p.y);
    EXPECT_GT(lowest, f.set.garment->transform().position().y - 0.2f);
}

TEST(DyeShopScene, CanIronRaisesTheIroningBoardUnderTheStation) {
    SetFixture f;
    SceneObject* board = f.set.env->FindChild("IroningBoard");
    ASSERT_NE(board, nullptr);
    f.world.Step();
    EXPECT_LT(board->transform().position().y, -5.0f) << "parked under the floor while dyeing";
    f.set.env->GetComponent<engine::Animator>()->SetTrigger("canIron");
    f.world.Step(150);
    // The board's top (5 above its feet) stands just under the ironing station's hem at y = 3.
    const float top = board->transform().position().y + 5.0f;
    EXPECT_GT(top, 2.5f);
    EXPECT_LT(top, 3.0f);
}

TEST(DyeShopScene, TheDyeViewShowsEveryBucketOnAPortraitScreen) {
    for (int buckets : {2, 3, 4}) {
        SCOPED_TRACE(buckets);
        SetFixture f(Level(buckets));
        auto& camera = *engine::Camera::main(f.scene());
        for (SceneObject* bucket : f.set.buckets)
            for (float side : {-1.5f, 1.5f}) {
                const Vec3 v = camera.WorldToViewportPoint(bucket->transform().position() + Vec3(side, 0, 0));
                EXPECT_GT(v.x, 0.0f);
                EXPECT_LT(v.x, 1.0f);
            }
        const Vec3 collar = camera.WorldToViewportPoint(f.set.garment->transform().position() + Vec3(0, 6, 0));
        EXPECT_LT(collar.y, 1.0f);
    }
}

TEST(DyeShopScene, TheJourneyThroughTheStationsEndsWithTheGarmentInTheBag) {
    SetFixture f;
    f.world.Step();
    DI_Player& player = *f.set.player;
    auto run = [&](engine::Sequence s, int frames) {
        player.StartSequence(std::move(s));
        f.world.Step(frames);
    };
    run(player.MoveToIroning(), 150);
    EXPECT_TRUE(player.iron->activeSelf());
    player.OnCompleteIron();
    f.world.Step(30);
    run(player.MoveIronToSpray(), 120);
    EXPECT_TRUE(player.sprayPainters->activeSelf());
    EXPECT_NEAR(player.stencil->transform().position().x, 0.0f, 1e-3) << "the stencil slid over the garment";
    player.EndStencil();
    run(player.MoveSprayToFinish(), 400);
    EXPECT_NEAR(f.set.garment->transform().position().y, 6.0f, 0.05f) << "revolving at the finish";
    player.StartSequence(player.MoveToFold());
    run(player.PutObjectToBag(), 120);
    SceneObject* bag = f.scene().FindWithTag("Bag");
    ASSERT_NE(bag, nullptr);
    EXPECT_NEAR(f.set.garment->transform().position().y, 1.0f, 0.05f);
    EXPECT_NEAR(bag->transform().position().z, f.set.garment->transform().position().z, 0.3f)
        << "the garment goes down into the bag's opening";
}

TEST(DyeShopScene, MissingAnimationsAreReportedOnceEachAndTheSetStillRuns) {
    engine::LogCapture log;
    const GameAssets none;  // no clips, no state machines
    DyeShopSet set;
    World world([&](engine::Scene& s) { set = BuildDyeShopSet(s, Level(), none); });
    world.Step(30);
    EXPECT_EQ(log.Count("no animator controller"), 5u) << "environment, camera, garment, bag, stampers";
    EXPECT_EQ(log.Count("\"Shop_Stamper\""), 1u) << "eight stampers, one line";
    ASSERT_NE(set.player, nullptr);
    EXPECT_NEAR(set.garment->transform().position().y, 1.5f, 1e-4);
}
