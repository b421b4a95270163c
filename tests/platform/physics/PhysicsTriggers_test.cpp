// Trigger overlaps: the garment dipped into a bucket, on the exact physics steps, reported to both
// objects, and ended when either side leaves the world.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "support/World.h"

using engine::BoxCollider;
using engine::Collider;
using engine::PhysicsWorld;
using engine::Rigidbody;
using engine::Scene;
using engine::SceneObject;
using engine::Vec3;
using testing_support::World;

namespace {

struct Note {
    std::string what;   // "enter", "stay", "exit"
    std::string other;  // the other collider's object
    uint64_t step;      // the physics step it came in
};
using Journal = std::shared_ptr<std::vector<Note>>;

// Writes down every trigger callback its object receives, with the physics step.
class TriggerLog final : public engine::Behaviour {
    ENGINE_COMPONENT(TriggerLog)
public:
    Journal journal = std::make_shared<std::vector<Note>>();
    void OnTriggerEnter(Collider& other) override { Add("enter", other); }
    void OnTriggerStay(Collider& other) override { Add("stay", other); }
    void OnTriggerExit(Collider& other) override { Add("exit", other); }

private:
    void Add(const char* what, Collider& other) {
        journal->push_back({what, other.gameObject().name(), PhysicsWorld::For(*scene()).stepCount()});
    }
};

// Drags its object like a finger would: down by `speed` per second until `bottom`, then back up
// to `top`, moving in Update (per frame), not per physics step.
class Dip final : public engine::Behaviour {
    ENGINE_COMPONENT(Dip)
public:
    float speed = 2.4f, bottom = 0.0f, top = 3.0f;
    bool rising = false;
    // The height each physics step sees, by step number.
    std::shared_ptr<std::vector<float>> heightAtStep = std::make_shared<std::vector<float>>();

    void Update() override {
        Vec3 p = transform().position();
        p.y += (rising ? speed : -speed) * time().deltaTime;
        if (p.y <= bottom) rising = true;
        transform().set_position(p);
    }
    void FixedUpdate() override { heightAtStep->push_back(transform().position().y); }
};

constexpr float kBucketHalf = 1.0f;   // the bucket's trigger is a 2 m cube at the origin
constexpr float kGarmentHalf = 0.5f;  // the garment is a 1 m cube above it

SceneObject& MakeBucket(Scene& s) {
    SceneObject& bucket = s.CreateObject("bucket");
    bucket.set_tag("Respawn");
    auto& trigger = bucket.AddComponent<BoxCollider>();
    trigger.set_size(Vec3(2 * kBucketHalf));
    trigger.set_isTrigger(true);
    bucket.AddComponent<TriggerLog>();
    return bucket;
}

SceneObject& MakeGarment(Scene& s, float y, bool dips) {
    SceneObject& garment = s.CreateObject("garment");
    garment.transform().set_position({0.0f, y, 0.0f});
    garment.AddComponent<BoxCollider>().set_size(Vec3(2 * kGarmentHalf));
    garment.AddComponent<Rigidbody>().set_isKinematic(true);
    garment.AddComponent<TriggerLog>();
    if (dips) garment.AddComponent<Dip>();
    return garment;
}

std::vector<std::string> Whats(const std::vector<Note>& notes, const std::string& other) {
    std::vector<std::string> out;
    for (const Note& n : notes)
        if (n.other == other) out.push_back(n.what);
    return out;
}

}  // namespace

TEST(PhysicsTriggers, KinematicGarmentDippedThroughABucketEntersStaysAndLeavesOnTheRightSteps) {
    World world([](Scene& s) {
        MakeBucket(s);
        MakeGarment(s, 3.013f, true);
    });
    auto& bucketLog = *world.scene().Find("bucket")->GetComponent<TriggerLog>();
    auto& garmentLog = *world.scene().Find("garment")->GetComponent<TriggerLog>();
    auto& dip = *world.scene().Find("garment")->GetComponent<Dip>();
    world.StepUntil([&] { return dip.rising && dip.transform().position().y >= dip.top; }, 600);
    ASSERT_TRUE(dip.rising);

    // What each step should report, from the height that step saw (steps count from 1).
    std::vector<Note> expected;
    bool inside = false;
    const auto& heights = *dip.heightAtStep;
    for (size_t i = 0; i < heights.size(); ++i) {
        const float gap = std::fabs(heights[i]) - (kBucketHalf + kGarmentHalf);
        ASSERT_GT(std::fabs(gap), 1e-3f) << "the test path grazes the bucket at step " << i + 1;
        const bool overlaps = gap < 0.0f;
        const uint64_t step = i + 1;
        if (overlaps && !inside) expected.push_back({"enter", "", step});
        else if (overlaps) expected.push_back({"stay", "", step});
        else if (inside) expected.push_back({"exit", "", step});
        inside = overlaps;
    }
    ASSERT_GE(expected.size(), 3u);
    EXPECT_EQ(expected.front().what, "enter");
    EXPECT_EQ(expected.back().what, "exit");

    for (const auto* log : {&bucketLog, &garmentLog}) {
        const auto& got = *log->journal;
        const std::string other = log == &bucketLog ? "garment" : "bucket";
        ASSERT_EQ(got.size(), expected.size()) << "callbacks on the " << (log == &bucketLog ? "bucket" : "garment");
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].what, expected[i].what) << "callback " << i;
            EXPECT_EQ(got[i].step, expected[i].step) << "callback " << i << " (" << got[i].what << ")";
            EXPECT_EQ(got[i].other, other);
        }
    }
}

// The ways the garment can leave the world while inside the bucket. The bucket hears of it at
// once; the garment's own behaviours hear only when they are still active.
struct Leaving {
    const char* name;
    void (*leave)(Scene&, SceneObject&);
    bool garmentHearsExit;
    bool comesBack;
};

class PhysicsTriggersLeaving : public ::testing::TestWithParam<Leaving> {};

TEST_P(PhysicsTriggersLeaving, EndsThePairWithAnExitAndNeverCallsARemovedObject) {
    World world([](Scene& s) {
        MakeBucket(s);
        MakeGarment(s, 0.0f, false);
    });
    world.Step(6);
    SceneObject& garment = *world.scene().Find("garment");
    auto& bucketLog = *world.scene().Find("bucket")->GetComponent<TriggerLog>();
    Journal garmentJournal = garment.GetComponent<TriggerLog>()->journal;
    ASSERT_EQ(Whats(*bucketLog.journal, "garment").front(), "enter");
    ASSERT_EQ(Whats(*bucketLog.journal, "garment").back(), "stay");
    bucketLog.journal->clear();
    garmentJournal->clear();

    GetParam().leave(world.scene(), garment);
    world.Step(1);  // a removal happens at the end of the frame
    EXPECT_EQ(Whats(*bucketLog.journal, "garment"), std::vector<std::string>{"exit"});
    EXPECT_EQ(Whats(*garmentJournal, "bucket"),
              GetParam().garmentHearsExit ? std::vector<std::string>{"exit"} : std::vector<std::string>{});

    bucketLog.journal->clear();
    garmentJournal->clear();
    world.Step(6);
    // While it is gone nothing is reported, to either side.
    EXPECT_TRUE(bucketLog.journal->empty());
    EXPECT_TRUE(garmentJournal->empty());
    if (!GetParam().comesBack) return;
    // Shown again, it enters again.
    SceneObject* back = &garment;
    if (!back->activeSelf()) back->SetActive(true);
    if (auto* c = back->GetComponent<BoxCollider>(); !c->enabled()) c->set_enabled(true);
    world.Step(3);
    EXPECT_EQ(Whats(*bucketLog.journal, "garment").front(), "enter");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsTriggersLeaving,
    ::testing::Values(Leaving{"Hidden", [](Scene&, SceneObject& g) { g.SetActive(false); }, false, true},
                      Leaving{"ColliderDisabled",
                              [](Scene&, SceneObject& g) { g.GetComponent<BoxCollider>()->set_enabled(false); }, true,
                              true},
                      Leaving{"Destroyed", [](Scene& s, SceneObject& g) { s.Destroy(g); }, false, false}),
    [](const ::testing::TestParamInfo<Leaving>& info) { return info.param.name; });

TEST(PhysicsTriggers, BehavioursThatAreDisabledAreNotCalled) {
    World world([](Scene& s) {
        MakeBucket(s);
        MakeGarment(s, 0.0f, false);
    });
    auto& bucketLog = *world.scene().Find("bucket")->GetComponent<TriggerLog>();
    bucketLog.set_enabled(false);
    world.Step(4);
    EXPECT_TRUE(bucketLog.journal->empty());
    bucketLog.set_enabled(true);
    world.Step(2);
    // The pair was entered while it was off: it hears the stays from now on, not a late enter.
    ASSERT_FALSE(bucketLog.journal->empty());
    EXPECT_EQ(bucketLog.journal->front().what, "stay");
}

TEST(PhysicsTriggers, ADynamicBodyFallingIntoATriggerIsReportedOnTheStepItArrives) {
    World world([](Scene& s) {
        MakeBucket(s);
        SceneObject& ball = s.CreateObject("ball");
        ball.transform().set_position({0.0f, 3.0f, 0.0f});
        ball.AddComponent<engine::SphereCollider>().set_radius(0.25f);
        ball.AddComponent<Rigidbody>();
        ball.AddComponent<TriggerLog>();
    });
    auto& log = *world.scene().Find("ball")->GetComponent<TriggerLog>();
    Rigidbody& rb = *world.scene().Find("ball")->GetComponent<Rigidbody>();
    // Step until the first enter; the ball's written-back height at that step must overlap and
    // the step before must not.
    float before = 3.0f, at = 3.0f;
    for (int frame = 0; frame < 300 && log.journal->empty(); ++frame) {
        before = at;
        world.Step(1);
        at = rb.transform().position().y;
    }
    ASSERT_FALSE(log.journal->empty());
    EXPECT_EQ(log.journal->front().what, "enter");
    EXPECT_LT(at - 0.25f, kBucketHalf);
    EXPECT_GE(before - 0.25f, kBucketHalf);
}

TEST(PhysicsTriggers, AStaticColliderInsideATriggerIsSeenButTwoStaticTriggersAreNot) {
    World world([](Scene& s) {
        MakeBucket(s);
        SceneObject& shelf = s.CreateObject("shelf");
        shelf.AddComponent<BoxCollider>().set_size(Vec3(0.5f));
        SceneObject& other = s.CreateObject("other trigger");
        auto& t = other.AddComponent<BoxCollider>();
        t.set_isTrigger(true);
        t.set_size(Vec3(0.5f));
    });
    world.Step(3);
    auto& log = *world.scene().Find("bucket")->GetComponent<TriggerLog>();
    EXPECT_EQ(Whats(*log.journal, "shelf").front(), "enter");
    EXPECT_TRUE(Whats(*log.journal, "other trigger").empty());
}

TEST(PhysicsTriggers, AColliderTurnedIntoATriggerStopsHoldingAndStartsReporting) {
    // The ragdoll's switch, the other way round: a floor that becomes a trigger lets the ball
    // through and reports it instead.
    World world([](Scene& s) {
        SceneObject& floor = s.CreateObject("floor");
        floor.AddComponent<BoxCollider>().set_size({10, 1, 10});
        floor.AddComponent<TriggerLog>();
        SceneObject& ball = s.CreateObject("ball");
        ball.transform().set_position({0, 1.5f, 0});
        ball.AddComponent<engine::SphereCollider>().set_radius(0.5f);
        ball.AddComponent<Rigidbody>();
    });
    world.Step(60);
    SceneObject& ball = *world.scene().Find("ball");
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f);
    auto& floorLog = *world.scene().Find("floor")->GetComponent<TriggerLog>();
    EXPECT_TRUE(floorLog.journal->empty());

    world.scene().Find("floor")->GetComponent<BoxCollider>()->set_isTrigger(true);
    world.Step(3);
    EXPECT_EQ(Whats(*floorLog.journal, "ball").front(), "enter");
    world.Step(60);
    EXPECT_LT(ball.transform().position().y, -1.0f);
    EXPECT_EQ(Whats(*floorLog.journal, "ball").back(), "exit");
}
