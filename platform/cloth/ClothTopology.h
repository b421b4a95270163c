// The constraint layout of a cloth mesh, built once when a cloth binds to a mesh.
//
// Internal to the cloth module. Indices are mesh vertex indices; every pair has a < b and appears
// once. Each list is in solver order: batches in which no two pairs share a vertex, one after the
// other, so that neighbouring pairs in the list do not wait on each other's results (the solver is
// bound by the latency of each pair's square root and division, not by arithmetic). The order is
// a pure function of the mesh, the same on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine::cloth_detail {

struct ParticlePair {
    uint32_t a, b;
};

struct Topology {
    std::vector<ParticlePair> stretch;  // the unique edges of the triangles
    std::vector<ParticlePair> bend;     // the far corners of two triangles sharing an edge
    std::vector<ParticlePair> weld;     // vertices at the same rest position (a seam of the mesh)
    size_t skippedTriangles = 0;        // with an index out of range or a repeated corner
};

// For each vertex, the lowest index with a bit-equal rest position (comparing bits keeps the order
// strict even for NaN).
std::vector<uint32_t> CanonicalVertices(const std::vector<Vec3>& rest);

// Triangles are read three indices at a time; a trailing partial triangle counts as skipped.
// Edges shared across a seam (welded vertices) still find their neighbours for bending.
Topology BuildTopology(const std::vector<Vec3>& rest, const std::vector<uint32_t>& triangles);

// Unit normals of the rest pose: `meshNormals` when it has one per vertex, else the smooth normals
// of the triangles (clockwise seen from the front, as Mesh::RecalculateNormals), else +y.
std::vector<Vec3> RestNormals(const std::vector<Vec3>& rest, const std::vector<uint32_t>& triangles,
                              const std::vector<Vec3>& meshNormals);

}  // namespace engine::cloth_detail
