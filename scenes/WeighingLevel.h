// What a designer sets on a weighing scene: the items on the table (name, mass, model), the
// target the right pan's fixed reference weighs, and the meter's colours.
//
//   { "name": "Kitchen Scale", "kind": "weighing", "targetWeight": 225,
//     "items": [ {"name": "Weight100", "mass": 10, "model": "weight"},
//                {"name": "Apple", "mass": 7.5, "model": "apple"}, ... ],
//     "meter": {"neutral": [1, 1, 1, 1], "fail": [0.9, 0.2, 0.2, 1], "win": [0.3, 0.85, 0.4, 1]} }
//
// Weights are tenths of a mass unit: "targetWeight" 225 is balanced by items of mass 22.5. The
// right pan holds a reference weight of the target; the player loads the left pan. "items" lists
// one to twelve items, each with a mass above 0 and at most 50 and one of the models below; names
// are unique (they name the items' objects). "meter" and each of its colours are optional.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "scenes/LevelTableReader.h"
#include "scenes/models/Scale.h"

struct WeighingItem {
    std::string name;
    float mass = 1.0f;
    models::ItemShape model = models::ItemShape::Weight;
};

struct WeighingLevel {
    float targetWeight = 225.0f;
    std::vector<WeighingItem> items;
    engine::Color neutralColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color failColor{0.92f, 0.22f, 0.2f, 1.0f};
    engine::Color winColor{0.3f, 0.85f, 0.4f, 1.0f};
};

// The keys a weighing entry adds to every entry's.
extern const KeyList kWeighingKeys;
// Reads a weighing entry's own keys into `level` (which starts from a level with no items).
LevelCheck ReadWeighingLevel(const nlohmann::json& entry, const std::string& where, WeighingLevel& level);
// "weight", "apple", ...; the name the table uses for a model.
std::string_view ItemModelName(models::ItemShape model);
