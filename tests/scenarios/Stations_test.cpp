// The craft stations played with a finger in the real scenes: the garment is ironed until the iron
// ends its station, sprayed through the stencil's cut-out until the stencil is complete, and
// stamped with a sticker; the values, the stars and the paint on the garment are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/packages/paint/Paint.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderers.h"
#include "shell/UIController.h"
#include "support/Finger.h"
#include "support/GameWorld.h"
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

class Shop {
public:
    Shop(const std::filesystem::path& folder, int scene) : w(folder, scene), finger(w) {
        w.Step(2);
        m = w.Find<DI_Manager>();
        garment = w.Find<DI_Player>();
        paintable = garment->meshObj->GetComponent<engine::PaintableMesh>();
    }

    GameWorld w;
    Finger finger;
    DI_Manager* m = nullptr;
    DI_Player* garment = nullptr;
    engine::PaintableMesh* paintable = nullptr;

    void Seconds(float s) { w.Step(static_cast<int>(s * 60.0f + 0.5f)); }
    bool WaitFor(const std::function<bool()>& done, float maxSeconds) {
        for (int f = 0; f < static_cast<int>(maxSeconds * 60.0f); ++f) {
            if (done()) return true;
            w.Step();
        }
        return done();
    }
    bool Lit(int star) { return m->progressStars->GetChild(star - 1)->GetChild(1)->activeSelf(); }

    // Dyes the garment in the design's first colour, as deep as asked, and ends the dye stage.
    void DyeAndComplete() {
        finger.Click("startTap");
        const DI_Dye band = garment->designatedColors[0];
        SceneObject* bucket = nullptr;
        for (SceneObject* b : w.scene().FindObjectsWithTag("Respawn"))
            if (auto* r = b->GetComponent<engine::MeshRenderer>())
                if (engine::ColorsEqual(r->material()->color, band.dyeColor)) bucket = b;
        ASSERT_NE(bucket, nullptr);
        const engine::Bounds b = bucket->GetComponent<engine::Collider>()->bounds();
        const float x = b.center.x < -2.0f ? b.max().x : b.center.x > 2.0f ? b.min().x : b.center.x;
        SceneObject& g = garment->gameObject();
        ASSERT_TRUE(finger.DragTo(g, {x, 1.5f}));
        ASSERT_TRUE(finger.DragTo(g, {x, 0.3f - band.dyeAmount}, 0.05f));
        ASSERT_TRUE(finger.DragTo(g, {x, -band.dyeAmount}, 0.02f, 900, 1.0f));
        ASSERT_TRUE(finger.DragTo(g, {x, 1.5f}, 0.05f));
        finger.Release();
        Seconds(0.6f);
        finger.Click("completeBtn");
    }

    // The paint of `layer` where a ray along +z through (x, y) meets the garment's front.
    engine::Color PaintAt(int layer, float x, float y) {
        auto hit = engine::RaycastPaintable(*paintable, {x, y, -30.0f}, {0, 0, 1});
        if (!hit) return engine::Color::Clear();
        return paintable->TexelAt(layer, hit->uv);
    }
};

}  // namespace

TEST(Stations, IroningSprayingThroughTheStencilAndStampingWithAFinger) {
    TempFolder folder;
    Shop shop(folder.path(), 9);  // iron, stencil spraying, stencil stickers
    ASSERT_NO_FATAL_FAILURE(shop.DyeAndComplete());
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
    for (float y = 3.5f; y <= 8.6f && ironObject.activeInHierarchy(); y += 0.5f)
        for (float x : {-2.2f, 2.2f}) {
            if (!ironObject.activeInHierarchy()) break;
            shop.finger.DragTo(ironObject, {x, y}, 0.1f, 120);
            shop.finger.Release();
            shop.Seconds(0.5f);
        }
    EXPECT_FALSE(ironObject.activeInHierarchy()) << "the iron ended its station";
    EXPECT_NE(shop.m->curStage, Stage::Reveal);
    EXPECT_GT(shop.garment->ironingCounter->ratio(), 0.95f);
    EXPECT_EQ(iron.progressAmount, 1.0f);
    EXPECT_EQ(iron.negativeAmount, 0);
    EXPECT_EQ(shop.m->ironValue, 100.0f);
    EXPECT_EQ(shop.m->starsCollected, starsAfterDye + 1);
    EXPECT_TRUE(shop.Lit(starsAfterDye + 1));
    EXPECT_LT(cloth.smoothness, 0.2f * gloss) << "ironed matt";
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
    for (float expected : {100.0f, 100.0f}) {
        shop.Seconds(0.3f);
        shop.finger.Tap(shop.w.engine().input().PointerPosition());
        EXPECT_EQ(shop.m->stickerValue, expected);
    }
    EXPECT_EQ(shop.m->productValue, std::min(600.0f, dyeValue + 300.0f));

    shop.finger.Click("completeBtn");
    EXPECT_TRUE(shop.WaitFor([&] { return shop.m->ui->levelCompletePanel->activeSelf(); }, 5.0f));
}

TEST(Stations, TheIronWaitsForTheFingerAndBurnsWhenHeldAndAStencilStraightAfterTheDyeTakesPaint) {
    {
        TempFolder folder;
        Shop shop(folder.path(), 2);  // ironing only
        ASSERT_NO_FATAL_FAILURE(shop.DyeAndComplete());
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
        shop.finger.Release();
        EXPECT_FALSE(iron.isBurning);
        EXPECT_FALSE(shop.m->ironMeter->activeSelf());
    }
    TempFolder folder;
    Shop shop(folder.path(), 3);  // stencil spraying right after the dye
    ASSERT_NO_FATAL_FAILURE(shop.DyeAndComplete());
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
