// What the dye shop looks like, drawn offscreen from the real scenes: the dye on the cloth under
// the shop's light, and a burn on the cloth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/validator/WatchedDrag.h"
#include "dyeshop/Buckets.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/gfx/Renderer.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderers.h"
#include "platform/window/GlContext.h"
#include "support/Finger.h"
#include "support/GameWorld.h"

using engine::Rgba8;
using engine::SceneObject;
using engine::Vec3;
using testing_support::Finger;
using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {

constexpr float kAbove = validator::kClearOfTheDye;

class PicturedShop : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context_ = engine::GlContext::CreateOffscreen(error);
        if (!context_) GTEST_SKIP() << "no OpenGL context here (" << error << ")";
        renderer_ = std::make_unique<engine::GlRenderer>();
        ASSERT_TRUE(renderer_->ok());
    }
    void Open(int scene) {
        world_ = std::make_unique<GameWorld>(folder_.path(), scene);
        finger_ = std::make_unique<Finger>(*world_);
        world_->Step(2);
        m = world_->Find<DI_Manager>();
        garment = world_->Find<DI_Player>();
    }
    void Seconds(float s) { world_->Step(static_cast<int>(s * 60.0f + 0.5f)); }

    SceneObject* BucketOf(const engine::Color& dye) {
        for (SceneObject* bucket : world_->scene().FindObjectsWithTag("Respawn"))
            if (buckets::HoldsDye(*bucket, dye)) return bucket;
        return nullptr;
    }
    // Sinks the garment's pivot `depth` under the dye of `dye` and lifts it out, as a finger would.
    bool Dip(const engine::Color& dye, float depth) {
        SceneObject* bucket = BucketOf(dye);
        if (bucket == nullptr) return false;
        const float x = buckets::ChannelX(*bucket);
        SceneObject& g = garment->gameObject();
        bool ok = finger_->DragTo(g, {x, kAbove});
        ok = ok && finger_->DragTo(g, {x, 0.3f - depth}, 0.05f);
        ok = ok && finger_->DragTo(g, {x, -depth}, 0.02f, 900, 1.0f);
        ok = ok && finger_->DragTo(g, {x, kAbove}, 0.05f);
        finger_->Release();
        Seconds(0.6f);
        return ok;
    }
    // The picture's pixel where the world point `p` shows.
    Rgba8 PixelAt(const engine::Texture& shot, const Vec3& p) {
        const Vec3 s = engine::Camera::main(world_->scene())->WorldToScreenPoint(p);
        return shot.At(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // A point on the garment's front, `up` of the way from its lowest point to its highest.
    Vec3 GarmentFront(float up) {
        const engine::Bounds b = garment->meshObj->GetComponent<engine::MeshRenderer>()->bounds();
        return {b.center.x, b.min().y + up * b.size().y, b.min().z};
    }
    std::shared_ptr<engine::Texture> Capture() { return renderer_->CaptureScene(world_->scene()); }
    static int Difference(const Rgba8& a, const Rgba8& b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    static Rgba8 Bytes(const engine::Color& c) {
        auto byte = [](float v) { return static_cast<uint8_t>(std::lround(engine::Clamp01(v) * 255.0f)); };
        return {byte(c.r), byte(c.g), byte(c.b), 255};
    }

    DI_Manager* m = nullptr;
    DI_Player* garment = nullptr;
    std::unique_ptr<GameWorld> world_;
    std::unique_ptr<Finger> finger_;

private:
    TempFolder folder_;
    std::unique_ptr<engine::GlContext> context_;
    std::unique_ptr<engine::GlRenderer> renderer_;
};

}  // namespace

TEST_F(PicturedShop, TheDyeOnTheClothReadsAsTheBucketsColour) {
    Open(1);
    finger_->Click("startTap");
    for (const DI_Dye& band : garment->designatedColors) {
        const Rgba8 bucket = Bytes(band.dyeColor);
        SCOPED_TRACE(::testing::Message() << int(bucket.r) << "," << int(bucket.g) << "," << int(bucket.b));
        ASSERT_TRUE(Dip(band.dyeColor, 3.0f));
        Seconds(1.0f);
        auto shot = Capture();
        const Rgba8 cloth = PixelAt(*shot, GarmentFront(0.12f));
        EXPECT_LE(Difference(cloth, bucket), 14)
            << "shows " << int(cloth.r) << "," << int(cloth.g) << "," << int(cloth.b);
    }
}

// Held on one spot until it burns, the iron leaves heat on the garment itself: the cloth round
// the sole glows while it burns, and once the iron is lifted and moved on, a brown scorch shows
// where it stood, fading back to the cloth's own colour within seconds.
TEST_F(PicturedShop, ABurnGlowsOnTheClothAndLeavesAScorchThatFades) {
    Open(2);  // dye, then ironing
    finger_->Click("startTap");
    ASSERT_TRUE(Dip(garment->designatedColors[0].dyeColor, 1.0f));
    finger_->Click("completeBtn");
    SceneObject& iron = *world_->scene().FindWithTag("Iron")->GetChild(0);
    for (int f = 0; f < 600 && !iron.activeInHierarchy(); ++f) world_->Step();
    Seconds(2.0f);  // the camera settles on the iron
    const engine::Bounds cloth = garment->meshObj->GetComponent<engine::MeshRenderer>()->bounds();
    const Vec3 spot{iron.transform().position().x, iron.transform().position().y, cloth.min().z};
    const Vec3 aside = spot - Vec3(0.0f, 1.3f, 0.0f);  // cloth below, out of the iron's and the smoke's way
    const Vec3 rim = spot + Vec3(0.6f, 0.0f, 0.0f);    // just beyond the sole's side
    const Rgba8 clothAtRim = PixelAt(*Capture(), rim);

    SceneObject& body = *iron.FindChild("Body");
    const auto ironFace = [&] { return body.GetComponent<engine::MeshRenderer>()->bounds().center; };
    finger_->Press({540, 1100});
    world_->Step();
    const Rgba8 cold = PixelAt(*Capture(), ironFace());
    EXPECT_GT(cold.b, cold.r) << "a cold iron shows its own blue: " << int(cold.r) << "," << int(cold.g) << "," << int(cold.b);
    Seconds(3.0f);  // full heat: it burns
    Seconds(1.0f);
    auto burning = Capture();
    const Rgba8 glow = PixelAt(*burning, rim), hot = PixelAt(*burning, ironFace());
    EXPECT_GT(glow.r - glow.b, clothAtRim.r - clothAtRim.b + 60)
        << "the cloth glows orange: " << int(glow.r) << "," << int(glow.g) << "," << int(glow.b);
    EXPECT_GT(hot.r, hot.b + 100) << "and so does the iron: " << int(hot.r) << "," << int(hot.g) << "," << int(hot.b);

    // Lifted, then pressed again briefly (not hot enough to burn) to slide the iron off the spot.
    finger_->Release();
    world_->Step(6);
    finger_->Press({540, 1100});
    for (int f = 1; f <= 12; ++f) finger_->MoveTo({540.0f - 30.0f * f, 1100});  // a frame each
    finger_->Release();
    Seconds(0.2f);
    auto scorched = Capture();
    const Rgba8 mark = PixelAt(*scorched, spot), plain = PixelAt(*scorched, aside);
    SCOPED_TRACE(::testing::Message() << "cloth " << int(plain.r) << "," << int(plain.g) << "," << int(plain.b));
    EXPECT_LT(mark.r + mark.g + mark.b, plain.r + plain.g + plain.b - 150)
        << "scorched dark: " << int(mark.r) << "," << int(mark.g) << "," << int(mark.b);
    EXPECT_GT(mark.r, mark.b + 25) << "and brown";

    Seconds(5.0f);
    auto cooled = Capture();
    const Rgba8 cooledMark = PixelAt(*cooled, spot);
    EXPECT_LE(Difference(cooledMark, PixelAt(*cooled, aside)), 12)
        << "the scorch has faded: " << int(cooledMark.r) << "," << int(cooledMark.g) << "," << int(cooledMark.b);
}
