/*
 * Checks who owns a mesh when filters share one, and how a skinned mesh is posed by its bones. The
 * filter test follows one mesh through two filters, a copied object and a handed-over mesh,
 * comparing pointers to see when a private copy is made. The skinning tests share a fixture that
 * builds a small arm and binds it at rest; each test then turns, removes or clears bones and bakes
 * the result into a separate mesh to compare vertices.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderers.h"
#include "support/World.h"

using engine::Mesh;
using engine::MeshFilter;
using engine::Scene;
using engine::SceneObject;
using engine::SkinnedMeshRenderer;
using engine::Vec3;
using testing_support::World;

namespace {

// Compared with a tolerance, because turning by 90 degrees in floats leaves small rounding errors.
void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

}  // namespace

TEST(MeshFilter, EachFilterWritesItsOwnCopyAndTheSharedMeshStaysAsItWas) {
    auto shared = Mesh::Box({1, 1, 1});
    World world([&](Scene& s) {
        s.CreateObject("a").AddComponent<MeshFilter>().sharedMesh = shared;
        s.CreateObject("b").AddComponent<MeshFilter>().sharedMesh = shared;
    });
    MeshFilter* a = world.scene().Find("a")->GetComponent<MeshFilter>();
    MeshFilter* b = world.scene().Find("b")->GetComponent<MeshFilter>();
    auto own = a->mesh();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->mesh(), own) << "made once, then kept";
    // Asking for the filter's own mesh also replaces sharedMesh, so later readers of either see
    // the same copy.
    EXPECT_EQ(a->sharedMesh, own);
    own->vertices[0] = {9, 9, 9};
    EXPECT_NE(shared->vertices[0], Vec3(9, 9, 9));
    EXPECT_NE(b->mesh()->vertices[0], Vec3(9, 9, 9));
    EXPECT_NE(b->mesh(), own);

    // A copy of the object shares a's mesh until it asks for its own, which is then new.
    SceneObject& copy = world.scene().Instantiate(*world.scene().Find("a"));
    MeshFilter* c = copy.GetComponent<MeshFilter>();
    EXPECT_EQ(c->sharedMesh, own);
    // The mesh belongs to a, not to the copied filter, so c has to duplicate it before writing;
    // the duplicate keeps the edited vertex.
    EXPECT_NE(c->mesh(), own);
    EXPECT_EQ(c->mesh()->vertices[0], Vec3(9, 9, 9));

    // A mesh handed over with set_mesh is the filter's own; assigning sharedMesh is not.
    auto handed = Mesh::Box({2, 2, 2});
    a->set_mesh(handed);
    EXPECT_EQ(a->mesh(), handed);
    a->sharedMesh = shared;
    // Assigning sharedMesh ends the earlier ownership, so the next mesh() call copies again rather
    // than handing out the shared one.
    EXPECT_NE(a->mesh(), shared);

    MeshFilter& empty = world.scene().CreateObject("empty").AddComponent<MeshFilter>();
    // With no shared mesh to copy, mesh() still returns a mesh, one without vertices, so callers
    // can fill it in.
    ASSERT_NE(empty.mesh(), nullptr);
    EXPECT_EQ(empty.mesh()->vertexCount(), 0u);
}

// A two-bone arm along x: the root bone at the renderer's origin, the elbow one unit out. The
// renderer stands at (0, 0, 5), so mesh space and world space differ.
class SkinnedArm : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback fills root, elbow and skin while the world is built. They are plain
        // pointers to objects the scene holds, so they end with the world or with the object's
        // removal.
        world = std::make_unique<World>([this](Scene& s) {
            SceneObject& body = s.CreateObject("body");
            body.transform().set_position({0, 0, 5});
            root = &s.CreateObject("root", &body);
            elbow = &s.CreateObject("elbow", root);
            elbow->transform().set_localPosition({1, 0, 0});
            skin = &body.AddComponent<SkinnedMeshRenderer>();
            auto mesh = std::make_shared<Mesh>();
            mesh->vertices = {{0, 0, 0}, {2, 0, 0}, {1.5f, 0, 0}};
            mesh->normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
            mesh->triangles = {0, 1, 2};
            skin->sharedMesh = mesh;
            skin->bones = {root, elbow};
            engine::BoneWeight onRoot, onElbow, half;
            // boneIndex is left at its default here, which has to mean index 0, the root, for this
            // vertex to follow the root bone.
            onRoot.weight = {1, 0, 0, 0};
            onElbow.boneIndex = {1, 0, 0, 0};
            onElbow.weight = {1, 0, 0, 0};
            half.boneIndex = {0, 1, 0, 0};
            half.weight = {0.5f, 0.5f, 0, 0};
            skin->boneWeights = {onRoot, onElbow, half};
            // Binding comes last because it takes the bones' present placement as the rest pose;
            // the bone list and the elbow's position must be set by then.
            skin->BindToCurrentPose();
        });
    }
    std::unique_ptr<World> world;
    SceneObject *root = nullptr, *elbow = nullptr;
    SkinnedMeshRenderer* skin = nullptr;
};

TEST_F(SkinnedArm, ARotatedBoneMovesItsVerticesAndBlendsTheSharedOnes) {
    Mesh baked;
    skin->BakeMesh(baked);
    ExpectNear(baked.vertices[1], {2, 0, 0}, "at bind pose nothing moves");

    elbow->transform().set_localEulerAngles({0, 0, 90});  // turn the forearm up
    skin->BakeMesh(baked);
    ExpectNear(baked.vertices[0], {0, 0, 0}, "root vertex");
    // The tip is one unit beyond the elbow at (1, 0, 0). A quarter turn about z points that unit
    // along +y, giving (1, 1, 0).
    ExpectNear(baked.vertices[1], {1, 1, 0}, "forearm tip");
    // The root alone would keep this vertex at (1.5, 0, 0) and the elbow alone would take it to
    // (1, 0.5, 0). Equal weights give the midpoint, (1.25, 0.25, 0).
    ExpectNear(baked.vertices[2], {1.25f, 0.25f, 0}, "half on each bone");
    ExpectNear(baked.normals[1], {-1, 0, 0}, "the normal turns with the bone");
    EXPECT_EQ(baked.triangles, skin->sharedMesh->triangles);
    ExpectNear(skin->sharedMesh->vertices[1], {2, 0, 0}, "the shared mesh is not posed");

    // Moving the whole body moves the bones with it: the mesh, in the body's space, is unchanged.
    root->parent()->transform().set_position({3, -2, 1});
    skin->BakeMesh(baked);
    ExpectNear(baked.vertices[1], {1, 1, 0}, "after moving the body");
}

TEST_F(SkinnedArm, ARemovedBoneHoldsItsVerticesAtTheBindPose) {
    elbow->transform().set_localEulerAngles({0, 0, 90});
    // The elbow pointer is dead from here on, while the skin's bone list was never edited by the
    // test.
    world->scene().DestroyImmediate(*elbow);
    Mesh baked;
    skin->BakeMesh(baked);
    // The turn made before the removal is dropped as well: the tip is back at x = 2, not at (1, 1,
    // 0).
    ExpectNear(baked.vertices[1], {2, 0, 0}, "removed bone");
}

TEST_F(SkinnedArm, WithoutBonesTheMeshIsRigidAndMissingWeightsAreLoggedOnce) {
    Mesh baked;
    {
        engine::LogCapture log;
        // Weights remain for vertex 0 only, so vertices 1 and 2 have none; two bakes in a row show
        // that the message is not repeated.
        skin->boneWeights.resize(1);
        elbow->transform().set_localEulerAngles({0, 0, 90});
        skin->BakeMesh(baked);
        skin->BakeMesh(baked);
        EXPECT_EQ(log.Count("lacks bone weights"), 1u);
        ExpectNear(baked.vertices[1], {2, 0, 0}, "an unweighted vertex stays at rest");
    }
    skin->bones.clear();
    skin->BakeMesh(baked);
    // Exact equality holds because without bones the vertices are passed through unposed, even
    // though the elbow is still turned.
    EXPECT_EQ(baked.vertices, skin->sharedMesh->vertices);
    // Baking into the shared mesh itself is safe.
    skin->BakeMesh(*skin->sharedMesh);
    // Output and source are the same object here, so clearing the output before reading the source
    // would leave no vertices.
    EXPECT_EQ(skin->sharedMesh->vertices.size(), 3u);
}
