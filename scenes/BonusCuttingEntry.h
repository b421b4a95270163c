// The level table's reader of a cutting bonus entry ("kind": "bonusCutting"):
//
//   { "name": "Snip Skirt", "kind": "bonusCutting",
//     "design": [ {"depth": 4, "color": [...]}, {"depth": 2, "color": [...]} ],
//     "buckets": [ [...], [...], [...] ], "garment": "tshirt", "garmentColor": [...],
//     "pattern": [ [-1.6, -4], [1.6, -4], [1.05, 0.8], [-1.05, 0.8] ],
//     "scissorSpeed": 6, "reward": 500 }
//
// "design" (two to four bands, deepest first) and "buckets" (one to four dyes holding every colour
// of the design) are the garment's, as in a dye-shop level; "garment" and "garmentColor" are
// optional. "pattern" is the outline printed on the fabric, three to twelve points about the
// fabric's centre in world units, a convex loop lying within the fabric (kFabricReach); the
// scissor cuts along its sides in order, so a designer lists first the side to cut first.
// "scissorSpeed" (1..30, default 6) is how fast the scissor runs along its path, "reward" (0..10000,
// default 500) what a perfect cut pays.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "scenes/LevelTable.h"
#include "scenes/LevelTableReader.h"

// The keys a cutting bonus entry adds to every entry's.
inline constexpr std::string_view kBonusCuttingKeys[] = {"design",  "buckets",      "garment", "garmentColor",
                                                        "pattern", "scissorSpeed", "reward"};

// The photographed garment lies within ± this of the fabric's centre (world units): a pattern
// must too, and the scissor's path runs around it just outside.
inline constexpr engine::Vec2 kFabricReach{3.1f, 4.6f};

LevelCheck ReadBonusCuttingEntry(const nlohmann::json& item, const std::string& where, LevelEntry& entry);
