/*
 * Turns a triangle mesh into lists of vertex pairs for a cloth solver, and works out rest normals.
 * BuildTopology first groups vertices at equal rest positions, then collects triangle edges under
 * their own indices for stretch and under grouped indices for bend, so that bending crosses seams
 * while stretch pairs keep their real vertices. Each list is sorted and freed of duplicates before
 * it is put in batches, which makes the order depend on the mesh alone. CanonicalVertices supplies
 * the grouping and can also be used by itself.
 */
#include "platform/cloth/ClothTopology.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <tuple>
#include <utility>

namespace engine::cloth_detail {

namespace {

ParticlePair Ordered(uint32_t u, uint32_t v) { return u < v ? ParticlePair{u, v} : ParticlePair{v, u}; }

bool Less(const ParticlePair& l, const ParticlePair& r) { return std::tie(l.a, l.b) < std::tie(r.a, r.b); }
bool Same(const ParticlePair& l, const ParticlePair& r) { return l.a == r.a && l.b == r.b; }

void SortUnique(std::vector<ParticlePair>& pairs) {
    std::sort(pairs.begin(), pairs.end(), Less);
    pairs.erase(std::unique(pairs.begin(), pairs.end(), Same), pairs.end());
}

// Every other member of a group of bit-equal rest positions is welded to the group's lowest index.
std::vector<uint32_t> WeldSeams(const std::vector<Vec3>& rest, std::vector<ParticlePair>& weld) {
    std::vector<uint32_t> canonical = CanonicalVertices(rest);
    for (size_t i = 0; i < canonical.size(); ++i)
        if (canonical[i] != i) weld.push_back(Ordered(canonical[i], static_cast<uint32_t>(i)));
    SortUnique(weld);
    return canonical;
}

bool ValidTriangle(const uint32_t* t, size_t vertexCount) {
    return t[0] < vertexCount && t[1] < vertexCount && t[2] < vertexCount && t[0] != t[1] && t[1] != t[2] &&
           t[0] != t[2];
}

// An edge of a triangle, keyed by its welded ends, with the corner across from it.
struct SharedEdge {
    ParticlePair key;
    uint32_t opposite;
};

void PairAcrossEdges(std::vector<SharedEdge>& edges, const std::vector<uint32_t>& canonical,
                     std::vector<ParticlePair>& bend) {
    // Sorting by key and then by corner puts triangles on the same edge side by side. Only
    // neighbours in that order are paired: corners 4, 6 and 9 on one edge give 4-6 and 6-9, not
    // 4-9.
    std::sort(edges.begin(), edges.end(), [](const SharedEdge& l, const SharedEdge& r) {
        return Less(l.key, r.key) || (Same(l.key, r.key) && l.opposite < r.opposite);
    });
    for (size_t k = 1; k < edges.size(); ++k) {
        if (!Same(edges[k].key, edges[k - 1].key)) continue;
        uint32_t c = edges[k - 1].opposite, d = edges[k].opposite;
        // Far corners that coincide at rest are the same vertex or already welded, so they get no
        // bend pair.
        if (canonical[c] != canonical[d]) bend.push_back(Ordered(c, d));
    }
    // Two corners can face each other across more than one edge, so duplicates are removed.
    SortUnique(bend);
}

// Greedy colouring of the pairs: each takes the lowest batch that neither of its vertices is in
// yet (beyond 63 batches, the last one, which then may share vertices), then batches run in turn.
void OrderInBatches(std::vector<ParticlePair>& pairs, size_t vertexCount) {
    constexpr int kLastBatch = 63;
    // Bit b of used[v] is set once vertex v has a pair in batch b. For pairs 0-1, 1-2, 2-3 the
    // batches are 0, 1, 0, and the final order is 0-1, 2-3, 1-2.
    std::vector<uint64_t> used(vertexCount, 0);
    std::vector<std::pair<int, ParticlePair>> batched;
    batched.reserve(pairs.size());
    for (const ParticlePair& p : pairs) {
        const uint64_t free = ~(used[p.a] | used[p.b]);
        const int batch = free == 0 ? kLastBatch : std::min(std::countr_zero(free), kLastBatch);
        used[p.a] |= uint64_t{1} << batch;
        used[p.b] |= uint64_t{1} << batch;
        batched.push_back({batch, p});
    }
    // A stable sort keeps the incoming order within each batch.
    std::stable_sort(batched.begin(), batched.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    for (size_t k = 0; k < pairs.size(); ++k) pairs[k] = batched[k].second;
}

}  // namespace

std::vector<uint32_t> CanonicalVertices(const std::vector<Vec3>& rest) {
    std::vector<uint32_t> order(rest.size());
    std::iota(order.begin(), order.end(), 0u);
    auto key = [&rest](uint32_t i) {
        return std::make_tuple(std::bit_cast<uint32_t>(rest[i].x), std::bit_cast<uint32_t>(rest[i].y),
                               std::bit_cast<uint32_t>(rest[i].z));
    };
    // Ties on position are broken by index, so each run of equal positions starts with its lowest
    // index. Comparing bits also means that 0.0 and -0.0 are different positions.
    std::sort(order.begin(), order.end(), [&](uint32_t l, uint32_t r) {
        return key(l) != key(r) ? key(l) < key(r) : l < r;
    });
    std::vector<uint32_t> canonical(rest.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const bool startsGroup = k == 0 || key(order[k]) != key(order[k - 1]);
        // The previous member's entry is already set, so the lowest index passes along the run.
        // For positions P, Q, P the result is 0, 1, 0.
        canonical[order[k]] = startsGroup ? order[k] : canonical[order[k - 1]];
    }
    return canonical;
}

Topology BuildTopology(const std::vector<Vec3>& rest, const std::vector<uint32_t>& triangles) {
    Topology topology;
    std::vector<uint32_t> canonical = WeldSeams(rest, topology.weld);
    std::vector<SharedEdge> edges;
    edges.reserve(triangles.size());
    size_t t = 0;
    for (; t + 2 < triangles.size(); t += 3) {
        const uint32_t* tri = &triangles[t];
        if (!ValidTriangle(tri, rest.size())) {
            ++topology.skippedTriangles;
            continue;
        }
        for (int e = 0; e < 3; ++e) {
            uint32_t u = tri[e], v = tri[(e + 1) % 3], w = tri[(e + 2) % 3];
            topology.stretch.push_back(Ordered(u, v));
            edges.push_back({Ordered(canonical[u], canonical[v]), w});
        }
    }
    // After the loop t is the first unread index: with 8 indices it stops at 6, and the two left
    // over count as one skipped triangle.
    if (t < triangles.size()) ++topology.skippedTriangles;
    SortUnique(topology.stretch);
    PairAcrossEdges(edges, canonical, topology.bend);
    // Each list is coloured by itself, so batches of different lists may share vertices.
    for (auto* pairs : {&topology.stretch, &topology.bend, &topology.weld}) OrderInBatches(*pairs, rest.size());
    return topology;
}

std::vector<Vec3> RestNormals(const std::vector<Vec3>& rest, const std::vector<uint32_t>& triangles,
                              const std::vector<Vec3>& meshNormals) {
    const size_t n = rest.size();
    std::vector<Vec3> normals(n, Vec3(0.0f));
    if (meshNormals.size() == n) {
        // The count alone decides. A zero or non-finite mesh normal becomes kUp below and is not
        // rebuilt from the triangles.
        normals = meshNormals;
    } else {
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const uint32_t* tri = &triangles[t];
            if (!ValidTriangle(tri, n)) continue;
            Vec3 face = glm::cross(rest[tri[1]] - rest[tri[0]], rest[tri[2]] - rest[tri[0]]);
            for (int k = 0; k < 3; ++k) normals[tri[k]] += face;
        }
    }
    for (Vec3& normal : normals) {
        float length = glm::length(normal);
        normal = (length > 1e-12f && std::isfinite(length)) ? normal / length : kUp;
    }
    return normals;
}

}  // namespace engine::cloth_detail
