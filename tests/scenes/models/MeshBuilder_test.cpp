#include "scenes/models/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "tests/scenes/models/MeshChecks.h"

using engine::Vec3;
using models::MeshBuilder;
using models::Profile;

namespace {

// Every normal of a convex solid points away from a point inside it.
void ExpectOutward(const engine::Mesh& m, const Vec3& inside) {
    for (size_t i = 0; i < m.vertexCount(); ++i)
        ASSERT_GT(glm::dot(m.normals[i], m.vertices[i] - inside), 0.0f) << "vertex " << i;
}

TEST(ModelsBuilder, ChamferBoxIsAClosedOutwardSolidOfItsSize) {
    struct Case {
        float bevel;
        size_t vertices;
    };
    // 6 faces, then 6 faces + 12 edge strips (4 corners each) + 8 corners (3 each); a bevel past
    // half the smallest side is held just under it.
    for (Case c : {Case{0.0f, 24}, Case{0.1f, 96}, Case{5.0f, 96}}) {
        SCOPED_TRACE(c.bevel);
        MeshBuilder b;
        const Vec3 centre{1, 2, 3}, size{2, 1, 0.5f};
        b.ChamferBox(centre, size, c.bevel, engine::Color::White());
        auto mesh = b.Build("box");
        model_checks::ExpectWellFormed(*mesh, "box");
        ExpectOutward(*mesh, centre);
        EXPECT_EQ(mesh->vertexCount(), c.vertices);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(mesh->bounds().size()[k], size[k], 1e-5f);
        EXPECT_EQ(b.vertexCount(), 0u) << "Build empties the builder";
    }
}

// A closed can traced from the axis round to the axis: points on the axis leave no slivers, and
// the profile's direction (counter-clockwise round the section) makes every normal face out.
TEST(ModelsBuilder, LatheOfAClosedProfileFacesOut) {
    Profile p;
    p.Line(0, 0).Line(0.9f, 0).Line(1, 0.1f).Line(1, 1.8f).Arc({0.8f, 1.8f}, 0.2f, 0, 90, 6).Line(0, 2);
    MeshBuilder b;
    b.Lathe(p, 24);
    auto mesh = b.Build("can");
    model_checks::ExpectWellFormed(*mesh, "can");
    ExpectOutward(*mesh, {0, 1, 0});
    EXPECT_NEAR(mesh->bounds().size().x, 2.0f, 1e-5f);
    EXPECT_NEAR(mesh->bounds().size().y, 2.0f, 1e-5f);
}

TEST(ModelsBuilder, TubeNormalsPointAwayFromItsPath) {
    MeshBuilder b;
    const auto path = models::SmoothPath({{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 0, 1}}, 6);
    b.Tube(path, 0.1f, 10, engine::Color::White(), false);
    auto mesh = b.Build("tube");
    model_checks::ExpectWellFormed(*mesh, "tube");
    for (size_t i = 0; i < mesh->vertexCount(); ++i) {
        // The nearest path point is the ring's own centre, one radius inward along the normal.
        Vec3 centre = mesh->vertices[i] - mesh->normals[i] * 0.1f;
        float nearest = 1e9f;
        for (const Vec3& q : path) nearest = std::min(nearest, glm::distance(centre, q));
        ASSERT_LT(nearest, 1e-4f) << "vertex " << i;
    }
}

// Mirroring a part keeps its triangles wound with its (mirrored) normals.
TEST(ModelsBuilder, MirroredPartsStayWoundWithTheirNormals) {
    MeshBuilder b;
    b.ChamferBox({0, 0, 0}, {1, 1, 1}, 0.1f, engine::Color::White());
    size_t mark = b.vertexCount();
    b.ChamferBox({0, 0, 0}, {1, 2, 1}, 0.1f, engine::Color::White());
    b.Transform(mark, glm::scale(glm::translate(engine::Mat4(1.0f), {3, 0, 0}), {-1, 1, 1}));
    auto mesh = b.Build("pair");
    model_checks::ExpectWellFormed(*mesh, "pair");
    EXPECT_NEAR(mesh->bounds().max().x, 3.5f, 1e-5f);
}

}  // namespace
