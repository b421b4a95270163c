// The cutting table's props, made in code: the scissor and the cutting mat.
//
// As with the other props: a new mesh each call, vertex colours meant for a white material, the
// front facing -z (towards a camera looking along +z), left-handed, y up.
#pragma once

#include <memory>

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace models {

// Open scissors lying in the x-y plane: two steel blades meeting at their tips at the origin (the
// point that cuts), pivoting on a screw 0.55 below it, and two red finger rings below that. About
// 0.8 wide and 1.9 long (y from 0 down to -1.9), 0.1 thick.
std::shared_ptr<engine::Mesh> Scissors();

// A cutting mat's surface: green with a finer and a coarser grid of lines, `cells` coarse squares
// across, each of four fine ones. Square; tile it over the mat's quad.
std::shared_ptr<engine::Texture> CuttingMatPicture(int cells = 8);

}  // namespace models
