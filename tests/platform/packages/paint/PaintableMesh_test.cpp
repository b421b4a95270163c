/*
 * Covers how a paintable ties its layers to a renderer and its mesh to a surface bake. The
 * rendering tests use a live scene to check that layer textures appear on the renderer's own
 * material and that instantiated copies get separate textures. The rest work mostly on objects
 * outside a scene: bakes are shared by mesh and resolution, map texels to surface points, and are
 * renewed when the mesh is swapped or a rebake is requested. Bad sizes, absent layers and an
 * absent mesh give harmless results and a log message.
 */
#include "platform/packages/paint/PaintableMesh.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/packages/paint/Brushes.h"
#include "platform/render/MeshRenderers.h"
#include "platform/scene/Scene.h"
#include "support/World.h"
#include "tests/platform/packages/paint/PaintTestSupport.h"

namespace engine {
namespace {

using paint_test::PlaneUv;
using paint_test::TestRenderer;

class PaintableRenderTest : public testing::Test {
protected:
    PaintableRenderTest()
        : shared(std::make_shared<Material>("Garment")), world([this](Scene& s) {
              SceneObject& cloth = s.CreateObject("cloth");
              cloth.AddComponent<TestRenderer>().sharedMaterials = {std::make_shared<Material>(), shared};
              auto& p = cloth.AddComponent<PaintableMesh>();
              p.mesh = Mesh::Plane(10, 10, 1, 1);
              // Slot 1 holds the shared material, so binding a layer there would show up on it if
              // the renderer had no instance of its own.
              p.materialIndex = 1;
              p.AddLayer(64, 64);
              // The explicit name replaces the default parameter name, which for the first layer
              // is _PaintLayer0.
              p.AddLayer(32, 32, Color::Clear(), "_IronMap");
          }) {}
    SceneObject& object() { return *world.scene().Find("cloth"); }
    PaintableMesh& cloth() { return *object().GetComponent<PaintableMesh>(); }

    // Must stay declared above world: members are initialised in declaration order, and world's
    // setup callback reads this pointer.
    std::shared_ptr<Material> shared;
    testing_support::World world;
};

TEST_F(PaintableRenderTest, LayersAreTextureParametersOfTheRenderersOwnMaterial) {
    auto material = object().GetComponent<TestRenderer>()->material(1);
    EXPECT_EQ(material->GetTexture("_PaintLayer0"), cloth().layer(0)->texture());
    EXPECT_EQ(material->GetTexture("_IronMap"), cloth().layer(1)->texture());
    EXPECT_FALSE(shared->GetTexture("_PaintLayer0"));  // the scene's shared material is untouched

    const uint64_t before = cloth().layer(0)->texture()->version();
    SphereBrush brush;
    brush.radius = 2;
    brush.Paint(cloth(), Vec3(0));
    EXPECT_EQ(cloth().layer(0)->texture()->version(), before + 1);  // once per stroke
}

TEST_F(PaintableRenderTest, ACopyPaintsItsOwnLayersAndShowsThem) {
    SphereBrush brush;
    brush.radius = 1;
    brush.Paint(cloth(), {-3, 0, 0});
    SceneObject& copy = world.scene().Instantiate(object());
    auto& twin = *copy.GetComponent<PaintableMesh>();
    // Stops the test here if the textures are shared, since the independence checks below would
    // then say nothing.
    ASSERT_NE(twin.layer(0)->texture(), cloth().layer(0)->texture());
    EXPECT_EQ(twin.TexelAt(0, PlaneUv(-3, 0)).a, 1.0f);  // copied as it was
    EXPECT_EQ(copy.GetComponent<TestRenderer>()->material(1)->GetTexture("_PaintLayer0"), twin.layer(0)->texture());

    brush.Paint(twin, {3, 0, 0});
    EXPECT_EQ(twin.TexelAt(0, PlaneUv(3, 0)).a, 1.0f);
    EXPECT_EQ(cloth().TexelAt(0, PlaneUv(3, 0)).a, 0.0f);
}

TEST(PaintableMeshTest, PaintablesWithOneMeshShareOneBakePerResolution) {
    auto mesh = Mesh::Sphere(1, 16, 8);
    auto a = MakeTemplate("a"), b = MakeTemplate("b");
    auto& pa = a->AddComponent<PaintableMesh>();
    auto& pb = b->AddComponent<PaintableMesh>();
    pa.mesh = pb.mesh = mesh;
    pa.AddLayer(64, 64);
    pa.AddLayer(32, 32);
    pb.AddLayer(64, 64);
    // Same mesh and same size give the very same bake, even across objects; another size on the
    // same mesh needs its own.
    EXPECT_EQ(pa.EnsureBake(0), pb.EnsureBake(0));
    EXPECT_NE(pa.EnsureBake(0), pa.EnsureBake(1));

    // A new shape, baked again: the old bake is no longer used by the paintable that rebaked.
    for (Vec3& v : mesh->vertices) v *= 2.0f;
    // The vertices were changed in place, so the mesh pointer is still the same and this call
    // returns the earlier bake. Rebake is what makes the new shape take effect.
    const SurfaceBake* old = pa.EnsureBake(0);
    pa.Rebake();
    EXPECT_NE(pa.EnsureBake(0), old);
    EXPECT_NEAR(pa.EnsureBake(0)->bounds().extents.x, 2.0f, 0.05f);
}

TEST(PaintableMeshTest, TheBakeMapsEveryCoveredTexelToItsSurfacePoint) {
    auto bake = SurfaceBake::Build(*Mesh::Plane(10, 4, 3, 2), 20, 8);
    // The UVs fill the 20 x 8 texture, so each of its 160 texels has a surface point.
    EXPECT_EQ(bake->coveredCount(), 160u);
    EXPECT_EQ(bake->texels().size(), 160u);  // full UV square: no padding
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 20; ++x) {
            const int32_t e = bake->EntryAt(x, y);
            ASSERT_GE(e, 0);
            const BakedTexel& t = bake->texels()[e];
            EXPECT_EQ(t.texel, static_cast<uint32_t>(y * 20 + x));
            // A texel's centre maps linearly onto the plane: x = 0 gives (0.5 / 20 - 0.5) * 10 =
            // -4.75, and each further column adds 0.5.
            EXPECT_NEAR(t.position.x, ((x + 0.5f) / 20 - 0.5f) * 10, 1e-4f);
            EXPECT_NEAR(t.position.z, ((y + 0.5f) / 8 - 0.5f) * 4, 1e-4f);
            EXPECT_NEAR(bake->normal(e).y, 1.0f, 1e-6f);
            EXPECT_TRUE(bake->covered(e));
        }
    // Column 20 is one past the last, and coordinates outside the texture give -1, not an entry
    // from the next row.
    EXPECT_EQ(bake->EntryAt(20, 0), -1);
}

TEST(PaintableMeshTest, WithoutAMeshOfItsOwnItPaintsTheObjectsFilterMesh) {
    auto root = MakeTemplate("cloth");
    root->AddComponent<MeshFilter>().sharedMesh = Mesh::Plane(10, 10, 1, 1);
    auto& p = root->AddComponent<PaintableMesh>();
    p.AddLayer(32, 32);
    SphereBrush brush;
    brush.radius = 1;
    EXPECT_GT(brush.Paint(p, Vec3(0)), 0);
    EXPECT_EQ(p.TexelAt(0, PlaneUv(0, 0)).a, 1.0f);
    root->GetComponent<MeshFilter>()->sharedMesh = Mesh::Plane(20, 20, 1, 1);  // swapped: baked again
    // This point lies outside the first plane, which ends at 5, so paint can land here only on a
    // bake of the new mesh. On 20 units its UV is 0.9.
    brush.Paint(p, {8, 0, 8});
    EXPECT_EQ(p.TexelAt(0, PlaneUv(8, 8, 20)).a, 1.0f);
}

TEST(PaintableMeshTest, BadLayersAndSizesLogAndAreSafe) {
    LogCapture log;
    auto root = MakeTemplate("cloth");
    auto& p = root->AddComponent<PaintableMesh>();
    EXPECT_EQ(p.layer(0), nullptr);
    EXPECT_EQ(p.TexelAt(2, {0.5f, 0.5f}), Color::Clear());
    EXPECT_EQ(log.Count("no layer"), 1u);
    // Both sizes are below 1 and are raised to it with a single message; the layer is still added,
    // at index 0.
    EXPECT_EQ(p.AddLayer(0, -4), 0);
    EXPECT_EQ(p.layer(0)->width(), 1);
    EXPECT_EQ(log.Count("raised"), 1u);
    SphereBrush brush;
    EXPECT_EQ(brush.Paint(p, Vec3(0)), 0);  // no mesh
    EXPECT_EQ(log.Count("no mesh"), 1u);
}

}  // namespace
}  // namespace engine
