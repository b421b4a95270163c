// The level table's reader of a bonus series entry ("kind": "bonusSeries"); see LevelTable.h for
// the format.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "scenes/LevelTable.h"
#include "scenes/LevelTableReader.h"

// The keys a bonus series entry adds to every entry's.
inline constexpr std::string_view kBonusSeriesKeys[] = {"designs", "dipsCounter"};

LevelCheck ReadBonusSeriesEntry(const nlohmann::json& item, const std::string& where, LevelEntry& entry);
