// Every preference-store key the game reads or writes. All values are 32-bit integers.
#pragma once

#include <string>

namespace prefkeys {

inline constexpr const char* kCurrentLevel = "currentLevel";          // the level number shown
inline constexpr const char* kProgressedLevels = "progressedLevels";  // levels advanced through, from 1
inline constexpr const char* kCurrentMoney = "currentMoney";          // money total in dollars
inline constexpr const char* kLastScene = "LastScene";                // build index of the last level scene
inline constexpr const char* kCanSFX = "canSFX";                      // 1 sound effects on, 0 off
inline constexpr const char* kCanVibrate = "canVibrate";              // 1 vibration on, 0 off
inline constexpr const char* kCelebIndex = "CelebIndex";              // next celebrity, 0..4
inline constexpr const char* kUnlockableFill = "UnlockableFill";      // percent towards the next unlock

// "Color0".."Color7", "Sticker0".."Sticker7": present when the slot is unlocked.
inline std::string ColorSlot(int slot) { return "Color" + std::to_string(slot); }
inline std::string StickerSlot(int slot) { return "Sticker" + std::to_string(slot); }
inline constexpr int kSlotCount = 8;

}  // namespace prefkeys
