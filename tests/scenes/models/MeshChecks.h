// Checks every code-made model must pass, whatever its shape: arrays that agree, indices in range,
// next to no sliver triangles, unit normals that agree with the winding, UVs and colours in 0..1,
// and bounds that match the vertices.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/Mesh.h"

namespace model_checks {

inline void ExpectWellFormed(const engine::Mesh& m, const std::string& what) {
    SCOPED_TRACE(what);
    const size_t n = m.vertexCount();
    ASSERT_GT(n, 0u);
    ASSERT_EQ(m.normals.size(), n);
    ASSERT_EQ(m.uvs.size(), n);
    ASSERT_EQ(m.colors.size(), n);
    ASSERT_EQ(m.triangles.size() % 3, 0u);
    ASSERT_GT(m.triangleCount(), 0u);
    for (uint32_t i : m.triangles) ASSERT_LT(i, n);

    size_t slivers = 0, inverted = 0;
    for (size_t t = 0; t < m.triangles.size(); t += 3) {
        const engine::Vec3 &a = m.vertices[m.triangles[t]], &b = m.vertices[m.triangles[t + 1]],
                           &c = m.vertices[m.triangles[t + 2]];
        engine::Vec3 cross = glm::cross(b - a, c - a);
        if (glm::length(cross) < 1e-8f) {
            ++slivers;
            continue;
        }
        // Clockwise seen from the front: the cross product points the way the corners' normals do.
        engine::Vec3 facing = m.normals[m.triangles[t]] + m.normals[m.triangles[t + 1]] + m.normals[m.triangles[t + 2]];
        if (glm::dot(cross, facing) <= 0.0f) ++inverted;
    }
    EXPECT_LE(slivers, m.triangleCount() / 1000) << slivers << " triangles without area";
    EXPECT_EQ(inverted, 0u) << "triangles wound against their normals";

    engine::Vec3 lo = m.vertices[0], hi = m.vertices[0];
    for (size_t i = 0; i < n; ++i) {
        lo = glm::min(lo, m.vertices[i]);
        hi = glm::max(hi, m.vertices[i]);
        ASSERT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-3f) << "normal " << i;
        ASSERT_TRUE(m.uvs[i].x >= 0.0f && m.uvs[i].x <= 1.0f && m.uvs[i].y >= 0.0f && m.uvs[i].y <= 1.0f) << "uv " << i;
        const engine::Color& c = m.colors[i];
        ASSERT_TRUE(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1 && c.a >= 0 && c.a <= 1)
            << "colour " << i;
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(m.bounds().min()[k], lo[k], 1e-4f) << "bounds not recalculated, axis " << k;
        EXPECT_NEAR(m.bounds().max()[k], hi[k], 1e-4f) << "bounds not recalculated, axis " << k;
    }
}

}  // namespace model_checks
