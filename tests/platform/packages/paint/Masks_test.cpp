#include <gtest/gtest.h>

#include "platform/packages/paint/Brushes.h"
#include "platform/packages/paint/PaintMaskShape.h"
#include "support/World.h"
#include "tests/platform/packages/paint/PaintTestSupport.h"

namespace engine {
namespace {

using paint_test::Cloth;
using paint_test::PlaneUv;

// A mask texture whose alpha is 1 inside the texel rectangle [x0, x1) x [y0, y1), 0 elsewhere.
std::shared_ptr<Texture> Opening(int size, int x0, int x1, int y0, int y1) {
    auto t = std::make_shared<Texture>(size, size, Color::Clear());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) t->SetPixel(x, y, Color::White());
    return t;
}

SphereBrush Flood() {
    SphereBrush brush;
    brush.radius = 20;  // covers the whole cloth
    return brush;
}

TEST(LayerMaskTest, TexelsWhereTheMaskIsZeroTakeNoPaint) {
    Cloth cloth(10.0f, 128);
    cloth.paintable.layer(0)->mask = Opening(128, 64, 128, 0, 128);  // only the half at u >= 0.5
    const SphereBrush brush = Flood();
    brush.Paint(cloth.paintable, Vec3(0));
    EXPECT_EQ(cloth.paintable.TexelAt(0, PlaneUv(-2, 0)).a, 0.0f);
    EXPECT_EQ(cloth.paintable.TexelAt(0, PlaneUv(2, 0)).a, 1.0f);
    EXPECT_NEAR(cloth.counter.ratio(), 0.5f, 1e-6f);

    // A mask of another resolution is read under each texel's centre; other channels can be used.
    Cloth other(10.0f, 128);
    auto small = std::make_shared<Texture>(4, 4, Color::Clear());
    small->SetPixel(3, 3, {1, 0, 0, 0});  // red only: the top-right sixteenth
    other.paintable.layer(0)->mask = small;
    other.paintable.layer(0)->maskChannel = PaintChannel::R;
    brush.Paint(other.paintable, Vec3(0));
    EXPECT_NEAR(other.counter.ratio(), 1.0f / 16, 1e-6f);
    EXPECT_EQ(other.paintable.TexelAt(0, PlaneUv(4, 4)).a, 1.0f);
    EXPECT_EQ(other.paintable.TexelAt(0, PlaneUv(4, -4)).a, 0.0f);
}

// A stencil sheet held 3 above a 10 x 10 cloth, facing down: its x along world x and its y along
// world z. Its opening is x in [3, 7) and y in [5, 9) of a 10 x 10 mask: world x in [-2, 2) and
// z in [0, 4).
class StencilTest : public testing::Test {
protected:
    StencilTest()
        : world([](Scene& s) {
              SceneObject& cloth = s.CreateObject("cloth");
              auto& p = cloth.AddComponent<PaintableMesh>();
              p.mesh = Mesh::Plane(10, 10, 4, 4);
              p.AddLayer(128, 128);
              p.AddLayer(128, 128);
              cloth.AddComponent<PaintCounter>();
              SceneObject& stencil = s.CreateObject("stencil");
              stencil.transform().set_position({0, 3, 0});
              stencil.transform().set_eulerAngles({90, 0, 0});
              auto& mask = stencil.AddComponent<PaintMaskShape>();
              mask.shape = Opening(10, 3, 7, 5, 9);
              mask.size = {10, 10};
          }),
          stencil(*world.scene().Find("stencil")) {}
    PaintableMesh& cloth() { return *world.scene().Find("cloth")->GetComponent<PaintableMesh>(); }
    PaintMaskShape& mask() { return *stencil.GetComponent<PaintMaskShape>(); }
    float Alpha(float x, float z, int layer = 0) { return cloth().TexelAt(layer, PlaneUv(x, z)).a; }

    testing_support::World world;
    SceneObject& stencil;
};

TEST_F(StencilTest, PaintLandsOnlyThroughTheOpening) {
    Flood().Paint(cloth(), Vec3(0));
    EXPECT_EQ(Alpha(0, 2), 1.0f);
    EXPECT_EQ(Alpha(0, -2), 0.0f);  // the sheet's bottom half is closed: its v runs along +z
    EXPECT_EQ(Alpha(-3, 2), 0.0f);
    EXPECT_EQ(Alpha(4.9f, 4.9f), 0.0f);
    EXPECT_NEAR(cloth().GetComponent<PaintCounter>()->ratio(), 0.16f, 0.01f);
    EXPECT_NEAR(mask().ValueAt({0, -7, 2}), 1.0f, 1e-6f);  // projected without limit along its axis
    EXPECT_EQ(mask().ValueAt({0, 3, 20}), 0.0f);           // off the sheet: `outside`
}

TEST_F(StencilTest, OnlyALiveMaskForThePaintedLayerApplies) {
    mask().layer = 1;
    Flood().Paint(cloth(), Vec3(0));
    EXPECT_EQ(Alpha(0, -2), 1.0f);
    SphereBrush second = Flood();
    second.layer = 1;
    second.Paint(cloth(), Vec3(0));
    EXPECT_EQ(Alpha(0, -2, 1), 0.0f);

    cloth().ClearLayer(1);
    stencil.SetActive(false);
    second.Paint(cloth(), Vec3(0));
    EXPECT_EQ(Alpha(0, -2, 1), 1.0f);

    cloth().ClearLayer(1);
    stencil.SetActive(true);
    mask().shape = nullptr;  // no shape yet: masks nothing
    second.Paint(cloth(), Vec3(0));
    EXPECT_EQ(Alpha(0, -2, 1), 1.0f);
}

TEST_F(StencilTest, ASheetMovedAwayTakesItsOpeningWithIt) {
    stencil.transform().set_position({20, 3, 0});
    Flood().Paint(cloth(), Vec3(0));
    EXPECT_EQ(cloth().GetComponent<PaintCounter>()->ratio(), 0.0f);  // outside the sheet: closed
    mask().outside = 1;
    Flood().Paint(cloth(), Vec3(0));
    EXPECT_EQ(cloth().GetComponent<PaintCounter>()->ratio(), 1.0f);
}

}  // namespace
}  // namespace engine
