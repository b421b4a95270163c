// Splitting a 2D outline into convex pieces, for the physics backends (which only simulate convex
// polygons of a few vertices).
//
// The outline is one closed loop of points in either winding; the closing edge is implied. Any
// simple polygon works, concave included: it is ear-clipped into triangles, and neighbouring pieces
// are then merged back while the result stays convex and within `maxVertices`. Pieces come out
// counter-clockwise, with no repeated or collinear points. Pure geometry: no engine state, no log.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace engine::physics2d {

enum class OutlineProblem {
    None,
    Degenerate,  // fewer than three distinct points, or no area: no pieces
    NotSimple,   // the outline crosses itself: pieces cover what clipping could reach
};

struct ConvexPieces {
    std::vector<std::vector<Vec2>> pieces;
    OutlineProblem problem = OutlineProblem::None;
};

// `maxVertices` below 3 is treated as 3.
ConvexPieces SplitIntoConvexPieces(const std::vector<Vec2>& outline, size_t maxVertices);

// Twice the signed area (positive when counter-clockwise).
float TwiceSignedArea(const std::vector<Vec2>& loop);

// Whether `point` lies inside the closed loop (even-odd rule; points on an edge may go either way).
bool LoopContains(const std::vector<Vec2>& loop, Vec2 point);

}  // namespace engine::physics2d
