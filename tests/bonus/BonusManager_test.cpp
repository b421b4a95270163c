// The bonus series on a small set: the copies made ahead of the line, the arrival and departure of
// garments, the pass mark, the dip budget, and the end with its payout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bonus/SeriesFixture.h"
#include "platform/packages/publisher/OVManager.h"

using namespace series_fixture;

namespace {

// Reads the Text of the holder's last child, or gives an empty string when there are no children.
// A last child without a Text is not handled.
std::string PopupText(UIController& ui) {
    SceneObject& holder = *ui.expressionStaticHolder;
    if (holder.childCount() == 0) return "";
    return holder.GetChild(holder.childCount() - 1)->GetComponent<engine::Text>()->text;
}

bool Among(const std::string& text, const std::vector<std::string>& texts) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool DragOn(SceneObject& garment) { return garment.GetComponent<DragMouseToMove>()->enabled(); }

}  // namespace

// Copy i stems from design i % 4, so the twelve copies are three full rounds: copy 5 wears the
// second design's colour. Times count from the tap that closes the start panel in Open. The checks
// fall at 1.44 s, 1.64 s and 2.04 s, on either side of the slide's start at 1.5 s and of the
// counters' appearance at 2 s.
TEST_F(SeriesTest, FourDesignsWaitAsTwelveIdleCopiesUntilTheFirstSlidesIn) {
    Open(4);
    BonusManager& b = bonus();
    ASSERT_EQ(b.cachedObjects.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        SceneObject& copy = *Garment(i);
        EXPECT_FALSE(copy.activeSelf()) << i;
        EXPECT_TRUE(engine::PositionsEqual(copy.transform().position(), BonusManager::kMakePosition)) << i;
        EXPECT_FALSE(DragOn(copy)) << i;
        EXPECT_FALSE(copy.GetComponentInChildren<engine::Cloth>(true)->enabled()) << i;
        EXPECT_TRUE(engine::ColorsEqual(copy.GetComponent<DI_Player>()->designatedColors[0].dyeColor, kDesignColours[i % 4]))
            << "garment " << i << " is a copy of design " << i % 4;
    }
    EXPECT_EQ(b.totalOrderCount, 4);
    EXPECT_EQ(b.curOrderCount, 4);
    EXPECT_EQ(b.countTxt->text, "30");
    EXPECT_EQ(b.productCountTxt->text, "4");
    // Children 0 and 1 of the panel are the dip counter and the order counter, in the order the
    // fixture creates them.
    EXPECT_FALSE(b.hudBonusPanel->GetChild(0)->activeSelf());
    EXPECT_FALSE(b.hudBonusPanel->GetChild(1)->activeSelf());

    Seconds(1.44f);
    EXPECT_FALSE(Garment(0)->activeSelf()) << "nothing comes before 1.5 s";
    Seconds(0.2f);
    SceneObject& first = *Garment(0);
    EXPECT_TRUE(first.activeSelf());
    EXPECT_GT(first.transform().position().x, -15.0f);
    EXPECT_LT(first.transform().position().x, 0.0f);
    EXPECT_FALSE(DragOn(first)) << "a garment on its way in cannot be dragged";
    EXPECT_TRUE(first.GetComponentInChildren<engine::Cloth>(true)->enabled());
    // The fixture gives a design one dye for all three buckets, so the same material is expected
    // in each of them.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b.containers[i]->GetComponent<engine::MeshRenderer>()->sharedMaterials[0], series.dyes[0]);
    EXPECT_EQ(b.matchImage->sprite, b.playableObjects[0].matchImage);
    EXPECT_FALSE(b.hudBonusPanel->GetChild(0)->activeSelf());

    Seconds(0.4f);
    EXPECT_TRUE(engine::PositionsEqual(first.transform().position(), BonusManager::kWorkPosition));
    EXPECT_TRUE(DragOn(first));
    EXPECT_TRUE(b.hudBonusPanel->GetChild(0)->activeSelf()) << "the counters appear 2 s in";
    EXPECT_TRUE(b.hudBonusPanel->GetChild(1)->activeSelf());
    EXPECT_FALSE(Garment(1)->activeSelf());
}

// The early press falls at 1.0 s, with nothing on the line. Had it been counted or remembered,
// curCount would have left 0 or the button would be locked at 2.1 s, when the first garment has
// settled.
TEST_F(SeriesTest, TheNextButtonDoesNothingBeforeTheFirstGarmentArrives) {
    Open(4);
    Seconds(1.0f);
    Press();
    Seconds(1.1f);
    EXPECT_EQ(bonus().curCount, 0);
    EXPECT_EQ(bonus().garmentOnLine(), Garment(0));
    EXPECT_TRUE(engine::PositionsEqual(Garment(0)->transform().position(), BonusManager::kWorkPosition));
    EXPECT_TRUE(bonus().nextBtn->interactable);
}

// Follows one hand-in along its timeline: at 0.2 s both garments are moving, at 0.4 s the first is
// destroyed, at 0.54 s the second rests and can be dragged, and at 1.04 s the button is free
// again.
TEST_F(SeriesTest, AHandInSendsTheGarmentRightAndTheNextInFromTheLeft) {
    Open(4);
    ToTheLine();
    SceneObject* first = Garment(0);
    manager().dyeValue = 120.0f;
    Record(2.1f);
    const size_t haptics = Haptics().size();
    Press();
    ASSERT_GT(Haptics().size(), haptics);
    EXPECT_EQ(Haptics()[haptics].kind, "transient");
    EXPECT_EQ(Haptics()[haptics].intensity, 0.5f);
    EXPECT_EQ(Haptics()[haptics].sharpness, 1.0f);
    EXPECT_FALSE(DragOn(*first));
    EXPECT_EQ(manager().dyeValue, 0.0f) << "the next garment's value counts from zero";
    EXPECT_FALSE(bonus().nextBtn->interactable);
    EXPECT_EQ(bonus().curCount, 1);
    SceneObject& second = *Garment(1);
    EXPECT_TRUE(second.activeSelf());
    EXPECT_EQ(bonus().garmentOnLine(), &second);
    EXPECT_TRUE(engine::ColorsEqual(bonus().containers[0]->GetComponent<engine::MeshRenderer>()->sharedMaterials[0]->color,
                                    kDesignColours[1]))
        << "the buckets take the next design's dyes";

    Seconds(0.2f);
    // The pointer to the first garment is raw, so its handle is checked before the pointer is
    // read. Once the handle turns null the pointer must not be used again. The slot itself stays,
    // which keeps Garment(1) the second garment.
    ASSERT_NE(Garment(0), nullptr);
    EXPECT_GT(first->transform().position().x, 0.0f) << "the first leaves to the right";
    EXPECT_LT(second.transform().position().x, 0.0f) << "while the second comes from the left";
    Seconds(0.2f);
    EXPECT_EQ(Garment(0), nullptr) << "a third of a second later the first is gone";
    Seconds(0.14f);
    EXPECT_TRUE(engine::PositionsEqual(second.transform().position(), BonusManager::kWorkPosition));
    EXPECT_TRUE(DragOn(second));
    EXPECT_FALSE(bonus().nextBtn->interactable) << "locked for a second";
    Seconds(0.5f);
    EXPECT_TRUE(bonus().nextBtn->interactable);
}

// The pass mark: a match of exactly 70 is rejected, 70.5 completes an order.
TEST_F(SeriesTest, AMatchAboveSeventyCompletesAnOrderAndOneAtSeventyIsRejected) {
    struct Case {
        float depth;
        float match;
        bool completes;
    };
    // Each case opens a new world, so the order count starts at 4 again. With one band of depth 8,
    // a unit of depth is worth five points: 2.0 gives 100 - 5 x 6 = 70 and 2.1 gives 70.5. The
    // undyed garment leaves that line, which would give 60, and scores 0.
    for (const Case c : {Case{2.0f, 70.0f, false}, Case{2.1f, 70.5f, true}, Case{0.0f, 0.0f, false}}) {
        Open(4);
        ToTheLine();
        if (c.depth > 0.0f) Record(c.depth);
        EXPECT_NEAR(PlayerOnLine().ValidateMatch(), c.match, 1e-4f);
        Press();
        const std::string popup = PopupText(*series.ui);
        EXPECT_TRUE(Among(popup, c.completes ? series.ui->expressionTextsPositive : series.ui->expressionTextsNegative))
            << c.match << ": " << popup;
        Seconds(1.05f);
        EXPECT_EQ(bonus().curOrderCount, c.completes ? 3 : 4) << c.match;
        EXPECT_EQ(bonus().productCountTxt->text, c.completes ? "3" : "4") << c.match;
        EXPECT_EQ(bonus().curCount, 1) << "either way the next garment comes";
        EXPECT_EQ(bonus().garmentOnLine(), Garment(1));
    }
}

// Copies cycle through the designs: a rejected design comes round again n garments later, and the
// line is topped up by one pass just before it would run out.
TEST_F(SeriesTest, TheLineIsToppedUpByOnePassJustBeforeIndexElevenComesOn) {
    Open(4);
    ToTheLine();
    // After hand-in k, copy k is on the line. Copies 0 to 11 exist from the start, so at k = 11
    // the last of them is on, and the pass of four that takes the count from 12 to 16 is what
    // still waits behind it.
    for (int k = 1; k <= 11; ++k) {
        HandIn(0.0f);  // undyed: rejected
        ASSERT_EQ(bonus().curCount, k);
        EXPECT_EQ(bonus().cachedObjects.size(), k < 11 ? 12u : 16u) << "after hand-in " << k;
        EXPECT_TRUE(engine::ColorsEqual(PlayerOnLine().designatedColors[0].dyeColor, kDesignColours[k % 4])) << k;
    }
    // The added copies carry on the cycle: 12 is a multiple of 4, so copy 12 is design 0 again and
    // copy 15 is design 3.
    for (int i = 12; i < 16; ++i) {
        SceneObject& copy = *Garment(i);
        EXPECT_FALSE(copy.activeSelf()) << i;
        EXPECT_TRUE(engine::PositionsEqual(copy.transform().position(), BonusManager::kMakePosition)) << i;
        EXPECT_TRUE(engine::ColorsEqual(copy.GetComponent<DI_Player>()->designatedColors[0].dyeColor, kDesignColours[i % 4]));
    }
    EXPECT_EQ(bonus().curOrderCount, 4);
    EXPECT_EQ(bonus().dipsCounter, 30) << "handing in costs no dips";
}

// Dips are counted by the garment as it enters a bucket with its pivot above y = -2.
TEST_F(SeriesTest, ADipCountsOnlyWhenItStartsAboveMinusTwo) {
    struct Case {
        float entry;
        bool counts;
    };
    Open(4);
    ToTheLine();
    int expected = 30;
    // The cases share one garment and one budget, so the expected count runs 29, 28, 28, 28. The
    // pair -1.98 and -2 shows that the limit itself does not count.
    for (const Case c : {Case{-1.0f, true}, Case{-1.98f, true}, Case{-2.0f, false}, Case{-3.0f, false}}) {
        // At y = 1 the garment's dipping box, whose lower end is at the pivot, clears the bucket's
        // top at y = 0, so each case makes a fresh entry at its own height.
        At(0.0f, 1.0f);
        At(0.0f, c.entry);
        At(0.0f, 1.0f);
        Seconds(0.6f);
        if (c.counts) --expected;
        EXPECT_EQ(bonus().dipsCounter, expected) << c.entry;
        EXPECT_EQ(bonus().countTxt->text, std::to_string(expected)) << c.entry;
    }
}

// Starting from 7, the four calls leave 6, 5, 4 and 3. The third comes while the text is hidden:
// the count goes down but the text keeps 5, so the next visible update jumps to 3.
TEST_F(SeriesTest, TheCounterTurnsRedOnTheDipThatLeavesFiveAndADipUnseenStillCounts) {
    Open(4, 7);
    ToTheLine();
    BonusManager& b = bonus();
    auto* tick = b.countTxt->gameObject().GetComponent<engine::Animator>();
    const Color start = b.countTxt->color;
    b.UpdateCounter();
    EXPECT_EQ(b.countTxt->text, "6");
    EXPECT_TRUE(engine::ColorsEqual(b.countTxt->color, start));
    EXPECT_EQ(tick->currentStateName(), BonusManager::kTickState);
    b.UpdateCounter();
    EXPECT_EQ(b.countTxt->text, "5");
    EXPECT_TRUE(engine::ColorsEqual(b.countTxt->color, Color{1, 0, 0, 1})) << "red at 5";
    Seconds(0.5f);
    // Taking the animator out of its tick state first makes a tick started by the hidden update
    // noticeable.
    tick->Play("Idle");
    b.countTxt->gameObject().SetActive(false);
    b.UpdateCounter();
    EXPECT_EQ(b.dipsCounter, 4);
    EXPECT_EQ(b.countTxt->text, "5") << "a hidden counter is not rewritten";
    EXPECT_EQ(tick->currentStateName(), "Idle") << "nor does it tick";
    b.countTxt->gameObject().SetActive(true);
    b.UpdateCounter();
    EXPECT_EQ(b.countTxt->text, "3");
    EXPECT_TRUE(engine::ColorsEqual(b.countTxt->color, Color{1, 0, 0, 1})) << "it stays red";
}

// A garment handed in while down in a bucket slides out through the next one: that costs no dip.
TEST_F(SeriesTest, AHandedInGarmentSlidingThroughABucketCostsNoDip) {
    // The dip at -1.5 leaves 4 of the 5. That height is above -2, so by height alone the slide
    // into the bucket at x = 3.4 would count too; the unchanged 4 shows that a handed-in garment
    // is left out.
    Open(4, 5);
    ToTheLine();
    At(0.0f, 1.0f);
    At(0.0f, -1.5f);
    ASSERT_EQ(bonus().dipsCounter, 4);
    Press();
    Seconds(1.0f);
    EXPECT_EQ(bonus().dipsCounter, 4);
    EXPECT_EQ(bonus().curCount, 1);
    EXPECT_EQ(bonus().garmentOnLine(), Garment(1));
}

// The end: the last order on the last dip is a success, running out of dips with orders left a
// failure; either way the income is shown and paid once, with the orders completed.
TEST_F(SeriesTest, TheLastDipEndsTheLevelPayingItsValueOnce) {
    struct Case {
        int designs;
        float depth;  // how deep the garment goes in; 8.5 dyes the band exactly
        bool failed;
        const char* completed;
        float income;
    };
    // In the second case the garment passes, but the single dip is spent with one order left, so
    // the level fails and still pays the full 300.
    for (const Case c : {Case{1, 8.5f, false, "1/1", 300.0f}, Case{2, 8.5f, true, "1/2", 300.0f},
                         // A shallow dip matches 63.75 %: rejected, but its dye still earns $191.
                         Case{1, 1.0f, true, "0/1", 191.0f}}) {
        SCOPED_TRACE(c.completed);
        Open(c.designs, 1);
        ToTheLine();
        // One dip, pulled up and out: leaving the dye with no dips left hands the garment in.
        SceneObject& garment = OnLine();
        // Moves the garment through a reference taken beforehand. The fixture's At looks it up on
        // the line each time, and that lookup gives null once leaving the dye has handed the
        // garment in, with a few frames of the rise still to go.
        auto at = [&](float y) {
            garment.transform().set_position({0.0f, y, garment.transform().position().z});
            Frame();
        };
        at(1.0f);
        // The descent stops short of the full depth and the rise starts exactly there. With a
        // depth of 1 this loop does not run, and the rise itself makes the entry at -1.
        for (float y = -1.0f; y > -c.depth; y -= 0.5f) at(y);
        // In the shallow case the first step up ends at -0.75, and a band of 0.75 out of 8 gives
        // 100 - 5 x 7.25 = 63.75.
        for (float y = -c.depth; y < 1.0f; y += 0.25f) at(y);
        at(1.0f);
        EXPECT_EQ(bonus().dipsCounter, 0);
        EXPECT_EQ(bonus().garmentOnLine(), nullptr) << "handed in on leaving the dye";
        EXPECT_TRUE(bonus().hasEnded());
        EXPECT_FALSE(bonus().endScreenPanel->activeSelf());
        Seconds(0.6f);
        EXPECT_TRUE(bonus().endScreenPanel->activeSelf());
        EXPECT_EQ(manager().productValue, c.income);
        std::string income = "$";
        income += GeneralNumber(c.income);
        EXPECT_EQ(bonus().totalIncomeTxt->text, income);
        EXPECT_EQ(bonus().productsCompletedTxt->text, c.completed);
        EXPECT_EQ(manager().gc->currentMoney, static_cast<int32_t>(c.income));
        Seconds(0.6f);
        EXPECT_EQ(series.ui->levelCompleteText->text, c.failed ? "BONUS FAILED!" : "BONUS COMPLETE!");
        EXPECT_FALSE(manager().isExpPlaying) << "no cash popup is left in flight";
        EXPECT_EQ(manager().gc->currentMoney, static_cast<int32_t>(c.income)) << "paid once";
    }
}

TEST_F(SeriesTest, AnIncomeOf412ShowsAndPays412AndTheEndHappensOnce) {
    Open(1);
    ToTheLine();
    // Starting from 1000 shows that the income is added to the money, not written over it.
    manager().gc->currentMoney = 1000;
    manager().productValue = 412.0f;
    Record(8.0f);
    const size_t reports = world->engine().publisher().Reports().size();
    const size_t haptics = Haptics().size();
    Press();
    Seconds(0.55f);
    BonusManager& b = bonus();
    EXPECT_EQ(b.totalIncomeTxt->text, "$412");
    EXPECT_EQ(b.productsCompletedTxt->text, "1/1");
    EXPECT_EQ(manager().gc->currentMoney, 1412);
    EXPECT_TRUE(b.endScreenPanel->activeSelf());
    EXPECT_FALSE(series.receiptHolder->activeSelf()) << "the receipt's holder gives way to the end screen";
    EXPECT_FALSE(b.hudBonusPanel->GetChild(0)->activeSelf());
    EXPECT_FALSE(b.hudBonusPanel->GetChild(1)->activeSelf());
    // The press and the end both give haptic feedback, so the calls made since the press are
    // searched for the long one without relying on its place.
    bool continuous = false;
    for (size_t i = haptics; i < Haptics().size(); ++i)
        continuous = continuous || (Haptics()[i].kind == "continuous" && Haptics()[i].intensity == 0.5f &&
                                    Haptics()[i].sharpness == 1.0f && Haptics()[i].duration == 0.5f);
    EXPECT_TRUE(continuous);
    Seconds(0.6f);
    EXPECT_EQ(series.ui->levelCompleteText->text, "BONUS COMPLETE!");
    ASSERT_EQ(world->engine().publisher().Reports().size(), reports + 1);
    EXPECT_TRUE(world->engine().publisher().Reports().back().levelComplete);

    // Later presses find no garment on the line.
    Seconds(1.0f);
    Press();
    Seconds(1.0f);
    EXPECT_EQ(manager().gc->currentMoney, 1412);
    EXPECT_EQ(world->engine().publisher().Reports().size(), reports + 1);
    EXPECT_EQ(b.cachedObjects.size(), 3u);
}
