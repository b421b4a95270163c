// The tie-dye tools where a level uses them (the tie-dye object, the injector, the sponge, the
// margins, the rotator and the meter), the sparkles and the station camera.
#pragma once

#include "scenes/ControlRig.h"
#include "scenes/DyeShopScene.h"
#include "scenes/LevelTable.h"

void EquipTieDye(engine::Scene& scene, const ControlRig& rig, const DyeShopSet& set, const DyeShopLevel& level,
                 const GameAssets& assets);
