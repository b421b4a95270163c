// The craft stations' behaviours on the set's tools: the iron at the ironing station, the spray
// cans and the stencil at the spray stations, the stampers at the sticker stations, with what the
// HUD and the garment give them.
#pragma once

#include "scenes/ControlRig.h"
#include "scenes/DyeShopScene.h"
#include "scenes/LevelTable.h"

void EquipStations(engine::Scene& scene, const ControlRig& rig, const DyeShopSet& set, const DyeShopLevel& level,
                   const GameAssets& assets);
