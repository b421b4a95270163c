// Meshes: vertex positions, normals, UVs, colours and triangles, in the mesh's own space.
//
// A mesh is shared data (std::shared_ptr<Mesh>); a renderer or a behaviour that changes its
// vertices takes its own copy first (Mesh::Copy), as the game does for the garment it dyes.
// Arrays are read and written whole; `colors`, `normals` and `uvs` are either empty or as long as
// `vertices`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};  // half the size
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool Contains(const Vec3& p) const;
    void Encapsulate(const Vec3& p);
    static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

class Mesh {
public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<uint32_t> triangles;  // three indices per triangle
    // Parts of `triangles` with materials of their own: a renderer draws sub-mesh i with its
    // material i. Without sub-meshes the whole mesh is one. A renderer's materials past the last
    // sub-mesh each draw over the whole mesh (an overlay, such as a glow).
    struct SubMesh {
        size_t firstIndex = 0;  // into `triangles`, a multiple of 3
        size_t indexCount = 0;
    };
    std::vector<SubMesh> subMeshes;

    size_t vertexCount() const { return vertices.size(); }
    size_t triangleCount() const { return triangles.size() / 3; }
    // Bounds of the vertices, recomputed by RecalculateBounds (not on every write).
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals from the triangles.
    void RecalculateNormals();
    // Bumped by every MarkChanged; renderers re-upload when it moves.
    uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    std::shared_ptr<Mesh> Copy() const { return std::make_shared<Mesh>(*this); }

    // Simple shapes, centred on the origin: a plane in x-z facing +y, a box, a UV sphere.
    static std::shared_ptr<Mesh> Plane(float width, float depth, int columns, int rows);
    static std::shared_ptr<Mesh> Box(const Vec3& size);
    static std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings);

private:
    Bounds bounds_;
    uint64_t version_ = 0;
};

}  // namespace engine
