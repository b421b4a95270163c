/*
 * Runs a small weighing scale in a simulated scene and follows a weight from the pans to the
 * verdict. Items resting on a pan make up its total, the rounded difference of the totals turns
 * the needle, the beam tilts the pans, and the meter ring judges the result and opens the
 * level-complete panel. Some tests drop real items and wait for physics to settle, while others
 * write the totals directly to reach exact values. Input is queued first and takes effect in a
 * later step. Times are counted in frames, 60 to the second, often just before and just after a
 * limit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "minigames/WeighingFixture.h"
#include "platform/core/Log.h"

using engine::Vec3;
using testing_support::World;
using namespace weighing_test;

namespace {

// The scale must be declared before the world. Members are initialised in declaration order, and
// the world's constructor runs the lambda that fills the scale, so in the other order the default
// null pointers would overwrite what was built. The extra callback runs after the scale is built
// and can therefore place items relative to the pans.
struct ScaleWorld {
    Scale scale;
    World world;
    explicit ScaleWorld(std::function<void(engine::Scene&, Scale&)> extra = {},
                        std::shared_ptr<const engine::KeyframeCurve> curve = nullptr)
        : world([&](engine::Scene& s) {
              scale = BuildScale(s, curve);
              if (extra) extra(s, scale);
          }) {}
    engine::Scene& scene() { return world.scene(); }
    // The name must belong to an object in the scene, because the result of the search is
    // dereferenced unchecked.
    engine::SceneObject& item(const char* name) { return *scene().Find(name); }
};

}  // namespace

TEST(WeighingScale, FifteenLeftAndTwentyTwoAndAHalfRightSwingTheNeedleToSeventyFive) {
    ScaleWorld w([](engine::Scene& s, Scale& scale) {
        AddItem(s, "fifteen", 15.0f, Above(*scale.left));
        AddItem(s, "reference", 22.5f, Above(*scale.right));
    });
    w.world.Step(150);
    // A pan counts ten for each unit of mass, so 15 becomes 150 and 22.5 becomes 225. The
    // difference is left minus right, -75, and the needle turns by its negative, +75.
    EXPECT_FLOAT_EQ(w.scale.left->totalMass, 150.0f);
    EXPECT_FLOAT_EQ(w.scale.right->totalMass, 225.0f);
    EXPECT_FLOAT_EQ(w.scale.text->resultantWeight, -75.0f);
    EXPECT_NEAR(w.scale.text->NeedleAngle(), 75.0f, 1e-4f);
    EXPECT_NEAR(w.scale.needle->transform().localEulerAngles().z, 75.0f, 1e-3f);
    // The lighter left pan stands above level, the right one as far below.
    EXPECT_LT(w.scale.beam->Tilt(), -0.05f);
    EXPECT_NEAR(w.scale.left->transform().position().y - kPanY, -(w.scale.right->transform().position().y - kPanY), 1e-3f);
}

TEST(WeighingScale, AnItemHeldOverAPanOrDraggedThroughItNeverCounts) {
    ScaleWorld w([](engine::Scene& s, Scale&) { AddItem(s, "apple", 7.5f, {0, 2.5f, 0}); });
    engine::SceneObject& apple = w.item("apple");
    engine::Input& input = w.world.engine().input();
    w.world.Step(2);
    // The apple has been falling for two frames, so it is put back at a known place before the
    // finger aims at it.
    apple.transform().set_position({0, 2.5f, 0});
    input.QueuePointer(engine::PointerEvent::Down, ScreenOf(w.scene(), apple.transform().position()));
    w.world.Step();
    ASSERT_TRUE(apple.GetComponent<GrabObjectToMove>()->isDragged);
    // Down into the left pan's zone, held there, then on through it and out below the tray.
    for (float y : {2.0f, 1.5f, 1.0f, 0.6f, 0.6f, 0.6f, 0.3f, -0.3f, -1.0f}) {
        // The trigger zone reaches from 0.1 to 1.5 above the pan, so the heights 1.0, 0.6 and 0.3
        // lie inside it and the last two below the tray. Eight frames at each height give the pan
        // time to count the apple if it were going to.
        input.QueuePointer(engine::PointerEvent::Move, ScreenOf(w.scene(), {-kPanX, y, 0}));
        w.world.Step(8);
        EXPECT_FLOAT_EQ(w.scale.left->totalMass, 0.0f) << "at y " << y;
    }
    EXPECT_TRUE(w.scale.left->addedObjects.empty());
    EXPECT_FLOAT_EQ(w.scale.text->resultantWeight, 0.0f);
    EXPECT_FLOAT_EQ(w.scale.text->NeedleAngle(), 0.0f);
}

TEST(WeighingScale, PickingAnItemUpTakesItsWeightOffAtOnceAndDroppingItPutsItBack) {
    ScaleWorld w([](engine::Scene& s, Scale& scale) { AddItem(s, "apple", 7.5f, Above(*scale.left)); });
    w.world.Step(60);
    ASSERT_FLOAT_EQ(w.scale.left->totalMass, 75.0f);
    engine::SceneObject& apple = w.item("apple");
    engine::Input& input = w.world.engine().input();
    input.QueuePointer(engine::PointerEvent::Down, ScreenOf(w.scene(), apple.transform().position()));
    w.world.Step(2);  // the press reaches the item after this frame's steps; the next step takes it off
    EXPECT_TRUE(apple.GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FLOAT_EQ(w.scale.left->totalMass, 0.0f);
    EXPECT_FLOAT_EQ(w.scale.text->resultantWeight, 0.0f);
    input.QueuePointer(engine::PointerEvent::Up, ScreenOf(w.scene(), apple.transform().position()));
    w.world.Step(60);
    EXPECT_FALSE(apple.GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FLOAT_EQ(w.scale.left->totalMass, 75.0f);
    // The pan lists the apple once after it has been lifted and dropped again, so its weight can't
    // be counted twice.
    EXPECT_EQ(w.scale.left->addedObjects.size(), 1u);
}

TEST(WeighingScale, AHundredthOnAnEmptyScaleCountsButStartsNoNeedleMove) {
    engine::LogCapture log;
    ScaleWorld w([](engine::Scene& s, Scale& scale) { AddItem(s, "crumb", 0.01f, Above(*scale.left, 0.3f), 0.1f); });
    w.world.Step(60);
    // The crumb's 0.01 counts as 0.1 in the pan's total, but the difference rounds to 0. That
    // equals the value already shown, so there is no change for the needle to follow.
    EXPECT_NEAR(w.scale.left->totalMass, 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(w.scale.text->resultantWeight, 0.0f);
    EXPECT_FLOAT_EQ(w.scale.text->previousWeight, 0.0f);
    EXPECT_EQ(log.Count("difference"), 0u);
    EXPECT_FALSE(w.scale.meter->isChecking);  // a needle that never moved judges nothing
}

TEST(WeighingScale, TheDifferenceRoundsHalvesToEven) {
    struct Case {
        float left, right, shown;
    } cases[] = {{0.5f, 0, 0}, {1.5f, 0, 2}, {12.5f, 0, 12}, {13.5f, 0, 14}, {0, 0.5f, 0}, {0, 1.5f, -2}, {2.4f, 0, 2},
                 {2.6f, 0, 3}};
    ScaleWorld w;
    w.world.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left - c.right);
        w.scale.text->resultantWeight = 99.0f;  // so every case is a change
        w.scale.left->totalMass = c.left;
        w.scale.right->totalMass = c.right;
        w.scale.text->UpdateScale(0.0f);
        EXPECT_FLOAT_EQ(w.scale.text->resultantWeight, c.shown);
        EXPECT_FLOAT_EQ(w.scale.text->previousWeight, 99.0f);
    }
}

TEST(WeighingScale, TheNeedleWaitsItsDelayThenSwingsInHalfASecondAlongTheCurve) {
    // The curve multiplies the angle reached so far and does not replace the progress. With a
    // target of -100, halfway gives -100 * 0.5 * 2 = -100, and the end gives -100 * 1 * 1 = -100,
    // with a swing beyond the target in between.
    auto curve = std::make_shared<engine::KeyframeCurve>(
        std::vector<engine::CurveKey>{{0, 1, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}});
    ScaleWorld w({}, curve);
    w.world.Step();
    w.scale.left->totalMass = 100.0f;
    w.scale.text->UpdateScale(0.5f);
    w.world.Step(29);  // 0.48 s: still waiting
    EXPECT_FLOAT_EQ(w.scale.text->NeedleAngle(), 0.0f);
    // At t = 0.5 the curve doubles the halfway angle -50.
    w.world.StepUntil([&] { return w.scale.text->NeedleAngle() <= -99.0f; }, 40);
    EXPECT_NEAR(w.scale.text->NeedleAngle(), -100.0f, 2.0f);
    // About a quarter of a second of the swing remains, and 30 frames outlast it, so the needle
    // must now rest exactly on the target.
    w.world.Step(30);
    EXPECT_FLOAT_EQ(w.scale.text->NeedleAngle(), -100.0f);
}

TEST(WeighingScale, XAndCOpenTheLevelCompletePanelAndXWinsWhenBothComeTogether) {
    struct Case {
        std::vector<engine::Key> keys;
        const char* text;
        const char* state;
    } cases[] = {{{engine::Key::X}, "150g / 225g", "LevelComplete_OneStar"},
                 {{engine::Key::C}, "225g / 225g", "LevelComplete_ThreeStar"},
                 {{engine::Key::C, engine::Key::X}, "150g / 225g", "LevelComplete_OneStar"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScaleWorld w;
        w.world.Step();
        // The keys are queued before a single step, so both reach the interface in the same frame.
        for (engine::Key k : c.keys) w.world.engine().input().QueueKey(k);
        w.world.Step();
        EXPECT_TRUE(w.scale.ui->levelCompletePanel->activeSelf());
        EXPECT_EQ(w.scale.ui->levelCompleteText->text, c.text);
        EXPECT_TRUE(w.scale.ui->levelCompletePanel->GetComponent<engine::Animator>()->IsPlaying(c.state));
    }
}

TEST(WeighingMeter, FillsOverASecondThenWinsWithThreeStarsOrFailsAndDrains) {
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "win" : "fail");
        ScaleWorld w;
        w.world.Step();
        // The total is the same 225 in both runs. The verdict comes from the argument of
        // StartCheck, so the failing run fails even with the target weight on the pan.
        w.scale.left->totalMass = 225.0f;
        engine::Image& ring = *w.scale.meter->fillRingL;
        auto* meterAnimator = ring.gameObject().parent()->GetComponent<engine::Animator>();
        ASSERT_TRUE(w.scale.meter->StartCheck(complete));
        EXPECT_FALSE(w.scale.meter->StartCheck(true)) << "one check at a time";
        w.world.Step(11);  // 0.18 s: the 0.2 s pause
        EXPECT_FLOAT_EQ(ring.fillAmount(), 0.0f);
        // Together with the 11 frames before, this is 42 frames or 0.7 s. Less the 0.2 s pause,
        // half of the one-second fill is done.
        w.world.Step(31);  // about half a second of filling
        EXPECT_NEAR(ring.fillAmount(), 0.5f, 0.04f);
        w.world.StepUntil([&] { return ring.fillAmount() >= 1.0f; }, 40);
        // The ring is full first, and the verdict's colour and clip are checked one frame later.
        w.world.Step();
        EXPECT_TRUE(ring.color == (complete ? w.scale.meter->winClr : w.scale.meter->failClr));
        EXPECT_TRUE(meterAnimator->IsPlaying(complete ? "WM_WeighMeter_Complete" : "WM_WeighMeter_Fail"));
        EXPECT_FALSE(w.scale.ui->levelCompletePanel->activeSelf());
        w.world.Step(31);  // past the 0.5 s hold
        if (complete) {
            EXPECT_TRUE(w.scale.ui->levelCompletePanel->activeSelf());
            EXPECT_EQ(w.scale.ui->levelCompleteText->text, "225g / 225g");
            EXPECT_TRUE(w.scale.ui->levelCompletePanel->GetComponent<engine::Animator>()->IsPlaying(
                "LevelComplete_ThreeStar"));
            EXPECT_FALSE(w.scale.meter->StartCheck(true)) << "a won weighing is not checked again";
        } else {
            // The hold has just ended, so the ring has only begun to drain. Another 31 frames take
            // off about 0.52, which shows that draining also lasts about a second.
            EXPECT_NEAR(ring.fillAmount(), 0.97f, 0.04f);
            w.world.Step(31);
            EXPECT_NEAR(ring.fillAmount(), 0.46f, 0.05f);
            w.world.StepUntil([&] { return ring.fillAmount() <= 0.0f; }, 40);
            w.world.Step();
            EXPECT_TRUE(ring.color == w.scale.meter->neutralClr);
            EXPECT_FALSE(w.scale.ui->levelCompletePanel->activeSelf());
            EXPECT_TRUE(w.scale.meter->StartCheck(false)) << "a failed weighing may be tried again";
        }
    }
}

TEST(WeighingMeter, ALevelNeedleOverALoadedLeftPanChecksByItselfTheWeighButtonChecksAnyTime) {
    struct Case {
        const char* name;
        float leftMass;   // one item on the left; the right holds the reference 22.5
        float rightExtra; // and, when not 0, a second item beside it
        bool press;       // the WEIGH button after settling
        bool wins;        // the level-complete panel opens
        bool failShown;   // the ring showed the fail colour
    } cases[] = {
        {"balanced at the target by itself", 22.5f, 0, false, true, false},
        {"overshot, no check by itself", 25.0f, 0, false, false, false},
        {"overshot and weighed", 25.0f, 0, true, false, true},
        {"short and weighed", 20.0f, 0, true, false, true},
        {"level at 300, not at the target: it checks and fails", 30.0f, 7.5f, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScaleWorld w([&](engine::Scene& s, Scale& scale) {
            AddItem(s, "item", c.leftMass, Above(*scale.left));
            // The two boxes are 0.5 wide and their centres are 0.7 apart, so they fall side by
            // side on the 1.6 wide tray without touching.
            AddItem(s, "reference", 22.5f, Above(*scale.right) - Vec3(0.35f, 0, 0));
            if (c.rightExtra > 0) AddItem(s, "extra", c.rightExtra, Above(*scale.right) + Vec3(0.35f, 0, 0));
        });
        bool failShown = false;
        for (int i = 0; i < 240; ++i) {
            // Frame 120 is two seconds in, when the items have come to rest, and two more seconds
            // remain for the whole check.
            if (c.press && i == 120) w.scale.meter->OnWeighButton();
            w.world.Step();
            // The ring returns to its neutral colour after a failure has drained, so the fail
            // colour is remembered from whichever frame shows it.
            failShown = failShown || w.scale.meter->fillRingL->color == w.scale.meter->failClr;
        }
        EXPECT_EQ(w.scale.ui->levelCompletePanel->activeSelf(), c.wins);
        EXPECT_EQ(failShown, c.failShown);
    }
}

TEST(WeighingMeter, AScaleThatGoesLevelWithAnEmptyLeftPanJudgesNothing) {
    ScaleWorld w([](engine::Scene& s, Scale& scale) { AddItem(s, "apple", 7.5f, Above(*scale.left)); });
    w.world.Step(60);
    // The scale must first show 75, so that going back to 0 is a real change and the needle really
    // moves.
    ASSERT_FLOAT_EQ(w.scale.text->resultantWeight, 75.0f);
    // The trays end 1.2 units from the middle, so the apple falls between them and lands on
    // neither pan.
    w.item("apple").transform().set_position({0, 3, 0});  // lifted away: the scale goes back to 0
    w.world.Step(90);
    EXPECT_FLOAT_EQ(w.scale.text->resultantWeight, 0.0f);
    EXPECT_FALSE(w.scale.meter->isChecking);
    EXPECT_FLOAT_EQ(w.scale.meter->fillRingL->fillAmount(), 0.0f);
}

TEST(WeighingBeam, TheHeavierSideSinksEqualSidesLevelAndTheStopsHold) {
    struct Case {
        const char* name;
        float left, right;
        // Positive means the left pan is below level. A surplus of 5 settles between 0.1 and 0.2,
        // so a surplus of 35 would go far beyond 0.45 if the stops didn't hold it there.
        float tiltMin, tiltMax;  // how far the left pan settles below level
    } cases[] = {
        {"equal", 10.0f, 10.0f, -0.01f, 0.01f},
        {"left heavier by 5", 15.0f, 10.0f, 0.1f, 0.2f},
        {"right heavier by 5", 10.0f, 15.0f, -0.2f, -0.1f},
        {"far heavier left: at the stop", 40.0f, 5.0f, 0.44f, 0.47f},
        {"far heavier right: at the stop", 5.0f, 40.0f, -0.47f, -0.44f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScaleWorld w([&](engine::Scene& s, Scale& scale) {
            AddItem(s, "l", c.left, Above(*scale.left));
            AddItem(s, "r", c.right, Above(*scale.right));
        });
        w.world.Step(300);
        const float tilt = w.scale.beam->Tilt();
        EXPECT_GE(tilt, c.tiltMin);
        EXPECT_LE(tilt, c.tiltMax);
        const float rightOffset = w.scale.right->transform().position().y - kPanY;
        EXPECT_NEAR(rightOffset, tilt, 0.01f) << "the right pan stands opposite the left";
        // At rest nothing jitters: neither pan nor item moves by a tenth of a millimetre a frame.
        float worst = 0.0f;
        engine::SceneObject* watched[] = {&w.scale.left->gameObject(), &w.scale.right->gameObject(), &w.item("l"),
                                          &w.item("r")};
        Vec3 before[4];
        for (int i = 0; i < 4; ++i) before[i] = watched[i]->transform().position();
        for (int f = 0; f < 60; ++f) {
            w.world.Step();
            for (int i = 0; i < 4; ++i) {
                const Vec3 now = watched[i]->transform().position();
                // The earlier position is renewed each frame, so this is the largest move within
                // one frame and not the distance drifted over the whole second.
                worst = std::max(worst, glm::length(now - before[i]));
                before[i] = now;
            }
        }
        EXPECT_LT(worst, 1e-4f);
    }
}

TEST(WeighingScale, TheNeedlesCurveIsAnAssetThatEndsAtOne) {
    const engine::AnimationLibrary& library = Animations();
    auto swing = library.FindCurve("NeedleSwing");
    ASSERT_NE(swing, nullptr);
    // The curve multiplies the needle's angle, so it can start at 1 without making the needle
    // jump: the progress it is multiplied with is still 0.
    EXPECT_FLOAT_EQ(swing->Evaluate(0), 1.0f);
    EXPECT_FLOAT_EQ(swing->Evaluate(1), 1.0f);  // the needle ends where the difference says
    // An unknown name gives null and not some default curve, so a caller has to check the result
    // before using it.
    EXPECT_EQ(library.FindCurve("NoSuchCurve"), nullptr);
}
