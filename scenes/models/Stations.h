// The dye shop's station furniture that comes and goes with the stations: the ironing board and
// the celebrity backdrop shown for a VIP sale.
//
// The conventions are Props.h's and Shop.h's: a new mesh per call, unit normals, UVs in 0..1,
// vertex colours as the tint (alpha 1, meant for a white material), left-handed with y up, the
// front facing -z (towards a camera looking along +z), and the pivot on the floor under the
// piece's centre.
#pragma once

#include <memory>

#include "platform/render/Mesh.h"

namespace models {

// An ironing board: a padded, sky-blue cover with a rounded nose on the right (+x), 4.6 long (x),
// 1.5 deep (z) and 0.18 thick, its top at y = `height`, on a pair of crossed steel legs with feet.
// Defaults 5.0 high; at least 1.0 (with a log line).
std::shared_ptr<engine::Mesh> IroningBoard(float height = 5.0f);

// The celebrity backdrop: a violet panel 11 wide (x), 9 high, 0.2 deep, in a gold frame with a
// row of bulbs along its top and a golden star in the middle, standing on two feet. Its face is
// the plane z = -0.1; the top of the frame is at y = 9.6.
std::shared_ptr<engine::Mesh> CelebrityBackdrop();

}  // namespace models
