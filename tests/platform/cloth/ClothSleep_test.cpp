// A cloth at rest stops stepping, and wakes as soon as its object moves or its gusts blow.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/cloth/Cloth.h"
#include "support/World.h"

using engine::Cloth;
using engine::Mesh;
using engine::Vec3;

namespace {

// The order of the members matters: the world's builder runs while world is being constructed and
// fills object and cloth. Declared after world, both would be set back to nullptr by their own
// initialisers once the builder had run.
struct HangingSheet {
    std::shared_ptr<Mesh> mesh = Mesh::Plane(1.0f, 1.0f, 6, 6);
    engine::SceneObject* object = nullptr;
    Cloth* cloth = nullptr;
    testing_support::World world;

    HangingSheet()
        : world([this](engine::Scene& s) {
              object = &s.CreateObject("sheet");
              cloth = &object->AddComponent<Cloth>(mesh);
              cloth->damping = 0.3f;
          }) {
        auto c = cloth->coefficients();
        // A plane of 6 x 6 cells has 7 vertices in a row, so indices 0 to 6 are the pinned edge.
        for (size_t i = 0; i <= 6; ++i) c[i].maxDistance = 0.0f;  // the first row holds it
        for (size_t i = 7; i < c.size(); ++i) c[i].maxDistance = 0.1f;
        cloth->SetCoefficients(c);
    }
    uint64_t MeshWrites() const { return mesh->version(); }
};

}  // namespace

TEST(ClothSleep, ASettledClothStopsRewritingItsMeshAndWakesWhenMovedOrBlown) {
    HangingSheet s;
    s.world.Step(300);  // five seconds to settle against its limits
    const uint64_t asleep = s.MeshWrites();
    s.world.Step(30);
    EXPECT_EQ(s.MeshWrites(), asleep) << "asleep: no step writes the mesh";

    s.object->transform().set_position({0.5f, 0.0f, 0.0f});
    s.world.Step(2);
    EXPECT_GT(s.MeshWrites(), asleep) << "a moved object wakes its cloth";
    // Vertex 0 is pinned, so its world position must equal its mesh position carried through the
    // object's new transform.
    const Vec3 first = s.cloth->worldVertices()[0];
    EXPECT_NEAR(first.x, s.object->transform().TransformPoint(s.mesh->vertices[0]).x, 1e-4f) << "pins follow at once";

    s.world.Step(300);
    const uint64_t again = s.MeshWrites();
    s.cloth->randomAcceleration = Vec3(0.0f, 0.0f, 3.0f);
    s.world.Step(2);
    EXPECT_GT(s.MeshWrites(), again) << "gusts keep it awake";
}

TEST(ClothSleep, AThresholdOfZeroNeverSleeps) {
    HangingSheet s;
    s.cloth->sleepThreshold = 0.0f;
    // The same 300 steps put the default sheet to sleep in the test above, so writes after them
    // come from the zero threshold.
    s.world.Step(300);
    const uint64_t before = s.MeshWrites();
    s.world.Step(3);
    EXPECT_GT(s.MeshWrites(), before);
}
