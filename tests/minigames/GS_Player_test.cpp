// The runner's rules on a small course: jumping and gliding with the finger, the glide's and the
// landing approach's limits, hoops, collectibles, obstacles and the finish.
#include <gtest/gtest.h>

#include "minigames/EulerToNegative.h"
#include "minigames/GS_Bouncer.h"
#include "minigames/GS_Collectible.h"
#include "minigames/GS_Finish.h"
#include "minigames/GS_Hoop.h"
#include "minigames/GS_Obstacle.h"
#include "minigames/GS_Player.h"
#include "minigames/Ragdoll.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "support/GliderCourse.h"

using engine::Vec3;
using glider_test::Course;
using glider_test::Options;

namespace {

// The engine reports Euler angles from 0 to 360, so a nose slightly up would read 335 instead of
// -25. The signed form lets the tests compare pitches on both sides of level by plain subtraction.
float Pitch(const GS_Player& p) {
    return EulerToNegative::Convert(p.character->transform().localEulerAngles().x);
}

// Up in the air with nothing below, gliding with the finger held.
Options InTheAir(float drag = 0.0f) {
    Options o;
    o.ground = false;
    o.startHeight = 200.0f;
    o.airborne = true;
    o.drag = drag;
    return o;
}

}  // namespace

TEST(EulerToNegative, AnglesAbove180BecomeNegative) {
    // 180 itself stays positive and only larger angles lose 360, so 181 gives 181 - 360 = -179 and
    // 359.5 gives -0.5.
    const std::pair<float, float> cases[] = {{0, 0}, {30, 30}, {180, 180}, {181, -179}, {335, -25}, {359.5f, -0.5f}};
    for (const auto& [angle, signedAngle] : cases) EXPECT_FLOAT_EQ(EulerToNegative::Convert(angle), signedAngle) << angle;
}

TEST(GS_Player, RunsAtItsSpeedAndATapOnTheGroundJumpsOnceUntilTheRollHasPlayedAQuarter) {
    Course c;
    EXPECT_TRUE(c.player().canRun);
    EXPECT_NEAR(c.body().velocity().z, 10.0f, 0.2f) << "set every step, less the ground's friction";
    c.Press();
    c.Release();
    EXPECT_FALSE(c.player().canJump);
    // The runner starts on the ground, so the take-off has to be seen first. Without this wait the
    // landing check below would pass at once and the roll would be timed from the wrong moment.
    ASSERT_TRUE(c.world.StepUntil([&] { return !c.player().isGrounded; }, 30)) << "the jump leaves the ground";
    ASSERT_TRUE(c.world.StepUntil([&] { return c.player().isGrounded; }, 120)) << "and lands again";
    // The roll is 0.8 s long: jumping comes back after 0.2 s.
    c.world.Step(11);
    EXPECT_FALSE(c.player().canJump) << "0.18 s after landing";
    c.world.Step(2);
    EXPECT_TRUE(c.player().canJump) << "0.22 s after landing";
}

TEST(GS_Player, AHeldFingerOpensTheGliderAtHalfTheJumpClip) {
    // The jump clip is 0.4 s: the glide starts in the frame that reaches 0.2 s.
    struct Case {
        int framesHeld;
        bool gliding;
    } cases[] = {{11, false}, {13, true}};
    // The two cases stand on either side of the limit: at 60 frames a second, 11 frames are 0.18 s
    // and 13 are 0.22 s. Twelve frames would be exactly 0.2 s, where rounding could decide the
    // result.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.framesHeld);
        Course c;
        c.Press();
        // The press counts as the first held frame, so 11 held frames need only 10 more steps.
        c.world.Step(k.framesHeld - 1);
        EXPECT_EQ(c.player().isGliding, k.gliding);
        EXPECT_EQ(c.player().glider->activeSelf(), k.gliding);
    }
    Course tapped;
    tapped.Press();
    tapped.Release();
    // Twenty frames are 0.33 s, well past the 0.2 s at which a held finger would have opened the
    // glider.
    tapped.world.Step(20);
    EXPECT_FALSE(tapped.player().isGliding) << "a tap only jumps";
}

TEST(GS_Player, ATapInTheAirWhileGlidingDoesNothingAndLiftingFoldsTheGlider) {
    Course c(InTheAir());
    c.Press();  // in the air: the glider opens at once
    ASSERT_TRUE(c.player().isGliding);
    EXPECT_NEAR(Pitch(c.player()), 29.5f, 0.01f) << "pitched 30 degrees, then up 0.5 for the frame";
    c.Release();
    c.Press();
    // The baseline is taken after the second press, so the 30 degree pitch of that new glide is
    // already in it and only the effect of the extra press is measured.
    const float pitch = Pitch(c.player());
    const float fall = c.body().velocity().y;
    // The raw event goes straight into the queue, so two Down events follow each other with no Up
    // between them.
    c.world.engine().input().QueuePointer(engine::PointerEvent::Down, {540, 900});  // a second press, no lift
    c.world.Step();
    // An ongoing glide raises the nose by 0.5 degrees a frame, while a restarted one would add 30
    // degrees first. The small tolerance tells the two apart.
    EXPECT_NEAR(Pitch(c.player()), pitch - 0.5f, 0.01f) << "no new glide pitching the character again";
    EXPECT_GT(c.body().velocity().y, fall - 1.0f) << "no new dive";
    c.Release();
    EXPECT_FALSE(c.player().isGliding);
    EXPECT_FALSE(c.player().glider->activeSelf());
    EXPECT_TRUE(c.player().isFalling);
    EXPECT_TRUE(c.player().anim->GetBool("canFall"));
}

TEST(GS_Player, AGlideHoldsTheRunnerUpForAtMostTwentySeconds) {
    Course c(InTheAir(4.0f));  // the drag lets the dive settle into level flight
    c.Press();
    // The two checks stand on either side of the limit, at 19.8 s and at 20.3 s of gliding.
    c.Seconds(19.8f);
    EXPECT_NEAR(c.body().velocity().y, 0.0f, 0.05f) << "still held up";
    c.Seconds(0.5f);
    EXPECT_LT(c.body().velocity().y, -0.5f) << "the lift is gone";
}

TEST(GS_Player, TheLandingApproachSinksSlowlyForAtMostFourSecondsAndRunsOnce) {
    Course c(InTheAir());
    c.Press();
    // The approach is started by hand here, so its four seconds count from a known frame and not
    // from the moment a trigger is reached.
    c.player().PrepareToLand();
    EXPECT_TRUE(c.player().canLand);
    EXPECT_TRUE(c.player().isGliding);
    EXPECT_TRUE(c.player().glider->GetComponent<engine::Animator>()->IsPlaying("GS_LandingGlider"));
    c.Seconds(3.9f);
    // The expected sink is 9.81 * 0.02, about 0.2 units a second, and it must still hold at 3.9 s.
    EXPECT_NEAR(c.body().velocity().y, -9.81f * 0.02f, 0.05f) << "sinking at a fiftieth of g";
    c.Seconds(0.3f);
    // At 4.2 s the runner has fallen freely for about 0.2 s, which adds nearly 2 units a second to
    // the slow sink, so -1 clearly separates the two states.
    EXPECT_LT(c.body().velocity().y, -1.0f) << "after four seconds it falls";
    // A second approach never comes: a new glide goes on as a glide.
    c.Release();
    c.Press();
    c.player().PrepareToLand();
    EXPECT_TRUE(c.player().glider->GetComponent<engine::Animator>()->IsPlaying("GS_ActivateGlider"));
    // The extra second makes sure the landing clip does not take over later in the new glide
    // either.
    c.Seconds(1.0f);
    EXPECT_TRUE(c.player().isGliding);
    EXPECT_TRUE(c.player().glider->GetComponent<engine::Animator>()->IsPlaying("GS_ActivateGlider"));
}

TEST(GS_Player, LiftingTheFingerDuringTheLandingApproachFoldsTheGliderAndTheRunnerFalls) {
    Course c(InTheAir());
    c.Press();
    c.player().PrepareToLand();
    c.Seconds(1.0f);
    c.Release();
    EXPECT_FALSE(c.player().isGliding);
    EXPECT_FALSE(c.player().glider->activeSelf());
    EXPECT_TRUE(c.player().isFalling);
    c.Seconds(0.5f);
    // Half a second of free fall gives about -4.9, whereas the approach would have kept the speed
    // near -0.2.
    EXPECT_LT(c.body().velocity().y, -3.0f);
}

TEST(GS_Player, TheFinishTriggerStartsTheApproachOnceEvenWhenEnteredAgain) {
    Course c(InTheAir());
    // The trigger is centred on the starting height of 200 and is tall, so the runner still meets
    // it after losing some height in the dive.
    auto& finish = c.Add("Finish", {0, 200, 8}, {10, 40, 4}, true);
    finish.AddComponent<GS_Finish>();
    c.Press();
    ASSERT_TRUE(c.world.StepUntil([&] { return c.player().canLand; }, 120));
    // Out of the approach and back in, gliding again: no second approach.
    c.player().gameObject().transform().set_position({0, 200, -20});
    c.Release();
    c.Press();
    // At the running speed of 10, three seconds cover about 30 units, enough to get from z -20
    // back into the trigger around z 8.
    c.Seconds(3.0f);
    EXPECT_TRUE(c.player().glider->GetComponent<engine::Animator>()->IsPlaying("GS_ActivateGlider"));
}

TEST(GS_Player, AHoopBoostsOnceWithAFullRollAndNoSecondBoostDuringIt) {
    Course c(InTheAir());
    engine::Animator* hoops[2];
    for (int i = 0; i < 2; ++i) {
        auto& hoop = c.Add(i == 0 ? "Hoop1" : "Hoop2", {0, 201, 3.0f + 3.0f * i}, {4, 4, 0.5f}, true);
        hoops[i] = &hoop.AddComponent<engine::Animator>();
        hoops[i]->SetController(glider_test::ClipController({{"GS_Hoop_Collected", 0.5f}}));
        hoop.AddComponent<GS_Hoop>();
    }
    // Back at z 0, the runner has the hoops 3 and 6 units ahead, close enough together that the
    // second one is reached while the first boost still runs.
    c.player().gameObject().transform().set_position({0, 200, 0});
    bool rolled = false;
    ASSERT_TRUE(c.world.StepUntil([&] { return c.player().isBoosting; }, 60));
    EXPECT_TRUE(c.player().isGliding) << "a hoop opens the glider";
    EXPECT_EQ(c.world.scene().Find("holder")->childCount(), 1) << "one praise";
    for (int f = 0; f < 40; ++f) {
        c.world.Step();
        // A full roll ends at the angle it began with, so the end alone can't prove that it
        // happened. Each frame is sampled, and passing 90 degrees either way counts as having
        // rolled.
        rolled = rolled || std::fabs(EulerToNegative::Convert(c.player().character->transform().localEulerAngles().z)) > 90.0f;
    }
    EXPECT_TRUE(rolled);
    EXPECT_NEAR(EulerToNegative::Convert(c.player().character->transform().localEulerAngles().z), 0.0f, 0.05f)
        << "the roll ends upright";
    // Together with the 40 frames above this is about 1.2 s, after which the boost must be over.
    c.Seconds(0.5f);
    EXPECT_FALSE(c.player().isBoosting);
    EXPECT_GT(c.player().gameObject().transform().position().z, 7.0f) << "the second hoop was passed during the boost";
    // The second hoop gave nothing.
    EXPECT_TRUE(hoops[0]->IsPlaying("GS_Hoop_Collected"));
    EXPECT_FALSE(hoops[1]->IsPlaying("GS_Hoop_Collected"));
}

TEST(GS_Collectible, TwoPartsOfTheRunnerInOneStepBurstItOnce) {
    Course c;
    auto stars = engine::MakeTemplate("Stars");
    auto& pickup = c.Add("Pickup", {0, 30, 0}, {1, 1, 1}, true);
    auto& collectible = pickup.AddComponent<GS_Collectible>();
    collectible.stars = stars;
    c.world.Step();
    const float yaw = pickup.transform().eulerAngles().y;
    c.world.Step();
    // Adding 360 before the modulo keeps the difference positive across the wrap: from 359 to 1
    // degrees, -358 + 360 gives 2.
    EXPECT_NEAR(std::fmod(pickup.transform().eulerAngles().y - yaw + 360.0f, 360.0f), 2.0f, 1e-3f) << "2 degrees a frame";
    engine::SceneObject& player = c.player().gameObject();
    // The handler is called twice with no step between, as when two colliders of the runner touch
    // the pickup in the same physics step. The pickup still exists for the second call, so it has
    // to ignore that call itself.
    collectible.OnTriggerEnter(*player.FindChild("Hips")->GetComponent<engine::Collider>());
    collectible.OnTriggerEnter(*player.FindChild("Head")->GetComponent<engine::Collider>());
    int burst = 0;
    // The burst is attached to the runner and not to the pickup, so the copies are counted among
    // the runner's children.
    for (const auto& child : player.children()) burst += child->name() == "Stars" ? 1 : 0;
    EXPECT_EQ(burst, 1);
    c.world.Step();
    EXPECT_EQ(c.world.scene().Find("Pickup"), nullptr);
}

TEST(GS_Player, DeathThrowsTheGliderWhenGlidingAndTheCameraDriftsTwoOnFootFourWhenThrown) {
    struct Case {
        const char* name;
        bool gliding;
        float drift;
    } cases[] = {{"on foot", false, 2.0f}, {"gliding", true, 4.0f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Course c(k.gliding ? InTheAir() : Options{});
        if (k.gliding) c.Press();
        const float z = c.player().gameObject().transform().position().z;
        const float y = c.player().gameObject().transform().position().y;
        // The wall is placed relative to the runner, because the gliding case is high in the air
        // and has already moved during the press.
        c.Add("Wall", {0, y + 1, z + 4}, {10, 40, 1}, false).AddComponent<GS_Obstacle>();
        ASSERT_TRUE(c.world.StepUntil([&] { return c.player().isDead; }, 120));
        engine::SceneObject& camera = c.camera();
        EXPECT_EQ(camera.transform().parent(), nullptr) << "the camera is left behind";
        EXPECT_FALSE(c.player().anim->enabled());
        EXPECT_FALSE(c.player().character->FindChild("Hips")->GetComponent<engine::Rigidbody>()->isKinematic());
        EXPECT_FALSE(c.player().character->FindChild("Hips")->GetComponent<engine::Collider>()->isTrigger());
        // Only a gliding death leaves a separate thrown glider in the scene. The runner's own
        // glider is hidden in both cases.
        EXPECT_EQ(c.world.scene().Find("thrownGlider") != nullptr, k.gliding);
        EXPECT_FALSE(c.player().glider->activeSelf());
        EXPECT_EQ(c.Scolds(), 1);
        // Eleven frames are 0.18 s and two more make 0.22 s, on either side of the panel's delay.
        c.world.Step(11);
        EXPECT_FALSE(c.GameOverShown()) << "the panel waits 0.2 s";
        c.world.Step(2);
        EXPECT_TRUE(c.GameOverShown());
        const float z0 = camera.transform().position().z;
        // Five seconds let the drift run to its end, so the total distance is compared and not a
        // speed.
        c.Seconds(5.0f);
        EXPECT_NEAR(camera.transform().position().z - z0, k.drift, 0.1f);
    }
}

TEST(GS_Player, ASecondObstacleOrTheFinishAfterDeathDoesNothing) {
    Course c;
    c.Add("Wall", {0, 1, 4}, {10, 2, 1}, false).AddComponent<GS_Obstacle>();
    ASSERT_TRUE(c.world.StepUntil([&] { return c.player().isDead; }, 120));
    c.Seconds(0.5f);
    auto& second = c.Add("Wall2", {0, 1, 40}, {10, 2, 1}, false).AddComponent<GS_Obstacle>();
    // The second wall is far out of reach at z 40, so the death sequence is started on it by hand.
    // A repeated death must not add a second scolding.
    second.StartSequence(c.player().Death());
    c.player().LandAtFinish();
    c.Seconds(0.5f);
    EXPECT_EQ(c.Scolds(), 1);
    EXPECT_FALSE(c.LevelCompleteShown());
    EXPECT_FALSE(c.player().hasFinished());
    c.Press();
    EXPECT_FALSE(c.player().isFingerDown) << "the finger no longer drives a dead runner";
}

TEST(GS_Player, TheFinishPlatformLandsTheRunnerWithThreeStars) {
    Course c;
    // This finish is solid, unlike the trigger in the approach test. The same component ends the
    // run on touching the platform, while entering the trigger only starts the approach.
    auto& finish = c.Add("Finish", {0, 0.5f, 6}, {10, 1.2f, 10}, false);
    finish.AddComponent<GS_Finish>();
    ASSERT_TRUE(c.world.StepUntil([&] { return c.player().hasFinished(); }, 120));
    EXPECT_FALSE(c.player().canRun);
    EXPECT_TRUE(c.LevelCompleteShown());
    EXPECT_TRUE(c.world.scene().Find("levelCompletePanel")->GetComponent<engine::Animator>()->IsPlaying("LevelComplete_ThreeStar"));
    EXPECT_TRUE(c.player().anim->GetBool("hasFinished"));
}

TEST(GS_Bouncer, ThrowsTheRunnerUp) {
    Course c;
    c.Add("Pad", {0, 0.1f, 5}, {4, 0.2f, 2}, false).AddComponent<GS_Bouncer>();
    // Gravity takes the upward speed away again, so it is checked every frame instead of after a
    // fixed time.
    ASSERT_TRUE(c.world.StepUntil([&] { return c.body().velocity().y > 50.0f; }, 120));
}

TEST(Ragdoll, HoldsEveryBodyUnderItsRootKinematicAsTriggersUntilActivated) {
    testing_support::World w([](engine::Scene& s) {
        auto& character = s.CreateObject("Character");
        auto& hips = s.CreateObject("Hips", &character);
        auto& leg = s.CreateObject("Leg", &hips);
        // The parts are left with their default settings, so the kinematic and trigger states
        // checked below can only come from the ragdoll.
        for (engine::SceneObject* part : {&hips, &leg}) {
            part->AddComponent<engine::BoxCollider>();
            part->AddComponent<engine::Rigidbody>();
        }
        character.AddComponent<Ragdoll>().root = hips;
    });
    w.Step();
    auto bodies = w.scene().Find("Hips")->GetComponentsInChildren<engine::Rigidbody>();
    auto colliders = w.scene().Find("Hips")->GetComponentsInChildren<engine::Collider>();
    // The search includes the hips themselves, which makes two bodies. The fixed count also keeps
    // the loops below from passing on an empty list.
    ASSERT_EQ(bodies.size(), 2u);
    for (auto* b : bodies) EXPECT_TRUE(b->isKinematic());
    for (auto* c : colliders) EXPECT_TRUE(c->isTrigger());
    w.scene().FindObjectOfType<Ragdoll>()->ActivateRagdoll();
    for (auto* b : bodies) EXPECT_FALSE(b->isKinematic());
    for (auto* c : colliders) EXPECT_FALSE(c->isTrigger());
}
