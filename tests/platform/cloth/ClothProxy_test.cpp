// A cloth that simulates a coarse mesh and carries the shown mesh with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/cloth/Cloth.h"
#include "platform/core/Log.h"
#include "support/World.h"

using engine::Cloth;
using engine::ClothSkinningCoefficient;
using engine::Mesh;
using engine::SceneObject;
using engine::Vec3;
using testing_support::World;

// The allocation counter of the test program (tests/support/CountingAllocator.h, included by the
// frame allocation test, which defines the replacement operators). Its switches are inline
// variables, so this file names the same two.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CLOTH_PROXY_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CLOTH_PROXY_TEST_SANITIZED 1
#endif
namespace counting_allocator {
inline thread_local bool g_counting = false;
inline thread_local std::size_t g_allocations = 0;
}  // namespace counting_allocator

namespace {

constexpr float kStep = 0.02f;

// One object whose cloth shows `shown` and simulates `proxy`.
struct Proxied {
    std::shared_ptr<Mesh> shown, proxy;
    std::vector<Vec3> shownRest = shown->vertices;
    SceneObject* object = nullptr;  // set by the world's builder, so declared before it
    Cloth* cloth = nullptr;
    World world;

    Proxied(std::shared_ptr<Mesh> shownMesh, std::shared_ptr<Mesh> proxyMesh)
        : shown(std::move(shownMesh)), proxy(std::move(proxyMesh)), world([this](engine::Scene& s) {
              object = &s.CreateObject("cloth");
              cloth = &object->AddComponent<Cloth>(shown, proxy);
              cloth->damping = 0.1f;
          }) {}

    void Pin(const std::vector<size_t>& indices) {
        auto c = cloth->coefficients();
        for (size_t i : indices) c[i].maxDistance = 0.0f;
        cloth->SetCoefficients(c);
    }
    // Steps with the object swinging and turning, so every free particle moves.
    void Swing(int steps) {
        for (int i = 0; i < steps; ++i, ++step) {
            const float t = static_cast<float>(step) * kStep;
            object->transform().SetPositionAndRotation({0.3f * std::sin(3.0f * t), 0.0f, 0.0f},
                                                       engine::Euler(0.0f, 15.0f * t, 0.0f));
            cloth->Simulate(kStep);
        }
    }
    int step = 0;
};

// A 1 x 1 sheet of 12 x 12 cells in the x-z plane whose first row (z = -0.5) is scooped 0.04 into
// the sheet between its corners, like a neckline: it does not lie on a coarse sheet's first edge.
std::shared_ptr<Mesh> ScoopedSheet() {
    auto mesh = Mesh::Plane(1.0f, 1.0f, 12, 12);
    for (int i = 0; i <= 12; ++i) {
        Vec3& v = mesh->vertices[static_cast<size_t>(i)];
        v.z += 0.04f * (1.0f - 4.0f * v.x * v.x);
    }
    return mesh;
}

TEST(ClothProxy, TheShownMeshFollowsTheProxyByTheBarycentricShareAndTheNormalOffset) {
    // The proxy is one quad (two triangles split along x = z); the shown sheet floats 0.05 above it,
    // its vertices off the diagonal. Corner 1 (x 0.5, z -0.5), in the triangle below the diagonal
    // only, is free and is left behind as the object rises; the other three are pinned.
    auto shown = Mesh::Plane(0.9f, 0.6f, 3, 2);
    for (Vec3& v : shown->vertices) v.y += 0.05f;
    Proxied p(shown, Mesh::Plane(1.0f, 1.0f, 1, 1));
    ASSERT_TRUE(p.cloth->simulatesProxy());
    ASSERT_EQ(p.cloth->particleCount(), 4u);
    p.cloth->useGravity = false;
    p.cloth->stretchingStiffness = 0.0f;
    p.cloth->bendingStiffness = 0.0f;
    p.cloth->worldVelocityScale = 1.0f;
    p.Pin({0, 2, 3});
    p.object->transform().set_position({0.0f, 0.3f, 0.0f});
    p.cloth->Simulate(kStep);

    const std::vector<Vec3>& rest = p.cloth->restPose();
    const std::vector<Vec3>& now = p.cloth->vertices();
    EXPECT_LT(glm::distance(now[1], rest[1] - Vec3(0.0f, 0.3f, 0.0f)), 1e-5f) << "left behind in the world";
    const auto& t = p.proxy->triangles;
    int moved = 0;
    for (size_t i = 0; i < p.shownRest.size(); ++i) {
        SCOPED_TRACE(i);
        const Vec3 q = p.shownRest[i];
        for (size_t k = 0; k < t.size(); k += 3) {
            const Vec3 a = rest[t[k]], b = rest[t[k + 1]], c = rest[t[k + 2]];
            // Barycentric coordinates in the x-z plane of the rest pose.
            const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
            const float wb = ((q.x - a.x) * (c.z - a.z) - (c.x - a.x) * (q.z - a.z)) / area;
            const float wc = ((b.x - a.x) * (q.z - a.z) - (q.x - a.x) * (b.z - a.z)) / area;
            const float wa = 1.0f - wb - wc;
            if (std::min({wa, wb, wc}) < 0.0f) continue;
            const Vec3 restNormal = glm::normalize(glm::cross(b - a, c - a));
            const float height = glm::dot(q - a, restNormal);
            const Vec3 na = now[t[k]], nb = now[t[k + 1]], nc = now[t[k + 2]];
            const Vec3 expected = wa * na + wb * nb + wc * nc + height * glm::normalize(glm::cross(nb - na, nc - na));
            EXPECT_LT(glm::distance(p.shown->vertices[i], expected), 1e-5f);
            const bool onFreeCorner = t[k] == 1 || t[k + 1] == 1 || t[k + 2] == 1;
            if (!onFreeCorner) {
                EXPECT_EQ(p.shown->vertices[i], q) << "all three corners pinned: exactly at rest";
            }
            moved += onFreeCorner && glm::distance(p.shown->vertices[i], q) > 0.02f;
        }
    }
    EXPECT_GE(moved, 3);
    EXPECT_NEAR(p.shown->bounds().min().y, std::min_element(p.shown->vertices.begin(), p.shown->vertices.end(),
                                                          [](const Vec3& l, const Vec3& r) { return l.y < r.y; })->y,
                1e-6f);
}

TEST(ClothProxy, TheShownEdgeAlongAPinnedProxyEdgeStaysBitForBitAtRest) {
    Proxied p(ScoopedSheet(), Mesh::Plane(1.0f, 1.0f, 3, 3));
    p.Pin({0, 1, 2, 3});
    p.Swing(120);
    for (size_t i = 0; i <= 12; ++i) EXPECT_EQ(p.shown->vertices[i], p.shownRest[i]) << i;
    // The row under it and the rest of the sheet follow the swinging proxy.
    float leastMoved = 1e9f, lowest = 0.0f;
    for (size_t i = 13; i <= 25; ++i) leastMoved = std::min(leastMoved, glm::distance(p.shown->vertices[i], p.shownRest[i]));
    for (const Vec3& v : p.shown->vertices) lowest = std::min(lowest, v.y);
    EXPECT_GT(leastMoved, 0.0f);
    EXPECT_LT(lowest, -0.3f) << "the sheet swings down from its pinned edge";
    for (const Vec3& n : p.shown->normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
}

TEST(ClothProxy, AProxyOfTheWrongShapeIsRefusedOnceAndTheShownMeshIsSimulated) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> (*make)(const std::shared_ptr<Mesh>& shown);
        const char* says;
    };
    const Case cases[] = {
        {"empty", [](const std::shared_ptr<Mesh>&) { return std::make_shared<Mesh>(); }, "has no vertices"},
        {"no triangles",
         [](const std::shared_ptr<Mesh>&) {
             auto m = Mesh::Plane(1.0f, 1.0f, 2, 2);
             m->triangles.clear();
             return m;
         },
         "has no usable triangle"},
        {"only broken triangles",
         [](const std::shared_ptr<Mesh>&) {
             auto m = Mesh::Plane(1.0f, 1.0f, 2, 2);
             // Out of range, a repeated corner, flat (the first row is a line), a partial one.
             m->triangles = {0, 1, 99, 2, 2, 3, 0, 1, 2, 0, 1};
             return m;
         },
         "has no usable triangle"},
        {"the shown mesh itself", [](const std::shared_ptr<Mesh>& shown) { return shown; }, "is the mesh it shows"},
    };
    // What the sheet does without a proxy.
    Proxied reference(Mesh::Plane(1.0f, 1.0f, 8, 8), nullptr);
    reference.Pin({0, 1, 2, 3, 4, 5, 6, 7, 8});
    reference.Swing(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        auto shown = Mesh::Plane(1.0f, 1.0f, 8, 8);
        Proxied p(shown, c.make(shown));
        EXPECT_FALSE(p.cloth->simulatesProxy());
        EXPECT_EQ(p.cloth->particleCount(), shown->vertexCount());
        p.Pin({0, 1, 2, 3, 4, 5, 6, 7, 8});
        p.Swing(40);
        EXPECT_EQ(log.Count(std::string("its simulation mesh ") + c.says), 1u);
        EXPECT_EQ(log.Count("simulation mesh"), 1u);
        EXPECT_EQ(p.shown->vertices, reference.shown->vertices);
    }
}

TEST(ClothProxy, ACopyGivenItsOwnMeshKeepsTheOriginalsBinding) {
    Proxied p(ScoopedSheet(), Mesh::Plane(1.0f, 1.0f, 3, 3));
    p.Pin({0, 1, 2, 3});
    p.Swing(30);
    SceneObject& copy = p.world.scene().Instantiate(*p.object, {4.0f, 0.0f, 0.0f}, engine::Quat(1, 0, 0, 0));
    Cloth& copyCloth = *copy.GetComponent<Cloth>();
    copyCloth.mesh = p.shown->Copy();  // deformed: not a rest pose to bind against
    ASSERT_TRUE(copyCloth.simulatesProxy());
    // Pinned everywhere, every shown vertex returns to the original's rest.
    copyCloth.SetCoefficients(std::vector<ClothSkinningCoefficient>(16, {0.0f, 0.0f}));
    copyCloth.Simulate(kStep);
    EXPECT_EQ(copyCloth.mesh->vertices, p.shownRest);
    EXPECT_NE(p.shown->vertices, p.shownRest) << "the original still swings";
}

TEST(ClothProxy, AStepWithAProxyDoesNotAllocate) {
#if defined(CLOTH_PROXY_TEST_SANITIZED)
    GTEST_SKIP() << "the sanitizer's allocator replaces the counting one";
#else
    Proxied p(ScoopedSheet(), Mesh::Plane(1.0f, 1.0f, 3, 3));
    p.Pin({0, 1, 2, 3});
    p.cloth->randomAcceleration = {0.0f, 0.0f, 2.0f};
    p.Swing(5);
    std::vector<ClothSkinningCoefficient> fewerPins = p.cloth->coefficients();
    fewerPins[1].maxDistance = fewerPins[2].maxDistance = 0.1f;
    counting_allocator::g_allocations = 0;
    counting_allocator::g_counting = true;
    p.Swing(50);
    p.cloth->SetCoefficients(fewerPins);  // the held shown vertices are found again
    p.Swing(5);
    counting_allocator::g_counting = false;
    EXPECT_EQ(counting_allocator::g_allocations, 0u);
#endif
}

}  // namespace
