/*
 * Turns simple shapes into one indexed triangle mesh. The shape methods append to the shared mesh_
 * through AddVertex and AddTriangle, so shapes pile up in one mesh until Build hands it over and
 * leaves the builder empty. Winding is derived from the vertex normals, so a shape must give its
 * vertices outward normals before it joins them. To move one shape, take vertexCount before adding
 * it and pass that to Transform afterwards. Profile only records an outline for Lathe to spin,
 * while CheckedSize and SmoothPath prepare a caller's input and touch no mesh.
 */
#include "scenes/models/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace models {

using engine::Mat4;
using engine::kPi;

namespace {

// Below this squared cross product a triangle has no area worth drawing.
constexpr float kMinCrossSquared = 1e-16f;

// Expects a unit vector. The x axis serves unless v nearly lies along it, where the cross product
// would shrink towards zero and could not be normalized; then y is used.
Vec3 AnyPerpendicular(const Vec3& v) {
    Vec3 axis = std::fabs(v.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, axis));
}

bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

// The colour is copied into each point added from here on; earlier points keep theirs.
Profile& Profile::Paint(const Color& color) {
    color_ = color;
    return *this;
}

// A Line point is a crease: the bands on either side keep their own normals. Negative radii become
// 0, so rounding at a pole cannot push the outline across the axis.
Profile& Profile::Line(float radius, float y) {
    points_.push_back({{std::max(0.0f, radius), y}, false, color_});
    return *this;
}

Profile& Profile::Smooth(float radius, float y) {
    points_.push_back({{std::max(0.0f, radius), y}, true, color_});
    return *this;
}

// Angles start at the outward direction and turn towards +y, so -90 to 90 climbs from the lowest
// point to the highest. Only inner points are smooth, leaving a crease where the arc meets its
// neighbours. With 8 steps it adds 9 points.
Profile& Profile::Arc(const Vec2& centre, float radius, float fromDeg, float toDeg, int steps) {
    steps = std::max(1, steps);
    for (int i = 0; i <= steps; ++i) {
        float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / steps) * engine::kDeg2Rad;
        Vec2 p = centre + Vec2(std::cos(a), std::sin(a)) * radius;
        bool interior = i > 0 && i < steps;
        interior ? Smooth(p.x, p.y) : Line(p.x, p.y);
    }
    return *this;
}

uint32_t MeshBuilder::AddVertex(const Vec3& position, const Vec3& normal, const Vec2& uv, const Color& color) {
    float length = glm::length(normal);
    mesh_.vertices.push_back(position);
    // A normal too short to normalize becomes straight up, which avoids dividing by zero.
    mesh_.normals.push_back(length > 1e-12f ? normal / length : Vec3(0, 1, 0));
    mesh_.uvs.push_back({engine::Clamp01(uv.x), engine::Clamp01(uv.y)});
    mesh_.colors.push_back(color);
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = mesh_.vertices;
    Vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
    // Dropping slivers here lets callers emit quads freely where a ring has shrunk to a point, as
    // at a spike's tip: the half without area disappears.
    if (glm::dot(n, n) < kMinCrossSquared) return;
    const auto& vn = mesh_.normals;
    // If the face's own normal points against the sum of its corners' normals, swapping two
    // corners turns it round. Callers may therefore list corners in either direction.
    if (glm::dot(n, vn[a] + vn[b] + vn[c]) < 0.0f) std::swap(b, c);
    mesh_.triangles.insert(mesh_.triangles.end(), {a, b, c});
}

// Corners go in order around the quad, which is split along a-c. Each half is checked separately,
// so a quad with one collapsed side still leaves one triangle.
void MeshBuilder::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void MeshBuilder::Transform(size_t firstVertex, const Mat4& m) {
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling, where
    // the plain matrix would tilt them. It requires a matrix that can be inverted.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    for (size_t i = firstVertex; i < mesh_.vertices.size(); ++i) {
        mesh_.vertices[i] = Vec3(m * engine::Vec4(mesh_.vertices[i], 1.0f));
        mesh_.normals[i] = glm::normalize(normalMatrix * mesh_.normals[i]);
    }
    // A mirror turns every moved triangle inside out; wind those back.
    if (glm::determinant(glm::mat3(m)) >= 0.0f) return;
    auto& t = mesh_.triangles;
    // Winding was settled when the triangles were added and is not checked again, so it must be
    // flipped here. Triangles with any corner before firstVertex are left alone.
    for (size_t k = 0; k + 2 < t.size(); k += 3)
        if (t[k] >= firstVertex && t[k + 1] >= firstVertex && t[k + 2] >= firstVertex) std::swap(t[k + 1], t[k + 2]);
}

// Spins the outline around the y axis, one band of quads per segment. Fewer than two points add
// nothing, and fewer than three segments are raised to three.
void MeshBuilder::Lathe(const Profile& profile, int segments, const UvRect& uv) {
    const auto& pts = profile.points();
    if (pts.size() < 2) return;
    segments = std::max(3, segments);
    const size_t n = pts.size();
    std::vector<Vec2> segmentNormal(n - 1, Vec2(0.0f));
    std::vector<float> along(n, 0.0f);
    for (size_t i = 0; i + 1 < n; ++i) {
        Vec2 d = pts[i + 1].p - pts[i].p;
        float length = glm::length(d);
        // The normal is the segment's direction turned to its right: a segment going straight up
        // gets (1, 0), away from the axis. An outline should therefore climb along its outer side,
        // or the surface faces inward.
        if (length > 1e-7f) segmentNormal[i] = Vec2(d.y, -d.x) / length;
        along[i + 1] = along[i] + length;
    }
    const float total = std::max(along.back(), 1e-6f);
    // A smooth point shares the normal of both segments it joins.
    auto pointNormal = [&](size_t i, size_t segment) {
        if (pts[i].smooth && i > 0 && i + 1 < n) {
            Vec2 sum = segmentNormal[i - 1] + segmentNormal[i];
            // Opposite normals cancel where the outline folds back on itself; the segment's own
            // normal is used then.
            if (glm::length(sum) > 1e-6f) return glm::normalize(sum);
        }
        return segmentNormal[segment];
    };
    auto ring = [&](size_t i, const Vec2& normal, const Color& color) {
        std::vector<uint32_t> indices;
        // One vertex more than there are segments: the last lies on the first but carries u = 1
        // instead of 0, so the texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments, phi = u * 2.0f * kPi;
            float c = std::cos(phi), sn = std::sin(phi);
            Vec3 position{pts[i].p.x * c, pts[i].p.y, pts[i].p.x * sn};
            indices.push_back(AddVertex(position, {normal.x * c, normal.y, normal.x * sn}, uv.Map(u, along[i] / total), color));
        }
        return indices;
    };
    std::vector<uint32_t> previousEnd;
    for (size_t seg = 0; seg + 1 < n; ++seg) {
        // Repeated points leave a zero normal and no band to draw. Clearing previousEnd makes the
        // next band build its own starting ring.
        if (segmentNormal[seg] == Vec2(0.0f)) {
            previousEnd.clear();
            continue;
        }
        const Color& color = pts[seg].color;
        // A smooth point within one colour reuses the ring that ended the previous band. A colour
        // change needs new vertices, though a smooth point still gives them the same blended
        // normal. The empty check also guards the seg - 1 lookup for the first band.
        bool share = pts[seg].smooth && !previousEnd.empty() && SameColor(pts[seg - 1].color, color);
        std::vector<uint32_t> start = share ? previousEnd : ring(seg, pointNormal(seg, seg), color);
        std::vector<uint32_t> end = ring(seg + 1, pointNormal(seg + 1, seg), color);
        for (int s = 0; s < segments; ++s) AddQuad(start[s], start[s + 1], end[s + 1], end[s]);
        previousEnd = std::move(end);
    }
}

// Finds the corners of the cut box, then builds each flat facet from the corners lying furthest in
// that facet's direction. Facets share no vertices, so each is shaded flat.
void MeshBuilder::ChamferBox(const Vec3& centre, const Vec3& size, float bevel, const Color& color, const UvRect& uv) {
    const Vec3 h = glm::abs(size) * 0.5f;
    const float smallest = std::min({h.x, h.y, h.z});
    // The bevel stays below half the thinnest side, so opposite cuts cannot meet: a 0.1 cube asked
    // for 0.08 gets 0.049.
    float b = engine::Clamp(bevel, 0.0f, smallest * 0.98f);
    if (b < 1e-5f) b = 0.0f;
    // The corners of the cut box: each lies on one face plane, cut back by the bevel on the others.
    std::vector<Vec3> corners;
    // Three axes times eight sign patterns give 24 corners. The bits of signs pick the side on
    // each axis: 5 means +x, -y, +z.
    for (int axis = 0; axis < 3; ++axis)
        for (int signs = 0; signs < 8; ++signs) {
            Vec3 p;
            for (int k = 0; k < 3; ++k) {
                float s = (signs >> k) & 1 ? 1.0f : -1.0f;
                p[k] = s * (k == axis ? h[k] : h[k] - b);
            }
            corners.push_back(p);
        }
    // Each facet of the convex hull faces one of the 26 directions of a cube's neighbours.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
                int nonZero = (dx != 0) + (dy != 0) + (dz != 0);
                // One nonzero component is a face, two an edge strip and three a corner triangle.
                // Without a bevel the last two have no area.
                if (nonZero == 0 || (b == 0.0f && nonZero > 1)) continue;
                const Vec3 dir = glm::normalize(Vec3(dx, dy, dz));
                float best = -1e30f;
                for (const Vec3& p : corners) best = std::max(best, glm::dot(dir, p));
                std::vector<Vec3> facet;
                for (const Vec3& p : corners) {
                    if (glm::dot(dir, p) < best - 1e-5f) continue;
                    // With no bevel, three corners coincide at each vertex of the box, and repeats
                    // would spoil the facet's outline.
                    bool seen = std::any_of(facet.begin(), facet.end(), [&](const Vec3& q) { return glm::distance(p, q) < 1e-6f; });
                    if (!seen) facet.push_back(p);
                }
                if (facet.size() < 3) continue;
                Vec3 mid(0.0f);
                for (const Vec3& p : facet) mid += p;
                mid /= static_cast<float>(facet.size());
                const Vec3 t1 = AnyPerpendicular(dir), t2 = glm::cross(dir, t1);
                // Sorting by angle around the middle puts the corners in outline order, which the
                // fan of triangles below relies on.
                std::sort(facet.begin(), facet.end(), [&](const Vec3& p, const Vec3& q) {
                    return std::atan2(glm::dot(p - mid, t2), glm::dot(p - mid, t1)) <
                           std::atan2(glm::dot(q - mid, t2), glm::dot(q - mid, t1));
                });
                // Planar UVs along the facet's main axis, over the whole box.
                int main = std::fabs(dir.x) >= std::fabs(dir.y) && std::fabs(dir.x) >= std::fabs(dir.z) ? 0
                           : std::fabs(dir.y) >= std::fabs(dir.z)                                     ? 1
                                                                                                       : 2;
                int ua = main == 0 ? 2 : 0, va = main == 1 ? 2 : 1;
                std::vector<uint32_t> ids;
                for (const Vec3& p : facet) {
                    // The tiny term keeps the division defined when the box is flat along that
                    // axis.
                    Vec2 st{(p[ua] + h[ua]) / (2.0f * h[ua] + 1e-9f), (p[va] + h[va]) / (2.0f * h[va] + 1e-9f)};
                    ids.push_back(AddVertex(centre + p, dir, uv.Map(st.x, st.y), color));
                }
                for (size_t i = 1; i + 1 < ids.size(); ++i) AddTriangle(ids[0], ids[i], ids[i + 1]);
            }
}

void MeshBuilder::Tube(const std::vector<Vec3>& rawPath, float radius, int sides, const Color& color, bool caps,
                       const UvRect& uv) {
    std::vector<Vec3> path;
    // Repeated neighbours are dropped because they would give a zero direction to normalize below.
    // Only consecutive ones go, so a closed path may end on its first point.
    for (const Vec3& p : rawPath)
        if (path.empty() || glm::distance(path.back(), p) > 1e-6f) path.push_back(p);
    if (path.size() < 2 || radius <= 0.0f) return;
    sides = std::max(3, sides);
    const size_t n = path.size();
    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::distance(path[i], path[i - 1]);
    const float total = along.back();
    // Frames carried along the path so the rings do not twist.
    std::vector<Vec3> tangent(n), normal(n);
    // Inner points take the direction between their two neighbours, which splits the angle of a
    // bend; the ends use their single segment.
    for (size_t i = 0; i < n; ++i) tangent[i] = glm::normalize(path[std::min(i + 1, n - 1)] - path[i > 0 ? i - 1 : 0]);
    normal[0] = AnyPerpendicular(tangent[0]);
    for (size_t i = 1; i < n; ++i) {
        // Removing the part of the previous normal that lies along the new direction carries the
        // frame round the bend. If nothing is left, the path has turned straight along that normal
        // and a new one is chosen.
        Vec3 projected = normal[i - 1] - tangent[i] * glm::dot(normal[i - 1], tangent[i]);
        normal[i] = glm::length(projected) > 1e-6f ? glm::normalize(projected) : AnyPerpendicular(tangent[i]);
    }
    std::vector<std::vector<uint32_t>> rings(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec3 binormal = glm::cross(tangent[i], normal[i]);
        for (int s = 0; s <= sides; ++s) {
            float u = static_cast<float>(s) / sides, a = u * 2.0f * kPi;
            Vec3 out = normal[i] * std::cos(a) + binormal * std::sin(a);
            rings[i].push_back(AddVertex(path[i] + out * radius, out, uv.Map(u, along[i] / total), color));
        }
    }
    for (size_t i = 0; i + 1 < n; ++i)
        for (int s = 0; s < sides; ++s) AddQuad(rings[i][s], rings[i][s + 1], rings[i + 1][s + 1], rings[i + 1][s]);
    if (!caps) return;
    for (size_t end : {size_t{0}, n - 1}) {
        const Vec3 facing = end == 0 ? -tangent[0] : tangent[n - 1];
        const Vec2 capUv = uv.Map(0.5f, end == 0 ? 0.0f : 1.0f);
        uint32_t hub = AddVertex(path[end], facing, capUv, color);
        std::vector<uint32_t> rim;
        // The rim repeats the ring's positions with the cap's own normal, so the end looks flat
        // and the tube's side stays round.
        for (int s = 0; s <= sides; ++s) rim.push_back(AddVertex(mesh_.vertices[rings[end][s]], facing, capUv, color));
        for (int s = 0; s < sides; ++s) AddTriangle(hub, rim[s], rim[s + 1]);
    }
}

void MeshBuilder::Loft(const std::vector<std::vector<Vec3>>& rings, const Color& color, bool capBottom, bool capTop,
                       const UvRect& uv) {
    if (rings.size() < 2 || rings[0].size() < 3) return;
    const size_t levels = rings.size(), m = rings[0].size();
    // Rings are joined point by point, so a ring of another size means nothing is added at all.
    for (const auto& r : rings)
        if (r.size() != m) return;
    auto centroid = [&](size_t k) {
        Vec3 c(0.0f);
        for (const Vec3& p : rings[k]) c += p;
        return c / static_cast<float>(m);
    };
    std::vector<std::vector<uint32_t>> ids(levels);
    for (size_t k = 0; k < levels; ++k) {
        const Vec3 mid = centroid(k);
        for (size_t j = 0; j <= m; ++j) {
            const Vec3& p = rings[k][j % m];
            Vec3 around = rings[k][(j + 1) % m] - rings[k][(j + m - 1) % m];
            Vec3 up = rings[std::min(k + 1, levels - 1)][j % m] - rings[k > 0 ? k - 1 : 0][j % m];
            // The normal crosses the direction around the ring with the direction between levels,
            // then is turned away from the ring's centre. Where that cross product vanishes, as on
            // a ring shrunk to a point, the direction from the centre stands in.
            Vec3 n = glm::cross(around, up);
            if (glm::length(n) < 1e-9f) n = p - mid;
            if (glm::dot(n, p - mid) < 0.0f) n = -n;
            float u = static_cast<float>(j) / m, v = static_cast<float>(k) / (levels - 1);
            ids[k].push_back(AddVertex(p, n, uv.Map(u, v), color));
        }
    }
    for (size_t k = 0; k + 1 < levels; ++k)
        for (size_t j = 0; j < m; ++j) AddQuad(ids[k][j], ids[k][j + 1], ids[k + 1][j + 1], ids[k + 1][j]);
    // A fan from the ring's centre, so it suits outlines whose whole edge can be seen from there.
    // Caps face straight down and up, so the first ring should be the lowest and the last the
    // highest.
    auto cap = [&](size_t k, const Vec3& facing) {
        const Vec3 mid = centroid(k);
        uint32_t hub = AddVertex(mid, facing, uv.Map(0.5f, 0.5f), color);
        std::vector<uint32_t> rim;
        for (const Vec3& p : rings[k]) rim.push_back(AddVertex(p, facing, uv.Map(0.5f, 0.5f), color));
        for (size_t j = 0; j < m; ++j) AddTriangle(hub, rim[j], rim[(j + 1) % m]);
    };
    if (capBottom) cap(0, {0, -1, 0});
    if (capTop) cap(levels - 1, {0, 1, 0});
}

void MeshBuilder::Disc(float y, float radius, int segments, int rings, bool facingUp, const Color& color,
                       const UvRect& uv) {
    if (radius <= 0.0f) return;
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    const Vec3 facing{0, facingUp ? 1.0f : -1.0f, 0};
    // The texture is projected straight down, with the disc's centre at (0.5, 0.5). It has no
    // seam, which is why the rings below wrap with a modulo and need no extra vertex.
    auto planar = [&](const Vec3& p) { return uv.Map(0.5f + p.x / (2.0f * radius), 0.5f + p.z / (2.0f * radius)); };
    const uint32_t hub = AddVertex({0, y, 0}, facing, planar({0, y, 0}), color);
    std::vector<uint32_t> inner;
    for (int r = 1; r <= rings; ++r) {
        float rr = radius * static_cast<float>(r) / rings;
        std::vector<uint32_t> ring;
        for (int s = 0; s < segments; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / segments;
            Vec3 p{rr * std::cos(a), y, rr * std::sin(a)};
            ring.push_back(AddVertex(p, facing, planar(p), color));
        }
        for (int s = 0; s < segments; ++s) {
            int next = (s + 1) % segments;
            // Only the innermost ring joins the hub with single triangles; later ones join the
            // ring before them. Radius 2 with 4 rings places them at 0.5, 1, 1.5 and 2.
            if (inner.empty())
                AddTriangle(hub, ring[s], ring[next]);
            else
                AddQuad(inner[s], inner[next], ring[next], ring[s]);
        }
        inner = std::move(ring);
    }
}

// uAxis and vAxis span the full sides of the sheet, not one cell. Vertices are stored row by row,
// so 2 columns by 3 rows give 12, and at(1, 0) is base + 3.
void MeshBuilder::Grid(const Vec3& corner, const Vec3& uAxis, const Vec3& vAxis, int columns, int rows,
                       const Vec3& normal, const Color& color, const UvRect& uv) {
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    const uint32_t base = static_cast<uint32_t>(vertexCount());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            float u = static_cast<float>(c) / columns, v = static_cast<float>(r) / rows;
            AddVertex(corner + uAxis * u + vAxis * v, normal, uv.Map(u, v), color);
        }
    auto at = [&](int r, int c) { return base + static_cast<uint32_t>(r * (columns + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) AddQuad(at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c));
}

// The range covers the triangle indices added since the previous call: 36 indices, a call, 12 more
// and another call give {0, 36} and {36, 12}. Call it after each part, since later triangles join
// no range until the next call.
void MeshBuilder::EndSubMesh() {
    const size_t first = mesh_.subMeshes.empty() ? 0 : mesh_.subMeshes.back().firstIndex + mesh_.subMeshes.back().indexCount;
    mesh_.subMeshes.push_back({first, mesh_.triangles.size() - first});
}

std::shared_ptr<engine::Mesh> MeshBuilder::Build(std::string name) {
    auto mesh = std::make_shared<engine::Mesh>(std::move(mesh_));
    // A moved-from mesh has no dependable contents, so a new one is put in place and the builder
    // can be used again.
    mesh_ = engine::Mesh();
    mesh->name = std::move(name);
    mesh->RecalculateBounds();
    return mesh;
}

float CheckedSize(float value, float fallback, float minimum, const char* what) {
    // NaN fails every comparison, so it is caught by isfinite before the range tests. The fallback
    // is returned as it is, without being held to the minimum. With fallback 1 and minimum 0.1, -2
    // becomes 1 and 0.03 becomes 0.1.
    if (!std::isfinite(value) || value <= 0.0f) {
        engine::LogWarning("models", std::string(what) + " " + std::to_string(value) + " is not a positive size; using " +
                                         std::to_string(fallback));
        return fallback;
    }
    if (value < minimum) {
        engine::LogWarning("models", std::string(what) + " " + std::to_string(value) + " is too small; using " +
                                         std::to_string(minimum));
        return minimum;
    }
    return value;
}

// Runs a Catmull-Rom curve through the points, so each given point stays on the path. Fewer than
// three come back unchanged; otherwise 4 points at 8 per span give 3 * 8 + 1 = 25.
std::vector<Vec3> SmoothPath(const std::vector<Vec3>& points, int perSpan) {
    if (points.size() < 3) return points;
    perSpan = std::max(1, perSpan);
    std::vector<Vec3> out;
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // The first and last points stand in for their own missing neighbours.
        const Vec3 &p0 = points[i > 0 ? i - 1 : 0], &p1 = points[i], &p2 = points[i + 1], &p3 = points[std::min(i + 2, n - 1)];
        for (int s = 0; s < perSpan; ++s) {
            float t = static_cast<float>(s) / perSpan, t2 = t * t, t3 = t2 * t;
            out.push_back(0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                  (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
        }
    }
    // t stops short of 1 in each span and the next span supplies its end, so the final point has
    // to be added here.
    out.push_back(points.back());
    return out;
}

}  // namespace models
