/*
 * Checks how the stations' values become the price, the stars, the cash popups and the final
 * match. The tests set the manager's values directly, call one calculation or start one sequence,
 * and read the result from the manager, the UI texts or the haptics recorder. Sequences need
 * frames to play out, while the plain calculations are read at once.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "dyeshop/DI_Manager.h"
#include "shell/UIController.h"
#include "support/GameWorld.h"

using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {

struct ValuationFixture : ::testing::Test {
    TempFolder folder;
    GameWorld w{folder.path(), 1};
    DI_Manager* m = nullptr;
    UIController* ui = nullptr;
    void SetUp() override {
        w.Step(2);
        m = w.Find<DI_Manager>();
        ui = w.Find<UIController>();
        // Haptics from the start of the scene are dropped, so that a test counts only its own.
        w.engine().haptics().Recorder()->Clear();
    }
    std::string Price() { return m->curValueText->text; }
    bool Lit(int star) { return m->progressStars->GetChild(star - 1)->GetChild(1)->activeSelf(); }
    int Popups() { return ui->expressionStaticHolder->childCount(); }
};

}  // namespace

// 300 + 100 + 100 + 150 is 650 and is cut to 600; 20 - 70 + 10 is -40 and is raised to 0. Cents
// are shown only when there are some.
TEST_F(ValuationFixture, ThePriceIsTheSumOfTheStationsCutToZeroAndSixHundred) {
    struct Case {
        float dye, iron, stencil, sticker;
        const char* shown;
    } cases[] = {
        {300, 100, 100, 100, "PRICE: $600"}, {300, 100, 100, 150, "PRICE: $600"}, {20, -70, 10, 0, "PRICE: $0"},
        {96.25f, 0, 0, 0, "PRICE: $96.25"},  {240, 0, 0, 0, "PRICE: $240"},
    };
    for (const Case& c : cases) {
        m->dyeValue = c.dye;
        m->ironValue = c.iron;
        m->stencilValue = c.stencil;
        m->stickerValue = c.sticker;
        m->CalculateScore();
        EXPECT_EQ(Price(), c.shown);
    }
}

// A tick may not pass a step: 120 + 40 would be 160 and stops at 150, and a price already on 50
// stays there. 300 is not such a step, so it moves on to 305. A result below zero, -10 + 5,
// becomes 0.
TEST_F(ValuationFixture, FakeTicksStopAtTheNextStep) {
    struct Case {
        float from;
        int tick;
        float to;
    } cases[] = {{45, 5, 50}, {50, 5, 50}, {40, 5, 45}, {120, 40, 150}, {240, 20, 250}, {300, 5, 305}, {-10, 5, 0}};
    for (const Case& c : cases) {
        m->productValue = c.from;
        m->FakeCurScoreIncrement(c.tick);
        EXPECT_EQ(m->productValue, c.to) << c.from << " + " << c.tick;
    }
    // The bonus score has a ceiling of its own: 49990 + 100 stops at 50000.
    m->productValue = 49990;
    m->CalculateBonusScore(100);
    EXPECT_EQ(m->productValue, 50000);
}

TEST_F(ValuationFixture, StarsAreLitOnceAndCounted) {
    m->CollectStar(2);
    m->CollectStar(2);
    EXPECT_EQ(m->starsCollected, 1);
    EXPECT_TRUE(Lit(2));
    m->RemoveStar(1);  // not lit: nothing
    EXPECT_EQ(m->starsCollected, 1);
    m->RemoveStar(2);
    EXPECT_EQ(m->starsCollected, 0);
    EXPECT_FALSE(Lit(2));
    const auto& calls = w.engine().haptics().Recorder()->Calls();
    // The four calls above leave exactly two haptics. The count is asserted first because the next
    // lines index into the list.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].sharpness, 1.0f);
    EXPECT_FLOAT_EQ(calls[1].sharpness, 0.7f);
}

TEST_F(ValuationFixture, ABulkOfFiveShowsThreePopupsOfAFifth) {
    m->StartSequence(m->BulkCashExpressions(5, 240, false));
    // Count the popups as they appear under the holder.
    int spawned = 0, before = 0;
    for (int i = 0; i < 60; ++i) {
        const int now = Popups();
        if (now > before) {
            spawned += now - before;
            engine::SceneObject* newest = ui->expressionStaticHolder->GetChild(now - 1);
            EXPECT_EQ(newest->GetComponent<engine::Text>()->text, "$48");
        }
        before = now;
        w.Step();
        // When a popup leaves, the baseline drops with it, so the next one counts as a rise again.
        // A popup that has just appeared does not raise the baseline, so the next turn still sees
        // it.
        before = std::min(before, Popups());
    }
    EXPECT_EQ(spawned, 3) << "the requests at about 0.1 s and 0.3 s find a popup in flight";
    EXPECT_FALSE(m->isExpPlaying);
    EXPECT_EQ(m->productValue, 0.0f) << "real popups change nothing; the report that follows does";
}

TEST_F(ValuationFixture, AFakePopupTicksThePriceWhenItLands) {
    m->productValue = 40;
    m->StartSequence(m->SpawnCashExpression(5, true, false, 3));
    m->StartSequence(m->SpawnCashExpression(5, true, false, 3));  // dropped: one at a time
    EXPECT_TRUE(m->isExpPlaying);
    // The tick of 5 is added on landing, not at the spawn. Had the second request not been
    // dropped, a further tick could have followed.
    w.Step(21);
    EXPECT_FALSE(m->isExpPlaying);
    EXPECT_EQ(m->productValue, 45.0f);
    EXPECT_EQ(Price(), "PRICE: $45");
}

TEST_F(ValuationFixture, TheMatchCountsUpToTheWorkedExample) {
    // Ironing only (the most is 400), a dye match of 80 % (dye value 240), a full ironing (100).
    m->canIron = true;
    m->dyeValue = 240;
    m->ironValue = 100;
    m->dyePercentage = 80;
    m->CalculateScore();
    m->StartSequence(m->CalculateAccuracy());
    // The result is ready before any frame; only the text on screen counts up to it. The stations
    // give 240 + 100 = 340 of 400, which is 85 %, and 80 % of that is 68.
    EXPECT_EQ(m->matchAccuracy, 68);
    w.Step(62);
    EXPECT_EQ(ui->levelCompleteText->text, "68% MATCH!");
    EXPECT_EQ(ui->levelCompleteText->fontSize, 125.0f);
}

TEST_F(ValuationFixture, APerfectDyeOnlyLevelCountsToOneHundredWithTheSuccessHaptic) {
    // Without ironing or stencil the dye's 300 is the most there is, so a full dye gives 100 %.
    m->dyeValue = 300;
    m->dyePercentage = 100;
    m->CalculateScore();
    m->StartSequence(m->CalculateAccuracy());
    w.Step(62);
    EXPECT_EQ(ui->levelCompleteText->text, "100% MATCH!");
    const auto& calls = w.engine().haptics().Recorder()->Calls();
    // The recorder may hold other haptics from the count-up, so the preset is looked for anywhere
    // in the list.
    const bool success = std::any_of(calls.begin(), calls.end(),
                                     [](const engine::HapticCall& c) { return c.kind == "preset" && c.preset == 1; });
    EXPECT_TRUE(success);
}
