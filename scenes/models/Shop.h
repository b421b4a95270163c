// The dye shop's furniture and room, made in code: the work table, the sales counter, the shopping
// bag and the room itself (floor and two walls).
//
// The conventions are Props.h's: a new mesh per call, unit normals, UVs in 0..1, vertex colours as
// the tint (alpha 1), left-handed with y up, and the front of a piece facing -z (towards a camera
// looking along +z). Each piece stands on the floor: its pivot is the centre of its footprint at
// y = 0. Sizes that are parameters fall back to the default with a log line when they are not
// positive (or not finite), and are raised to a small minimum with a log line when too small to
// build the piece.
#pragma once

#include <memory>

#include "platform/render/Mesh.h"

namespace models {

// A wooden work table: a top slab 0.16 thick with bevelled edges at y = height, four square legs
// and an apron under the top. Pivot: the floor under its centre. Footprint width (x) x depth (z).
// Defaults 6 x 3 x 2.4; each side at least 0.6 (the height at least 0.5).
std::shared_ptr<engine::Mesh> Table(float width = 6.0f, float depth = 3.0f, float height = 2.4f);

// A paper shopping bag, open at the top, 1.8 wide (x), 0.9 deep (z) and 2.0 high, with a turned-over
// band round the top and a rope handle on the front and the back rising to y = 2.45 (the ropes stand 0.05 off the walls). Double-walled
// (the inside is drawn too), so it reads from any side. Pivot: the floor under its centre.
std::shared_ptr<engine::Mesh> ShoppingBag();

// The shop's room: a wooden plank floor 30 x 30 at y = 0 centred on the origin, a back wall along
// z = 15 facing -z and a left wall along x = -15 facing +x, both 12 high, two-tone with a chair rail
// and a skirting board. UVs: the floor, the back wall and the left wall each own a band of the unit
// square (v 0..0.45, 0.45..0.7, 0.7..0.95) and the trims the top band, so paint on one never shows
// on another.
std::shared_ptr<engine::Mesh> Room();

// A sales counter 5 wide (x), 1.8 deep (z) and 2.4 high to its wooden top, panelled on its front
// (-z), on a dark plinth, with a small till on the top's right half rising to about y = 3.25. The top overhangs the front by 0.1.
// Pivot: the floor under its centre.
std::shared_ptr<engine::Mesh> Counter();

}  // namespace models
