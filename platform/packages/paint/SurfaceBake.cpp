/*
 * Turns a mesh's UV triangles into a table of surface points, one per texel, and sorts that table
 * into a uniform 3D grid for box queries. For either finds a live bake in a weak cache or runs
 * Build, which rasterises the triangles, pads the seams by one ring and hands the entries to
 * BuildGrid. The texel-to-entry table first holds positions in the unsorted list and is rewritten
 * once BuildGrid has sorted the entries, so EntryAt can rely on it only after that step. Coverage
 * shares the rasteriser but skips positions and padding.
 */
#include "platform/packages/paint/SurfaceBake.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/core/Log.h"

namespace engine {
namespace {

constexpr float kInsideEpsilon = 1e-5f;     // barycentric slack, so texels on shared edges are kept
constexpr float kTexelsPerCellSide = 4.0f;  // about 16 texels per cell on a flat surface
constexpr size_t kMaxCells = size_t{1} << 22;

float Edge(const Vec2& a, const Vec2& b, const Vec2& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Calls hit(x, y, w0, w1, w2) for every texel whose centre lies in the triangle (texel units).
template <class F>
void RasteriseTriangle(const Vec2& p0, const Vec2& p1, const Vec2& p2, int width, int height, F&& hit) {
    const float area = Edge(p0, p1, p2);
    if (!(std::fabs(area) > 1e-12f)) return;  // degenerate (or NaN) in UV space
    const float lox = std::min({p0.x, p1.x, p2.x}), hix = std::max({p0.x, p1.x, p2.x});
    const float loy = std::min({p0.y, p1.y, p2.y}), hiy = std::max({p0.y, p1.y, p2.y});
    // The limits pick texels whose centres fall in the triangle's box: with x from 2.3 to 5.7,
    // ceil(1.8) = 2 and floor(5.2) = 5, so the centres run from 2.5 to 5.5. Clamping drops
    // whatever lies outside the layer.
    const int x0 = std::max(0, static_cast<int>(std::ceil(lox - 0.5f)));
    const int x1 = std::min(width - 1, static_cast<int>(std::floor(hix - 0.5f)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(loy - 0.5f)));
    const int y1 = std::min(height - 1, static_cast<int>(std::floor(hiy - 0.5f)));
    // The area keeps its sign, so dividing by it makes the weights of an inside point positive for
    // either winding.
    const float inv = 1.0f / area;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const Vec2 c{x + 0.5f, y + 0.5f};
            const float w0 = Edge(p1, p2, c) * inv, w1 = Edge(p2, p0, c) * inv, w2 = 1.0f - w0 - w1;
            // The slack can give a centre on a shared edge to both triangles, so callers must
            // accept the same texel twice.
            if (w0 >= -kInsideEpsilon && w1 >= -kInsideEpsilon && w2 >= -kInsideEpsilon) hit(x, y, w0, w1, w2);
        }
}

// Calls visit(triangleIndex, a, b, c) for each triangle with valid indices; logs one line for
// any that point past the vertices.
template <class F>
void ForEachTriangle(const Mesh& mesh, F&& visit) {
    size_t bad = 0;
    const size_t n = mesh.vertices.size();
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const uint32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        if (a >= n || b >= n || c >= n) {
            ++bad;
            continue;
        }
        visit(t / 3, a, b, c);
    }
    if (bad > 0)
        LogWarning("paint", "mesh '" + mesh.name + "' has " + std::to_string(bad) +
                                " triangles with indices past its vertices; they are not painted");
}

bool HasUvLayout(const Mesh& mesh) {
    if (!mesh.vertices.empty() && mesh.uvs.size() == mesh.vertices.size()) return true;
    LogWarning("paint", "mesh '" + mesh.name + "' has no UV per vertex (" + std::to_string(mesh.uvs.size()) +
                            " UVs for " + std::to_string(mesh.vertices.size()) + " vertices); nothing can be painted");
    return false;
}

Vec2 ToTexels(const Vec2& uv, int width, int height) { return {uv.x * width, uv.y * height}; }

}  // namespace

// Padding is left out, and overlapping triangles need no tie rule here, since each just writes 1.
std::vector<uint8_t> SurfaceBake::Coverage(const Mesh& mesh, int width, int height) {
    std::vector<uint8_t> covered(static_cast<size_t>(std::max(0, width)) * std::max(0, height), 0);
    if (width < 1 || height < 1 || !HasUvLayout(mesh)) return covered;
    ForEachTriangle(mesh, [&](size_t, uint32_t a, uint32_t b, uint32_t c) {
        RasteriseTriangle(ToTexels(mesh.uvs[a], width, height), ToTexels(mesh.uvs[b], width, height),
                          ToTexels(mesh.uvs[c], width, height), width, height,
                          [&](int x, int y, float, float, float) { covered[static_cast<size_t>(y) * width + x] = 1; });
    });
    return covered;
}

std::shared_ptr<SurfaceBake> SurfaceBake::Blank(int width, int height) {
    std::shared_ptr<SurfaceBake> bake(new SurfaceBake());
    bake->width_ = std::max(0, width);
    bake->height_ = std::max(0, height);
    bake->entryOfTexel_.assign(static_cast<size_t>(bake->width_) * bake->height_, -1);
    return bake;
}

std::shared_ptr<const SurfaceBake> SurfaceBake::Build(const Mesh& mesh, int width, int height) {
    if (width < 1 || height < 1) {
        LogWarning("paint", "a paint layer of " + std::to_string(width) + " x " + std::to_string(height) +
                                " texels cannot be baked");
        return Blank(0, 0);
    }
    std::shared_ptr<SurfaceBake> bake = Blank(width, height);
    if (!HasUvLayout(mesh)) return bake;
    const size_t texelCount = static_cast<size_t>(width) * height;

    // Covered texels, first triangle wins. `slot` maps texel -> index in `raw`.
    struct RawTexel {
        Vec3 position;
        uint32_t texel;
        Vec3 normal;
        uint8_t covered;
    };
    std::vector<RawTexel> raw;
    raw.reserve(texelCount);
    // While building, these slots index `raw`; BuildGrid later replaces them with the final
    // grid-ordered indices. A value of -1 means free, which is how overlaps and padding are
    // decided below.
    std::vector<int32_t>& slot = bake->entryOfTexel_;
    const bool hasNormals = mesh.normals.size() == mesh.vertices.size();
    double footprint = 0.0;  // summed 3D area of the covered texels
    ForEachTriangle(mesh, [&](size_t, uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 &pa = mesh.vertices[a], &pb = mesh.vertices[b], &pc = mesh.vertices[c];
        const Vec3 face = glm::cross(pb - pa, pc - pa);
        // The cross product's length is twice the triangle's 3D area, hence the halving below;
        // near zero it cannot be divided by.
        const float faceLength = glm::length(face);
        const Vec3 faceNormal = faceLength > 1e-20f ? face / faceLength : Vec3(0, 1, 0);
        const Vec2 ta = ToTexels(mesh.uvs[a], width, height), tb = ToTexels(mesh.uvs[b], width, height);
        const Vec2 tc = ToTexels(mesh.uvs[c], width, height);
        const float uvArea = std::fabs(Edge(ta, tb, tc)) * 0.5f;
        // Surface area that one texel stands for: a triangle of 3D area 2 over 800 texels gives
        // 0.0025 each. The sum feeds the average spacing passed to BuildGrid.
        const float perTexel = uvArea > 1e-12f ? faceLength * 0.5f / uvArea : 0.0f;
        RasteriseTriangle(ta, tb, tc, width, height, [&](int x, int y, float w0, float w1, float w2) {
            int32_t& s = slot[static_cast<size_t>(y) * width + x];
            if (s >= 0) return;
            Vec3 n = faceNormal;
            if (hasNormals) {
                const Vec3 blended = mesh.normals[a] * w0 + mesh.normals[b] * w1 + mesh.normals[c] * w2;
                const float len = glm::length(blended);
                if (len > 1e-12f) n = blended / len;
            }
            s = static_cast<int32_t>(raw.size());
            raw.push_back({pa * w0 + pb * w1 + pc * w2, static_cast<uint32_t>(y * width + x), n, 1});
            footprint += perTexel;
        });
    });
    bake->coveredCount_ = raw.size();
    if (raw.empty()) {
        LogWarning("paint", "mesh '" + mesh.name + "' covers no texel of a " + std::to_string(width) + " x " +
                                std::to_string(height) + " layer; nothing can be painted");
        return bake;
    }

    // One ring of seam padding: a bare texel takes the surface point of a covered neighbour.
    const size_t covered = raw.size();
    static constexpr int kNeighbours[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (size_t i = 0; i < covered; ++i) {
        const int x = static_cast<int>(raw[i].texel % width), y = static_cast<int>(raw[i].texel / width);
        for (const auto& d : kNeighbours) {
            const int nx = x + d[0], ny = y + d[1];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            int32_t& s = slot[static_cast<size_t>(ny) * width + nx];
            if (s >= 0) continue;
            s = static_cast<int32_t>(raw.size());
            raw.push_back({raw[i].position, static_cast<uint32_t>(ny * width + nx), raw[i].normal, 0});
        }
    }
    bake->texels_.reserve(raw.size());
    bake->normals_.reserve(raw.size());
    bake->covered_.reserve(raw.size());
    for (const RawTexel& t : raw) {
        bake->texels_.push_back({t.position, t.texel});
        bake->normals_.push_back(t.normal);
        bake->covered_.push_back(t.covered);
    }
    // The square root of the mean area per covered texel is the typical spacing: 0.0025 gives
    // 0.05, from which BuildGrid makes cells 0.2 wide.
    bake->BuildGrid(static_cast<float>(std::sqrt(footprint / static_cast<double>(covered))));
    return bake;
}

// Needs at least one texel, which Build ensures by returning early when nothing was covered.
// Texels, normals and coverage are reordered together, so entry i means the same texel in all
// three.
void SurfaceBake::BuildGrid(float texelSpacing) {
    bounds_ = Bounds::FromMinMax(texels_[0].position, texels_[0].position);
    for (const BakedTexel& t : texels_) bounds_.Encapsulate(t.position);
    const Vec3 size = bounds_.size();
    const float largest = std::max({size.x, size.y, size.z});
    cell_ = texelSpacing * kTexelsPerCellSide;
    // The negated test also catches a NaN cell. A spacing that is tiny against the mesh, or not
    // finite, falls back to 64 cells along the longest side, or to size 1 when all points
    // coincide.
    if (!(cell_ > largest * 1e-4f) || !std::isfinite(cell_)) cell_ = largest > 0.0f ? largest / 64.0f : 1.0f;
    // Run again each time the cell grows by a quarter, until the count fits the limit: a 10 x 10 x
    // 10 box with 0.05 cells needs 8,000,000, and with 0.0625 cells 160 cubed = 4,096,000, below
    // 4,194,304.
    auto dims = [&] {
        nx_ = std::max(1, static_cast<int>(std::ceil(size.x / cell_)));
        ny_ = std::max(1, static_cast<int>(std::ceil(size.y / cell_)));
        nz_ = std::max(1, static_cast<int>(std::ceil(size.z / cell_)));
        return static_cast<size_t>(nx_) * ny_ * nz_;
    };
    while (dims() > kMaxCells) cell_ *= 1.25f;
    origin_ = bounds_.min();

    auto cellOf = [&](const Vec3& p) {
        const Vec3 g = (p - origin_) / cell_;
        // A point on the upper bound divides to exactly the cell count: size 1 with cells of 0.25
        // gives 4, clamped to the last index 3.
        const int x = std::min(nx_ - 1, std::max(0, static_cast<int>(g.x)));
        const int y = std::min(ny_ - 1, std::max(0, static_cast<int>(g.y)));
        const int z = std::min(nz_ - 1, std::max(0, static_cast<int>(g.z)));
        return (static_cast<size_t>(z) * ny_ + y) * nx_ + x;
    };
    const size_t cells = static_cast<size_t>(nx_) * ny_ * nz_;
    // Counting sort: counts go one place up, so the running sum leaves each cell's first entry at
    // its own index. Cells holding 2, 0 and 3 entries go from {0, 2, 0, 3} to {0, 2, 2, 5}; an
    // empty cell has equal start and end.
    cellStart_.assign(cells + 1, 0);
    std::vector<uint32_t> cellOfEntry(texels_.size());
    for (size_t i = 0; i < texels_.size(); ++i) {
        cellOfEntry[i] = static_cast<uint32_t>(cellOf(texels_[i].position));
        ++cellStart_[cellOfEntry[i] + 1];
    }
    for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    // A copy serves as the write cursors, because ForEachInBox needs `cellStart_` unchanged.
    std::vector<uint32_t> next(cellStart_.begin(), cellStart_.end() - 1);
    std::vector<BakedTexel> sorted(texels_.size());
    std::vector<Vec3> sortedNormals(texels_.size());
    std::vector<uint8_t> sortedCovered(texels_.size());
    for (size_t i = 0; i < texels_.size(); ++i) {
        const uint32_t to = next[cellOfEntry[i]]++;
        sorted[to] = texels_[i];
        sortedNormals[to] = normals_[i];
        sortedCovered[to] = covered_[i];
    }
    texels_ = std::move(sorted);
    normals_ = std::move(sortedNormals);
    covered_ = std::move(sortedCovered);
    for (size_t i = 0; i < texels_.size(); ++i) entryOfTexel_[texels_[i].texel] = static_cast<int32_t>(i);
}

int32_t SurfaceBake::EntryAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return entryOfTexel_[static_cast<size_t>(y) * width_ + x];
}

std::shared_ptr<const SurfaceBake> SurfaceBake::For(const std::shared_ptr<Mesh>& mesh, int width, int height,
                                                    bool fresh) {
    if (!mesh) {
        LogWarning("paint", "a paintable has no mesh; nothing can be painted");
        return Blank(width, height);
    }
    // Bakes live as long as some layer holds them; the cache only remembers them.
    struct Cached {
        std::weak_ptr<Mesh> mesh;
        std::weak_ptr<const SurfaceBake> bake;
    };
    // Keyed by address, which a later mesh may reuse after the first is destroyed; comparing the
    // locked weak pointer with `mesh` keeps such a mesh from getting the old bake.
    static std::map<std::tuple<const Mesh*, int, int>, Cached> cache;
    const auto key = std::make_tuple(mesh.get(), width, height);
    if (!fresh) {
        auto it = cache.find(key);
        if (it != cache.end() && it->second.mesh.lock() == mesh)
            if (auto bake = it->second.bake.lock()) return bake;
    }
    for (auto it = cache.begin(); it != cache.end();)
        it = (it->second.mesh.expired() || it->second.bake.expired()) ? cache.erase(it) : std::next(it);
    auto bake = Build(*mesh, width, height);
    // A fresh bake replaces the entry for later callers, while holders of the earlier one keep it.
    // Empty bakes are remembered too, so their log line is not repeated while one is held.
    cache[key] = {mesh, bake};
    return bake;
}

}  // namespace engine
