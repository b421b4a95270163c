// The dye shop's own interface, added to the control rig's HUD: the complete and flip buttons, the
// design card, the tip line, the aiming marker, the iron's burn meter, the colour and sticker
// palettes with their locks and the brush slider, the sticker offer, and the sale's panels (the
// reward, the receipt, the customer or celebrity, the sold stamp, the celebrity offer, the unlock
// ring, the sell and retry buttons). Everything is wired into the level's manager.
#pragma once

#include "platform/core/Math.h"
#include "scenes/ControlRig.h"
#include "scenes/LevelTable.h"

// Slots that start locked; a press on the lock unlocks them for good.
inline constexpr int kFirstLockedColor = 5;
inline constexpr int kFirstLockedSticker = 4;

void BuildDyeShopHud(engine::Scene& scene, const ControlRig& rig, const DyeShopLevel& level, const GameAssets& assets);
