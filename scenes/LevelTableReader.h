// The kit every reader of a level-table entry is written with, so that each kind of scene reads
// its fields the same way and every fault names its place the same way: "scenes[3].design[1].depth".
//
// A reader takes the JSON value, the place it sits at and the field to fill, and returns the first
// fault it finds, or nothing. Every object a reader walks goes through `CheckKeys` first, so a
// misspelt field ("startsWhith") is refused instead of silently leaving its default.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

struct DyeShopLevel;

struct LevelFault {
    std::string where;  // "scenes[3].customers"
    std::string what;   // "unknown key \"hapy\" (did you mean \"happy\"?)"
};
using LevelCheck = std::optional<LevelFault>;
using KeyList = std::span<const std::string_view>;

// "scenes[3]" + "design" -> "scenes[3].design"; "scenes" + 3 -> "scenes[3]".
std::string FieldPlace(const std::string& where, std::string_view key);
std::string ItemPlace(const std::string& where, size_t index);

// Refuses the first key of `object` that none of `known` lists, naming it and, when one known key
// is a likely misspelling of it, that key. `object` must be a JSON object.
LevelCheck CheckKeys(const nlohmann::json& object, const std::string& where, std::initializer_list<KeyList> known);

// Refuses anything but an object, then its unknown keys: the first line of a reader.
LevelCheck CheckObject(const nlohmann::json& value, const std::string& where, std::initializer_list<KeyList> known,
                       std::string_view shape = "an object");

// [r, g, b, a] with channels in 0..1.
LevelCheck ReadColor(const nlohmann::json& value, const std::string& where, engine::Color& out);

// The optional array of strings under `key` of `object`; absent leaves `out` as it is.
LevelCheck ReadStrings(const nlohmann::json& object, std::string_view key, const std::string& where,
                       std::vector<std::string>& out);

// What a dye garment looks like and is dyed in: its "design" (two to four bands), its "buckets"
// (holding every colour of the design), its "garment" cut and "garmentColor". Absent keys leave
// `level` as it is. Shared by every kind of scene that has dye garments.
LevelCheck ReadGarmentLook(const nlohmann::json& item, const std::string& where, DyeShopLevel& level);
