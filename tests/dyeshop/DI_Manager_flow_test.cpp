// The stage walk on a real dye-shop scene: completions, the start sequences' waits, the sticker
// offer, the complete button's guard, the dye match's rounding and the replay's random stations.
#include <gtest/gtest.h>

#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "support/GameWorld.h"

using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {

// The folder is declared before the world built on its path, so it also outlives that world. SetUp
// lets two frames pass before it looks up the manager and the garment, then clears the station
// flags; a test turns on the stations it wants.
struct FlowFixture : ::testing::Test {
    TempFolder folder;
    GameWorld w{folder.path(), 1};
    DI_Manager* m = nullptr;
    DI_Player* garment = nullptr;
    void SetUp() override {
        w.Step(2);
        m = w.Find<DI_Manager>();
        garment = w.Find<DI_Player>();
        ASSERT_NE(m, nullptr);
        ASSERT_NE(garment, nullptr);
        m->canIron = m->canSprayStencil = m->canStickerStencil = m->canSprayFree = m->canStickerFree = false;
    }
    // Rounds to the nearest frame at 60 a second, so 1.9 gives 114; a product that comes out just
    // under a whole number does not lose a frame.
    void Seconds(float s) { w.Step(static_cast<int>(s * 60.0f + 0.5f)); }
    bool LevelCompleteShown() { return m->ui->levelCompletePanel->activeSelf(); }
    // Records the garment's bands so that the match is exactly `band1Depth` off on the second band.
    void DyeTo(float band1Depth) {
        // Band 0 matches its target exactly, so the depth of the second band alone sets the score.
        garment->usedColors[0] = garment->designatedColors[0];
        garment->usedColors[1] = garment->designatedColors[1];
        garment->usedColors[1].dyeAmount = band1Depth;
    }
};

}  // namespace

TEST_F(FlowFixture, WithNoStationsTheGarmentGoesToTheRevealAndThePanelOpensTwoSecondsLater) {
    m->CallNextStage();
    EXPECT_EQ(m->curStage, Stage::Dye) << "the stage value stays";
    EXPECT_FALSE(m->completeBtn->interactable);
    // 1.9 seconds and then 0.2 more straddle the two-second mark; tests below bracket their waits
    // in the same way.
    Seconds(1.9f);
    EXPECT_FALSE(LevelCompleteShown());
    Seconds(0.2f);
    EXPECT_TRUE(LevelCompleteShown());
    EXPECT_FALSE(m->completeBtn->gameObject().activeSelf());
}

TEST_F(FlowFixture, StickersAloneMakeTheFreehandStageWhichEndsInTheRevealAfterASecond) {
    // Without the spray stencil, stickers lead to the freehand stage, although the flag set here
    // is the stencil one.
    m->canStickerStencil = true;
    m->CallNextStage();
    EXPECT_EQ(m->curStage, Stage::Dye) << "the start sequence's wait of 0 still ends on the next frame";
    w.Step();
    EXPECT_EQ(m->curStage, Stage::StickerFree);
    EXPECT_TRUE(m->flipBtn->gameObject().activeSelf());
    w.Step();
    EXPECT_TRUE(m->stickerPallete->activeSelf());
    Seconds(1.1f);  // the button's guard
    m->CallNextStage();
    EXPECT_EQ(m->curStage, Stage::Reveal);
    EXPECT_FALSE(m->flipBtn->gameObject().activeSelf());
    Seconds(0.9f);
    EXPECT_FALSE(LevelCompleteShown());
    Seconds(0.2f);
    EXPECT_TRUE(LevelCompleteShown());
}

TEST_F(FlowFixture, IroningStartsAtOnceAndTheStencilAfterItsWait) {
    m->canIron = true;
    m->canSprayStencil = true;
    m->CallNextStage();
    EXPECT_EQ(m->curStage, Stage::Ironing);
    EXPECT_EQ(m->instructionsTxt->text, "TIP: DRAG TO IRON");
    // Long enough for the complete button to be usable again before the next press, as the last
    // test checks.
    Seconds(3.1f);
    m->CallNextStage();
    EXPECT_EQ(m->curStage, Stage::Ironing) << "the stencil stage begins after a second";
    EXPECT_TRUE(m->crossheir->activeSelf());
    Seconds(1.1f);
    EXPECT_EQ(m->curStage, Stage::SprayStencil);
    EXPECT_EQ(m->instructionsTxt->text, "TIP: TAP TO SPRAY");
    EXPECT_FALSE(m->colorPallete->activeSelf()) << "the palette follows a second later";
    Seconds(1.1f);
    EXPECT_TRUE(m->colorPallete->activeSelf());
}

TEST_F(FlowFixture, ThePressAfterTheIronEndedItsStationDoesNotCompleteTheIroningAgain) {
    m->canIron = true;
    m->canSprayStencil = true;
    m->CallNextStage();
    ASSERT_EQ(m->curStage, Stage::Ironing);
    Seconds(3.1f);
    auto bursts = [&] {
        int n = 0;
        // A backward search from position 0 can match just at the start, so this counts objects
        // whose name begins with "Stars".
        w.scene().ForEachObject([&](engine::SceneObject& o) { n += o.name().rfind("Stars", 0) == 0 ? 1 : 0; });
        return n;
    };
    const int before = bursts();
    m->ironProgress = 1.0f;
    m->OnCompleteIroning();  // as the iron ends its own station
    EXPECT_EQ(bursts(), before + 1) << "a perfect ironing bursts into stars";
    Seconds(0.5f);
    ASSERT_EQ(m->curStage, Stage::Ironing) << "the stencil stage is still on its way";
    m->CallNextStage();  // the player presses complete in that second
    EXPECT_EQ(bursts(), before + 1) << "no second completion";
    // This is 1.1 seconds after the completion but 0.6 after the press, so a press that restarted
    // the one-second wait would still leave the stage at Ironing.
    Seconds(0.6f);
    EXPECT_EQ(m->curStage, Stage::SprayStencil);
}

TEST_F(FlowFixture, TheStickerOfferHoldsTheButtonUntilAnsweredAndDecliningReveals) {
    m->canSprayStencil = true;
    m->canStickerStencil = true;
    m->CallNextStage();
    Seconds(3.1f);
    ASSERT_EQ(m->curStage, Stage::SprayStencil);
    // This press opens the offer instead of completing the stage. CompleteSprayStencil below is
    // the answer that declines; OnStickerStart in the next test accepts.
    m->CallNextStage();
    EXPECT_TRUE(m->valueAdPanel->activeSelf());
    EXPECT_EQ(m->curStage, Stage::SprayStencil);
    Seconds(5.0f);
    EXPECT_FALSE(m->completeBtn->interactable) << "no guard runs out while the offer is open";
    m->CompleteSprayStencil();
    EXPECT_FALSE(m->valueAdPanel->activeSelf());
    EXPECT_EQ(m->curStage, Stage::Reveal);
    Seconds(0.9f);
    EXPECT_FALSE(m->completeBtn->interactable);
    Seconds(0.2f);
    EXPECT_TRUE(m->completeBtn->interactable);
    // Brings the time since declining to 2.6 seconds, the span the accepting path also allows
    // before looking for the panel.
    Seconds(1.5f);
    EXPECT_TRUE(LevelCompleteShown());
}

TEST_F(FlowFixture, AcceptingTheOfferGoesOnToTheStencilStickers) {
    m->canSprayStencil = true;
    m->canStickerStencil = true;
    m->CallNextStage();
    Seconds(3.1f);
    m->CallNextStage();
    m->OnStickerStart();
    w.Step();
    EXPECT_EQ(m->curStage, Stage::StickerStencil);
    EXPECT_FALSE(m->flipBtn->gameObject().activeSelf()) << "the stencil stage has no flip";
    Seconds(1.1f);
    m->CallNextStage();
    EXPECT_EQ(m->curStage, Stage::Reveal);
    Seconds(2.6f);
    EXPECT_TRUE(LevelCompleteShown());
}

TEST_F(FlowFixture, TheDyeMatchIsRoundedHalvesToEvenAndRaisedFromNinetyFive) {
    // A band is worth 20 points and at these depths loses ten per unit missed: 1.75 is 0.25 off
    // and costs 2.5, and (20 + 17.5) / 2 * 5 gives 93.75.
    struct Case {
        float band1Depth;  // the design's second band is at 2
        float match;       // what the bands give before rounding
        float percentage;
    } cases[] = {
        {1.75f, 93.75f, 94.0f},
        {1.77999985f, 94.5f, 94.0f},  // a half goes to the even 94, which is not raised
        {1.79999983f, 95.0f, 100.0f},  // 95 itself is raised
        {2.15f, 96.25f, 100.0f},
        {2.0f, 100.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band1Depth);
        DyeTo(c.band1Depth);
        // Compared exactly, because the rounding cases rest on a match of precisely 94.5 or 95; a
        // slight drift would test something else.
        ASSERT_EQ(garment->ValidateMatch(), c.match);
        m->OnCompleteDye();
        EXPECT_EQ(m->dyePercentage, c.percentage);
    }
    EXPECT_FALSE(m->matchImage->activeSelf());
    EXPECT_FALSE(garment->drag->enabled());
}

TEST_F(FlowFixture, ReplaysPastTheFirstPassAddStationsAtRandom) {
    m->gc->progressedLevels = 100;
    int stencils = 0, stickers = 0;
    // Over 400 runs about 200 stencils and 100 stickers are expected, a half and a half of that.
    // The slack of 50 is at least five standard deviations, so chance failures are rare.
    const int runs = 400;
    for (int i = 0; i < runs; ++i) {
        // Cleared on each pass because RandomizeLevel sets flags without clearing them; otherwise
        // the first true would carry through to the end and spoil the counts.
        m->canIron = m->canSprayStencil = m->canStickerStencil = false;
        m->RandomizeLevel();
        ASSERT_TRUE(m->canIron) << "scenes 1 and 2 always iron on a replay";
        stencils += m->canSprayStencil ? 1 : 0;
        stickers += m->canStickerStencil ? 1 : 0;
        ASSERT_TRUE(m->canSprayStencil || !m->canStickerStencil) << "stickers only come with the stencil";
    }
    EXPECT_NEAR(stencils, runs / 2, runs / 8);
    EXPECT_NEAR(stickers, runs / 4, runs / 8);
    // On the first pass, nothing is added; and flags are only ever set.
    m->gc->progressedLevels = 3;
    m->canIron = false;
    m->canSprayStencil = true;
    m->RandomizeLevel();
    EXPECT_FALSE(m->canIron);
    EXPECT_TRUE(m->canSprayStencil);
}

TEST_F(FlowFixture, ACompletePressInTheRevealOnlyGuardsTheButton) {
    // Set by hand, so no completion led here and no panel is on its way; one that opened would
    // come from the press itself.
    m->curStage = Stage::Reveal;
    m->CallNextStage();
    EXPECT_EQ(m->curStage, Stage::Reveal);
    EXPECT_FALSE(m->completeBtn->interactable);
    Seconds(3.1f);
    EXPECT_TRUE(m->completeBtn->interactable);
    EXPECT_FALSE(LevelCompleteShown());
}
