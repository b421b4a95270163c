// CombineMeshes, DeleteVertices and ExtendVertices: the mesh edits placed on scene objects.
#include <gtest/gtest.h>

#include "behaviours/CombineMeshes.h"
#include "behaviours/DeleteVertices.h"
#include "behaviours/ExtendVertices.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderers.h"
#include "support/World.h"

using engine::Mesh;
using engine::Vec3;
using testing_support::World;

namespace {

// Makes a mesh in which each run of three vertices is a triangle of its own and no vertex is
// shared. Triangle n therefore uses the indices 3n, 3n + 1 and 3n + 2, which the expected index
// lists below rely on. The number of vertices must be a multiple of three.
std::shared_ptr<Mesh> Triangles(std::vector<Vec3> vertices) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = std::move(vertices);
    // Counts the mesh's own vertices, since the parameter has been moved from by now.
    for (uint32_t i = 0; i < mesh->vertices.size(); ++i) mesh->triangles.push_back(i);
    mesh->RecalculateNormals();
    return mesh;
}

void ExpectNear(const Vec3& got, const Vec3& want) { EXPECT_NEAR(glm::distance(got, want), 0.0f, 1e-4f); }

}  // namespace

// A parent offset, a rotation and a scale are combined so that leaving out one of them, or
// applying them in another order, shifts the expected points.
TEST(CombineMeshes, BothMeshesArePlacedByTheObjectsPlacementOneAfterTheOther) {
    auto first = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    auto second = Triangles({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {2, 0, 0}, {3, 0, 0}, {2, 1, 0}});
    // The builder captures the two source meshes by reference; they are declared before the world
    // and so outlive it.
    World world([&](engine::Scene& s) {
        auto& parent = s.CreateObject("rack");
        parent.transform().set_position({0, 1, 0});
        auto& o = s.CreateObject("combined", &parent);
        o.transform().set_localPosition({10, 0, 0});
        o.transform().set_localEulerAngles({0, 90, 0});
        o.transform().set_localScale(Vec3(2.0f));
        o.AddComponent<engine::MeshFilter>();
        o.AddComponent<engine::MeshRenderer>();
        auto& c = o.AddComponent<CombineMeshes>();
        c.Mesh1 = first;
        c.Mesh2 = second;
    });
    world.Step();
    auto& o = *world.scene().Find("combined");
    const Mesh& mesh = *o.GetComponent<engine::MeshFilter>()->sharedMesh;
    // 3 + 6 vertices and 1 + 2 triangles.
    ASSERT_EQ(mesh.vertexCount(), 9u);
    ASSERT_EQ(mesh.triangleCount(), 3u);
    ASSERT_EQ(mesh.normals.size(), 9u);
    // Turned a quarter about y (+x to -z), doubled, then moved to (10, 1, 0).
    ExpectNear(mesh.vertices[1], {10, 1, -2});
    // The second mesh starts at index 3. Its first vertex (0, 0, 1) doubles to (0, 0, 2), turns to
    // (2, 0, 0) and moves to (12, 1, 0).
    ExpectNear(mesh.vertices[3], {12, 1, 0});
    // The second mesh's fourth vertex: (2, 0, 0) doubles to (4, 0, 0), turns to (0, 0, -4) and
    // moves to (10, 1, -4).
    ExpectNear(mesh.vertices[6], {10, 1, -4});
    // The expected length is 1 despite the scale of 2, and the object's position must not be added
    // to a direction.
    ExpectNear(mesh.normals[0], {1, 0, 0});  // +z turned a quarter to +x: the normal turns with it
    // Its own index 0 becomes 0 + 3, and below its last index 5 becomes 5 + 3 = 8.
    EXPECT_EQ(mesh.triangles[3], 3u) << "the second mesh's triangles are renumbered";
    EXPECT_EQ(mesh.triangles[8], 8u);
    EXPECT_EQ(first->vertices[1], Vec3(1, 0, 0)) << "the sources are left as they were";
}

TEST(DeleteVertices, KeyAKeepsOnlyTheTrianglesWithNoVertexInsideTheCollidersBox) {
    // The cutter's box spans x 0..2, y -1..1, z -1..1 in the world; the mesh's object stands at x 1.
    struct Case {
        // Adding the object's x of 1 gives world positions: a vertex at x 1 lands on the face at 2
        // and is cut, one at 1.001 lands at 2.001 and is kept. The last case runs from -2 to 5
        // right through the box and is still kept, because only vertices are tested and not the
        // surface between them.
        const char* name;
        std::vector<Vec3> triangle;  // in the mesh's own space
        bool kept;
    } cases[] = {
        {"all outside", {{3, 0, 0}, {4, 0, 0}, {3, 1, 0}}, true},
        {"one vertex inside", {{0, 0, 0}, {4, 0, 0}, {3, 1, 0}}, false},
        {"all inside", {{0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}}, false},
        {"on the box's face counts as inside", {{1, 0, 0}, {4, 0, 0}, {3, 1, 0}}, false},
        {"just past the face", {{1.001f, 0, 0}, {4, 0, 0}, {3, 1, 0}}, true},
        {"spanning the box, no vertex in it", {{-3, 0, 0}, {4, 0, 0}, {4, 3, 0}}, true},
    };
    std::vector<Vec3> vertices;
    // All cases go into one mesh, so a single key press tests them together and case n is triangle
    // n.
    for (const Case& c : cases) vertices.insert(vertices.end(), c.triangle.begin(), c.triangle.end());
    auto mesh = Triangles(vertices);
    // One uv per vertex, so that the size check after the cut has something to compare.
    mesh->uvs.assign(mesh->vertexCount(), {0.5f, 0.5f});
    World world([&](engine::Scene& s) {
        auto& cutter = s.CreateObject("cutter");
        cutter.transform().set_position({1, 0, 0});
        auto& box = cutter.AddComponent<engine::BoxCollider>();
        box.set_size({2, 2, 2});
        auto& cloth = s.CreateObject("cloth");
        cloth.transform().set_position({1, 0, 0});
        cloth.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
        auto& cut = cloth.AddComponent<DeleteVertices>();
        cut.col = box;
        cut.heightReferenceFloat = 0.75f;
    });
    auto& cut = *world.scene().FindObjectOfType<DeleteVertices>();
    // Frames without the key must leave the mesh whole.
    world.Step(3);
    auto* filter = world.scene().Find("cloth")->GetComponent<engine::MeshFilter>();
    EXPECT_EQ(filter->sharedMesh->triangleCount(), std::size(cases)) << "nothing before the key";
    world.engine().input().QueueKey(engine::Key::A);
    world.Step();
    // Fetched again after the key: the filter now holds a cut mesh, while the one given to it
    // keeps all its triangles, as the last check shows.
    const Mesh& after = *filter->sharedMesh;
    EXPECT_EQ(after.vertexCount(), vertices.size()) << "vertices stay";
    EXPECT_EQ(after.uvs.size(), vertices.size());
    EXPECT_EQ(after.normals.size(), vertices.size());
    // Cases 0, 4 and 5 are kept, giving 0 1 2, 12 13 14, 15 16 17: the old indices in the old
    // order, which still fit because no vertex is removed.
    std::vector<uint32_t> want;
    for (size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].kept) want.insert(want.end(), {uint32_t(i * 3), uint32_t(i * 3 + 1), uint32_t(i * 3 + 2)});
    EXPECT_EQ(after.triangles, want);
    // No reference object is set in this scene, so the plain number is used.
    EXPECT_EQ(cut.heightCutOff, 0.75f);
    EXPECT_EQ(mesh->triangleCount(), std::size(cases)) << "the shared mesh is not cut";
}

TEST(DeleteVertices, TheHeightComesFromTheReferenceObjectWhenThereIsOne) {
    World world([](engine::Scene& s) {
        auto& marker = s.CreateObject("waterline");
        marker.transform().set_position({0, 2.5f, 0});
        auto& cloth = s.CreateObject("cloth");
        cloth.AddComponent<engine::MeshFilter>().sharedMesh = Triangles({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
        auto& cut = cloth.AddComponent<DeleteVertices>();
        cut.col = cloth.AddComponent<engine::BoxCollider>();
        cut.heightReferenceObject = marker;
        // A different number from the marker's height of 2.5, so the result tells which of the two
        // sources was used.
        cut.heightReferenceFloat = 9.0f;
    });
    // Queued before the first step, so the cut happens in the scene's very first frame.
    world.engine().input().QueueKey(engine::Key::A);
    world.Step();
    EXPECT_EQ(world.scene().FindObjectOfType<DeleteVertices>()->heightCutOff, 2.5f);
}

// The comparison is exact: 5 has an exact float value, while 4.999 does not match. Only the first
// vertex of each triangle is looked at, and only its x and z.
TEST(ExtendVertices, TrianglesWhoseFirstVertexLiesExactlyOnXOrZFiveAreDrawnTwice) {
    struct Case {
        const char* name;
        std::vector<Vec3> triangle;
        bool doubled;
    } cases[] = {
        {"first vertex on x = 5", {{5, 0, 1}, {4, 0, 1}, {4, 0, 2}}, true},
        {"first vertex on z = 5", {{1, 0, 5}, {2, 0, 5}, {1, 0, 4}}, true},
        {"just inside x = 5", {{4.999f, 0, 1}, {4, 0, 1}, {4, 0, 2}}, false},
        {"x = -5 is not the edge", {{-5, 0, 1}, {4, 0, 1}, {4, 0, 2}}, false},
        {"only a later vertex on the edge", {{4, 0, 1}, {5, 0, 1}, {5, 0, 2}}, false},
        {"y = 5 does not count", {{1, 5, 1}, {2, 0, 1}, {1, 0, 2}}, false},
    };
    std::vector<Vec3> vertices;
    for (const Case& c : cases) vertices.insert(vertices.end(), c.triangle.begin(), c.triangle.end());
    engine::LogCapture log;
    World world([&](engine::Scene& s) {
        auto& tile = s.CreateObject("tile");
        // The whole list becomes one mesh of six triangles, two of which should be doubled.
        tile.AddComponent<engine::MeshFilter>().sharedMesh = Triangles(vertices);
        tile.AddComponent<ExtendVertices>();
    });
    world.Step();
    const Mesh& mesh = *world.scene().Find("tile")->GetComponent<engine::MeshFilter>()->sharedMesh;
    // The original indices 0 to 17 come first and unchanged; the copies of triangles 0 and 1
    // follow as 0 1 2 3 4 5, making 24 in all.
    std::vector<uint32_t> want;
    for (uint32_t i = 0; i < vertices.size(); ++i) want.push_back(i);
    for (size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].doubled) want.insert(want.end(), {uint32_t(i * 3), uint32_t(i * 3 + 1), uint32_t(i * 3 + 2)});
    EXPECT_EQ(mesh.triangles, want);
    // The copies reuse existing vertices, so only the index list grows.
    EXPECT_EQ(mesh.vertexCount(), vertices.size());
    EXPECT_EQ(log.Count("edge vertex"), 2u) << "one line per doubled triangle";
}
