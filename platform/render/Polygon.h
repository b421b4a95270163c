// Plane polygons: tracing the outline of a mask, simplifying it, repairing it, splitting it along a
// track and cutting it into triangles.
//
// Loops are closed point lists (the last point joins the first) in a plane with x right and y up.
// Counter-clockwise loops have positive area. Sprites trace their outlines with these; the
// slicing package splits, repairs and triangulates its pieces with them.
//
// Tracing and simplifying are our own; repair, splitting and triangulation run on GEOS (its C
// API, in render/geos/ only), so the engine has one triangulator and one polygon clipper. Regions
// work in double precision, so a split conserves area to the last few bits.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

using Polygon2 = std::vector<Vec2>;

// The outlines of the cells of a `width` x `height` mask where mask[y * width + x] != 0; cell
// (x, y) covers [x, x + 1] x [y, y + 1]. Marching squares through the cell centres: a boundary
// runs along the cell edges and cuts corners diagonally. Outer outlines come out
// counter-clockwise, holes clockwise; cells that touch only at a corner belong to one region.
std::vector<Polygon2> TraceMaskOutlines(const uint8_t* mask, int width, int height);

// A closed loop without repeated or collinear points, simplified (Douglas-Peucker) so that no
// point of the input lies farther than `tolerance` from the result. May return fewer than three
// points when the loop collapses.
Polygon2 SimplifyLoop(const Polygon2& loop, float tolerance);

float SignedArea(const Polygon2& loop);  // positive when counter-clockwise
bool ContainsPoint(const Polygon2& loop, const Vec2& point);

// Triangles covering `outer` minus `holes`, as indices into the points of `outer` followed by
// those of each hole in turn. Any loop may wind either way; holes must lie inside `outer`
// (a hole outside it is ignored). Each triangle is clockwise in x-right, y-up terms, so it faces
// -z as the engine's meshes do. Self-touching or crossing input still ends, with a rougher cover
// (triangles that would need points the input does not have are left out; TriangulateRegion
// gives them).
std::vector<uint32_t> TriangulatePolygon(const Polygon2& outer, const std::vector<Polygon2>& holes = {});

// ---- Regions (double precision) ----------------------------------------------------------------

using DVec2 = glm::dvec2;
using Loop2d = std::vector<DVec2>;

// A connected piece of the plane: one outer loop (counter-clockwise) and the holes inside it
// (clockwise). No loop repeats its first point at the end.
struct Region2 {
    Loop2d outer;
    std::vector<Loop2d> holes;
};

double LoopArea(const Loop2d& loop);  // signed, positive when counter-clockwise
double RegionArea(const Region2& region);  // the outer area minus the holes'
// Whether the point lies inside the region (inside the outer loop and outside every hole).
bool RegionContains(const Region2& region, const DVec2& point);

struct RegionRepair {
    std::vector<Region2> regions;
    bool repaired = false;  // some loop touched or crossed itself or another, and was mended
};

// Loops as a tracer gives them (outer loops and holes in any order, told apart by their winding)
// made into valid regions: each hole goes to the smallest outer loop around it, and loops that
// touch or cross themselves or each other are mended (a figure eight becomes two regions).
// Loops without area are dropped. Regions come out counter-clockwise with clockwise holes.
RegionRepair MakeRegions(const std::vector<Loop2d>& loops);

// The pieces into which the open polyline `track` cuts `region`: the faces of the region's
// boundary together with the track that lie inside the region. Faces smaller than `minimumArea`
// are slivers and are dropped. When the track does not cut the region into at least two pieces
// that are kept (it misses it, only enters it, or trims a sliver) the result is empty: nothing was
// cut. Holes of the region stay holes of whichever piece holds them.
std::vector<Region2> SplitRegion(const Region2& region, const Loop2d& track, double minimumArea);

// An open polyline simplified (Douglas-Peucker) so that no point of the input lies farther than
// `tolerance` from the result; its two ends are kept.
Loop2d SimplifyPath(const Loop2d& path, double tolerance);

// Triangles covering a region: indices into its outer points followed by each hole's in turn,
// then `addedPoints` (points the triangulation needed that the region does not have: where it had
// to cut a shape GEOS would not triangulate whole, or mend a broken one); clockwise in x-right,
// y-up terms (facing -z), as TriangulatePolygon's.
struct Triangulation {
    std::vector<uint32_t> triangles;
    std::vector<DVec2> addedPoints;
};
Triangulation TriangulateRegion(const Region2& region);

}  // namespace engine
