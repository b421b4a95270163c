// The bonus series' scene: a line of garments in front of three dye buckets, the series HUD and
// its end screen, all wired to a BonusManager beside the level's manager.
//
// Layout (world units, y up, the camera looks along +z):
// - The line runs along z = 10 at y = 3: garments wait at x = -15, are dyed at x = 0 and leave
//   to x = 15 (BonusManager's positions). The three buckets stand on the line, 3.4 apart, their
//   rims at the dye surface y = 0, so a garment on the line is dipped straight down.
// - The camera stands in front of the line and frames the buckets and the whole garment above
//   them; the room's back wall is behind the line.
// - HUD (bonus panel, shown after the first tap): child 0 the dip counter, child 1 the order
//   counter (both shown once the first garment is in), then the line's controls: the design's
//   picture, the next button and the running income. The end screen shows the banner, the income, the orders
//   completed, a continue button and, after a failure, a retry.
#pragma once

#include "platform/Engine.h"
#include "scenes/ControlRig.h"
#include "scenes/GameAssets.h"
#include "scenes/LevelTable.h"

void BuildBonusSeries(engine::Scene& scene, const ControlRig& rig, const BonusSeriesLevel& level,
                      const GameAssets& assets);

namespace bonus_set {

inline constexpr float kLineZ = 10.0f;
inline const engine::Vec3 kCamera{0.0f, 3.9f, -9.0f};
inline const engine::Vec3 kCameraEuler{1.5f, 0.0f, 0.0f};

}  // namespace bonus_set
