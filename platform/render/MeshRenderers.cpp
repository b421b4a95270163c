/*
 * Gives mesh filters their own copies on demand, places mesh bounds in the world, and poses
 * skinned meshes on the CPU. Skinning has two stages: BindToCurrentPose records where the mesh
 * stood relative to each bone, and BakeMesh later blends the matrices from SkinnedMatrices per
 * vertex. Both go through world space, so moving the renderer and its bones together leaves the
 * baked mesh unchanged.
 */
#include "platform/render/MeshRenderers.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/SceneObject.h"

namespace engine {

std::shared_ptr<Mesh> MeshFilter::mesh() {
    // Comparing with `sharedMesh` notices when other code has assigned a different mesh since,
    // which is then copied afresh. The test for null matters because an expired `own_` would equal
    // an empty `sharedMesh`.
    if (auto own = own_.lock(); own && own == sharedMesh) return sharedMesh;
    sharedMesh = sharedMesh ? sharedMesh->Copy() : std::make_shared<Mesh>();
    own_ = sharedMesh;
    return sharedMesh;
}

void MeshFilter::set_mesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh = std::move(mesh);
    // Nothing is copied: the next mesh() returns this same object, so writes through it reach
    // whoever else holds it.
    own_ = sharedMesh;
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (filter == nullptr || !filter->sharedMesh) return {transform().position(), Vec3(0.0f)};
    return TransformBounds(filter->sharedMesh->bounds(), transform().LocalToWorld());
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!sharedMesh) return {transform().position(), Vec3(0.0f)};
    return TransformBounds(sharedMesh->bounds(), transform().LocalToWorld());
}

void SkinnedMeshRenderer::BindToCurrentPose() {
    bindPoses.assign(bones.size(), Mat4(1.0f));
    const Mat4 meshToWorld = transform().LocalToWorld();
    for (size_t i = 0; i < bones.size(); ++i)
        if (SceneObject* bone = bones[i].Get()) bindPoses[i] = bone->transform().WorldToLocal() * meshToWorld;
}

// Per bone: mesh space at bind time -> the renderer's space now. A removed bone, or one without
// a bind pose, keeps its vertices where they were bound.
void SkinnedMeshRenderer::SkinnedMatrices(std::vector<Mat4>& out) const {
    out.assign(bones.size(), Mat4(1.0f));
    const Mat4 worldToMesh = transform().WorldToLocal();
    // Read right to left: mesh to bone at bind time, bone to world now, world to mesh now. If
    // nothing has moved since binding, the product is the identity.
    for (size_t i = 0; i < bones.size() && i < bindPoses.size(); ++i)
        if (SceneObject* bone = bones[i].Get()) out[i] = worldToMesh * bone->transform().LocalToWorld() * bindPoses[i];
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    if (!sharedMesh) {
        if (!warned_) LogWarning("render", "the skinned mesh renderer on '" + gameObject().name() + "' has no mesh");
        // Both warnings in this method share the flag, so a renderer logs at most one of them.
        warned_ = true;
        out.vertices.clear();
        out.normals.clear();
        out.uvs.clear();
        out.colors.clear();
        out.triangles.clear();
        out.RecalculateBounds();
        out.MarkChanged();
        return;
    }
    // Baking into the shared mesh itself reads from a copy.
    const Mesh aliasCopy = &out == sharedMesh.get() ? *sharedMesh : Mesh();
    const Mesh& src = &out == sharedMesh.get() ? aliasCopy : *sharedMesh;
    const size_t n = src.vertices.size();
    const bool hasNormals = src.normals.size() == n;
    if (!bones.empty() && !warned_ && (boneWeights.size() < n || bindPoses.size() < bones.size())) {
        warned_ = true;
        LogWarning("render", "the skinned mesh renderer on '" + gameObject().name() +
                                 "' lacks bone weights or bind poses; those vertices stay where they were bound");
    }
    out.name = src.name;
    out.vertices = src.vertices;
    out.normals = src.normals;
    out.uvs = src.uvs;
    out.colors = src.colors;
    out.triangles = src.triangles;
    if (!bones.empty()) {
        std::vector<Mat4> matrices;
        SkinnedMatrices(matrices);
        for (size_t v = 0; v < n && v < boneWeights.size(); ++v) {
            const BoneWeight& bw = boneWeights[v];
            Mat4 blend(0.0f);
            float total = 0.0f;
            for (int k = 0; k < 4; ++k) {
                const int bone = bw.boneIndex[k];
                if (bw.weight[k] <= 0.0f || bone < 0 || static_cast<size_t>(bone) >= matrices.size()) continue;
                blend += matrices[static_cast<size_t>(bone)] * bw.weight[k];
                total += bw.weight[k];
            }
            // No usable weight: the vertex keeps the rest position copied above.
            if (total <= 0.0f) continue;
            // Makes up for skipped bones: remaining weights 0.6 and 0.2 total 0.8 and count as
            // 0.75 and 0.25.
            blend /= total;
            out.vertices[v] = Vec3(blend * Vec4(src.vertices[v], 1.0f));
            if (hasNormals) {
                // The 3x3 part drops the translation, which must not affect a direction;
                // normalising then removes the scale from its length.
                const Vec3 normal = glm::mat3(blend) * src.normals[v];
                const float length = glm::length(normal);
                if (length > 1e-12f) out.normals[v] = normal / length;
            }
        }
    }
    out.RecalculateBounds();
    out.MarkChanged();
}

}  // namespace engine
