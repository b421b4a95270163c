/*
 * Checks the geometry of the prop meshes that the models functions build. A table pairs builder
 * calls with expected boxes and feeds one parameterised test, which also runs the shared
 * well-formedness check. The later tests read vertices, normals and UVs directly, for relations a
 * bounding box cannot show, such as a label lying just outside its can. Meshes are built inside
 * the test bodies, so no test depends on another.
 */
#include "scenes/models/Props.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "scenes/models/Shop.h"
#include "tests/scenes/models/MeshChecks.h"

using engine::Mesh;
using engine::Vec3;

namespace {

struct PropCase {
    // Becomes the suffix of the gtest name, so it must be unique in the table and free of spaces
    // and punctuation.
    std::string name;
    // The call is stored, not its result: the mesh is built when the test body runs it, so listing
    // the cases builds nothing.
    std::function<std::shared_ptr<Mesh>()> make;
    Vec3 lo, hi;  // the documented extent around the pivot
};

std::vector<PropCase> Props() {
    using namespace models;
    // Rows with arguments must follow them: StencilFrame(3, 1) reaches 3/2 + 0.12 = 1.62 in x and
    // 1/2 + 0.12 = 0.62 in y. A changed default size in a builder needs its row here changed too.
    return {
        {"Bucket", [] { return Bucket(); }, {-1.7f, -2.2f, -1.7f}, {1.7f, 0.0f, 1.65f}},
        {"SmallBucket", [] { return Bucket(1.0f, 1.0f); }, {-1.1f, -1.0f, -1.1f}, {1.1f, 0.0f, 1.03f}},
        {"DyeSurface", [] { return DyeSurface(1.52f); }, {-1.52f, 0.0f, -1.52f}, {1.52f, 0.0f, 1.52f}},
        {"Iron", [] { return Iron(); }, {-0.36f, 0.0f, -0.55f}, {0.36f, 0.79f, 0.65f}},
        {"SprayCan", [] { return SprayCan(); }, {-0.28f, 0.0f, -0.28f}, {0.28f, 1.3f, 0.3f}},
        {"SprayCanLabel", [] { return SprayCanLabel(); }, {-0.285f, 0.16f, -0.285f}, {0.285f, 0.84f, 0.285f}},
        {"StencilFrame", [] { return StencilFrame(); }, {-2.12f, -2.62f, -0.025f}, {2.12f, 2.62f, 0.025f}},
        {"WideStencilFrame", [] { return StencilFrame(3.0f, 1.0f); }, {-1.62f, -0.62f, -0.025f}, {1.62f, 0.62f, 0.025f}},
        {"Stamper", [] { return Stamper(); }, {-0.4f, 0.0f, -0.4f}, {0.4f, 1.03f, 0.4f}},
        {"Hanger", [] { return Hanger(); }, {-1.12f, -0.5f, -0.03f}, {1.12f, 0.46f, 0.03f}},
        {"Table", [] { return Table(); }, {-3.0f, 0.0f, -1.5f}, {3.0f, 2.4f, 1.5f}},
        {"SmallTable", [] { return Table(2.0f, 1.0f, 1.0f); }, {-1.0f, 0.0f, -0.5f}, {1.0f, 1.0f, 0.5f}},
        {"ShoppingBag", [] { return ShoppingBag(); }, {-0.9f, 0.0f, -0.5f}, {0.9f, 2.45f, 0.5f}},
        {"Room", [] { return Room(); }, {-15.0f, 0.0f, -15.0f}, {15.0f, 12.0f, 15.0f}},
        {"Counter", [] { return Counter(); }, {-2.55f, 0.0f, -1.0f}, {2.55f, 3.25f, 0.9f}},
    };
}

class ModelsProps : public testing::TestWithParam<PropCase> {};

TEST_P(ModelsProps, IsWellFormedAndSpansItsDocumentedExtent) {
    const PropCase& c = GetParam();
    auto mesh = c.make();
    ASSERT_NE(mesh, nullptr);
    model_checks::ExpectWellFormed(*mesh, c.name);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(mesh->bounds().min()[k], c.lo[k], 0.02f) << "axis " << k;
        EXPECT_NEAR(mesh->bounds().max()[k], c.hi[k], 0.02f) << "axis " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(All, ModelsProps, testing::ValuesIn(Props()),
                         [](const testing::TestParamInfo<PropCase>& info) { return info.param.name; });

// Nothing of the bucket lies over its dye disc except its floor: the garment dips into open dye,
// and the disc's edge meets the inner wall, so no gap shows between dye and bucket.
TEST(ModelsBucket, IsOpenOverTheDyeAndTheDiscMeetsTheWall) {
    for (float radius : {0.6f, 1.6f, 3.0f}) {
        SCOPED_TRACE(radius);
        const float height = 2.0f, dye = models::BucketDyeRadius(radius);
        auto bucket = models::Bucket(radius, height);
        // Starts far too large, so a bucket with no vertices near its rim fails the check below
        // instead of passing unseen.
        float nearestWall = 1e9f;
        for (const Vec3& v : bucket->vertices) {
            float r = std::hypot(v.x, v.z);
            // The 1e-3 margin leaves out vertices that sit on the disc's edge, where the wall is
            // meant to be.
            if (r < dye - 1e-3f) {
                // With height 2 a vertex inside the disc must lie below -1.8, which leaves 0.2 for
                // the thickness of the floor.
                EXPECT_LT(v.y, -height + 0.2f) << "something over the dye at radius " << r;
            }
            if (v.y > -0.3f) nearestWall = std::min(nearestWall, std::fabs(r - dye));
        }
        EXPECT_LT(nearestWall, 1e-3f);
        EXPECT_LT(dye, radius);
    }
}

// The faces that touch the garment are where the header says: the iron's sole and the stamper's pad
// face -y at y = 0, and the can's nozzle is its most forward point.
TEST(ModelsProps, WorkingFacesLieWhereTheToolsAim) {
    for (auto [name, mesh] : {std::pair{"Iron", models::Iron()}, std::pair{"Stamper", models::Stamper()}}) {
        SCOPED_TRACE(name);
        // Counts vertices that pass both tests, position and normal. A flat face facing up at y =
        // 0, or a rounded underside touching it at one point, would not reach the 20 required.
        size_t face = 0;
        for (size_t i = 0; i < mesh->vertexCount(); ++i)
            if (std::fabs(mesh->vertices[i].y) < 1e-5f && mesh->normals[i].y < -0.99f) ++face;
        EXPECT_GE(face, 20u) << "vertices of a flat face at y = 0 facing -y";
        EXPECT_NEAR(mesh->bounds().min().y, 0.0f, 1e-5f);
    }
    auto can = models::SprayCan();
    const Vec3 nozzle = models::SprayCanNozzle();
    EXPECT_NEAR(can->bounds().max().z, nozzle.z, 1e-3f);
    // Guards the loop below: without a count, a can with no vertices near the tip would skip the
    // checks on x and y and still pass.
    size_t atTip = 0;
    for (const Vec3& v : can->vertices)
        if (v.z > nozzle.z - 0.02f) {
            ++atTip;
            EXPECT_NEAR(v.y, nozzle.y, 0.04f);
            EXPECT_NEAR(v.x, nozzle.x, 0.04f);
        }
    EXPECT_GT(atTip, 0u);
}

// The label wraps the can just outside the body, so it shows and does not float.
TEST(ModelsProps, SprayCanLabelWrapsTheBody) {
    auto can = models::SprayCan();
    auto label = models::SprayCanLabel();
    float body = 0.0f;
    for (const Vec3& v : can->vertices)
        if (v.y > 0.03f && v.y < 0.95f) body = std::max(body, std::hypot(v.x, v.z));  // the straight wall
    for (const Vec3& v : label->vertices) {
        float r = std::hypot(v.x, v.z);
        // Strictly greater, because a label at the same radius as the wall would compete with it
        // for the same pixels.
        EXPECT_GT(r, body);
        EXPECT_LT(r, body + 0.02f);
    }
}

TEST(ModelsProps, BadSizesFallBackWithALogLine) {
    engine::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto bucket = models::Bucket(-1.0f, nan);
    auto table = models::Table(0.1f, 0.0f, std::numeric_limits<float>::infinity());
    auto frame = models::StencilFrame(-2.0f, 5.0f);
    auto dye = models::DyeSurface(0.0f);
    // Six arguments are rejected: both of the bucket's (-1 and NaN), the table's 0 and infinity,
    // the frame's -2 and the dye's 0. The table's width of 0.1 is positive, so it counts as too
    // small and is raised rather than replaced by the default.
    EXPECT_EQ(log.Count("not a positive size"), 6u);
    EXPECT_EQ(log.Count("too small"), 1u);
    for (auto [name, mesh] : {std::pair{"Bucket", bucket}, std::pair{"Table", table}, std::pair{"Frame", frame},
                              std::pair{"Dye", dye}})
        model_checks::ExpectWellFormed(*mesh, name);
    EXPECT_NEAR(bucket->bounds().min().y, -2.2f, 1e-4f) << "the default height";
    EXPECT_NEAR(table->bounds().size().x, 0.6f, 1e-4f) << "raised to the smallest table";
    EXPECT_NEAR(table->bounds().size().z, 3.0f, 1e-4f) << "the default depth";
    EXPECT_NEAR(table->bounds().size().y, 2.4f, 1e-4f) << "the default height";
    EXPECT_NEAR(frame->bounds().size().x, 4.24f, 1e-4f);
}

// The room's floor and walls own separate bands of UV space, so a decal on one never lands on another.
TEST(ModelsProps, RoomSurfacesKeepApartInUvSpace) {
    auto room = models::Room();
    std::vector<std::pair<float, float>> bands;  // v range per surface: floor, back wall, left wall
    auto band = [&](auto inside) {
        // The range starts inverted, so a surface with no matching vertex keeps 1 and 0 and fails
        // the check that its low end lies below its high end.
        float lo = 1.0f, hi = 0.0f;
        for (size_t i = 0; i < room->vertexCount(); ++i)
            if (inside(room->vertices[i], room->normals[i])) {
                lo = std::min(lo, room->uvs[i].y);
                hi = std::max(hi, room->uvs[i].y);
            }
        return std::pair{lo, hi};
    };
    // The normal is tested as well as the position, since a corner vertex of a wall can also lie
    // at y = 0. The exact comparison expects the builder to place the floor at precisely 0.
    bands.push_back(band([](const Vec3& p, const Vec3& n) { return p.y == 0.0f && n.y > 0.99f; }));
    bands.push_back(band([](const Vec3& p, const Vec3& n) { return p.z == 15.0f && n.z < -0.99f; }));
    bands.push_back(band([](const Vec3& p, const Vec3& n) { return p.x == -15.0f && n.x > 0.99f; }));
    for (size_t a = 0; a < bands.size(); ++a) {
        EXPECT_LT(bands[a].first, bands[a].second) << "surface " << a << " found";
        // Each pair is compared once. Bands may share an end value, and being apart in v is enough
        // whatever their u ranges are.
        for (size_t b = a + 1; b < bands.size(); ++b)
            EXPECT_TRUE(bands[a].second <= bands[b].first || bands[b].second <= bands[a].first) << a << " and " << b;
    }
}

}  // namespace
