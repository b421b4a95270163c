/*
 * Tests the HUD: which panels show, how money counts up, and how popups appear, move and remove
 * themselves. The fixture starts a world in scene 1 and keeps its UIController and GameController.
 * Timed effects are sequences started on the UIController; each runs its first part at once and
 * the rest as the test steps frames. The waits are therefore frame counts at 60 a second, often
 * with a frame or more to spare for rounding.
 */
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "shell/GameController.h"
#include "shell/PrefKeys.h"
#include "shell/UIController.h"
#include "support/GameWorld.h"

using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {

struct HudFixture : ::testing::Test {
    TempFolder folder;
    // Needs the folder above it: members are built in this order and destroyed in reverse.
    GameWorld w{folder.path(), 1};
    UIController* ui = nullptr;
    GameController* gc = nullptr;
    void SetUp() override {
        w.Step(2);
        ui = w.Find<UIController>();
        gc = w.Find<GameController>();
    }
    engine::Behaviour& Host() { return *ui; }
    // Popups are children of this holder, so the count tells how many are in flight.
    int HolderChildren() { return ui->expressionStaticHolder->childCount(); }
};

}  // namespace

TEST_F(HudFixture, TheStartPanelWaitsForTheFirstTapThenTheHudShows) {
    EXPECT_TRUE(ui->startPanel->activeSelf());
    EXPECT_FALSE(ui->hudPanel->activeSelf());
    EXPECT_TRUE(ui->totalMoneyPanel->activeSelf());
    w.Click("startTap");
    EXPECT_FALSE(ui->startPanel->activeSelf());
    EXPECT_TRUE(ui->hudPanel->activeSelf());
    // The total and the HUD take turns: the total shows with the start panel and goes when play
    // begins.
    EXPECT_FALSE(ui->totalMoneyPanel->activeSelf());
    // Settings replace the start panel and give it back.
    ui->ActivateStartScreen();  // already showing after this: nothing to do
    ui->ActivateSettingsPanel();
    EXPECT_FALSE(ui->startPanel->activeSelf());
    ui->DeactivateSettingsPanel();
    EXPECT_TRUE(ui->startPanel->activeSelf());
    EXPECT_FALSE(ui->settingsPanel->activeSelf());
}

TEST_F(HudFixture, LevelCompletePlaysAStarStateOnlyForOneToThree) {
    struct Case {
        // For 0 and 4 the panel still opens and the HUD still closes; just the star animation is
        // left out.
        int stars;
        const char* state;
    } cases[] = {{0, "Idle"}, {4, "Idle"}, {1, "LevelComplete_OneStar"}, {3, "LevelComplete_ThreeStar"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        auto* animator = ui->levelCompletePanel->GetComponent<engine::Animator>();
        // Undoes the previous round, so a state left from it cannot pass for the result of this
        // one.
        ui->levelCompletePanel->SetActive(false);
        animator->Play("Idle");
        ui->hudPanel->SetActive(true);
        ui->ActivateLevelComplete(c.stars);
        EXPECT_TRUE(ui->levelCompletePanel->activeSelf());
        EXPECT_FALSE(ui->hudPanel->activeSelf());
        EXPECT_EQ(animator->currentStateName(), c.state);
    }
    // Relies on the three-star case being the last in the list, since its animation is the one
    // still running.
    w.Step(90);
    EXPECT_TRUE(ui->levelCompletePanel->FindChild("Star3")->GetChild(0)->activeSelf()) << "three stars lit";
}

TEST_F(HudFixture, TheIncomeCountsUpFastFirstThenBringsUpTheButtons) {
    Host().StartSequence(ui->CollectMoney(250));
    std::vector<int> shown;
    for (int i = 0; i < 61; ++i) {
        w.Step();
        // Drops the leading "$", on which stoi would throw.
        shown.push_back(std::stoi(ui->incomeMoneyTxt->text.substr(1)));
    }
    EXPECT_EQ(ui->incomeMoneyTxt->text, "$250");
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
    // The limit is 175. The eased count shows 176 at half time, while a linear one would show 125
    // and fail.
    EXPECT_GT(shown[29], 250 * 0.7) << "half way in time, sin(45 degrees) of the income shows (ease out)";
    w.Step(65);
    EXPECT_EQ(ui->levelCompletePanel->GetComponent<engine::Animator>()->currentStateName(), "TnD_LevelComplete_Buttons");
}

TEST_F(HudFixture, ASaleOfNothingStillAdvancesTheLevelAfterTheCountUp) {
    gc->currentMoney = 1000;
    Host().StartSequence(ui->UpdateTotalMoney(0));
    // Set before the sequence first waits, so no frame has to pass. A sale of 0 shows this word
    // instead of an amount.
    EXPECT_EQ(ui->incomeMoneyTxt->text, "SOLD");
    // Half a second of delay, then a count-up of one second with one frame to spare.
    w.Step(30 + 61);
    EXPECT_EQ(ui->totalMoneyTxt->text, "$1000");
    EXPECT_EQ(ui->totalMoneyTxt->fontSize, 60.0f);
    EXPECT_EQ(w.sceneIndex(), 1);
    w.Step(62);
    EXPECT_EQ(w.sceneIndex(), 2) << "one second after the count-up the next level takes over";
    EXPECT_EQ(w.engine().prefs().GetInt(prefkeys::kCurrentMoney), 1000);
    EXPECT_EQ(w.engine().prefs().GetInt(prefkeys::kCurrentLevel), 2);
}

TEST_F(HudFixture, TheMoneyCountUpSavesTheNewTotal) {
    gc->currentMoney = 120;
    Host().StartSequence(ui->UpdateTotalMoney(80));
    // The same three stages as above: delay, count-up and the second before the next level. The
    // total saved is 120 + 80 = 200.
    w.Step(30 + 61 + 62);
    EXPECT_EQ(w.sceneIndex(), 2);
    EXPECT_EQ(w.engine().prefs().GetInt(prefkeys::kCurrentMoney), 200);
}

TEST_F(HudFixture, CashPopupFloodsAreBounded) {
    const engine::Vec3 a{540, 900, 0}, b{540, 1500, 0};
    // A sequence runs to its first wait when it is started, so the popup is in the holder without
    // a step.
    Host().StartSequence(ui->SpawnNegativeCash(5, a, b));
    Host().StartSequence(ui->SpawnNegativeCash(5, a, b));
    EXPECT_EQ(HolderChildren(), 2);
    Host().StartSequence(ui->SpawnNegativeCash(5, a, b));
    EXPECT_EQ(HolderChildren(), 3) << "two flying: a third still fits (more than two blocks)";
    Host().StartSequence(ui->SpawnNegativeCash(5, a, b));
    EXPECT_EQ(HolderChildren(), 3) << "three flying: dropped";
    // Fills the holder from three to nine with gains, which have a higher limit than losses: a
    // loss is dropped when more than two popups fly, a gain when there are ten.
    for (int i = HolderChildren(); i < 9; ++i) Host().StartSequence(ui->SpawnPositiveCash(5, a, b, 1));
    EXPECT_EQ(HolderChildren(), 9);
    Host().StartSequence(ui->SpawnPositiveCash(5, a, b, 1));
    EXPECT_EQ(HolderChildren(), 10) << "nine children: still spawned";
    Host().StartSequence(ui->SpawnPositiveCash(5, a, b, 1));
    EXPECT_EQ(HolderChildren(), 10) << "ten: dropped";
    engine::SceneObject* last = ui->expressionStaticHolder->GetChild(9);
    EXPECT_EQ(last->GetComponent<engine::Text>()->text, "$5");
    // At speed 1 a flight takes 60 frames, so 70 outlast it.
    w.Step(70);
    EXPECT_EQ(HolderChildren(), 0) << "every popup removes itself when its flight ends";
}

TEST_F(HudFixture, ACashPopupFliesFromStartToEndGrowingThenShrinking) {
    const engine::Vec3 a{300, 600, 0}, b{300, 1200, 0};
    Host().StartSequence(ui->SpawnPositiveCash(48, a, b, 3.0f));
    engine::SceneObject* popup = ui->expressionStaticHolder->GetChild(0);
    ASSERT_NE(popup, nullptr);
    // The popup destroys itself, which would leave the plain pointer dangling. The handle tests
    // false once its object is gone.
    engine::Handle<engine::SceneObject> handle(popup);
    EXPECT_EQ(popup->GetComponent<engine::Text>()->text, "$48");
    // The start ran the first step (t = 0.05 at three times the frame time); five frames later t = 0.3.
    w.Step(5);
    // At t = 0.3 the popup has covered 180 of its 600 units, so y is 780.
    EXPECT_NEAR(popup->transform().position().y, 600 + 600 * 0.3f, 1.0f);
    EXPECT_NEAR(popup->transform().localScale().x, 0.8f, 1e-3f);
    w.Step(10);  // t = 0.8: shrinking
    // While shrinking the scale is 1.5 * (1 - t), which at t = 0.8 gives 0.3.
    EXPECT_NEAR(popup->transform().localScale().x, 1.5f * 0.2f, 1e-3f);
    // Six more steps of 0.05 bring t from 0.8 to 1.1, past the end of the flight.
    w.Step(6);
    EXPECT_FALSE(handle) << "removed once it arrived";
}

TEST_F(HudFixture, PraisePopupsNeedAnEmptyHolderAndPerfectOnesRepeatTheLastText) {
    ui->SpawnExpressionPositive();
    EXPECT_EQ(HolderChildren(), 1);
    ui->SpawnExpressionPositive();
    EXPECT_EQ(HolderChildren(), 1) << "a praise popup needs an empty holder";
    // Unlike praise, a scolding is added although a popup is already showing.
    ui->SpawnExpressionNegative();
    EXPECT_EQ(HolderChildren(), 2);
    auto* scold = ui->expressionStaticHolder->GetChild(1)->GetComponent<engine::Text>();
    EXPECT_EQ(scold->color, engine::Color::Red());
    // Perfect praise also ignores the popups in the holder. Six in a row bring the counter to the
    // end of the text list, where it has to stay on the last text instead of reading past it.
    for (int i = 0; i < 6; ++i) ui->SpawnStaticExpressionPositive(true);
    auto* last = ui->expressionStaticHolder->GetChild(HolderChildren() - 1)->GetComponent<engine::Text>();
    EXPECT_EQ(last->text, ui->expressionPerfectTexts.back());
    EXPECT_EQ(ui->perfectCounter, 6);
    ui->SpawnStaticExpressionPositive(false);
    // A praise that is not perfect breaks the streak, so the next perfect one starts again from
    // the first text.
    EXPECT_EQ(ui->perfectCounter, 0);
    w.Step(120);
    EXPECT_EQ(HolderChildren(), 0) << "popups remove themselves when their animation ends";
}

TEST_F(HudFixture, TheGuideButtonClosesAfterItsDelay) {
    Host().StartSequence(ui->DeactivateGuideButton(0.0f));
    w.Step();
    EXPECT_EQ(ui->guideBtn->GetComponent<engine::Animator>()->currentStateName(), "TnD_Guide_Close");
    // The button must stay active while its closing animation plays, as hiding it at once would
    // cut the animation off.
    EXPECT_TRUE(ui->guideBtn->activeSelf());
    w.Step(31);
    EXPECT_FALSE(ui->guideBtn->activeSelf());
}

TEST(EaseOutCount, RisesBySineAndTruncates) {
    EXPECT_EQ(EaseOutCount(0, 250, 0.0f), 0);
    EXPECT_EQ(EaseOutCount(0, 250, 1.0f), 250);
    // Truncated, not rounded, which would give 177.
    EXPECT_EQ(EaseOutCount(0, 250, 0.5f), 176);  // 250 * sin(45°) = 176.8
    // A float holds 24 significant bits, so a total this large would round up to 2147483648, which
    // no longer fits an int.
    EXPECT_EQ(EaseOutCount(2147483000, 2147483647, 1.0f), 2147483647) << "large totals stay exact";
}
