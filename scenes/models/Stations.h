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

// An ironing board with its steel legs folded flat under it: a padded, sky-blue cover with a
// rounded nose on the right (+x), `length` long (x, the nose included) and `width` wide (z), 0.18
// thick, over the folded legs, its top at y = 0.32. Defaults 4.6 x 1.5; the length at least 2.0,
// the width at least 0.5 (with a log line).
inline constexpr float kIroningBoardTop = 0.32f;
std::shared_ptr<engine::Mesh> IroningBoard(float length = 4.6f, float width = 1.5f);

// The celebrity backdrop: a violet panel 11 wide (x), 9 high, 0.2 deep, in a gold frame with a
// row of bulbs along its top and a golden star in the middle, standing on two feet. Its face is
// the plane z = -0.1; the top of the frame is at y = 9.6.
std::shared_ptr<engine::Mesh> CelebrityBackdrop();

}  // namespace models
