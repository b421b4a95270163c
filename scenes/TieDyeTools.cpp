/*
 * Calling the tie-dye step leaves the scene, rig and set unchanged.
 */
#include "scenes/TieDyeTools.h"

void EquipTieDye(engine::Scene&, const ControlRig&, const DyeShopSet&, const DyeShopLevel&, const GameAssets&) {}
