// Mesh renderers: a mesh filter holds the mesh, a mesh renderer draws it with its materials, and a
// skinned mesh renderer draws a mesh bent by a skeleton of scene objects.
//
// Meshes are shared data. `MeshFilter::mesh()` gives the filter's own copy, made on first use, so
// writes to it (the dye on a garment) never reach another object; `sharedMesh` is the mesh as the
// scene set it. A copy of a filter (template spawn) shares the mesh again until it asks for its
// own. The skinned renderer has no such copy: game code that changes its mesh assigns a copy to
// `sharedMesh` itself.
//
// Skinning is linear blend skinning with up to four weights per vertex. The skeleton is `bones`
// (scene objects) with one bind pose each: the matrix from the mesh's space to the bone's space
// when the mesh was bound. A mesh without bones is drawn rigidly at the renderer's placement.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Object.h"

namespace engine {

class SceneObject;

class MeshFilter final : public Component {
    ENGINE_COMPONENT(MeshFilter)
public:
    MeshFilter() = default;
    // The copy shares the mesh and makes its own copy when asked.
    MeshFilter(const MeshFilter& other) : Component(other), sharedMesh(other.sharedMesh) {}

    std::shared_ptr<Mesh> sharedMesh;

    // This filter's own mesh: a copy of the shared mesh made on first use (an empty mesh when
    // there is none), kept in `sharedMesh` from then on.
    std::shared_ptr<Mesh> mesh();
    // Makes `mesh` this filter's own mesh, as if it had been copied here.
    void set_mesh(std::shared_ptr<Mesh> mesh);

private:
    std::weak_ptr<Mesh> own_;
};

// Draws the mesh of the MeshFilter on its object.
class MeshRenderer final : public Renderer {
    ENGINE_COMPONENT(MeshRenderer)
public:
    // The box around the filter's mesh bounds (as last recalculated) placed in the world; empty
    // bounds at the object's position when there is no mesh.
    Bounds bounds() const;
};

struct BoneWeight {
    std::array<int, 4> boneIndex{0, 0, 0, 0};
    std::array<float, 4> weight{0.0f, 0.0f, 0.0f, 0.0f};
};

class SkinnedMeshRenderer final : public Renderer {
    ENGINE_COMPONENT(SkinnedMeshRenderer)
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Handle<SceneObject>> bones;
    std::vector<Mat4> bindPoses;          // per bone: mesh space -> bone space at bind time
    std::vector<BoneWeight> boneWeights;  // per vertex of the mesh
    Handle<SceneObject> rootBone;

    // The mesh as the skeleton poses it now, in the renderer's own space: positions and normals
    // skinned, the other arrays copied. Weights are normalised over the bones that exist; a bone
    // that was removed holds its vertices where they were bound, and a vertex without weights
    // stays in its rest place. With no bones the mesh is copied as it is.
    void BakeMesh(Mesh& out) const;
    // Binds the mesh to the skeleton as it stands now (bind pose := bone's world-to-local times
    // the renderer's local-to-world).
    void BindToCurrentPose();
    // The box around the baked mesh is the renderer's bounds; this is the shared mesh's bounds
    // placed by the renderer's object, cheap and good enough for culling.
    Bounds bounds() const;

private:
    void SkinnedMatrices(std::vector<Mat4>& out) const;
    mutable bool warned_ = false;
};

}  // namespace engine
