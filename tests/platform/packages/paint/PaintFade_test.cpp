/*
 * Runs a fading component in a stepped world and reads one texel near the middle of each layer to
 * see what is left. Alpha must fall linearly at the given rate while colour and the neighbouring
 * layer keep their values. Further tests repaint a layer that has already faded out, and point the
 * fade at a layer that does not exist.
 */
#include "platform/packages/paint/PaintFade.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/packages/paint/Paint.h"
#include "support/World.h"

namespace engine {
namespace {

constexpr Color kScorch{0.3f, 0.15f, 0.05f, 1.0f};

// A square of cloth in a running world with two layers, both fully painted; the fade acts on the
// second.
struct FadingCloth {
    explicit FadingCloth(float perSecond) {
        SceneObject& object = world.scene().CreateObject("cloth");
        paintable = &object.AddComponent<PaintableMesh>();
        paintable->mesh = Mesh::Plane(2.0f, 2.0f, 1, 1);
        for (int i = 0; i < 2; ++i) paintable->AddLayer(16, 16, kScorch);
        fade = &object.AddComponent<PaintFade>();
        fade->layer = 1;
        fade->perSecond = perSecond;
    }
    Rgba8 Texel(int layer) const { return paintable->layer(layer)->texture()->At(8, 8); }
    // Converts seconds to whole frames at 60 a second. Adding one half rounds to the nearest, so a
    // product just under a whole number does not lose a frame: 1.2 s gives 72.
    void Seconds(float s) { world.Step(static_cast<int>(s * 60.0f + 0.5f)); }

    // Owns the scene, and with it the components the two pointers below refer to.
    testing_support::World world;
    PaintableMesh* paintable = nullptr;
    PaintFade* fade = nullptr;
};

TEST(PaintFadeTest, CoverageFallsByItsRateAndTheColourAndOtherLayersStay) {
    // The expected alpha is 255 * (1 - rate * seconds), held at 0: half a fade leaves 127.5, the
    // slow one 252.45. Rounding each frame's change to a whole byte would leave the slow case
    // stuck at 255.
    struct Case {
        const char* name;
        float perSecond, seconds;
        int alpha;  // what is left of 255, within a step
    } cases[] = {{"half a fade", 0.5f, 1.0f, 128},
                 {"faded out", 0.5f, 2.5f, 0},
                 {"a slow fade still moves", 0.01f, 1.0f, 252},  // 0.04 of a step a frame
                 {"no rate", 0.0f, 1.0f, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FadingCloth cloth(c.perSecond);
        const Rgba8 before = cloth.Texel(1);
        cloth.Seconds(c.seconds);
        EXPECT_NEAR(cloth.Texel(1).a, c.alpha, 1.5);
        EXPECT_EQ(cloth.Texel(1).r, before.r);
        EXPECT_EQ(cloth.Texel(1).g, before.g);
        EXPECT_EQ(cloth.Texel(0).a, 255) << "the other layer keeps its paint";
    }
}

TEST(PaintFadeTest, PaintLandingOnABareLayerFadesInTurn) {
    FadingCloth cloth(1.0f);
    // The layer is bare after one second; the rest of the time runs the fade on an empty layer
    // before new paint arrives.
    cloth.Seconds(1.2f);
    ASSERT_EQ(cloth.Texel(1).a, 0);
    SphereBrush brush;
    brush.radius = 0.5f;
    brush.color = kScorch;
    brush.layer = 1;
    ASSERT_GT(brush.Paint(*cloth.paintable, Vec3(0.0f)), 0);
    ASSERT_EQ(cloth.Texel(1).a, 255);
    const uint64_t shown = cloth.paintable->layer(1)->texture()->version();
    cloth.Seconds(0.5f);
    EXPECT_NEAR(cloth.Texel(1).a, 128, 3.0);
    EXPECT_GT(cloth.paintable->layer(1)->texture()->version(), shown) << "the renderer is told to show it";
}

TEST(PaintFadeTest, AMissingLayerIsNamedOnceAndNothingFades) {
    LogCapture log;
    FadingCloth cloth(1.0f);
    cloth.fade->layer = 5;
    // Thirty frames pass, yet the message is expected once.
    cloth.Seconds(0.5f);
    EXPECT_EQ(log.Count("no paint layer 5 to fade"), 1u);
    EXPECT_EQ(cloth.Texel(1).a, 255);
}

}  // namespace
}  // namespace engine
