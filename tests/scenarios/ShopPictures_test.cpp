// What the dye shop looks like, drawn offscreen from the real scenes: the dye on the cloth under
// the shop's light, the guide over the cloth, and the iron's heat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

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

constexpr float kAbove = 1.5f;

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
            if (auto* r = bucket->GetComponent<engine::MeshRenderer>())
                if (r->material() && engine::ColorsEqual(r->material()->color, dye)) return bucket;
        return nullptr;
    }
    // Sinks the garment's pivot `depth` under the dye of `dye` and lifts it out, as a finger would.
    bool Dip(const engine::Color& dye, float depth) {
        SceneObject* bucket = BucketOf(dye);
        if (bucket == nullptr) return false;
        const engine::Bounds b = bucket->GetComponent<engine::Collider>()->bounds();
        const float x = b.center.x < -2.0f ? b.max().x : b.center.x > 2.0f ? b.min().x : b.center.x;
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
