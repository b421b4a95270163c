// The cutting bonus level's scene: one garment dyed by dipping it into a row of buckets, then
// photographed into a flat fabric that the scissor cuts along a printed pattern.
//
// Layout (world units, y up, the camera looks along +z):
// - Dyeing: the buckets stand as in the dye shop, in a row at z = 0 with their rims at the dye
//   surface y = 0; the garment (tagged "Player", its pivot at the hem) starts at kGarmentHome
//   above the middle one, and is taken to kPhotoSpot for its picture. The main camera starts
//   where the dye shop's does.
// - The picture camera (`txtgen_camera`, orthographic, seeing only kPhotoLayer) rides under the
//   garment at kPhotoEye, level with its middle, turned a quarter about its view: the picture holds
//   the garment lying on its side, and the fabric, turned a quarter back, shows it upright, with the
//   picture's middle column running across it (where the scissor's wool takes its colour from).
//   The fabric is kMagnification times the garment's size.
// - Cutting: the fabric lies at kFabricCentre on a cutting mat 1.5 behind it; offcuts fall along
//   +z onto the mat, the walls round it keep them there. The camera moves to kCuttingView in front.
//   The cutting rig (the manager, at kRig) holds the fabric's holders, the pattern, the scissor,
//   its path and the finished product's parts. The pattern's outline is printed just in front of
//   the fabric; the scissor's path runs round the fabric just outside it (kFabricReach plus a
//   margin), crossing it once along each side of the pattern, in the pattern's order.
// - HUD: the cutting button while dyeing; undo, restart and finish while cutting; the
//   level-complete panel's next button.
#pragma once

#include <vector>

#include "platform/Engine.h"
#include "scenes/ControlRig.h"
#include "scenes/GameAssets.h"
#include "scenes/LevelTable.h"

class TnD_CuttingLevel;

void BuildBonusCutting(engine::Scene& scene, const ControlRig& rig, const BonusCuttingLevel& level,
                       const GameAssets& assets);

// The scissor's way round the fabric, in the fabric's own units about its centre: straight
// crossings along each side of the pattern, from the loop round the fabric to the loop again,
// joined along that loop by the shorter way. `crossingStarts` are the distances along the path
// at which each crossing begins.
struct ScissorPath {
    std::vector<engine::Vec2> points;
    std::vector<float> crossingStarts;
};
ScissorPath PlanScissorPath(const std::vector<engine::Vec2>& pattern, engine::Vec2 loopHalfSize);

namespace cutting_set {

inline constexpr int kPhotoLayer = 10;
inline const engine::Vec3 kGarmentHome{0.0f, 1.5f, 0.0f};
// Where the garment is taken to for its picture: beside the room, so that the cutting table, which
// lies where the picture camera points, fills the view with no floor in it; with its hem on the
// dye surface, where it hangs at its full width (it narrows only below it).
inline const engine::Vec3 kPhotoSpot{25.0f, 0.0f, 0.0f};
inline const engine::Vec3 kPhotoEye{0.0f, 3.0f, -10.0f};   // under the garment
inline constexpr float kMagnification = 1.5f;
inline const engine::Vec3 kFabricCentre{kPhotoSpot.x + kPhotoEye.x, kPhotoSpot.y + kPhotoEye.y, -6.0f};
// The manager stands so that the product it makes comes to hang between the level-complete
// panel's stars and its income, 4 in front of the mat: held at its top, the rest of its cloth
// flutters back towards the mat.
inline const engine::Vec3 kRig = kFabricCentre + engine::Vec3(1.55f, -1.7f, -10.5f);
// A little below the fabric, so that the scissor's loop under it stays above the cutting buttons.
inline const engine::Vec3 kCuttingView = kFabricCentre + engine::Vec3(0.0f, -1.0f, -15.0f);
inline constexpr float kMatBehind = 1.5f;    // the mat's face behind the fabric
inline constexpr float kLoopMargin = 0.4f;   // the scissor's loop outside the fabric's reach

}  // namespace cutting_set
