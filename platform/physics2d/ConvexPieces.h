// Splitting a 2D outline into convex pieces, for the physics backends (which only simulate convex
// polygons of a few vertices).
//
// The outline is one closed loop of points in either winding; the closing edge is implied. Any
// simple polygon works, concave included: the engine's triangulator (render/Polygon.h) cuts it into
// triangles, and neighbouring triangles are then merged back while the result stays convex and
// within `maxVertices`. An outline that crosses or touches itself is mended first (a figure eight
// becomes its two lobes). Pieces come out counter-clockwise, with no repeated or collinear points.
// Pure geometry: no engine state; only a fault inside the polygon library is logged.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace engine::physics2d {

enum class OutlineProblem {
    None,
    Degenerate,  // fewer than three distinct points, or no area: no pieces
    NotSimple,   // the outline crosses or touches itself: pieces cover the mended outline
};

struct ConvexPieces {
    std::vector<std::vector<Vec2>> pieces;
    OutlineProblem problem = OutlineProblem::None;
};

// `maxVertices` below 3 is treated as 3.
ConvexPieces SplitIntoConvexPieces(const std::vector<Vec2>& outline, size_t maxVertices);

}  // namespace engine::physics2d
