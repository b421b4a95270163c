// The garment's journey: turning back to the front, the station moves and their tools, the camera,
// the finish, the fold, the bag and the sale, which completes once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "behaviours/ObjectRotatorScript.h"
#include "dyeshop/GarmentScene.h"
#include "platform/ui/Widgets.h"

using namespace garment_scene;

namespace {

struct Journey : GarmentTest {
    void SetUp() override {
        GarmentTest::SetUp();
        world.engine().haptics().Recorder()->Clear();
    }
    float Yaw() { return garment().eulerAngles().y; }
    // The pitch as a signed angle.
    float Pitch() {
        const float x = shop.camera->transform().eulerAngles().x;
        return x > 180.0f ? x - 360.0f : x;
    }
    int Count(const char* kind, float sharpness = -1.0f) {
        int n = 0;
        for (const auto& call : Haptics())
            if (call.kind == kind && (sharpness < 0.0f || std::fabs(call.sharpness - sharpness) < 1e-6f)) ++n;
        return n;
    }
    void TapFrame() {
        Tap();
        Frame();
        Release();
    }
    GameController& gc() { return *world.scene().FindObjectOfType<GameController>(true); }
};

float AngleDiff(float a, float b) { return std::fabs(engine::DeltaAngle(a, b)); }
// An eased move ends on its station or a hair short of it.
::testing::AssertionResult Near(const Vec3& a, const Vec3& b) {
    if (glm::length(a - b) < 1e-2f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ")";
}

}  // namespace

// A garment turned more than 10 degrees about y is turned a further half turn at a station.
TEST_F(Journey, TheTurnAroundThresholds) {
    struct Case {
        float yaw;
        bool turned;
    } cases[] = {{10.0f, false}, {10.5f, true}, {90.0f, true}, {355.0f, true}, {5.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        garment().set_eulerAngles({0.0f, c.yaw, 0.0f});
        At(0.0f, 2.0f);  // already out of the dye: MoveFromBucket only turns
        p->StartSequence(p->MoveFromBucket());
        Seconds(0.25f);
        if (c.turned) {
            EXPECT_GT(AngleDiff(Yaw(), c.yaw), 10.0f) << "turning";
        }
        Seconds(0.5f);
        EXPECT_NEAR(AngleDiff(Yaw(), c.yaw), c.turned ? 180.0f : 0.0f, 1e-3f);
        EXPECT_NEAR(garment().position().y, 2.0f, 1e-4f);
    }
}

TEST_F(Journey, RotateAroundTurnsByExactlyTheAngleWhenTheLastFrameOvershoots) {
    auto& stick = world.scene().CreateObject("stick");
    stick.transform().set_position({1, 0, 0});
    world.engine().Frame(0.03f);
    // 0.03 s frames (the start turns by one already): the seventeenth step passes 0.5 s by 0.01 s.
    p->StartSequence(p->RotateAround(&stick, Vec3(0.0f), engine::kUp, 180.0f, 0.5f));
    for (int i = 0; i < 15; ++i) world.engine().Frame(0.03f);
    EXPECT_LT(AngleDiff(stick.transform().eulerAngles().y, 180.0f), 15.0f);
    EXPECT_GT(AngleDiff(stick.transform().eulerAngles().y, 180.0f), 1.0f);
    for (int i = 0; i < 5; ++i) world.engine().Frame(0.03f);
    EXPECT_NEAR(AngleDiff(stick.transform().eulerAngles().y, 180.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(stick.transform().position().x, -1.0f, 1e-5f);
    EXPECT_NEAR(stick.transform().position().z, 0.0f, 1e-5f);
}

TEST_F(Journey, ResettingTheCameraFromAPitchOf350GoesUpNotRound) {
    auto* animator = shop.camera->GetComponent<engine::Animator>();
    animator->set_enabled(false);
    shop.camera->transform().set_eulerAngles({350.0f, 20.0f, 5.0f});
    p->OnCompleteIron();
    float last = Pitch();
    EXPECT_NEAR(last, -10.0f + 19.695001f * 4.0f * 0.02f, 1e-3f) << "the first frame already turns";
    for (int i = 0; i < 20; ++i) {
        Frame();
        EXPECT_GE(Pitch(), last - 1e-4f);
        EXPECT_LE(Pitch(), 9.695001f + 1e-4f);
        last = Pitch();
    }
    const Vec3 e = shop.camera->transform().eulerAngles();
    EXPECT_NEAR(e.x, 9.695001f, 1e-3f);
    EXPECT_NEAR(e.y, 20.0f, 1e-3f);
    EXPECT_NEAR(AngleDiff(e.z, 0.0f), 0.0f, 1e-3f);
    EXPECT_TRUE(animator->enabled());
}

// Out of the dye the ironing starts at once; from the dye the garment is first lifted for 1 s.
TEST_F(Journey, MoveToIroningWaitsOnlyForALiftOutOfTheDye) {
    auto* cameraAnimator = shop.camera->GetComponent<engine::Animator>();
    At(0.0f, 1.0f);
    Frame();
    p->StartSequence(p->MoveToIroning());
    EXPECT_FALSE(cameraAnimator->enabled()) << "no wait at y >= 1";
    EXPECT_EQ(Cloth().GetInt("_IsIron"), 1);
    EXPECT_FALSE(p->drag->enabled());
    EXPECT_TRUE(shop.meshObj->GetComponent<engine::PaintableMesh>()->enabled());
    Frame();
    EXPECT_LT(garment().position().z, 0.0f) << "the move starts with the first frame";
    Seconds(1.1f);
    EXPECT_TRUE(Near(garment().position(), Vec3(0, 3, -4)));
    EXPECT_TRUE(shop.iron->activeSelf());
    EXPECT_TRUE(shop.camera->GetComponent<LookAtScript>()->enabled());
    EXPECT_FALSE(shop.camera->GetComponent<FollowScript>()->enabled());
    Seconds(1.0f);
    EXPECT_TRUE(shop.camera->GetComponent<FollowScript>()->enabled());
}

TEST_F(Journey, MoveToIroningFromTheDyeLiftsFirst) {
    auto* cameraAnimator = shop.camera->GetComponent<engine::Animator>();
    garment().set_position({2.0f, 0.5f, 0.0f});
    p->StartSequence(p->MoveToIroning());
    Seconds(0.5f);
    EXPECT_TRUE(cameraAnimator->enabled());
    EXPECT_NEAR(garment().position().y, 2.0f, 1e-3f) << "lifted out of the dye in half a second";
    EXPECT_NEAR(garment().position().x, 2.0f, 1e-4f);
    Seconds(0.56f);
    EXPECT_FALSE(cameraAnimator->enabled());
}

// To the stencil from the dye: a garment still in it (below 1) rises out of it while it travels,
// in one path; one already out only travels.
TEST_F(Journey, MoveToSprayingLiftsAGarmentStillInTheDyeAlongTheWay) {
    // After the start and 24 frames of 0.02 s the move is half a second in: sin 45 degrees of the
    // way, from where the lift (done by then) has brought its start.
    const float k = std::sin(45.0f * engine::kDeg2Rad);
    struct Case {
        float startY;
        float yAtHalfSecond;
    } cases[] = {{0.5f, 2.0f + (2.5f - 2.0f) * k},   // lifted to 2 on the way
                 {1.0f, 1.0f + (2.5f - 1.0f) * k}};  // out of the dye: the move alone
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startY);
        garment().set_position({2.0f, c.startY, 0.0f});
        p->StartSequence(p->MoveToSpraying());
        float largest = 0.0f;
        Vec3 last = garment().position();
        for (int frame = 0; frame < 72; ++frame) {
            if (frame == 24) {
                EXPECT_NEAR(garment().position().y, c.yAtHalfSecond, 0.01f);
            }
            Frame();
            largest = std::max(largest, glm::length(garment().position() - last));
            last = garment().position();
        }
        EXPECT_LT(largest, 0.3f) << "no jump";
        EXPECT_TRUE(Near(garment().position(), Vec3(0.0f, 2.5f, 3.0f)));
        Seconds(1.5f);  // the stencil comes over and the cans come out before the next case
    }
}

// Ironing, then the stencil spray, the reveal and the finish, where the garment revolves.
TEST_F(Journey, FromIroningThroughTheStencilToTheFinish) {
    EXPECT_EQ(shop.stencil->transform().position().x, 15.0f) << "parked from the first frame";
    At(0.0f, 2.0f);
    p->StartSequence(p->MoveToIroning());
    Seconds(2.2f);
    p->OnCompleteIron();
    EXPECT_FALSE(shop.camera->GetComponent<LookAtScript>()->enabled());
    EXPECT_FALSE(shop.camera->GetComponent<FollowScript>()->enabled());

    p->StartSequence(p->MoveIronToSpray());
    EXPECT_FALSE(shop.iron->activeSelf());
    EXPECT_TRUE(p->paintMask->activeSelf());
    EXPECT_EQ(p->env->GetComponent<engine::Animator>()->currentStateName(), DI_Player::kEnvIronToSpray);
    EXPECT_EQ(shop.camera->GetComponent<engine::Animator>()->currentStateName(), "TnD_Camera_IroningToSpray");
    Seconds(1.05f);
    EXPECT_TRUE(Near(garment().position(), Vec3(0.0f, 2.5f, 3.0f)));
    EXPECT_TRUE(p->sprayPainters->activeSelf());
    Seconds(0.55f);
    EXPECT_EQ(shop.stencil->transform().position().x, 0.0f);
    EXPECT_EQ(shop.stencil->transform().position().z, 2.5f);

    p->EndStencil();
    p->StartSequence(p->MoveSprayToFinish());
    EXPECT_FALSE(p->sprayPainters->activeSelf());
    EXPECT_FALSE(p->paintMask->activeSelf());
    EXPECT_EQ(Cloth().GetInt("_IsIron"), 0);
    Seconds(0.55f);
    EXPECT_EQ(shop.stencil->transform().position().x, -15.0f);
    EXPECT_EQ(p->env->GetComponent<engine::Animator>()->currentStateName(), DI_Player::kEnvSprayToFinish);
    // The reveal (2/3 s), stars, then the finish (1 s), and revolving 0.3 s later.
    Seconds(0.5f + 0.7f);
    EXPECT_TRUE(Near(garment().position(), Vec3(0.0f, 2.5f, -5.0f)));
    Seconds(0.75f);
    EXPECT_GE(world.scene().FindObjectsWithTag("Untagged").size(), 1u);
    EXPECT_EQ(shop.garment->GetComponent<ObjectRotatorScript>(), nullptr);
    Seconds(1.05f + 0.35f);
    EXPECT_TRUE(Near(garment().position(), Vec3(0.0f, 6.0f, 2.0f)));
    ASSERT_NE(shop.garment->GetComponent<ObjectRotatorScript>(), nullptr) << "revolving on display";
    const float yaw = Yaw();
    Seconds(0.2f);
    EXPECT_GT(AngleDiff(Yaw(), yaw), 5.0f);
}

TEST_F(Journey, TheFreehandStationsSwitchTheirTools) {
    auto& sprayPainters = *p->sprayPainters;
    p->StartSequence(p->MoveToSprayFree());
    EXPECT_TRUE(sprayPainters.activeSelf());
    EXPECT_EQ(sprayPainters.transform().position().z, 4.0f);
    EXPECT_FALSE(p->drag->enabled());
    Seconds(1.05f);
    EXPECT_TRUE(Near(garment().position(), Vec3(0.0f, 2.0f, -5.0f)));

    p->StartSequence(p->MoveToSticker());
    EXPECT_FALSE(sprayPainters.activeSelf());
    EXPECT_TRUE(p->stickers->activeSelf());
    p->StartSequence(p->EndStickerFree());
    EXPECT_FALSE(p->stickers->activeSelf());
    EXPECT_EQ(Count("continuous", 0.7f), 1) << "the stars' haptic";
}

TEST_F(Journey, MoveToFoldAllowsFoldingAtOnceWhenTheGarmentIsStraight) {
    p->StartRevolving();
    garment().set_eulerAngles(Vec3(0.0f));
    p->StartSequence(p->MoveToFold());
    EXPECT_TRUE(p->canFold) << "before any frame";
    EXPECT_FALSE(shop.garment->GetComponent<ObjectRotatorScript>()->enabled());
    EXPECT_NE(world.scene().FindWithTag("Bag"), nullptr);
}

TEST_F(Journey, MoveToFoldStraightensAndCentresFirst) {
    p->StartRevolving();
    garment().set_position({3.0f, 6.0f, 2.0f});
    garment().set_eulerAngles({0.0f, 40.0f, 0.0f});
    p->StartSequence(p->MoveToFold());
    EXPECT_FALSE(p->canFold);
    Seconds(0.36f);
    EXPECT_NEAR(AngleDiff(Yaw(), 0.0f), 0.0f, 1e-3f) << "straight in a third of a second";
    Seconds(0.16f);
    EXPECT_NEAR(garment().position().x, 0.0f, 1e-5f) << "centred in half a second";
    EXPECT_FALSE(p->canFold);
    Seconds(0.5f);
    EXPECT_TRUE(p->canFold);
}

// Three taps fold the garment sideways, up and into the bag; a fourth, during the third fold,
// only runs out its time.
TEST_F(Journey, FoldingTapByTap) {
    At(2.0f, 6.0f);
    p->canFold = true;
    TapFrame();
    Seconds(0.3f);
    EXPECT_GE(Cloth().GetFloat("_hFoldVal"), 1.0f);
    EXPECT_NEAR(garment().position().x, 3.0f, 1e-5f);
    TapFrame();
    Seconds(0.3f);
    EXPECT_GE(Cloth().GetFloat("_vFoldVal"), 1.0f);
    world.engine().haptics().Recorder()->Clear();
    TapFrame();
    Seconds(0.1f);
    TapFrame();
    EXPECT_EQ(p->foldCount, 4);
    Seconds(0.3f);
    EXPECT_FALSE(p->canFold);
    EXPECT_TRUE(p->sold());
    EXPECT_TRUE(Near(garment().position(), Vec3(3.0f, 1.0f, 0.0f)));
    // The closing fold's haptic, and none from its stars, as folding was still allowed then.
    int closing = 0;
    for (const auto& call : Haptics())
        if (call.kind == "continuous" && call.intensity == 0.5f && call.sharpness == 1.0f && call.duration == 0.25f)
            ++closing;
    EXPECT_EQ(closing, 1);
    EXPECT_EQ(Count("continuous", 0.7f), 0);
    EXPECT_EQ(Count("transient", 1.0f), 2) << "the third and the fourth tap";
    TapFrame();
    EXPECT_EQ(p->foldCount, 4) << "folding has ended";
}

// The sale pays the whole dollars of the final score; a celebrity's sale adds confetti half a
// second in and starts the count-up half a second later.
TEST_F(Journey, TheSaleAndItsTiming) {
    struct Case {
        bool vip;
        float countUp;
    } cases[] = {{true, 2.5f}, {false, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vip);
        ShopWorld fresh;
        fresh.Open();
        DI_Manager& m = *fresh.manager;
        m.vipClaimed = c.vip;
        m.finalScore = 57.9f;
        auto& ui = *fresh.world.scene().FindObjectOfType<UIController>(true);
        const int32_t before = fresh.world.scene().FindObjectOfType<GameController>(true)->currentMoney;
        fresh.p->StartSequence(fresh.p->ProductSold());
        EXPECT_FALSE(ui.levelCompleteText->gameObject().activeSelf());
        EXPECT_FALSE(fresh.shop.meshObj->GetComponent<engine::MeshRenderer>()->enabled);
        EXPECT_TRUE(m.soldStamp->activeSelf());
        EXPECT_TRUE(m.moneySpray->isPlaying());
        fresh.Seconds(0.46f);
        EXPECT_FALSE(m.confettiSpray->isPlaying());
        fresh.Seconds(0.08f);
        EXPECT_EQ(m.confettiSpray->isPlaying(), c.vip);
        fresh.Seconds(c.countUp - 0.54f - 0.04f);
        EXPECT_NE(ui.incomeMoneyTxt->text, "SOLD");
        fresh.Seconds(0.08f);
        EXPECT_EQ(ui.incomeMoneyTxt->text, "SOLD") << "the count-up has begun";
        auto* gc = fresh.world.scene().FindObjectOfType<GameController>(true);
        fresh.Seconds(1.6f);
        EXPECT_EQ(gc->currentMoney, before + 57);
    }
}

// The sale starts the bagging and the folding together: whichever completes first sells the
// garment, and the other does nothing, so the money is paid and saved once and one level passes.
TEST_F(Journey, TheSaleCompletesOnce) {
    struct Case {
        const char* name;
        float firstTap;  // seconds after the sale starts
    } cases[] = {{"the folds finish first", 0.1f}, {"the bag finishes first", 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopWorld fresh;
        fresh.Open();
        DI_Player& garment = *fresh.p;
        fresh.manager->finalScore = 120.0f;
        auto* gc = fresh.world.scene().FindObjectOfType<GameController>(true);
        const int32_t money = gc->currentMoney, level = gc->currentLevel;
        garment.StartRevolving();
        garment.transform().set_eulerAngles(Vec3(0.0f));
        garment.StartSequence(garment.MoveToFold());
        garment.StartSequence(garment.PutObjectToBag());
        fresh.world.engine().haptics().Recorder()->Clear();
        fresh.Seconds(c.firstTap);
        for (int tap = 0; tap < 3; ++tap) {
            fresh.Tap();
            fresh.Frame();
            fresh.Release();
            fresh.Seconds(0.3f);
        }
        EXPECT_TRUE(garment.sold());
        // Long enough for both count-ups, were there two; the level moves on in the meantime.
        fresh.Seconds(8.0f);
        auto& prefs = fresh.world.engine().prefs();
        EXPECT_EQ(prefs.GetInt("currentMoney", -1), money + 120);
        EXPECT_EQ(prefs.GetInt("currentLevel", -1), level + 1);
        int showers = 0;
        for (const auto& call : fresh.Haptics()) showers += call.kind == "pattern" ? 1 : 0;
        EXPECT_EQ(showers, 1) << "one money shower";
    }
}
