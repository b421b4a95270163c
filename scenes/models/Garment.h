// The garment the player dyes: a flat-ish cloth mesh made in code, hanging down from its pivot.
//
// Shape. The origin is the hanger point between the two sides of the neckline; the garment hangs
// below it, its hem at about y = -6 (GarmentModel::hemY), about 4 units wide (x from about -2 to 2),
// and faces -z (towards a camera that looks along +z). So a mesh object placed with its origin at
// height H dips its hem into the dye (the plane y = 0) once H < 6; a builder that wants the design's
// band depths to count from the hem puts the mesh at local y = -hemY under the dragged object.
//
// Structure. Two sheets of the same grid-like layout: the front (vertices [0, frontVertexCount))
// bulges a little towards -z, the back (the rest, in the same order) towards +z, and they meet along
// the silhouette, where each front vertex has a back twin at a bit-identical position (the cloth
// welds such twins into one seam; they stay separate vertices because their UVs and normals differ).
// Within a sheet, vertices are shared by the quads around them and the sleeves share the body's
// armhole vertices, so there are no T-junctions. Every quad is split into two triangles, the
// diagonal alternating like a chequerboard so the cloth bends the same way in every direction.
//
// UVs: the front's flat layout in the left half of the unit square, the back's in the right half,
// mirrored so the back reads left to right when seen from behind; both at one scale in u and v
// (undistorted), each with a small margin. Vertex colours: a near-white tint (the neckline, cuffs
// and hem a shade darker) with alpha 0, the game's "not dyed yet" coverage.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"

namespace models {

enum class GarmentKind {
    TShirt,  // short sleeves angled down from the shoulders
    Dress,   // sleeveless, fitted at the waist, flaring to a 4-unit hem
};

struct GarmentModel {
    std::shared_ptr<engine::Mesh> mesh;
    // The top edge (neckline and shoulders) the cloth pins: the front sheet's vertices left to
    // right, then the back sheet's twins in the same order.
    std::vector<uint32_t> topRow;
    uint32_t frontVertexCount = 0;  // the back sheet starts here
    float hemY = 0.0f;              // the lowest y of the mesh (the hem)
};

inline constexpr int kGarmentColumns = 26;  // grid cells across the body
inline constexpr int kGarmentRows = 60;     // grid cells from the shoulders to the hem

// A garment of `kind` whose body is `columns` x `rows` cells (the sleeves' cells follow from those
// sizes). The defaults give about 3,800 vertices for the T-shirt and 3,300 for the dress. Columns
// are clamped to 4..96 and rows to 6..192, with a log line when the request was outside.
GarmentModel Garment(GarmentKind kind = GarmentKind::TShirt, int columns = kGarmentColumns, int rows = kGarmentRows);

}  // namespace models
