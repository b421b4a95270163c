// How a cloth that simulates a coarse mesh (its simulation mesh) carries the fine mesh it shows.
//
// Internal to the cloth module. Made once, when the cloth binds: each fine vertex is bound to the
// coarse triangle nearest to it in the rest pose, preferring triangles that face the same way as
// the vertex's own normal (so a vertex of a garment's front sheet never follows the back sheet).
// It keeps the barycentric coordinates of its foot on the triangle's plane (outside the triangle
// they extrapolate, so the rest pose is reproduced) and its height above that plane along the
// triangle's unit normal. Vertices at bit-equal rest positions share one binding, so seams stay
// closed. Everything is a pure function of the inputs, the same on every machine.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/cloth/ClothTopology.h"
#include "platform/core/Math.h"

namespace engine::cloth_detail {

struct Face {
    uint32_t a, b, c;
};

struct BoundVertex {
    uint32_t a, b, c;  // the face's corners
    uint32_t face;     // index into SurfaceBinding::faces
    float wa, wb, wc;  // barycentric weights of the corners, summing to 1
    float height;      // along the face's unit normal
};

// Four fine vertices' bindings and rest poses, lane by lane, for the carrying loop.
struct alignas(16) BoundBlock {
    uint32_t a[4], b[4], c[4], face[4];
    float wa[4], wb[4], wc[4], height[4];
    float x[4], y[4], z[4], nx[4], ny[4], nz[4];
};

// A coarse particle's movement from rest and the change of its smooth normal; a face's change of
// normal. Padded to whole lanes.
struct alignas(16) ParticleMove {
    Vec3 shift;
    float normalX;
    float normalY, normalZ, unused0, unused1;
};
struct alignas(16) FaceMove {
    Vec3 normalShift;
    float unused;
};

struct SurfaceBinding {
    size_t particles = 0;                  // the coarse mesh's vertex count
    size_t coarseTriangleIndices = 0;      // and its triangle index count
    size_t fineTriangleIndices = 0;        // the fine mesh's triangle index count
    std::vector<Face> faces;               // the coarse mesh's usable triangles
    std::vector<Vec3> faceRestNormals;     // SurfaceNormals of the coarse rest pose
    std::vector<Vec3> particleRestNormals;
    std::vector<Vec3> rest, restNormals;   // the fine mesh when bound (unit normals)
    std::vector<BoundVertex> vertices;     // one per fine vertex
    std::vector<BoundBlock> blocks;        // the same, four at a time (the last padded)
    // Fine vertices on the fine mesh's outline (edges of one triangle), each with its distance to
    // the nearest edge of the coarse mesh's outline, and those coarse edges.
    std::vector<uint32_t> outline;
    std::vector<float> outlineReach;
    std::vector<ParticlePair> coarseOutline;
};

// The triangles with indices in range, three distinct corners and a non-zero area.
std::vector<Face> UsableFaces(const std::vector<Vec3>& rest, const std::vector<uint32_t>& triangles);

// `coarseRest` with its usable `faces`; the fine mesh's rest, triangles and unit normals (one per
// vertex). Allocates; O(fine x coarse) at worst, far less for meshes that follow each other.
SurfaceBinding BindSurface(const std::vector<Vec3>& coarseRest, size_t coarseTriangleIndices, std::vector<Face> faces,
                           const std::vector<Vec3>& fineRest, const std::vector<uint32_t>& fineTriangles,
                           const std::vector<Vec3>& fineNormals);

// Every fine vertex's position (its rest moved by its corners' shifts and its face's turn) and, when
// `normals` is not null, its normal (its rest normal turned by its corners' normal changes,
// normalised). Does not allocate.
void CarrySurface(const SurfaceBinding& s, const ParticleMove* moves, const FaceMove* faces, Vec3* positions,
                  Vec3* normals);

// Unit face normals, (b - a) x (c - a) normalised, and smooth particle normals (the sum of the
// unnormalised face normals around each particle, normalised; +y where there is none). The same
// arithmetic at rest and every step, so an unmoved face reproduces its rest normal bit for bit.
// Does not allocate.
void SurfaceNormals(const Vec3* positions, size_t count, const std::vector<Face>& faces, Vec3* faceNormals,
                    Vec3* particleNormals);

// `n` scaled to unit length, without a division or square root when its length is within 0.1 of 1
// (the shown normals, which turn only a little each step); `fallback` when it is zero or not finite.
// Inline, so that the steps of neighbouring vertices overlap.
inline Vec3 NormalizeNearUnit(const Vec3& n, const Vec3& fallback) {
    const float x = glm::dot(n, n);
    if (!(x > 0.81f && x < 1.21f)) return x > 1e-24f && x < 1e30f ? n * (1.0f / std::sqrt(x)) : fallback;
    // Newton's steps for 1 / sqrt(x) from the tangent at 1: each squares the relative error, from
    // under 0.016 to under 3e-7 in two.
    float y = 1.5f - 0.5f * x;
    y *= 1.5f - 0.5f * x * y * y;
    y *= 1.5f - 0.5f * x * y * y;
    return n * y;
}

float SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b);

}  // namespace engine::cloth_detail
