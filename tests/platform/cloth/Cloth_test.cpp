#include "platform/cloth/Cloth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "support/World.h"

using engine::Cloth;
using engine::ClothSkinningCoefficient;
using engine::Mesh;
using engine::SceneObject;
using engine::Vec3;
using testing_support::World;

namespace {

constexpr int kColumns = 8;  // a 1 x 1 sheet of 9 x 9 particles in the x-z plane, facing +y

// A sheet hanging from its first row (z = -0.5): the row is pinned, everything else is free.
struct Sheet {
    std::shared_ptr<Mesh> mesh = Mesh::Plane(1.0f, 1.0f, kColumns, kColumns);
    std::vector<Vec3> rest = mesh->vertices;
    SceneObject* object = nullptr;  // set by the world's builder, so declared before it
    Cloth* cloth = nullptr;
    World world;

    explicit Sheet(bool pinFirstRow = true) : world([this](engine::Scene& s) {
        object = &s.CreateObject("sheet");
        cloth = &object->AddComponent<Cloth>(mesh);
        cloth->damping = 0.1f;
    }) {
        if (pinFirstRow) Pin(FirstRow());
    }

    static std::vector<size_t> FirstRow() {
        std::vector<size_t> row;
        for (size_t i = 0; i <= kColumns; ++i) row.push_back(i);
        return row;
    }
    void Pin(const std::vector<size_t>& indices) {
        auto c = cloth->coefficients();
        for (size_t i : indices) c[i].maxDistance = 0.0f;
        cloth->SetCoefficients(c);
    }
    void SetAll(ClothSkinningCoefficient value) {
        cloth->SetCoefficients(std::vector<ClothSkinningCoefficient>(rest.size(), value));
    }
    Vec3 Skinned(size_t i) const { return object->transform().TransformPoint(rest[i]); }
    // The largest distance of a particle from its skinned position.
    float MaxOffset() {
        float most = 0.0f;
        for (size_t i = 0; i < rest.size(); ++i) most = std::max(most, glm::distance(cloth->worldVertices()[i], Skinned(i)));
        return most;
    }
    // The largest relative change of a triangle edge from its rest length.
    float MaxStrain() const {
        float most = 0.0f;
        const auto& t = mesh->triangles;
        for (size_t k = 0; k < t.size(); ++k) {
            uint32_t a = t[k], b = t[k % 3 == 2 ? k - 2 : k + 1];
            float restLength = glm::distance(rest[a], rest[b]);
            most = std::max(most, std::fabs(glm::distance(mesh->vertices[a], mesh->vertices[b]) - restLength) / restLength);
        }
        return most;
    }
    float LowestY() const {
        float lowest = 0.0f;
        for (const Vec3& v : mesh->vertices) lowest = std::min(lowest, v.y);
        return lowest;
    }
};

float MaxDifference(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    float most = 0.0f;
    for (size_t i = 0; i < a.size(); ++i) most = std::max(most, glm::distance(a[i], b[i]));
    return most;
}

}  // namespace

TEST(Cloth, PinnedRowHoldsExactlyWhileTheRestSwingsDownAndSettles) {
    Sheet sheet;
    const uint64_t versionBefore = sheet.mesh->version();
    int pinnedMoved = 0;
    for (int frame = 0; frame < 300; ++frame) {
        sheet.world.Step();
        for (size_t i : Sheet::FirstRow()) pinnedMoved += sheet.mesh->vertices[i] != sheet.rest[i];
    }
    EXPECT_EQ(pinnedMoved, 0);
    EXPECT_GT(sheet.mesh->version(), versionBefore);

    // Hangs straight down from the pinned edge, about its own length.
    const size_t bottomMiddle = kColumns * (kColumns + 1) + kColumns / 2;
    EXPECT_LT(sheet.mesh->vertices[bottomMiddle].y, -0.9f);
    EXPECT_NEAR(sheet.mesh->vertices[bottomMiddle].z, -0.5f, 0.1f);
    for (size_t i = kColumns + 1; i < sheet.rest.size(); ++i) EXPECT_LT(sheet.mesh->vertices[i].y, 0.0f) << i;

    // And has come to rest.
    const std::vector<Vec3> settled = sheet.mesh->vertices;
    sheet.world.Step();
    EXPECT_LT(MaxDifference(settled, sheet.mesh->vertices), 1e-3f);
}

TEST(Cloth, StretchingStiffnessKeepsEdgesNearTheirRestLength) {
    float strain[2];
    const float stiffness[2] = {1.0f, 0.1f};
    for (int k = 0; k < 2; ++k) {
        Sheet sheet;
        sheet.cloth->stretchingStiffness = stiffness[k];
        sheet.world.Step(200);
        strain[k] = sheet.MaxStrain();
    }
    EXPECT_LT(strain[0], 0.1f);
    EXPECT_GT(strain[1], 2.0f * strain[0]);
}

TEST(Cloth, MovingTheObjectCarriesPinnedParticlesExactly) {
    Sheet sheet;
    sheet.object->transform().set_localScale({2.0f, 1.0f, 0.5f});
    float worst = 0.0f;
    int localMoved = 0;
    for (int frame = 0; frame < 120; ++frame) {
        float t = frame / 60.0f;
        sheet.object->transform().SetPositionAndRotation({3.0f * std::sin(t * 4.0f), t, 0.0f},
                                                         engine::Euler(0.0f, 200.0f * t, 30.0f * t));
        const uint64_t version = sheet.mesh->version();
        sheet.world.Step();
        if (sheet.mesh->version() == version) continue;  // a frame without a physics step
        for (size_t i : Sheet::FirstRow()) {
            worst = std::max(worst, glm::distance(sheet.cloth->worldVertices()[i], sheet.Skinned(i)));
            localMoved += sheet.cloth->vertices()[i] != sheet.rest[i];
        }
    }
    EXPECT_LT(worst, 1e-5f);
    EXPECT_EQ(localMoved, 0);
}

// With both world scales 0 the cloth moves with its object as if the object stood still; with
// either one up, the free part trails behind the object as it speeds up across the sheet (+z).
TEST(Cloth, WorldScalesSayHowMuchOfTheObjectsMotionTheClothFeels) {
    struct Case {
        float velocityScale, accelerationScale;
        bool followsObject;
    };
    const Case cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}, {0.5f, 0.5f, false}};
    Sheet still;
    still.world.Step(90);
    for (const Case& c : cases) {
        Sheet moving;
        moving.cloth->worldVelocityScale = c.velocityScale;
        moving.cloth->worldAccelerationScale = c.accelerationScale;
        for (int frame = 0; frame < 90; ++frame) {
            float t = frame / 60.0f;
            moving.object->transform().set_position({0.0f, 0.0f, 1.5f * t * t});
            moving.world.Step();
        }
        float trail = 0.0f, largest = 0.0f;  // mean and largest local offset from the still sheet
        for (size_t i = 0; i < moving.rest.size(); ++i) {
            Vec3 offset = moving.cloth->vertices()[i] - still.cloth->vertices()[i];
            trail += offset.z / static_cast<float>(moving.rest.size());
            largest = std::max(largest, glm::length(offset));
        }
        if (c.followsObject)
            EXPECT_LT(largest, 1e-3f) << c.velocityScale << " " << c.accelerationScale;
        else
            EXPECT_LT(trail, -0.02f) << c.velocityScale << " " << c.accelerationScale;
    }
}

TEST(Cloth, MaxDistanceBoundsHowFarAParticleStraysFromItsSkin) {
    Sheet sheet(false);
    sheet.SetAll({0.1f, engine::kClothUnconstrained});
    sheet.cloth->worldVelocityScale = 1.0f;
    sheet.cloth->randomAcceleration = {30.0f, -30.0f, 30.0f};
    float worst = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        sheet.object->transform().set_position({std::sin(frame * 0.2f), 0.0f, 0.0f});
        const uint64_t version = sheet.mesh->version();
        sheet.world.Step();
        if (sheet.mesh->version() == version) continue;  // a frame without a physics step
        worst = std::max(worst, sheet.MaxOffset());
    }
    EXPECT_LE(worst, 0.1f + 1e-5f);
    EXPECT_GT(worst, 0.09f);  // they did press against the limit
}

TEST(Cloth, CollisionSphereDistanceKeepsParticlesFromFallingBehindTheSkin) {
    struct Case {
        float sphereDistance, deepest;
    };
    // Gravity pulls the sheet behind its +y face; the max distance of 1 stops a disabled sphere.
    const Case cases[] = {{0.05f, -0.05f}, {0.0f, 0.0f}, {-1.0f, -1.0f}, {engine::kClothUnconstrained, -1.0f}};
    for (const Case& c : cases) {
        Sheet sheet(false);
        sheet.SetAll({1.0f, c.sphereDistance});
        sheet.world.Step(120);
        float deepest = 0.0f;
        for (size_t i = 0; i < sheet.rest.size(); ++i)
            deepest = std::min(deepest, sheet.cloth->worldVertices()[i].y - sheet.Skinned(i).y);
        EXPECT_NEAR(deepest, c.deepest, 2e-3f) << c.sphereDistance;
    }
}

TEST(Cloth, RefusesCoefficientsAndRestPosesOfTheWrongLength) {
    Sheet sheet;
    const auto before = sheet.cloth->coefficients();
    ASSERT_EQ(before.size(), sheet.rest.size());
    for (size_t length : {size_t{0}, sheet.rest.size() - 1, sheet.rest.size() + 1}) {
        engine::LogCapture log;
        sheet.cloth->SetCoefficients(std::vector<ClothSkinningCoefficient>(length, {0.0f, 0.0f}));
        EXPECT_EQ(log.Count("skinning coefficients handed for 81 particles"), 1u) << length;
        sheet.cloth->SetRestPose(std::vector<Vec3>(length));
        EXPECT_EQ(log.Count("keeping the current one"), 2u) << length;
    }
    const auto after = sheet.cloth->coefficients();
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].maxDistance, before[i].maxDistance) << i;
    EXPECT_EQ(sheet.cloth->restPose(), sheet.rest);

    // One of the right length takes effect: the pinned row follows it.
    std::vector<Vec3> raised = sheet.rest;
    for (Vec3& v : raised) v.y += 0.25f;
    sheet.cloth->SetRestPose(raised);
    sheet.world.Step(3);
    for (size_t i : Sheet::FirstRow()) EXPECT_EQ(sheet.mesh->vertices[i], raised[i]) << i;
}

TEST(Cloth, NegativeOrNaNMaxDistancePinsWithALogLine) {
    Sheet sheet(false);
    auto c = sheet.cloth->coefficients();
    c[3].maxDistance = -1.0f;
    c[4].maxDistance = NAN;
    engine::LogCapture log;
    sheet.cloth->SetCoefficients(c);
    EXPECT_EQ(log.Count("negative or NaN"), 1u);
    sheet.world.Step(30);
    EXPECT_EQ(sheet.mesh->vertices[3], sheet.rest[3]);
    EXPECT_EQ(sheet.mesh->vertices[4], sheet.rest[4]);
}

TEST(Cloth, BadTrianglesAreSkippedWithALogLine) {
    auto mesh = Mesh::Plane(1.0f, 1.0f, 2, 2);
    mesh->triangles.insert(mesh->triangles.end(), {0, 1, 99, 2, 2, 3, 4});  // out of range, repeated, partial
    engine::LogCapture log;
    World world([&](engine::Scene& s) { s.CreateObject("bad").AddComponent<Cloth>(mesh); });
    world.Step(5);
    EXPECT_EQ(log.Count("skipped 3 triangles"), 1u);
    for (const Vec3& v : mesh->vertices) EXPECT_TRUE(std::isfinite(v.y));
}

TEST(Cloth, DisabledClothLeavesTheMeshAndResumesFromIt) {
    struct Case {
        bool clearMotion;
    };
    for (Case c : {Case{false}, Case{true}}) {
        Sheet sheet;
        sheet.world.Step(100);  // hanging down, far from the flat rest pose
        sheet.cloth->set_enabled(false);
        const std::vector<Vec3> hanging = sheet.mesh->vertices;
        const uint64_t version = sheet.mesh->version();
        sheet.object->transform().set_position({5.0f, 2.0f, 0.0f});
        sheet.world.Step(30);
        EXPECT_EQ(sheet.mesh->vertices, hanging);
        EXPECT_EQ(sheet.mesh->version(), version);

        if (c.clearMotion) sheet.cloth->ClearTransformMotion();
        sheet.cloth->set_enabled(true);
        sheet.world.Step();
        // One step from rest moves a particle by about g dt^2; from where it resumes is the point.
        const std::vector<Vec3>& from = c.clearMotion ? sheet.rest : hanging;
        EXPECT_LT(MaxDifference(sheet.mesh->vertices, from), 0.01f) << c.clearMotion;
    }
}

TEST(Cloth, ACopySimulatesItsOwnParticlesAndWritesOnlyItsOwnMesh) {
    Sheet sheet;
    sheet.world.Step(50);
    engine::LogCapture log;
    SceneObject& copy = sheet.world.scene().Instantiate(*sheet.object, {4.0f, 0.0f, 0.0f}, engine::Quat(1, 0, 0, 0));
    Cloth& copyCloth = *copy.GetComponent<Cloth>();

    // Still sharing the original's mesh: simulates, but writes nothing into it.
    sheet.world.Step(10);
    EXPECT_FALSE(copyCloth.ownsMesh());
    EXPECT_EQ(log.Count("given its own"), 1u);
    EXPECT_EQ(sheet.mesh->vertices, sheet.cloth->vertices());
    EXPECT_LT(glm::distance(copyCloth.worldVertices()[0], Vec3(3.5f, 0.0f, -0.5f)), 1e-5f);

    // Given its own mesh (a copy of the deformed one), it keeps the original's rest pose.
    copyCloth.mesh = copyCloth.mesh->Copy();
    sheet.world.Step(10);
    EXPECT_TRUE(copyCloth.ownsMesh());
    EXPECT_EQ(copyCloth.restPose(), sheet.rest);
    EXPECT_EQ(copyCloth.mesh->vertices, copyCloth.vertices());
    EXPECT_EQ(sheet.mesh->vertices, sheet.cloth->vertices());
    EXPECT_EQ(copyCloth.coefficients()[0].maxDistance, 0.0f);
    EXPECT_EQ(copyCloth.mesh->vertices[0], sheet.rest[0]);
}

TEST(Cloth, IsDeterministicAndDrawsRandomNumbersOnlyForRandomAcceleration) {
    auto run = [](Vec3 random) {
        Sheet sheet;
        sheet.cloth->randomAcceleration = random;
        sheet.world.Step(100);
        return std::make_pair(sheet.mesh->vertices, sheet.world.engine().random().NextU32());
    };
    auto first = run({0.0f, 0.0f, 10.0f});
    auto second = run({0.0f, 0.0f, 10.0f});
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);

    World bare;
    bare.Step(100);
    EXPECT_EQ(run(Vec3(0.0f)).second, bare.engine().random().NextU32());
}

// Two sheets side by side whose touching columns are separate vertices at the same place (a seam,
// as garments exported with UV islands have): the seam holds, so the unpinned sheet hangs from it.
TEST(Cloth, VerticesSharingARestPositionStayTogether) {
    auto left = Mesh::Plane(1.0f, 1.0f, 4, 4), right = Mesh::Plane(1.0f, 1.0f, 4, 4);
    auto mesh = std::make_shared<Mesh>(*left);
    const auto offset = static_cast<uint32_t>(mesh->vertices.size());
    for (Vec3 v : right->vertices) mesh->vertices.push_back(v + Vec3(1.0f, 0.0f, 0.0f));
    for (uint32_t i : right->triangles) mesh->triangles.push_back(i + offset);
    mesh->normals.clear();
    Cloth* cloth = nullptr;
    World world([&](engine::Scene& s) { cloth = &s.CreateObject("seam").AddComponent<Cloth>(mesh); });
    auto c = cloth->coefficients();
    for (size_t i = 0; i <= 4; ++i) c[i].maxDistance = 0.0f;  // the left sheet's first row
    cloth->SetCoefficients(c);
    world.Step(120);
    float widest = 0.0f;
    for (uint32_t row = 0; row <= 4; ++row)
        widest = std::max(widest, glm::distance(mesh->vertices[row * 5 + 4], mesh->vertices[offset + row * 5]));
    EXPECT_LT(widest, 0.02f);
    for (uint32_t i = offset; i < mesh->vertices.size(); ++i) EXPECT_GT(mesh->vertices[i].y, -2.5f) << i;
}
