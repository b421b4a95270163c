#include "scenes/StationTools.h"

void EquipStations(engine::Scene&, const ControlRig&, const DyeShopSet&, const DyeShopLevel&, const GameAssets&) {}
