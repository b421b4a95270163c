// The stations' palettes along the bottom of the screen: eight slots, slot i choosing tool i of
// its station (the manager links them), the later slots locked until the player unlocks them.
#pragma once

#include <string>

#include "dyeshop/UnlockableButton.h"
#include "platform/Engine.h"

namespace shop {

// Slots that start locked; a press on the lock unlocks them for good.
inline constexpr int kFirstLockedColor = 5;
inline constexpr int kFirstLockedSticker = 4;

// A palette under the HUD panel, hidden until its stage shows it; slot i is child i.
engine::SceneObject& Palette(engine::Scene& scene, engine::SceneObject& hudPanel, const char* name);
// Slot `i` of `palette`: a button that isolates its tool.
engine::SceneObject& PaletteSlot(engine::Scene& scene, engine::SceneObject& palette, const std::string& name, int i);
// The lock over a slot: a press stores the unlock and frees the slot.
void LockSlot(engine::Scene& scene, engine::SceneObject& slot, UnlockableType type);

}  // namespace shop
