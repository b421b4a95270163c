// Feeds random outlines and tracks to the slicer's polygon work: mending an outline, cutting it
// along a track and triangulating the pieces. Besides not crashing: mended regions have area and
// their triangles cover exactly that area; a cut gives at least two valid pieces whose areas add up
// to the region's; no kept piece is smaller than the sliver limit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Polygon.h"

namespace {

using engine::DVec2;
using engine::Loop2d;
using engine::Region2;

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    // Quarter units on a 64-unit grid: many collinear and touching points, as traced outlines have.
    double Coordinate(double offset) { return Next() / 4.0 + offset; }

private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
};

double TrianglesArea(const Region2& region, const engine::Triangulation& cover) {
    const std::vector<uint32_t>& triangles = cover.triangles;
    std::vector<DVec2> points = region.outer;
    for (const Loop2d& hole : region.holes) points.insert(points.end(), hole.begin(), hole.end());
    points.insert(points.end(), cover.addedPoints.begin(), cover.addedPoints.end());
    double twice = 0.0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        for (int k = 0; k < 3; ++k)
            if (triangles[t + k] >= points.size()) __builtin_trap();
        const DVec2 a = points[triangles[t]], b = points[triangles[t + 1]], c = points[triangles[t + 2]];
        const double turn = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // Every triangle faces -z; a sliver of no area may round either way.
        const double scale = glm::dot(b - a, b - a) + glm::dot(c - a, c - a);
        if (turn > 1e-9 * scale) __builtin_trap();
        twice -= turn;
    }
    return twice * 0.5;
}

bool Near(double a, double b, double scale) { return std::fabs(a - b) <= 1e-6 * scale + 1e-9; }

void CheckTriangles(const Region2& region) {
    const double area = engine::RegionArea(region);
    if (!Near(TrianglesArea(region, engine::TriangulateRegion(region)), area, area)) __builtin_trap();
}

void CheckCut(const Region2& region, const Loop2d& track, double minimumArea) {
    const double area = engine::RegionArea(region);
    const std::vector<Region2> pieces = engine::SplitRegion(region, track, minimumArea);
    if (pieces.size() == 1) __builtin_trap();
    double sum = 0.0;
    for (const Region2& piece : pieces) {
        const double a = engine::RegionArea(piece);
        if (!(a > 0.0) || a < minimumArea) __builtin_trap();
        // A piece is a proper region: mending its loops keeps its area (a hole that touches the
        // piece's outline may come back as a notch, which is the same shape).
        std::vector<Loop2d> loops{piece.outer};
        loops.insert(loops.end(), piece.holes.begin(), piece.holes.end());
        double mended = 0.0;
        for (const Region2& r : engine::MakeRegions(loops).regions) mended += engine::RegionArea(r);
        if (!Near(mended, a, a)) __builtin_trap();
        CheckTriangles(piece);
        sum += a;
    }
    if (!pieces.empty() && minimumArea == 0.0 && !Near(sum, area, area)) __builtin_trap();
    if (sum > area * (1.0 + 1e-6) + 1e-9) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;
    Bytes in(data, size);
    std::vector<Loop2d> loops(1 + in.Next() % 3);
    for (Loop2d& loop : loops) {
        const int n = 3 + in.Next() % 30;
        for (int i = 0; i < n && !in.empty(); ++i) loop.push_back({in.Coordinate(0), in.Coordinate(0)});
    }
    const double minimumArea = (in.Next() % 4) * 0.25;
    Loop2d track;
    while (!in.empty() && track.size() < 200) track.push_back({in.Coordinate(-8), in.Coordinate(-8)});

    const engine::RegionRepair mended = engine::MakeRegions(loops);
    for (const Region2& region : mended.regions) {
        if (!(engine::RegionArea(region) > 0.0)) __builtin_trap();
        CheckTriangles(region);
        CheckCut(region, track, minimumArea);
        CheckCut(region, track, 0.0);
    }
    return 0;
}
