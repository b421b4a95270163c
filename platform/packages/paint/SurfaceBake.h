// The texel -> surface map of a mesh at one texture resolution.
//
// For every texel whose centre lies inside a triangle of the mesh's UV layout, the bake holds the
// surface point there in the mesh's own space (barycentric position and normal). Where UV
// triangles overlap, the first triangle in index order owns the texel. One ring of seam padding
// follows: bare texels next to a covered one copy its surface point, so bilinear sampling at a UV
// seam never reads unpainted texels. Padding texels take paint but are never counted.
//
// Texel (x, y) is the UV square [x/w, (x+1)/w] x [y/h, (y+1)/h] (row 0 at v = 0, as Texture); UVs
// outside [0, 1] do not wrap. The texels are kept in a uniform grid over their positions, so a
// brush visits only the cells its volume overlaps.
//
// A bake is immutable once built and shared: `For` gives every caller with the same mesh and
// resolution the same bake while anyone holds it. It describes the mesh as it was when baked;
// after changing a mesh's vertices, UVs or triangles, build again with `fresh`.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace engine {

// Kept small (16 bytes): brushes stream through these; normals and coverage are beside them.
struct BakedTexel {
    Vec3 position;   // mesh space
    uint32_t texel;  // y * width + x
};

class SurfaceBake {
public:
    // The shared bake of `mesh` at width x height (built on first use). A null mesh, a size below
    // 1, or a mesh without one UV per vertex gives an empty bake and one log line.
    static std::shared_ptr<const SurfaceBake> For(const std::shared_ptr<Mesh>& mesh, int width, int height,
                                                  bool fresh = false);
    // An unshared bake (no cache), for tools and tests.
    static std::shared_ptr<const SurfaceBake> Build(const Mesh& mesh, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return texels_.empty(); }
    // Every baked texel, covered and padding, in grid order.
    const std::vector<BakedTexel>& texels() const { return texels_; }
    // Of entry i: the surface normal (mesh space, unit length) and whether it lies inside a
    // triangle (else it is seam padding).
    const Vec3& normal(size_t i) const { return normals_[i]; }
    bool covered(size_t i) const { return covered_[i] != 0; }
    size_t coveredCount() const { return coveredCount_; }
    // Index into texels() of the texel at (x, y), or -1 when it is not baked.
    int32_t EntryAt(int x, int y) const;
    // Bounds of the baked positions, in mesh space.
    const Bounds& bounds() const { return bounds_; }
    float cellSize() const { return cell_; }

    // Calls visit(entryIndex, texel) for every baked texel in a grid cell that `box` (mesh space)
    // overlaps: a superset of the texels inside the box, which the caller tests itself.
    template <class F>
    void ForEachInBox(const Bounds& box, F&& visit) const;

    // Which texels the mesh's UV triangles cover (1) at this resolution, texel-indexed: the same
    // rule as the bake, without positions. Used for counters limited to another mesh's layout.
    static std::vector<uint8_t> Coverage(const Mesh& mesh, int width, int height);

private:
    SurfaceBake() = default;
    static std::shared_ptr<SurfaceBake> Blank(int width, int height);
    void BuildGrid(float texelSpacing);

    int width_ = 0, height_ = 0;
    std::vector<BakedTexel> texels_;
    std::vector<Vec3> normals_;
    std::vector<uint8_t> covered_;
    std::vector<int32_t> entryOfTexel_;  // texel index -> entry, -1 when not baked
    size_t coveredCount_ = 0;
    Bounds bounds_;
    Vec3 origin_{0.0f};
    float cell_ = 1.0f;
    int nx_ = 1, ny_ = 1, nz_ = 1;
    std::vector<uint32_t> cellStart_;  // nx*ny*nz + 1 offsets into texels_
};

template <class F>
void SurfaceBake::ForEachInBox(const Bounds& box, F&& visit) const {
    if (texels_.empty()) return;
    const Vec3 lo = (box.min() - origin_) / cell_, hi = (box.max() - origin_) / cell_;
    if (hi.x < 0 || hi.y < 0 || hi.z < 0 || lo.x >= nx_ || lo.y >= ny_ || lo.z >= nz_) return;
    if (!(lo.x == lo.x && hi.x == hi.x && lo.y == lo.y && hi.y == hi.y && lo.z == lo.z && hi.z == hi.z)) return;
    auto first = [](float v) { return v < 0.0f ? 0 : static_cast<int>(v); };
    auto last = [](float v, int n) { return v >= static_cast<float>(n - 1) ? n - 1 : static_cast<int>(v); };
    const int x0 = first(lo.x), x1 = last(hi.x, nx_), y0 = first(lo.y), y1 = last(hi.y, ny_);
    const int z0 = first(lo.z), z1 = last(hi.z, nz_);
    for (int z = z0; z <= z1; ++z)
        for (int y = y0; y <= y1; ++y) {
            const size_t row = (static_cast<size_t>(z) * ny_ + y) * nx_;
            // Cells of one row are contiguous, so a row is one run of entries.
            const uint32_t begin = cellStart_[row + x0], end = cellStart_[row + x1 + 1];
            for (uint32_t i = begin; i < end; ++i) visit(i, texels_[i]);
        }
}

}  // namespace engine
