/*
 * Ties a fine mesh to a coarse one at rest, then moves the fine mesh as the coarse one moves.
 * BindSurface does the slow work once: it searches for the nearest face for each distinct fine
 * position, solves for weights and height there, and packs the results four to a block.
 * CarrySurface reads those blocks and adds weighted particle and face changes to the stored rest
 * pose, so its arrays must be indexed like the binding's coarse vertices and faces. SurfaceNormals
 * gives the rest normals that the search relies on, so it runs before it. The outline lists are
 * gathered last, and carrying does not read them.
 */
#include "platform/cloth/ClothSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace engine::cloth_detail {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Triangles whose doubled area is below this are not usable (no plane, no normal).
constexpr float kDegenerate = 1e-12f;

// Puts the lower index first, so that an edge met as (5, 2) in one triangle and (2, 5) in its
// neighbour compares equal.
ParticlePair Ordered(uint32_t u, uint32_t v) { return u < v ? ParticlePair{u, v} : ParticlePair{v, u}; }

// The point of triangle abc nearest to p (Ericson, Real-Time Collision Detection, 5.1.5).
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    // The corner tests come before the edge tests. Here p projects behind a along both edges, so a
    // itself is nearest.
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    // vc, and vb and va below, are the unscaled barycentric weights of c, b and a. One that is not
    // positive puts p's foot on or beyond the edge opposite that corner.
    const float vc = d1 * d4 - d3 * d2;
    // d1 - d3 equals the squared length of ab. With a (0,0,0), b (2,0,0), c (0,2,0) and p
    // (1,-1,0), d1 = 2, d3 = -2 and vc = -8, so the answer is a + ab * 0.5 = (1,0,0).
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // The foot is inside. The sum is the squared doubled area, so a triangle without area would
    // divide by zero here.
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The edges used by exactly one triangle.
std::vector<ParticlePair> OutlineEdges(const std::vector<Face>& faces) {
    // Sorting brings equal edges together, and a run of length one is an outline edge. Triangles
    // (0,1,2) and (2,1,3) both give 1-2, which drops out, leaving 0-1, 0-2, 1-3 and 2-3. Edges are
    // matched by index and not by position, so both sides of an unwelded seam count as outline.
    std::vector<ParticlePair> edges;
    edges.reserve(faces.size() * 3);
    for (const Face& f : faces) {
        edges.push_back(Ordered(f.a, f.b));
        edges.push_back(Ordered(f.b, f.c));
        edges.push_back(Ordered(f.c, f.a));
    }
    auto less = [](const ParticlePair& l, const ParticlePair& r) { return l.a != r.a ? l.a < r.a : l.b < r.b; };
    std::sort(edges.begin(), edges.end(), less);
    std::vector<ParticlePair> outline;
    for (size_t k = 0; k < edges.size();) {
        size_t end = k + 1;
        while (end < edges.size() && edges[end].a == edges[k].a && edges[end].b == edges[k].b) ++end;
        if (end - k == 1) outline.push_back(edges[k]);
        k = end;
    }
    return outline;
}

// A ball that contains one face, used to rule the face out without the full triangle test.
struct Sphere {
    Vec3 centre;
    float radius;
};

// The nearest usable face to p, among those facing along `normal` when `facing`; -1 if none.
int NearestFace(const Vec3& p, const Vec3& normal, bool facing, int warm, const std::vector<Vec3>& rest,
                const SurfaceBinding& s, const std::vector<Sphere>& spheres) {
    float best = kInfinity;
    int found = -1;
    auto consider = [&](int f) {
        if (facing && !(glm::dot(normal, s.faceRestNormals[f]) > 0.0f)) return;
        const Sphere& sphere = spheres[f];
        // No point of the face can be nearer than this. At distance 5 from the centre of a ball of
        // radius 2 the bound is 3, so with best = 4 (squared) the face is skipped, as 9 >= 4.
        // Inside the ball the bound says nothing and the face is tested.
        const float reach = glm::distance(p, sphere.centre) - sphere.radius;
        if (reach > 0.0f && reach * reach >= best) return;
        const Face& face = s.faces[f];
        const Vec3 q = ClosestOnTriangle(p, rest[face.a], rest[face.b], rest[face.c]);
        const float d2 = glm::dot(p - q, p - q);
        // An exact tie goes to the lower index, so the warm face does not win just by being tried
        // first.
        if (d2 < best || (d2 == best && f < found)) {
            best = d2;
            found = f;
        }
    };
    // A good first guess makes best small at once, which lets the ball test reject most of the
    // distant faces.
    if (warm >= 0) consider(warm);
    for (int f = 0; f < static_cast<int>(s.faces.size()); ++f)
        if (f != warm) consider(f);
    return found;
}

// Solves d = v * e0 + w * e1 for p's foot on the plane of face f by Cramer's rule; the weight of a
// is what remains to 1. Weights may be negative or above 1 when the foot lies outside the face. f
// must be a valid index of a face with area, since denom is its squared doubled area.
BoundVertex Bind(const Vec3& p, int f, const std::vector<Vec3>& rest, const SurfaceBinding& s) {
    const Face& face = s.faces[f];
    const glm::dvec3 a(rest[face.a]), e0 = glm::dvec3(rest[face.b]) - a, e1 = glm::dvec3(rest[face.c]) - a;
    const glm::dvec3 d = glm::dvec3(p) - a;
    const double d00 = glm::dot(e0, e0), d01 = glm::dot(e0, e1), d11 = glm::dot(e1, e1);
    const double d20 = glm::dot(d, e0), d21 = glm::dot(d, e1);
    // A thin triangle makes these two products nearly equal, and doubles keep more of their small
    // difference.
    const double denom = d00 * d11 - d01 * d01;
    const double v = (d11 * d20 - d01 * d21) / denom, w = (d00 * d21 - d01 * d20) / denom;
    const glm::dvec3 normal = glm::normalize(glm::cross(e0, e1));
    return {face.a, face.b, face.c, static_cast<uint32_t>(f), static_cast<float>(1.0 - v - w), static_cast<float>(v),
            static_cast<float>(w), static_cast<float>(glm::dot(d, normal))};
}

// ---- Four lanes at a time ----

using Lanes = float __attribute__((vector_size(16)));
#if defined(__clang__)
// Picks four lanes by number: 0 to 3 come from l, 4 to 7 from r.
#define CLOTH_SHUFFLE(l, r, i, j, k, m) __builtin_shufflevector(l, r, i, j, k, m)
#else
using Picks = int32_t __attribute__((vector_size(16)));
#define CLOTH_SHUFFLE(l, r, i, j, k, m) __builtin_shuffle(l, r, Picks{i, j, k, m})
#endif

// Copying bytes works for any element type and alignment, but 16 bytes must be readable at p.
Lanes Load(const void* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Rows (x, y, z, w) of four records to columns: out[k] holds component k of the four records.
void Transpose(const Lanes& r0, const Lanes& r1, const Lanes& r2, const Lanes& r3, Lanes out[4]) {
    // t0 holds x0 x1 y0 y1 and t1 holds x2 x3 y2 y3; t2 and t3 do the same for z and w. Joining
    // matching halves then completes each column.
    const Lanes t0 = CLOTH_SHUFFLE(r0, r1, 0, 4, 1, 5), t1 = CLOTH_SHUFFLE(r2, r3, 0, 4, 1, 5);
    const Lanes t2 = CLOTH_SHUFFLE(r0, r1, 2, 6, 3, 7), t3 = CLOTH_SHUFFLE(r2, r3, 2, 6, 3, 7);
    out[0] = CLOTH_SHUFFLE(t0, t1, 0, 1, 4, 5);
    out[1] = CLOTH_SHUFFLE(t0, t1, 2, 3, 6, 7);
    out[2] = CLOTH_SHUFFLE(t2, t3, 0, 1, 4, 5);
    out[3] = CLOTH_SHUFFLE(t2, t3, 2, 3, 6, 7);
}

// Four Vec3 from columns x, y, z, as the 48 bytes they occupy in memory.
void StoreVec3s(const Lanes& x, const Lanes& y, const Lanes& z, float* out) {
    const Lanes xy = CLOTH_SHUFFLE(x, y, 0, 4, 1, 5);             // x0 y0 x1 y1
    const Lanes o0 = CLOTH_SHUFFLE(xy, z, 0, 1, 4, 2);            // x0 y0 z0 x1
    const Lanes yz = CLOTH_SHUFFLE(y, z, 1, 5, 2, 6);             // y1 z1 y2 z2
    const Lanes o1 = CLOTH_SHUFFLE(yz, x, 0, 1, 6, 2);            // y1 z1 x2 y2
    const Lanes xy3 = CLOTH_SHUFFLE(x, y, 3, 7, 3, 7);            // x3 y3 x3 y3
    const Lanes o2 = CLOTH_SHUFFLE(z, xy3, 2, 4, 5, 3);           // z2 x3 y3 z3
    std::memcpy(out, &o0, sizeof o0);
    std::memcpy(out + 4, &o1, sizeof o1);
    std::memcpy(out + 8, &o2, sizeof o2);
}

}  // namespace

void CarrySurface(const SurfaceBinding& s, const ParticleMove* moves, const FaceMove* faces, Vec3* positions,
                  Vec3* normals) {
    // StoreVec3s writes raw floats over Vec3 arrays, and Load reads move records 16 bytes at a
    // time, so a change to these layouts must stop the build.
    static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 arrays are packed floats");
    static_assert(sizeof(ParticleMove) == 32 && sizeof(FaceMove) == 16, "moves are whole lanes");
    const size_t n = s.vertices.size();
    for (size_t block = 0; block < s.blocks.size(); ++block) {
        const BoundBlock& b = s.blocks[block];
        const Lanes wa = Load(b.wa), wb = Load(b.wb), wc = Load(b.wc), height = Load(b.height);
        Lanes px = Load(b.x), py = Load(b.y), pz = Load(b.z);
        Lanes nx = Load(b.nx), ny = Load(b.ny), nz = Load(b.nz);
        // Adds one corner's weighted change for four vertices. The first half of a ParticleMove
        // holds the shift and normalX, so low[3] belongs to nx; the second half starts at normalY,
        // and its two unused floats keep the 16-byte load inside the record.
        auto corner = [&](const uint32_t* index, const Lanes& w) {
            Lanes low[4], high[4];
            Transpose(Load(&moves[index[0]]), Load(&moves[index[1]]), Load(&moves[index[2]]), Load(&moves[index[3]]), low);
            Transpose(Load(&moves[index[0]].normalY), Load(&moves[index[1]].normalY), Load(&moves[index[2]].normalY),
                      Load(&moves[index[3]].normalY), high);
            px += w * low[0];
            py += w * low[1];
            pz += w * low[2];
            nx += w * low[3];
            ny += w * high[0];
            nz += w * high[1];
        };
        corner(b.a, wa);
        corner(b.b, wb);
        corner(b.c, wc);
        Lanes turn[4];
        Transpose(Load(&faces[b.face[0]]), Load(&faces[b.face[1]]), Load(&faces[b.face[2]]), Load(&faces[b.face[3]]), turn);
        // The height part follows the change of the face normal, not the normal itself, because
        // the rest position already includes the height. With no movement every added term is zero
        // and the rest position comes back.
        px += height * turn[0];
        py += height * turn[1];
        pz += height * turn[2];
        // Normalised by Newton's steps for 1 / sqrt from the tangent at 1 (see NormalizeNearUnit);
        // lanes too far from unit length are redone one by one below.
        const Lanes length2 = nx * nx + ny * ny + nz * nz;
        // For length2 = 0.81 the start is 1.095, the next value about 1.11076 and the last about
        // 1.11111, which is 1 / 0.9.
        Lanes y = 1.5f - 0.5f * length2;
        y *= 1.5f - 0.5f * length2 * y * y;
        y *= 1.5f - 0.5f * length2 * y * y;
        // With n = 5 the second block has first = 4 and count = 1. Its padded lanes go through the
        // arithmetic too, so they are stored to a local buffer and only count vertices are copied,
        // which keeps writes inside the caller's arrays.
        const size_t first = block * 4, count = std::min<size_t>(4, n - first);
        if (count == 4) {
            StoreVec3s(px, py, pz, &positions[first].x);
            if (normals != nullptr) StoreVec3s(nx * y, ny * y, nz * y, &normals[first].x);
        } else {
            float lanes[12];
            StoreVec3s(px, py, pz, lanes);
            std::memcpy(&positions[first].x, lanes, count * sizeof(Vec3));
            if (normals != nullptr) {
                StoreVec3s(nx * y, ny * y, nz * y, lanes);
                std::memcpy(&normals[first].x, lanes, count * sizeof(Vec3));
            }
        }
        if (normals == nullptr) continue;
        // The negated test also catches NaN, which fails both comparisons. Only real lanes are
        // checked, and the vertex's rest normal is the fallback.
        for (size_t k = 0; k < count; ++k)
            if (!(length2[k] > 0.81f && length2[k] < 1.21f))
                normals[first + k] = NormalizeNearUnit(Vec3(nx[k], ny[k], nz[k]), Vec3(b.nx[k], b.ny[k], b.nz[k]));
    }
}

std::vector<Face> UsableFaces(const std::vector<Vec3>& rest, const std::vector<uint32_t>& triangles) {
    std::vector<Face> faces;
    const size_t n = rest.size();
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Face f{triangles[t], triangles[t + 1], triangles[t + 2]};
        // The range checks come first because the area below reads rest at these indices.
        if (f.a >= n || f.b >= n || f.c >= n || f.a == f.b || f.b == f.c || f.a == f.c) continue;
        const float area = glm::length(glm::cross(rest[f.b] - rest[f.a], rest[f.c] - rest[f.a]));
        // NaN already fails the first comparison; isfinite also drops an area that overflowed to
        // infinity.
        if (area > kDegenerate && std::isfinite(area)) faces.push_back(f);
    }
    return faces;
}

void SurfaceNormals(const Vec3* positions, size_t count, const std::vector<Face>& faces, Vec3* faceNormals,
                    Vec3* particleNormals) {
    // The normals are summed in place, so they must start from zero.
    std::fill(particleNormals, particleNormals + count, Vec3(0.0f));
    for (size_t k = 0; k < faces.size(); ++k) {
        const Face& f = faces[k];
        // The length of n is twice the face's area, so adding it before normalising gives larger
        // faces more say in the smooth normal.
        const Vec3 n = glm::cross(positions[f.b] - positions[f.a], positions[f.c] - positions[f.a]);
        particleNormals[f.a] += n;
        particleNormals[f.b] += n;
        particleNormals[f.c] += n;
        const float length2 = glm::dot(n, n);
        faceNormals[k] = length2 > 1e-40f ? n * (1.0f / std::sqrt(length2)) : kUp;
    }
    for (size_t i = 0; i < count; ++i) {
        const float length2 = glm::dot(particleNormals[i], particleNormals[i]);
        particleNormals[i] = length2 > 1e-40f ? particleNormals[i] * (1.0f / std::sqrt(length2)) : kUp;
    }
}

// Projects p on the line and clamps to the ends: for a = (0,0,0), b = (2,0,0), p = (3,0,0), t = 6
// / 4 is cut to 1 and the distance is 1. A segment of zero length is treated as the point a.
float SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + ab * t);
}

SurfaceBinding BindSurface(const std::vector<Vec3>& coarseRest, size_t coarseTriangleIndices, std::vector<Face> faces,
                           const std::vector<Vec3>& fineRest, const std::vector<uint32_t>& fineTriangles,
                           const std::vector<Vec3>& fineNormals) {
    SurfaceBinding s;
    s.particles = coarseRest.size();
    s.coarseTriangleIndices = coarseTriangleIndices;
    s.fineTriangleIndices = fineTriangles.size();
    s.faces = std::move(faces);
    s.faceRestNormals.resize(s.faces.size());
    s.particleRestNormals.resize(coarseRest.size());
    SurfaceNormals(coarseRest.data(), coarseRest.size(), s.faces, s.faceRestNormals.data(), s.particleRestNormals.data());
    s.rest = fineRest;
    s.restNormals = fineNormals;
    s.vertices.resize(fineRest.size(), BoundVertex{0, 0, 0, 0, 1.0f, 0.0f, 0.0f, 0.0f});
    // Without faces there is nothing to follow: blocks stays empty, so CarrySurface writes nothing
    // for this binding.
    if (s.faces.empty()) return s;

    std::vector<Sphere> spheres;
    spheres.reserve(s.faces.size());
    for (const Face& f : s.faces) {
        const Vec3 centre = (coarseRest[f.a] + coarseRest[f.b] + coarseRest[f.c]) / 3.0f;
        spheres.push_back({centre, std::max({glm::distance(centre, coarseRest[f.a]), glm::distance(centre, coarseRest[f.b]),
                                             glm::distance(centre, coarseRest[f.c])})});
    }
    // Each group of twins is bound once, at its lowest index; neighbours in index order are mostly
    // neighbours on the surface, so the last face found is a good first guess.
    const std::vector<uint32_t> canonical = CanonicalVertices(fineRest);
    int warm = -1;
    for (size_t i = 0; i < fineRest.size(); ++i) {
        // The canonical index is the lowest of its group, so its binding is already made when a
        // twin is reached.
        if (canonical[i] != i) {
            s.vertices[i] = s.vertices[canonical[i]];
            continue;
        }
        int f = NearestFace(fineRest[i], fineNormals[i], true, warm, coarseRest, s, spheres);
        // No face points the vertex's way, so the nearest one of any direction is taken.
        if (f < 0) f = NearestFace(fineRest[i], fineNormals[i], false, warm, coarseRest, s, spheres);
        s.vertices[i] = Bind(fineRest[i], f, coarseRest, s);
        warm = f;
    }

    // Rounds up, so 5 vertices give 2 blocks. New blocks are zeroed, so padded lanes refer to
    // particle 0 and face 0, which exist because faces is not empty here.
    s.blocks.resize((fineRest.size() + 3) / 4);
    for (size_t i = 0; i < fineRest.size(); ++i) {
        BoundBlock& block = s.blocks[i / 4];
        const size_t k = i % 4;
        const BoundVertex& v = s.vertices[i];
        block.a[k] = v.a;
        block.b[k] = v.b;
        block.c[k] = v.c;
        block.face[k] = v.face;
        block.wa[k] = v.wa;
        block.wb[k] = v.wb;
        block.wc[k] = v.wc;
        block.height[k] = v.height;
        block.x[k] = fineRest[i].x;
        block.y[k] = fineRest[i].y;
        block.z[k] = fineRest[i].z;
        block.nx[k] = fineNormals[i].x;
        block.ny[k] = fineNormals[i].y;
        block.nz[k] = fineNormals[i].z;
    }

    // The outlines, for holding the fine vertices along a pinned stretch of the coarse outline.
    s.coarseOutline = OutlineEdges(s.faces);
    // OutlineEdges does not check indices, so filtering first keeps the writes to onOutline in
    // range.
    const std::vector<ParticlePair> fineOutline = OutlineEdges(UsableFaces(fineRest, fineTriangles));
    // One flag per vertex lists a vertex once although several outline edges may meet there, and
    // keeps the list in index order.
    std::vector<uint8_t> onOutline(fineRest.size(), 0);
    for (const ParticlePair& e : fineOutline) onOutline[e.a] = onOutline[e.b] = 1;
    // A closed coarse mesh has no outline to measure against, so both outline lists stay empty.
    if (s.coarseOutline.empty()) return s;
    for (size_t i = 0; i < fineRest.size(); ++i) {
        if (!onOutline[i]) continue;
        float reach = kInfinity;
        for (const ParticlePair& e : s.coarseOutline)
            reach = std::min(reach, SegmentDistance(fineRest[i], coarseRest[e.a], coarseRest[e.b]));
        s.outline.push_back(static_cast<uint32_t>(i));
        s.outlineReach.push_back(reach);
    }
    return s;
}

}  // namespace engine::cloth_detail
