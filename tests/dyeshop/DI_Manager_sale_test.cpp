// The end of a level on a real dye-shop scene: the end stars by the match, the buyer by the
// progress stars, the celebrities' turns, the celebrity offer's countdown, and the bonus banner.
#include <gtest/gtest.h>

#include "dyeshop/DI_Manager.h"
#include "platform/render/ParticleSystem.h"
#include "shell/PrefKeys.h"
#include "shell/UIController.h"
#include "support/GameWorld.h"

using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {

// The fixture can launch the game several times in one test, each time on the same folder. The
// folder is declared before the world, so it is destroyed after it. m points into the current
// world, which is why Launch looks it up again; a pointer kept from an earlier launch is no longer
// valid.
struct SaleFixture : ::testing::Test {
    TempFolder folder;
    std::unique_ptr<GameWorld> w;
    DI_Manager* m = nullptr;
    void SetUp() override { Launch(); }
    void Launch() {
        w = std::make_unique<GameWorld>(folder.path(), 1);
        w->Step(2);
        m = w->Find<DI_Manager>();
    }
    // Turns seconds into frames at 60 a second. Adding a half rounds to the nearest frame, so 6.9
    // s is 414 frames even if the float product falls a hair short.
    void Seconds(float s) { w->Step(static_cast<int>(s * 60.0f + 0.5f)); }
    int EndStarsLit() {
        int lit = 0;
        for (int k = 0; k < 3; ++k) lit += m->endStars->GetChild(k)->GetChild(1)->activeSelf() ? 1 : 0;
        return lit;
    }
    // CollectStar counts stars from 1, unlike the child indices from 0 in EndStarsLit.
    void LightProgressStars(int count) {
        for (int k = 1; k <= count; ++k) m->CollectStar(k);
    }
};

}  // namespace

// One star is given even at 0, the second comes above 50 and the third, with confetti, only at
// 100. The cases sit on both sides of each mark.
TEST_F(SaleFixture, TheEndStarsFollowTheMatch) {
    struct Case {
        int accuracy;
        int stars;
        bool confetti;
    } cases[] = {{50, 1, false}, {51, 2, false}, {99, 2, false}, {100, 3, true}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accuracy);
        Launch();
        // The match is set directly, so these cases do not depend on how the accuracy is worked
        // out from the stations.
        m->matchAccuracy = c.accuracy;
        m->StartSequence(m->ActivateEndStars());
        Seconds(1.0f);
        EXPECT_EQ(EndStarsLit(), c.stars);
        EXPECT_EQ(m->confettiSpray->isPlaying(), c.confetti);
        EXPECT_FALSE(m->rewardPanel->activeSelf()) << "the buyer comes after a pause";
        Seconds(1.2f);
        EXPECT_TRUE(m->rewardPanel->activeSelf());
    }
}

TEST_F(SaleFixture, ThreeProgressStarsBringTheCelebrityWhateverTheMatchAndTwoAnOrdinaryCustomer) {
    struct Case {
        int stars;
        bool celebrity;
        const char* offer;
        const char* income;
        float paid;
    } cases[] = {{2, false, "CUSTOMER OFFER", "$240", 240.0f}, {3, true, "CELEBRITY OFFER", "$720", 720.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        Launch();
        // Price and match are the same in both cases, so only the progress stars can change the
        // outcome: 240 stays 240 for two stars and becomes 3 x 240 = 720 for three.
        m->productValue = 240.0f;
        m->matchAccuracy = 68;
        LightProgressStars(c.stars);
        m->StartSequence(m->ActivateEndStars());
        Seconds(4.0f);
        EXPECT_EQ(m->vipClaimed, c.celebrity);
        EXPECT_EQ(m->customerTxt->text, c.offer);
        EXPECT_EQ(m->ui->incomeMoneyTxt->text, c.income) << "a celebrity pays three times the price";
        EXPECT_EQ(m->finalScore, c.paid) << "and that is what the sale pays";
        // This is the first celebrity sale in the test's own folder, so the turn is at the first
        // caption.
        if (c.celebrity) {
            EXPECT_EQ(m->customerCaption->text, m->celebCaptions[0]);
        }
    }
}

TEST_F(SaleFixture, TwoStarsOrFewerBringACustomerWithACaptionOfTheirMood) {
    struct Case {
        int stars;
        const std::vector<std::string>* captions;
    } cases[] = {{2, &m->normieOkayCaptions}, {1, &m->normieBadCaptions}, {0, &m->normieBadCaptions}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        // The cases hold pointers to caption lists inside m, so the world must not be launched
        // again in this loop. The stars are put out by hand instead; removing one that is not lit
        // does nothing.
        for (int k = 1; k <= 3; ++k) m->RemoveStar(k);
        LightProgressStars(c.stars);
        m->UpdateCustomerInfo();
        EXPECT_EQ(m->customerTxt->text, "CUSTOMER OFFER");
        const auto& list = *c.captions;
        EXPECT_NE(std::find(list.begin(), list.end(), m->customerCaption->text), list.end());
    }
}

TEST_F(SaleFixture, TheFiveCelebritiesTakeTurnsAndADamagedTurnStartsOver) {
    for (int sale = 0; sale < 6; ++sale) {
        m->UpdateCelebrityInfo();
        EXPECT_EQ(m->customerCaption->text, m->celebCaptions[static_cast<size_t>(sale % 5)]);
    }
    // The sixth sale wrapped round to caption 0 and stored 1, the index of the next turn.
    EXPECT_EQ(w->engine().prefs().GetInt(prefkeys::kCelebIndex, -1), 1);
    // 42 is past the last of the five turns, so the next sale uses caption 0 and stores 1 again.
    w->engine().prefs().SetInt(prefkeys::kCelebIndex, 42);
    m->UpdateCelebrityInfo();
    EXPECT_EQ(m->customerCaption->text, m->celebCaptions[0]);
    EXPECT_EQ(w->engine().prefs().GetInt(prefkeys::kCelebIndex, -1), 1);
}

TEST_F(SaleFixture, TheCelebrityOfferGivesUpAfterSevenSecondsForAnOrdinarySale) {
    m->productValue = 100.0f;
    m->EnableCelebrityPanel();
    EXPECT_TRUE(m->vipPanel->activeSelf());
    // The two waits straddle the limit: the offer is still up at 6.9 s and gone at 7.1 s. The
    // income afterwards is the plain price of 100, not three times it.
    Seconds(6.9f);
    EXPECT_TRUE(m->vipPanel->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(m->vipPanel->activeSelf());
    EXPECT_TRUE(m->rewardPanel->activeSelf());
    Seconds(1.5f);
    EXPECT_EQ(m->ui->incomeMoneyTxt->text, "$100");
    // The reward panel runs once: a later request changes nothing.
    m->productValue = 500.0f;
    m->StartSequence(m->EnableRewardPanel(true));
    Seconds(1.5f);
    EXPECT_EQ(m->ui->incomeMoneyTxt->text, "$100");
}

TEST_F(SaleFixture, TheBonusBannerSaysHowItWentAndReportsTheEnd) {
    for (bool failed : {false, true}) {
        Launch();
        // Reports may already have been sent by now, so the test counts from here and expects one
        // more.
        const size_t reports = w->engine().publisher().Reports().size();
        m->StartSequence(m->BonusComplete(0.5f, failed));
        Seconds(0.6f);
        EXPECT_EQ(m->ui->levelCompleteText->text, failed ? "BONUS FAILED!" : "BONUS COMPLETE!");
        EXPECT_EQ(m->confettiSpray->isPlaying(), !failed);
        EXPECT_FALSE(m->completeBtn->gameObject().activeSelf());
        ASSERT_EQ(w->engine().publisher().Reports().size(), reports + 1);
        // A failed bonus is reported as a completed level too; only the banner text and the
        // confetti differ.
        EXPECT_TRUE(w->engine().publisher().Reports().back().levelComplete);
    }
}
