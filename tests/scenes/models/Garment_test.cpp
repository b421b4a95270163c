#include "scenes/models/Garment.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/cloth/Cloth.h"
#include "platform/core/Log.h"
#include "support/World.h"
#include "tests/scenes/models/MeshChecks.h"

using engine::Vec3;
using models::GarmentKind;
using models::GarmentModel;

namespace {

bool SameBits(const Vec3& a, const Vec3& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

// The edges of one sheet's triangles, with how many triangles use each.
std::map<std::pair<uint32_t, uint32_t>, int> SheetEdges(const GarmentModel& g, bool front) {
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    const auto& t = g.mesh->triangles;
    for (size_t k = 0; k < t.size(); k += 3) {
        if ((t[k] < g.frontVertexCount) != front) continue;
        for (int e = 0; e < 3; ++e) ++uses[std::minmax(t[k + e], t[k + (e + 1) % 3])];
    }
    return uses;
}

std::string KindName(GarmentKind kind) { return kind == GarmentKind::Dress ? "Dress" : "TShirt"; }

class ModelsGarment : public testing::TestWithParam<GarmentKind> {
protected:
    GarmentModel g = models::Garment(GetParam());
    const engine::Mesh& mesh() const { return *g.mesh; }
    uint32_t n() const { return g.frontVertexCount; }
};

TEST_P(ModelsGarment, IsWellFormedAndHangsFromItsPivot) {
    model_checks::ExpectWellFormed(mesh(), KindName(GetParam()));
    EXPECT_GE(mesh().vertexCount(), 2000u);
    EXPECT_LE(mesh().vertexCount(), 6000u);
    EXPECT_EQ(mesh().vertexCount(), 2u * n()) << "two sheets of one layout";
    const engine::Bounds& b = mesh().bounds();
    EXPECT_LE(b.max().y, 0.0f);
    EXPECT_GT(b.max().y, -0.1f) << "the neck points reach the pivot";
    EXPECT_NEAR(b.min().y, -6.0f, 0.1f);
    EXPECT_FLOAT_EQ(g.hemY, b.min().y);
    EXPECT_NEAR(b.size().x, 4.0f, 0.3f);
    EXPECT_NEAR(b.center.x, 0.0f, 1e-4f) << "symmetric about the pivot";
    EXPECT_GT(b.max().z, 0.03f) << "some depth";
    EXPECT_LT(b.max().z, 0.1f) << "but flat";
    EXPECT_NEAR(b.min().z, -b.max().z, 1e-5f);
    for (size_t i = 0; i < mesh().vertexCount(); ++i)
        ASSERT_FLOAT_EQ(mesh().colors[i].a, 0.0f) << "vertex " << i << " starts undyed";
}

// The pinned row is the upper edge of both sheets: nothing of its sheet lies above it, it runs left to
// right across the neckline and shoulders, and the back's half are the front's twins.
TEST_P(ModelsGarment, TopRowIsTheUpperEdgeOfBothSheets) {
    const auto& top = g.topRow;
    ASSERT_GE(top.size(), 10u);
    ASSERT_EQ(top.size() % 2, 0u);
    const size_t half = top.size() / 2;
    for (size_t k = 0; k < half; ++k) {
        ASSERT_LT(top[k], n());
        ASSERT_EQ(top[half + k], top[k] + n());
        EXPECT_TRUE(SameBits(mesh().vertices[top[k]], mesh().vertices[top[half + k]])) << "seam twin " << k;
        if (k > 0) {
            EXPECT_GT(mesh().vertices[top[k]].x, mesh().vertices[top[k - 1]].x);
        }
        EXPECT_GT(mesh().vertices[top[k]].y, mesh().bounds().max().y - 0.6f);
    }
    EXPECT_GT(mesh().vertices[top[half - 1]].x - mesh().vertices[top[0]].x, 1.5f);
    // The row's polyline (held level beyond its ends) has the whole sheet under it.
    auto edgeAt = [&](float x) {
        const Vec3 &first = mesh().vertices[top[0]], &last = mesh().vertices[top[half - 1]];
        if (x <= first.x) return first.y;
        if (x >= last.x) return last.y;
        size_t k = 1;
        while (mesh().vertices[top[k]].x < x) ++k;
        const Vec3 &a = mesh().vertices[top[k - 1]], &b = mesh().vertices[top[k]];
        return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    };
    for (uint32_t i = 0; i < n(); ++i) ASSERT_LE(mesh().vertices[i].y, edgeAt(mesh().vertices[i].x) + 1e-4f) << i;
}

// Front in the left half, back in the right half, each a pure scale of the flat layout (one scale
// for u and v); the back mirrored so it reads left to right from behind.
TEST_P(ModelsGarment, UvsPutTheFrontLeftAndTheBackRightUndistorted) {
    const auto& v = mesh().vertices;
    const auto& uv = mesh().uvs;
    uint32_t left = 0, right = 0, low = 0, high = 0;
    for (uint32_t i = 0; i < n(); ++i) {
        if (v[i].x < v[left].x) left = i;
        if (v[i].x > v[right].x) right = i;
        if (v[i].y < v[low].y) low = i;
        if (v[i].y > v[high].y) high = i;
    }
    const float su = (uv[right].x - uv[left].x) / (v[right].x - v[left].x);
    const float sv = (uv[high].y - uv[low].y) / (v[high].y - v[low].y);
    EXPECT_GT(su, 0.05f);
    EXPECT_NEAR(su, sv, 1e-4f) << "one scale for u and v";
    for (uint32_t i = 0; i < mesh().vertexCount(); ++i) {
        const bool front = i < n();
        const uint32_t twin = front ? i : i - n();
        EXPECT_TRUE(front ? uv[i].x < 0.5f : uv[i].x > 0.5f) << "vertex " << i;
        const float du = front ? uv[i].x - uv[left].x : uv[left + n()].x - uv[i].x;
        ASSERT_NEAR(du, su * (v[twin].x - v[left].x), 1e-4f) << "vertex " << i;
        ASSERT_NEAR(uv[i].y - uv[low].y, sv * (v[twin].y - v[low].y), 1e-4f) << "vertex " << i;
    }
}

// Each sheet is one seamless patch (a disc: no holes, no cracks, no T-junctions), its outline is the
// silhouette where the two sheets meet bit for bit, and inside it the sheets stand apart.
TEST_P(ModelsGarment, SheetsArePatchesJoinedAlongTheSilhouette) {
    const auto& v = mesh().vertices;
    for (bool front : {true, false}) {
        SCOPED_TRACE(front ? "front" : "back");
        auto edges = SheetEdges(g, front);
        std::set<uint32_t> used, outline;
        size_t faces = 0;
        for (size_t k = 0; k < mesh().triangles.size(); k += 3)
            if ((mesh().triangles[k] < n()) == front) {
                ++faces;
                for (int e = 0; e < 3; ++e) used.insert(mesh().triangles[k + e]);
            }
        for (const auto& [edge, count] : edges) {
            ASSERT_LE(count, 2) << "an edge shared by more than two triangles";
            if (count == 1) outline.insert({edge.first, edge.second});
        }
        EXPECT_EQ(used.size(), static_cast<size_t>(n())) << "every vertex is used";
        EXPECT_EQ(static_cast<long>(used.size()) - static_cast<long>(edges.size()) + static_cast<long>(faces), 1L)
            << "a single patch without holes";
        // A T-junction leaves a vertex on the open side of a longer edge.
        for (const auto& [edge, count] : edges) {
            if (count != 1) continue;
            const Vec3 &a = v[edge.first], &b = v[edge.second];
            for (uint32_t i : used) {
                if (i == edge.first || i == edge.second) continue;
                float t = glm::dot(v[i] - a, b - a) / glm::dot(b - a, b - a);
                if (t > 0.01f && t < 0.99f) {
                    ASSERT_GT(glm::distance(v[i], a + (b - a) * t), 1e-4f) << "T-junction at " << i;
                }
            }
        }
        for (uint32_t i : outline) {
            uint32_t twin = front ? i + n() : i - n();
            ASSERT_TRUE(SameBits(v[i], v[twin])) << "outline vertex " << i << " has a twin in the other sheet";
        }
        for (uint32_t i : used)
            if (!outline.count(i)) {
                ASSERT_TRUE(front ? v[i].z < 0.0f : v[i].z > 0.0f) << "inner vertex " << i;
            }
        // A triangle wholly on the outline would lie flat on its twin.
        for (size_t k = 0; k < mesh().triangles.size(); k += 3) {
            const uint32_t* t = &mesh().triangles[k];
            if ((t[0] < n()) == front) {
                ASSERT_FALSE(outline.count(t[0]) && outline.count(t[1]) && outline.count(t[2]));
            }
        }
    }
    Vec3 frontNormal(0.0f), backNormal(0.0f);
    for (uint32_t i = 0; i < n(); ++i) {
        frontNormal += mesh().normals[i];
        backNormal += mesh().normals[i + n()];
    }
    EXPECT_LT(frontNormal.z / n(), -0.9f) << "the front faces -z";
    EXPECT_GT(backNormal.z / n(), 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ModelsGarment, testing::Values(GarmentKind::TShirt, GarmentKind::Dress),
                         [](const testing::TestParamInfo<GarmentKind>& info) { return KindName(info.param); });

TEST(ModelsGarmentGrid, CountsFollowTheGridAndBadCountsAreClamped) {
    struct Case {
        int columns, rows;
        int asColumns, asRows;  // what the counts are clamped to
        size_t warnings;
    };
    for (GarmentKind kind : {GarmentKind::TShirt, GarmentKind::Dress})
        for (Case c : {Case{10, 20, 10, 20, 0}, Case{0, -3, 4, 6, 2}, Case{500, 100, 96, 100, 1}}) {
            SCOPED_TRACE(KindName(kind) + " " + std::to_string(c.columns) + " x " + std::to_string(c.rows));
            engine::LogCapture log;
            GarmentModel g = models::Garment(kind, c.columns, c.rows);
            EXPECT_EQ(log.Count("Garment"), c.warnings);
            model_checks::ExpectWellFormed(*g.mesh, "garment");
            EXPECT_EQ(g.topRow.size(), 2u * (c.asColumns + 1)) << "one top vertex per column line, per sheet";
            EXPECT_EQ(g.mesh->vertexCount(), models::Garment(kind, c.asColumns, c.asRows).mesh->vertexCount());
            EXPECT_NEAR(g.mesh->bounds().min().y, -6.0f, 0.1f);
            EXPECT_NEAR(g.mesh->bounds().size().x, 4.0f, 0.3f);
        }
    EXPECT_GT(models::Garment(GarmentKind::TShirt, 20, 40).mesh->vertexCount(),
              models::Garment(GarmentKind::TShirt, 10, 40).mesh->vertexCount());
}

// Hung by its top row, the garment settles as one piece: the pins hold, the seams stay closed, and
// no edge stretches far. The solver gets the passes a 60-row chain needs to hold its length (with
// the default 8 the whole garment sags by about an eighth, whatever the mesh).
TEST(ModelsGarmentGrid, HangsAsClothFromItsTopRow) {
    GarmentModel g = models::Garment();
    const std::vector<Vec3> rest = g.mesh->vertices;
    engine::Cloth* cloth = nullptr;
    testing_support::World world([&](engine::Scene& s) {
        cloth = &s.CreateObject("garment").AddComponent<engine::Cloth>(g.mesh);
        cloth->solverIterations = 32;
    });
    auto c = cloth->coefficients();
    for (uint32_t i : g.topRow) c[i].maxDistance = 0.0f;
    cloth->SetCoefficients(c);
    world.Step(90);

    const auto& now = g.mesh->vertices;
    for (uint32_t i : g.topRow) EXPECT_EQ(now[i], rest[i]);
    float lowest = 0.0f, seam = 0.0f, strain = 0.0f;
    for (size_t i = 0; i < now.size(); ++i) {
        ASSERT_TRUE(std::isfinite(now[i].x) && std::isfinite(now[i].y) && std::isfinite(now[i].z));
        lowest = std::min(lowest, now[i].y);
        if (i < g.frontVertexCount && SameBits(rest[i], rest[i + g.frontVertexCount]))
            seam = std::max(seam, glm::distance(now[i], now[i + g.frontVertexCount]));
    }
    const auto& t = g.mesh->triangles;
    for (size_t k = 0; k < t.size(); ++k) {
        uint32_t a = t[k], b = t[k % 3 == 2 ? k - 2 : k + 1];
        float length = glm::distance(rest[a], rest[b]);
        strain = std::max(strain, std::fabs(glm::distance(now[a], now[b]) - length) / length);
    }
    EXPECT_GT(lowest, -6.4f);
    EXPECT_LT(seam, 0.05f);
    EXPECT_LT(strain, 0.25f);
}

}  // namespace
