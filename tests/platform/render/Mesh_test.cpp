#include <gtest/gtest.h>

#include "platform/render/Mesh.h"

// The winding of the built-in shapes agrees with their normals: every triangle that has an area
// faces the way its vertices' normals say (outward), so lighting and culling agree.
TEST(Mesh, BuiltInShapesAreWoundToFaceOutward) {
    for (auto mesh : {engine::Mesh::Plane(2, 2, 3, 3), engine::Mesh::Box({1, 2, 3}), engine::Mesh::Sphere(1, 12, 8)}) {
        SCOPED_TRACE(mesh->name);
        const auto& v = mesh->vertices;
        const auto& n = mesh->normals;
        for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
            uint32_t a = mesh->triangles[t], b = mesh->triangles[t + 1], c = mesh->triangles[t + 2];
            engine::Vec3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
            if (glm::length(face) < 1e-6f) continue;  // the sphere's pole caps
            EXPECT_GT(glm::dot(face, n[a] + n[b] + n[c]), 0.0f) << "triangle " << t / 3;
        }
    }
}
