/*
 * Runs the dye stage, the camera set-up and the button delay on the full game scene. Dip plays one
 * dye update to its end, after which the tests read the stars, the bar, the values and the price.
 * Each test has a world of its own, but the cases inside a test share it, so whatever a case
 * changes has to be put back before the next one.
 */
#include <gtest/gtest.h>

#include "dyeshop/DI_Manager.h"
#include "platform/render/Camera.h"
#include "support/GameWorld.h"

using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {

struct StagesFixture : ::testing::Test {
    TempFolder folder;
    GameWorld w{folder.path(), 1};
    DI_Manager* m = nullptr;
    void SetUp() override {
        w.Step(2);
        m = w.Find<DI_Manager>();
    }
    bool Lit(int star) { return m->progressStars->GetChild(star - 1)->GetChild(1)->activeSelf(); }
    // The sequence spreads over several frames; 40 frames let it finish before anything is read.
    void Dip(float percentage) {
        m->StartSequence(m->UpdateDyeProgress(percentage));
        w.Step(40);
    }
};

}  // namespace

// With both stations to come, only passing 95 earns a star, the first. With ironing alone, passing
// 50 lights star 1 and passing 95 lights star 2. With neither, the marks 30, 50 and 95 light stars
// 1, 2 and 3. One dip lights a single star, not those below it.
TEST_F(StagesFixture, TheDyeStageLightsTheStarsItsStationsLeaveIt) {
    struct Case {
        bool iron, stencil;
        float percentage;
        bool star1, star2, star3;
    } cases[] = {
        {true, true, 96, true, false, false},   {true, true, 90, false, false, false},
        {true, false, 96, false, true, false},  {false, true, 60, true, false, false},
        {true, false, 40, false, false, false}, {false, false, 96, false, false, true},
        {false, false, 60, false, true, false}, {false, false, 40, true, false, false},
        {false, false, 20, false, false, false},
        // Each mark must be passed, not reached: exactly 95, 50 and 30 stay below it.
        {true, true, 95, false, false, false},  {true, true, 95.5f, true, false, false},
        {true, false, 95, true, false, false},  {true, false, 95.5f, false, true, false},
        {true, false, 50, false, false, false}, {true, false, 50.5f, true, false, false},
        {false, false, 95, false, true, false}, {false, false, 95.5f, false, false, true},
        {false, false, 50, true, false, false}, {false, false, 50.5f, false, true, false},
        {false, false, 30, false, false, false}, {false, false, 30.5f, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.iron << c.stencil << " " << c.percentage);
        // Stars and bar keep their state from the case before, so both are cleared first.
        for (int k = 1; k <= 3; ++k) m->RemoveStar(k);
        m->progressBarFill->set_fillAmount(0.0f);
        m->canIron = c.iron;
        m->canSprayStencil = c.stencil;
        Dip(c.percentage);
        EXPECT_EQ(Lit(1), c.star1);
        EXPECT_EQ(Lit(2), c.star2);
        EXPECT_EQ(Lit(3), c.star3);
    }
}

// Below the mark each percent is worth 3, so 80 gives 240. Past 95 the dye counts as complete:
// 95.5 gives 300 and a full bar, not 286.5.
TEST_F(StagesFixture, ThePassedNinetyFivePercentMarkPaysExactlyThreeHundred) {
    Dip(80);
    EXPECT_EQ(m->dyeValue, 240.0f);
    EXPECT_NEAR(m->progressBarFill->fillAmount(), 0.8f, 1e-5f);
    EXPECT_EQ(m->productValue, 240.0f);
    Dip(95.5f);
    EXPECT_EQ(m->dyeValue, 300.0f);
    EXPECT_EQ(m->progressBarFill->fillAmount(), 1.0f);
    EXPECT_EQ(m->curValueText->text, "PRICE: $300");
}

TEST_F(StagesFixture, ABonusLevelAddsTheChangeOfTheDyeValue) {
    m->isBonus = true;
    // Here the dye is added to the price already reached: 50 % is worth 150, so 1000 becomes 1150.
    // Going back to 40 % is worth 120, a change of -30, which leaves 1120.
    m->productValue = 1000;
    Dip(50);
    EXPECT_EQ(m->productValue, 1150.0f);
    Dip(40);
    EXPECT_EQ(m->productValue, 1120.0f);
}

TEST_F(StagesFixture, OnlyScreensTallerThanTwiceTheirWidthWidenTheCamera) {
    struct Case {
        int width, height;
        float widened;
    } cases[] = {{1080, 2400, 2.22f}, {1080, 2160, 0.0f}, {1080, 1920, 0.0f}};
    engine::Camera& camera = *engine::Camera::main(w.scene());
    for (const Case& c : cases) {
        // The widening is added to the current field of view, so each case measures the difference
        // and then restores the old value. 2160 / 1080 is exactly 2 and must leave the camera
        // alone.
        const float before = camera.fieldOfView;
        w.engine().screen() = {c.width, c.height};
        m->SetAspectRatio();
        EXPECT_NEAR(camera.fieldOfView - before, c.widened, 1e-4f) << c.height;
        camera.fieldOfView = before;
    }
}

TEST_F(StagesFixture, ResetButtonHoldsTheButtonForItsDelay) {
    auto& button = w.scene().CreateObject("completeBtn").AddComponent<engine::Button>();
    m->StartSequence(m->ResetButton(button, 1.0f));
    // The button is blocked as soon as the sequence starts, before any frame. At 60 frames a
    // second it is still blocked after 59 and free after the 60th.
    EXPECT_FALSE(button.interactable);
    w.Step(59);
    EXPECT_FALSE(button.interactable);
    w.Step(1);
    EXPECT_TRUE(button.interactable);
}
