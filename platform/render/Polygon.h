// Plane polygons: tracing the outline of a mask, simplifying it, and cutting it into triangles.
//
// Loops are closed point lists (the last point joins the first) in a plane with x right and y up.
// Counter-clockwise loops have positive area. Sprites trace their outlines with these; the
// slicing package triangulates its pieces with them.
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
// -z as the engine's meshes do. Self-touching or crossing input still ends, with a rougher cover.
std::vector<uint32_t> TriangulatePolygon(const Polygon2& outer, const std::vector<Polygon2>& holes = {});

}  // namespace engine
