// The craft stations played with a finger in the real scenes: the garment is ironed until the iron
// ends its station, sprayed through the stencil's cut-out until the stencil is complete, and
// stamped with a sticker; the values, the stars and the paint on the garment are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>

#include "dyeshop/Buckets.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/packages/paint/Paint.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameAssets.h"
#include "shell/UIController.h"
#include "support/Finger.h"
#include "support/GameWorld.h"
#include "support/ShopLevel.h"
#include "tools/TnD_Iron.h"
#include "tools/TnD_SprayCan.h"
#include "tools/TnD_Sticker.h"
#include "tools/TnD_Stencil.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using testing_support::Finger;
using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {

constexpr int kIronLayer = 0, kSprayLayer = 1, kStickerLayer = 2;

using Shop = testing_support::ShopLevel;

// Irons row after row, the finger lifted after each so the iron never burns, until the iron ends
// its station.
void IronWholeGarment(Shop& shop, SceneObject& ironObject) {
    for (float y = 3.5f; y <= 8.6f && ironObject.activeInHierarchy(); y += 0.5f)
        for (float x : {-2.2f, 2.2f}) {
            if (!ironObject.activeInHierarchy()) break;
            shop.finger.DragTo(ironObject, {x, y}, 0.1f, 120);
            shop.finger.Release();
            shop.Seconds(0.5f);
        }
}

// Taps to start, dips band k of the design to `depths[k]`, and presses complete.
bool DyeTo(Shop& shop, const std::vector<float>& depths) {
    shop.TapToStart();
    for (size_t k = 0; k < depths.size() && k < shop.garment->designatedColors.size(); ++k)
        if (!shop.Dip(shop.garment->designatedColors[k].dyeColor, depths[k])) return false;
    shop.finger.Click("completeBtn");
    return true;
}

}  // namespace

TEST(Stations, IroningSprayingThroughTheStencilAndStampingWithAFinger) {
    TempFolder folder;
    Shop shop(folder.path(), 9);  // iron, stencil spraying, stencil stickers
    ASSERT_TRUE(shop.DyeAndComplete());
    ASSERT_EQ(shop.m->curStage, Stage::Ironing);
    const int starsAfterDye = shop.m->starsCollected;
    const float dyeValue = shop.m->dyeValue;

    // Ironing: rows across the garment, the finger lifted after each so the iron never burns. The
    // iron ends the station by itself once the garment is ironed.
    SceneObject& ironObject = *shop.w.scene().FindWithTag("Iron")->GetChild(0);
    TnD_Iron& iron = *ironObject.GetComponent<TnD_Iron>();
    ASSERT_TRUE(shop.WaitFor([&] { return ironObject.activeInHierarchy(); }, 5.0f));
    shop.Seconds(1.2f);
    engine::Material& cloth = *shop.garment->baseMat;
    const float gloss = cloth.smoothness;
    engine::LogCapture ironLog;
    IronWholeGarment(shop, ironObject);
    EXPECT_FALSE(ironObject.activeInHierarchy()) << "the iron ended its station";
    EXPECT_NE(shop.m->curStage, Stage::Reveal);
    EXPECT_GT(shop.garment->ironingCounter->ratio(), 0.95f);
    EXPECT_EQ(iron.progressAmount, 1.0f);
    EXPECT_EQ(iron.negativeAmount, 0);
    EXPECT_EQ(shop.m->ironValue, 100.0f);
    EXPECT_EQ(shop.m->starsCollected, starsAfterDye + 1);
    EXPECT_TRUE(shop.Lit(starsAfterDye + 1));
    EXPECT_LT(cloth.smoothness, 0.2f * gloss) << "ironed matt";
    // The gloss changes with every puff of steam; the log does not.
    size_t ironLines = 0;
    for (const auto& line : ironLog.Lines()) ironLines += line.module == "iron" ? 1 : 0;
    EXPECT_EQ(ironLines, 0u);
    EXPECT_FALSE(shop.m->ironMeter->activeSelf());

    // Stencil spraying: the palette's fourth colour, a wider brush, and the can following the
    // finger over the cut-out until the stencil is full.
    ASSERT_TRUE(shop.WaitFor([&] { return shop.m->curStage == Stage::SprayStencil; }, 5.0f));
    EXPECT_TRUE(shop.garment->sprayPainters->GetChild(0)->activeSelf()) << "the first colour is in hand";
    ASSERT_TRUE(shop.WaitFor([&] { return shop.m->colorPallete->activeInHierarchy(); }, 2.0f));
    shop.finger.Click("color3");
    SceneObject& can = *shop.garment->sprayPainters->GetChild(3);
    ASSERT_TRUE(can.activeInHierarchy());
    EXPECT_FALSE(shop.garment->sprayPainters->GetChild(0)->activeSelf());
    // Below the stencil's minimum the slider stops at 1, and 1 is what every colour sprays.
    shop.m->brushSize->set_value(0.5f);
    EXPECT_EQ(shop.m->brushSize->value(), 1.0f);
    EXPECT_EQ(can.GetComponentInChildren<engine::SphereBrush>()->radius, 1.0f);
    for (const auto& other : shop.garment->sprayPainters->children())
        EXPECT_EQ(other->GetComponentInChildren<engine::SphereBrush>(true)->radius, 1.0f);
    shop.m->brushSize->set_value(1.2f);
    EXPECT_EQ(can.GetComponentInChildren<engine::SphereBrush>()->radius, 1.2f);
    TnD_Stencil& stencil = *shop.garment->stencil->GetComponent<TnD_Stencil>();
    shop.Seconds(0.6f);  // the can gets ready
    EXPECT_NEAR(stencil.transform().position().x, 0.0f, 1e-4f);
    const Vec3 sheet = stencil.transform().position();
    for (float y = sheet.y - 1.5f; y <= sheet.y + 1.5f && stencil.fill < 1.0f; y += 0.35f)
        for (float x : {-1.4f, 1.4f}) shop.finger.DragTo(can, {x, y}, 0.1f, 60);
    shop.finger.Release();
    EXPECT_EQ(stencil.fill, 1.0f);
    EXPECT_EQ(shop.m->stencilValue, 100.0f);
    EXPECT_EQ(shop.m->progressBarFill->fillAmount(), 1.0f);
    EXPECT_EQ(shop.m->starsCollected, starsAfterDye + 2);
    // Paint reached the garment only through the cut-out.
    const engine::PaintMaskShape& mask = *shop.garment->paintMask->GetComponent<engine::PaintMaskShape>();
    int open = 0, closed = 0, paintedOpen = 0, paintedClosed = 0;
    for (float y = sheet.y - 2.2f; y <= sheet.y + 2.2f; y += 0.1f)
        for (float x = -1.8f; x <= 1.8f; x += 0.1f) {
            const Vec3 at{x, y, shop.garment->transform().position().z};
            float most = 0.0f, least = 1.0f;
            for (Vec2 d : {Vec2{0, 0}, Vec2{0.1f, 0}, Vec2{-0.1f, 0}, Vec2{0, 0.1f}, Vec2{0, -0.1f}}) {
                most = std::max(most, mask.ValueAt(at + Vec3(d, 0.0f)));
                least = std::min(least, mask.ValueAt(at + Vec3(d, 0.0f)));
            }
            const bool painted = shop.PaintAt(kSprayLayer, x, y).a > 0.0f;
            if (most == 0.0f) {
                ++closed;
                paintedClosed += painted;
            } else if (least == 1.0f) {
                ++open;
                paintedOpen += painted;
            }
        }
    EXPECT_GT(closed, 100);
    EXPECT_EQ(paintedClosed, 0) << "no spray where the stencil is closed";
    EXPECT_GT(paintedOpen, open / 2) << "the cut-out is filled";
    const engine::Color sprayed = shop.PaintAt(kSprayLayer, 0.0f, sheet.y);
    const engine::Color canColor = can.GetComponent<TnD_SprayCan>()->CanColor();
    EXPECT_NEAR(sprayed.r, canColor.r, 0.02f);
    EXPECT_NEAR(sprayed.g, canColor.g, 0.02f);
    EXPECT_NEAR(sprayed.b, canColor.b, 0.02f);

    // Stickers: accept the offer, aim the stamp head at the middle of the garment and lift.
    shop.finger.Click("completeBtn");
    ASSERT_TRUE(shop.m->valueAdPanel->activeSelf());
    shop.finger.Click("acceptBtn");
    ASSERT_TRUE(shop.WaitFor([&] { return shop.m->curStage == Stage::StickerStencil; }, 3.0f));
    ASSERT_TRUE(shop.WaitFor([&] { return shop.m->stickerPallete->activeInHierarchy(); }, 3.0f));
    shop.finger.Click("sticker2");
    SceneObject& stamper = *shop.garment->stickers->GetChild(2);
    ASSERT_TRUE(shop.WaitFor([&] { return stamper.activeInHierarchy(); }, 3.0f));
    shop.Seconds(0.6f);
    SceneObject& head = *stamper.GetChild(0);
    const std::shared_ptr<engine::Texture> sticker = head.GetComponent<engine::DecalPainter>()->texture;
    const engine::Color stickerColor = sticker->GetPixel(sticker->width() / 2, sticker->height() / 2);
    const Vec3 aim{0.0f, sheet.y + 1.4f, 0.0f};  // high enough that the finger stays above the palette
    EXPECT_EQ(shop.PaintAt(kStickerLayer, aim.x, aim.y).a, 0.0f);
    const Vec3 offset = head.transform().position() - stamper.transform().position();
    ASSERT_TRUE(shop.finger.DragTo(stamper, {aim.x - offset.x, aim.y - offset.y}, 0.05f));
    shop.finger.Release();
    EXPECT_EQ(shop.m->stickerValue, 50.0f);
    const engine::Color stamped = shop.PaintAt(kStickerLayer, aim.x, aim.y);
    EXPECT_GT(stamped.a, 0.5f) << "the sticker landed where the head pointed";
    EXPECT_NEAR(stamped.b, stickerColor.b, 0.05f) << "the chosen sticker";
    EXPECT_NEAR(stamped.r, stickerColor.r, 0.05f);
    EXPECT_EQ(shop.PaintAt(kIronLayer, aim.x, aim.y).a, 0.0f) << "the ironing layer holds its coverage in red only";
    EXPECT_GT(shop.PaintAt(kIronLayer, aim.x, aim.y).r, 0.5f);
    // Lifting again without moving stamps again; the value stops at 100.
    engine::Animator& seal = *stamper.GetComponentInChildren<engine::Animator>();
    for (float expected : {100.0f, 100.0f}) {
        shop.Seconds(0.6f);
        ASSERT_GE(seal.normalizedTime(), 1.0f) << "the last seal is over";
        shop.finger.Tap(shop.w.engine().input().PointerPosition());
        EXPECT_EQ(shop.m->stickerValue, expected);
        EXPECT_TRUE(seal.IsPlaying(TnD_Sticker::kSealState));
        EXPECT_LT(seal.normalizedTime(), 0.5f) << "a stamp past the cap still seals";
    }
    EXPECT_EQ(shop.m->productValue, std::min(600.0f, dyeValue + 300.0f));

    shop.finger.Click("completeBtn");
    EXPECT_TRUE(shop.WaitFor([&] { return shop.m->ui->levelCompletePanel->activeSelf(); }, 5.0f));
}

TEST(Stations, TheIronWaitsForTheFingerAndBurnsWhenHeldAndAStencilStraightAfterTheDyeTakesPaint) {
    {
        TempFolder folder;
        Shop shop(folder.path(), 2);  // ironing only
        ASSERT_TRUE(shop.DyeAndComplete());
        SceneObject& ironObject = *shop.w.scene().FindWithTag("Iron")->GetChild(0);
        ASSERT_TRUE(shop.WaitFor([&] { return ironObject.activeInHierarchy(); }, 5.0f));
        shop.Seconds(6.0f);
        EXPECT_EQ(shop.m->curStage, Stage::Ironing) << "a lifted iron irons nothing";
        EXPECT_EQ(shop.garment->ironingCounter->ratio(), 0.0f);
        EXPECT_EQ(shop.m->ironValue, 0.0f);
        // Held down too long, it burns: the warning over it, dark smoke, and money lost.
        TnD_Iron& iron = *ironObject.GetComponent<TnD_Iron>();
        shop.finger.Press({540, 1100});
        ASSERT_TRUE(shop.WaitFor([&] { return iron.isBurning; }, 3.1f));
        const float value = shop.m->ironValue;
        const int32_t penalty = iron.negativeAmount;
        shop.Seconds(0.5f);
        EXPECT_TRUE(iron.burner->activeSelf());
        EXPECT_TRUE(shop.m->ironMeter->activeSelf());
        EXPECT_GT(iron.negativeAmount, penalty);
        EXPECT_EQ(shop.m->ironValue, value - static_cast<float>(iron.negativeAmount - penalty));
        EXPECT_NE(shop.w.scene().Find("BurnPuff"), nullptr);
        auto* smoke = ironObject.FindChild("BurnSmoke")->GetComponent<engine::ParticleSystem>();
        EXPECT_TRUE(smoke->isEmitting()) << "smoke rises from the sole";
        shop.finger.Release();
        EXPECT_FALSE(iron.isBurning);
        EXPECT_FALSE(shop.m->ironMeter->activeSelf());
        shop.w.Step();
        EXPECT_FALSE(smoke->isEmitting()) << "and stops with the burn";
        EXPECT_GT(smoke->particleCount(), 0) << "what is out drifts away";
    }
    TempFolder folder;
    Shop shop(folder.path(), 3);  // stencil spraying right after the dye
    ASSERT_TRUE(shop.DyeAndComplete());
    ASSERT_TRUE(shop.WaitFor([&] { return shop.m->curStage == Stage::SprayStencil; }, 5.0f));
    shop.Seconds(1.0f);
    SceneObject& can = *shop.garment->sprayPainters->GetChild(0);
    const Vec3 sheet = shop.garment->stencil->transform().position();
    ASSERT_TRUE(shop.finger.DragTo(can, {0.0f, sheet.y}, 0.1f));
    shop.Seconds(0.5f);
    shop.finger.Release();
    EXPECT_GT(shop.m->stencilValue, 0.0f);
    EXPECT_GT(shop.PaintAt(kSprayLayer, 0.0f, sheet.y).a, 0.5f);
}

TEST(Stations, ABurnCostsTwoDollarsEveryFifthFrameAndPastFiftyTheStarAndTheIronsOwnStar) {
    TempFolder folder;
    Shop shop(folder.path(), 4);  // ironing, then the stencil: a good dye lights star 1
    ASSERT_TRUE(shop.DyeAndComplete(shop.garment->designatedColors.size()));
    SceneObject& ironObject = *shop.w.scene().FindWithTag("Iron")->GetChild(0);
    TnD_Iron& iron = *ironObject.GetComponent<TnD_Iron>();
    ASSERT_TRUE(shop.WaitFor([&] { return ironObject.activeInHierarchy(); }, 5.0f));
    shop.Seconds(1.2f);
    const int stars = shop.m->starsCollected;
    ASSERT_EQ(stars, 1) << "the dye earned a star for the burn to take";
    ASSERT_TRUE(shop.Lit(1));
    ASSERT_EQ(iron.lastStar, stars);

    // Held without lifting: once it burns, every fifth burning frame costs 2 dollars at once.
    shop.finger.Press({540, 1100});
    ASSERT_TRUE(shop.WaitFor([&] { return iron.isBurning; }, 3.1f));
    const float valueAtBurn = shop.m->ironValue + static_cast<float>(iron.negativeAmount);
    while (iron.frameSkipper < 134) {
        shop.w.Step();
        ASSERT_TRUE(iron.isBurning);
        ASSERT_EQ(iron.negativeAmount, 2 * (iron.frameSkipper / 5)) << iron.frameSkipper;
        ASSERT_EQ(shop.m->ironValue, valueAtBurn - static_cast<float>(iron.negativeAmount));
    }
    EXPECT_EQ(iron.negativeAmount, 52);
    EXPECT_TRUE(shop.Lit(stars)) << "52 was reached on this penalty; the test is before it";
    shop.w.Step();
    ASSERT_EQ(iron.frameSkipper, 135);
    EXPECT_FALSE(shop.Lit(stars)) << "past 50 dollars the star collected before ironing goes";
    EXPECT_EQ(shop.m->starsCollected, stars - 1);
    shop.finger.Release();
    shop.Seconds(1.0f);  // cool again

    // Ironed all over afterwards, the garment no longer earns the iron's star.
    for (float y = 3.5f; y <= 8.6f && ironObject.activeInHierarchy(); y += 0.5f)
        for (float x : {-2.2f, 2.2f}) {
            if (!ironObject.activeInHierarchy()) break;
            shop.finger.DragTo(ironObject, {x, y}, 0.1f, 120);
            shop.finger.Release();
            shop.Seconds(1.0f);
        }
    const float ironed = shop.garment->ironingCounter->ratio();
    EXPECT_GT(ironed, 0.95f);
    EXPECT_EQ(shop.m->starsCollected, stars - 1);
    EXPECT_FALSE(shop.Lit(stars));
    EXPECT_LE(shop.m->ironValue, 100.0f - static_cast<float>(iron.negativeAmount));
    if (ironed < 1.0f) {
        EXPECT_EQ(shop.m->curStage, Stage::Ironing) << "ironing goes on until the garment is ironed to the last texel";
        EXPECT_TRUE(ironObject.activeInHierarchy());
    }
}

TEST(Stations, AStencilCountedAtFortyEightPercentCompletesWithItsStarAndAHundredDollars) {
    TempFolder folder;
    Shop shop(folder.path(), 3);  // stencil spraying right after the dye
    ASSERT_TRUE(shop.DyeAndComplete());
    ASSERT_TRUE(shop.WaitFor([&] { return shop.m->curStage == Stage::SprayStencil; }, 5.0f));
    shop.Seconds(1.0f);
    TnD_Stencil& stencil = *shop.garment->stencil->GetComponent<TnD_Stencil>();
    engine::PaintCounter& counter = *shop.garment->sprayCounter;
    const int stars = shop.m->starsCollected;
    ASSERT_GT(counter.total(), 1000u) << "the cut-out is counted";
    ASSERT_EQ(counter.ratio(), 0.0f);

    // Paint the spray layer in reading order as far as 48 % of the cut-out's counted texels.
    engine::Texture& layer = *shop.paintable->layer(kSprayLayer)->texture();
    const int texels = layer.width() * layer.height();
    auto paintFirst = [&](int n) {
        for (int i = 0; i < texels; ++i)
            layer.SetPixel(i % layer.width(), i / layer.width(), i < n ? engine::Color::White() : engine::Color::Clear());
        counter.Reset();
    };
    const size_t wanted = (counter.total() * 12 + 24) / 25;  // 0.48 of the counted area, rounded up
    int low = 0, high = texels;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        paintFirst(mid);
        if (counter.painted() < wanted) low = mid + 1;
        else high = mid;
    }
    paintFirst(low);
    ASSERT_EQ(counter.painted(), wanted);
    ASSERT_NEAR(counter.ratio(), 0.48f, 1.0f / static_cast<float>(counter.total()));

    shop.w.Step();
    EXPECT_EQ(stencil.fill, 1.0f) << "0.96 is past 95 %";
    EXPECT_EQ(shop.m->stencilValue, 100.0f);
    EXPECT_EQ(shop.m->progressBarFill->fillAmount(), 1.0f);
    EXPECT_EQ(shop.m->starsCollected, stars + 1);
    EXPECT_TRUE(shop.Lit(stars + 1));
    EXPECT_EQ(shop.m->curStage, Stage::SprayStencil) << "the player ends the stage";
    shop.Seconds(0.6f);
    paintFirst(texels);
    shop.w.Step();
    EXPECT_EQ(shop.m->stencilValue, 100.0f);
    EXPECT_EQ(shop.m->starsCollected, stars + 1);
    EXPECT_FALSE(shop.m->isExpPlaying) << "a complete stencil pays no more";
}

// Writes docs/screenshots/burn.jsonl, the replay of the burn's pictures in the README: level 2
// dyed in its first colour, then the iron held and circled on the chest until it has burned for
// two seconds, lifted and moved aside so the scorch shows and fades. Run it by name when the
// level or the drag changes.
TEST(Stations, DISABLED_WriteTheBurnReplay) {
    TempFolder folder;
    Shop shop(folder.path(), 2);
    shop.Seconds(0.5f);
    ASSERT_TRUE(shop.DyeAndComplete());
    SceneObject& ironObject = *shop.w.scene().FindWithTag("Iron")->GetChild(0);
    TnD_Iron& iron = *ironObject.GetComponent<TnD_Iron>();
    ASSERT_TRUE(shop.WaitFor([&] { return ironObject.activeInHierarchy(); }, 6.0f));
    shop.Seconds(1.5f);
    const Vec2 at{540, 1100};
    shop.finger.Press(at);
    for (int frame = 0; !iron.isBurning || frame < 300; ++frame) {  // a move is a frame
        ASSERT_LT(frame, 600);
        const float a = 0.05f * static_cast<float>(frame);
        shop.finger.MoveTo(at + 60.0f * Vec2(std::cos(a) - 1.0f, std::sin(a)));
    }
    shop.finger.Release();
    shop.Seconds(0.1f);
    shop.finger.Press(at);
    for (int frame = 1; frame <= 12; ++frame) shop.finger.MoveTo(at - Vec2(30.0f * static_cast<float>(frame), 0.0f));
    shop.finger.Release();
    shop.Seconds(6.0f);
    std::ofstream out(DefaultAssetFolder().parent_path() / "docs" / "screenshots" / "burn.jsonl", std::ios::trunc);
    for (const std::string& line : shop.finger.recorded()) out << line << "\n";
    ASSERT_TRUE(out.good());
}

// A player may let go of the garment deep in the dye and press complete: on its way to the
// stencil it rises out of the bucket and travels to the station along one path, never jumping.
TEST(Stations, AGarmentLeftDeepInTheDyeTravelsToTheStencilWithoutAJump) {
    TempFolder folder;
    Shop shop(folder.path(), 3);  // stencil spraying right after the dye
    shop.TapToStart();
    SceneObject& g = shop.garment->gameObject();
    const DI_Dye band = shop.garment->designatedColors[0];
    const float x = buckets::ChannelX(*shop.BucketOf(band.dyeColor));
    ASSERT_TRUE(shop.finger.DragTo(g, {x, Shop::kAbove}));
    constexpr float kDeep = 2.0f;
    ASSERT_TRUE(shop.finger.DragTo(g, {x, -kDeep}, 0.05f, 900, 4.0f));
    shop.finger.Release();
    ASSERT_LT(g.transform().position().y, 0.0f) << "still in the dye";
    shop.finger.Click("completeBtn");

    float largest = 0.0f, lowest = g.transform().position().y;
    Vec3 last = g.transform().position();
    for (int frame = 0; frame < 120; ++frame) {
        shop.w.Step();
        const Vec3 p = g.transform().position();
        largest = std::max(largest, glm::length(p - last));
        lowest = std::min(lowest, p.y);
        last = p;
    }
    // Rising out of the dye and setting off for the station at once, it moves about a third of a
    // unit a frame at first and slows from there; the jump was over 2 units.
    EXPECT_LT(largest, 0.5f) << "the largest step of one frame";
    EXPECT_GE(lowest, -kDeep - 0.05f) << "it never sinks further on its way out";
    EXPECT_LT(glm::length(last - Vec3(0.0f, 2.5f, 3.0f)), 0.01f) << "at the stencil";
}

TEST(Stations, FreehandSprayingScoresNothingAndAStamperReleasedOnArrivalDoesNotStamp) {
    TempFolder folder;
    Shop shop(folder.path(), 11);  // the dye, then freehand spraying and freehand stickers
    ASSERT_TRUE(shop.DyeAndComplete());
    ASSERT_TRUE(shop.WaitFor([&] { return shop.m->curStage == Stage::SprayFree; }, 5.0f));
    shop.Seconds(1.5f);  // the garment arrives and the can gets ready
    SceneObject* can = nullptr;
    for (const auto& c : shop.garment->sprayPainters->children())
        if (c->activeInHierarchy()) can = c.get();
    ASSERT_NE(can, nullptr);
    const int stars = shop.m->starsCollected;
    const float product = shop.m->productValue, bar = shop.m->progressBarFill->fillAmount();
    const Vec3 middle = shop.garment->meshObj->GetComponent<engine::Collider>()->bounds().center;
    bool popup = false;
    for (float y : {middle.y - 1.0f, middle.y, middle.y + 1.0f})
        for (float x : {-1.0f, 1.0f}) {
            shop.finger.DragTo(*can, {x, y}, 0.1f, 60);
            popup = popup || shop.m->isExpPlaying;
        }
    shop.finger.Release();
    EXPECT_GT(shop.garment->sprayCounter->ratio(), 0.0f) << "the paint landed";
    EXPECT_FALSE(popup);
    EXPECT_EQ(shop.m->stencilValue, 0.0f);
    EXPECT_EQ(shop.m->starsCollected, stars);
    EXPECT_EQ(shop.m->productValue, product);
    EXPECT_EQ(shop.m->progressBarFill->fillAmount(), bar);

    // The stamper arrives with the garment; a lift in its first half second stamps nothing, even
    // aimed at the garment.
    shop.finger.Click("completeBtn");
    SceneObject& stamper = *shop.garment->stickers->GetChild(0);
    TnD_Sticker& sticker = *stamper.GetComponent<TnD_Sticker>();
    ASSERT_TRUE(shop.WaitFor([&] { return stamper.activeInHierarchy(); }, 3.0f));
    const engine::Vec2 at{540, 1100};
    shop.finger.Press(at);
    ASSERT_TRUE(shop.WaitFor([&] { return sticker.canStamp; }, 0.3f)) << "the head is on the garment";
    shop.finger.Release();
    EXPECT_EQ(shop.m->curStage, Stage::StickerFree);
    EXPECT_EQ(shop.m->stickerValue, 0.0f);
    EXPECT_FALSE(stamper.GetComponentInChildren<engine::Animator>()->IsPlaying(TnD_Sticker::kSealState));
    shop.Seconds(1.0f);
    shop.finger.Press(shop.w.engine().input().PointerPosition());
    ASSERT_TRUE(shop.WaitFor([&] { return sticker.canStamp; }, 0.3f));
    shop.finger.Release();
    EXPECT_EQ(shop.m->stickerValue, 50.0f) << "unlocked, the same lift stamps";
}

// Where a piece of the set shows on the screen: the box round its world bounds, as the main camera
// sees it.
engine::PixelRect OnScreen(engine::Scene& scene, const engine::Bounds& b) {
    engine::Camera& camera = *engine::Camera::main(scene);
    Vec2 lo(1e9f), hi(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y,
                     corner & 4 ? b.max().z : b.min().z};
        const Vec3 s = camera.WorldToScreenPoint(p);
        lo = glm::min(lo, Vec2(s));
        hi = glm::max(hi, Vec2(s));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool Overlap(const engine::PixelRect& a, const engine::PixelRect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

engine::Bounds RenderedBounds(const SceneObject& object) {
    std::optional<engine::Bounds> all;
    for (auto* r : object.GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!all) all = r->bounds();
        all->Encapsulate(r->bounds().min());
        all->Encapsulate(r->bounds().max());
    }
    return all.value_or(engine::Bounds{object.transform().position(), Vec3(0.0f)});
}

// The ironing station reads as ironing: the board is out of sight while dyeing and, once the
// garment is at the station, lies under it as the camera sees it: just behind the cloth, showing
// beyond both its sides, and clear of the buckets and the buttons (its legs folded out of sight).
TEST(Stations, TheIroningBoardLiesUnderTheGarmentAtTheIroningStation) {
    TempFolder folder;
    Shop shop(folder.path(), 2);  // dye, then ironing
    engine::Scene& scene = shop.w.scene();
    SceneObject* board = scene.FindWithTag("Env")->FindChild("IroningBoard");
    ASSERT_NE(board, nullptr);
    EXPECT_LT(RenderedBounds(*board).max().y, -2.2f) << "under the floor while dyeing";
    ASSERT_TRUE(shop.DyeAndComplete());
    ASSERT_TRUE(shop.WaitFor([&] { return shop.m->curStage == Stage::Ironing; }, 3.0f));
    shop.Seconds(3.0f);  // the garment and the board reach the station

    const engine::Bounds cloth = RenderedBounds(*shop.garment->meshObj);
    const engine::Bounds b = RenderedBounds(*board);
    EXPECT_GT(b.min().z, cloth.max().z) << "behind the cloth, never through it";
    EXPECT_LT(b.min().z, cloth.max().z + 0.5f) << "close behind it";
    const engine::PixelRect boardRect = OnScreen(scene, b), clothRect = OnScreen(scene, cloth);
    const Vec3 middle = engine::Camera::main(scene)->WorldToScreenPoint(cloth.center);
    EXPECT_TRUE(middle.x > boardRect.x && middle.x < boardRect.xMax() && middle.y > boardRect.y &&
                middle.y < boardRect.yMax())
        << "under the garment's middle";
    EXPECT_LT(boardRect.x, clothRect.x - 20.0f) << "shows beyond the garment's left";
    EXPECT_GT(boardRect.xMax(), clothRect.xMax() + 20.0f) << "and its right";
    for (SceneObject* bucket : shop.Buckets())
        EXPECT_FALSE(Overlap(boardRect, OnScreen(scene, RenderedBounds(*bucket)))) << bucket->name();
    for (engine::Button* button : {shop.m->completeBtn.Get(), shop.m->flipBtn.Get()}) {
        if (!button->gameObject().activeInHierarchy()) continue;
        const auto rect = engine::ScreenRect(button->gameObject());
        ASSERT_TRUE(rect);
        EXPECT_FALSE(Overlap(boardRect, *rect)) << button->gameObject().name();
    }

    // Ironing was the last station: the board goes, so it never hides the finished garment.
    IronWholeGarment(shop, *scene.FindWithTag("Iron")->GetChild(0));
    ASSERT_TRUE(shop.WaitFor([&] { return shop.m->ui->levelCompletePanel->activeSelf(); }, 10.0f));
    EXPECT_LT(RenderedBounds(*board).max().y, -2.2f) << "under the floor again";
}

// In the freehand sticker stage the flip button is on screen beside the palette, not under it: a
// finger's tap on it turns the garment round.
TEST(Stations, TheFlipButtonTakesATapAndTurnsTheGarmentRound) {
    TempFolder folder;
    Shop shop(folder.path(), 8);  // dye, then freehand stickers
    ASSERT_TRUE(shop.DyeAndComplete());
    ASSERT_TRUE(shop.WaitFor([&] { return shop.m->flipBtn->gameObject().activeInHierarchy(); }, 6.0f));
    shop.Seconds(1.2f);  // the button takes presses a second after it shows
    const auto rect = engine::ScreenRect(shop.m->flipBtn->gameObject());
    ASSERT_TRUE(rect);
    for (const auto* palette : {shop.m->stickerPallete.Get(), shop.m->colorPallete.Get()}) {
        const auto band = engine::ScreenRect(*palette);
        ASSERT_TRUE(band);
        EXPECT_TRUE(rect->yMax() <= band->y || rect->y >= band->yMax()) << palette->name() << " band clear of it";
    }
    const float before = shop.garment->meshObj->transform().eulerAngles().y;
    shop.finger.Tap({rect->x + 0.5f * rect->width, rect->y + 0.5f * rect->height});
    shop.Seconds(0.8f);
    const float turned = std::fmod(std::fabs(shop.garment->meshObj->transform().eulerAngles().y - before), 360.0f);
    EXPECT_NEAR(turned, 180.0f, 2.0f);
}

// Level 8 goes from the dye straight to freehand stickers (its stickers are not marked freehand):
// the stamper still comes to the garment, and a press and lift on the garment stamps it.
TEST(Stations, AFreehandStickerStageStraightAfterTheDyeLandsStamps) {
    TempFolder folder;
    Shop shop(folder.path(), 8);
    ASSERT_FALSE(shop.m->canStickerFree);
    ASSERT_TRUE(shop.DyeAndComplete());
    ASSERT_TRUE(shop.WaitFor([&] { return shop.m->curStage == Stage::StickerFree; }, 5.0f));
    shop.Seconds(1.5f);  // the garment arrives and the stamper unlocks
    SceneObject& stamper = *shop.garment->stickers->GetChild(0);
    TnD_Sticker& sticker = *stamper.GetComponent<TnD_Sticker>();
    // The head rides 4 above the stamper, which follows the finger: press 4 below the middle.
    const Vec3 middle = shop.garment->meshObj->GetComponent<engine::Collider>()->bounds().center;
    const Vec3 aim = engine::Camera::main(shop.w.scene())->WorldToScreenPoint(middle - Vec3(0.5f, 4.0f, 0.0f));
    shop.finger.Press({aim.x, aim.y});
    ASSERT_TRUE(shop.WaitFor([&] { return sticker.canStamp; }, 0.5f)) << "the head points at the garment";
    shop.finger.Release();
    shop.Seconds(0.5f);
    EXPECT_EQ(shop.m->stickerValue, 50.0f) << "the stamp landed";
    EXPECT_GT(shop.garment->stickerCounter->ratio(), 0.0f);
}

TEST(Stations, APerfectDyeKeepsItsStarThroughTheIroningAndEndsWithNoFewerStarsThanAnImperfectOne) {
    // Level 2: red then orange; the first dip alone matches 50 %, so a perfect dye lights only the
    // dye's second star, while a 92 % dye lights its first.
    struct Case {
        float orangeDepth;
        float match;
        bool star1AfterDye, star2AfterDye;
    } cases[] = {{2.5f, 100.0f, false, true}, {2.75f, 92.0f, true, false}};
    int stars[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.match);
        TempFolder folder;
        Shop shop(folder.path(), 2);
        ASSERT_TRUE(DyeTo(shop, {4.6f, c.orangeDepth}));
        ASSERT_EQ(shop.m->curStage, Stage::Ironing);
        if (c.match == 100.0f) {
            EXPECT_EQ(shop.m->dyePercentage, 100.0f);
        } else {
            EXPECT_GT(shop.m->dyePercentage, 50.0f);  // the first star, not the second
            EXPECT_LT(shop.m->dyePercentage, 95.0f);
        }
        EXPECT_EQ(shop.Lit(1), c.star1AfterDye);
        EXPECT_EQ(shop.Lit(2), c.star2AfterDye);
        SceneObject& ironObject = *shop.w.scene().FindWithTag("Iron")->GetChild(0);
        ASSERT_TRUE(shop.WaitFor([&] { return ironObject.activeInHierarchy(); }, 5.0f));
        shop.Seconds(1.2f);
        IronWholeGarment(shop, ironObject);
        ASSERT_FALSE(ironObject.activeInHierarchy()) << "ironed to the end";
        if (c.star2AfterDye) {
            EXPECT_TRUE(shop.Lit(2)) << "the dye's star stays";
        }
        stars[i] = shop.m->starsCollected;
    }
    EXPECT_EQ(stars[0], 2);
    EXPECT_GE(stars[0], stars[1]);
}
