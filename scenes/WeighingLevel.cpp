/*
 * Turns a weighing entry's JSON into a WeighingLevel, stopping at the first fault with its place
 * and what was expected there. ReadWeighingLevel resets the level and checks the target, then
 * ReadItems and ReadMeter fill in the rest; nullopt means success. After a fault the level may be
 * half filled, so use it only on success. kModels serves both directions, from table name to shape
 * and back.
 */
#include "scenes/WeighingLevel.h"

#include <cmath>
#include <set>

using nlohmann::json;

namespace {

constexpr std::string_view kEntryKeys[] = {"targetWeight", "items", "meter"};
constexpr std::string_view kItemKeys[] = {"name", "mass", "model"};
constexpr std::string_view kMeterKeys[] = {"neutral", "fail", "win"};
constexpr size_t kMostItems = 12;
// This also bounds the target, at ten times as much because targets are in tenths. The fault texts
// spell out 50, 500 and twelve, so change them together with these limits.
constexpr float kHeaviestItem = 50.0f;

struct ModelName {
    std::string_view name;
    models::ItemShape model;
};
constexpr ModelName kModels[] = {{"weight", models::ItemShape::Weight}, {"apple", models::ItemShape::Apple}, {"can", models::ItemShape::Can},
                                 {"book", models::ItemShape::Book},     {"melon", models::ItemShape::Melon}, {"brick", models::ItemShape::Brick},
                                 {"cheese", models::ItemShape::Cheese}};

std::string KnownModels() {
    std::string known;
    for (const ModelName& m : kModels) {
        if (!known.empty()) known += ", ";
        known += m.name;
    }
    return known;
}

LevelCheck ReadItem(const json& value, const std::string& at, WeighingItem& item) {
    if (auto fault = CheckObject(value, at, {kItemKeys}, "{\"name\": ..., \"mass\": ..., \"model\": ...}")) return fault;
    auto name = value.find("name");
    if (name == value.end() || !name->is_string() || name->get<std::string>().empty())
        return LevelFault{FieldPlace(at, "name"), "expected a non-empty string"};
    item.name = name->get<std::string>();
    auto mass = value.find("mass");
    if (mass == value.end() || !mass->is_number()) return LevelFault{FieldPlace(at, "mass"), "expected a number"};
    item.mass = mass->get<float>();
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(item.mass > 0.0f && item.mass <= kHeaviestItem))
        return LevelFault{FieldPlace(at, "mass"), "must lie above 0 and at most 50"};
    auto model = value.find("model");
    // A missing or non-string model becomes an empty name, which matches no row and ends in the
    // unknown-model fault.
    const std::string m = model != value.end() && model->is_string() ? model->get<std::string>() : std::string();
    for (const ModelName& known : kModels)
        if (m == known.name) {
            item.model = known.model;
            return std::nullopt;
        }
    return LevelFault{FieldPlace(at, "model"), "unknown model \"" + m + "\" (known: " + KnownModels() + ")"};
}

LevelCheck ReadItems(const json& entry, const std::string& where, WeighingLevel& level) {
    const std::string at = FieldPlace(where, "items");
    auto items = entry.find("items");
    if (items == entry.end() || !items->is_array() || items->empty() || items->size() > kMostItems)
        return LevelFault{at, "expected one to twelve items"};
    std::set<std::string> names;
    for (size_t i = 0; i < items->size(); ++i) {
        WeighingItem item;
        if (auto fault = ReadItem((*items)[i], ItemPlace(at, i), item)) return fault;
        // The insert fails on a name already seen, so the later of two items gets the fault. It
        // needs the name intact, so it comes before the item is moved into the level.
        if (!names.insert(item.name).second)
            return LevelFault{FieldPlace(ItemPlace(at, i), "name"), "\"" + item.name + "\" names another item too"};
        level.items.push_back(std::move(item));
    }
    return std::nullopt;
}

LevelCheck ReadMeter(const json& entry, const std::string& where, WeighingLevel& level) {
    auto meter = entry.find("meter");
    if (meter == entry.end()) return std::nullopt;
    const std::string at = FieldPlace(where, "meter");
    if (auto fault = CheckObject(*meter, at, {kMeterKeys})) return fault;
    // Each colour is read into the level through its pointer, and a key left out keeps the level's
    // default.
    for (auto [key, colour] : {std::pair{"neutral", &level.neutralColor}, std::pair{"fail", &level.failColor},
                               std::pair{"win", &level.winColor}})
        if (auto found = meter->find(key); found != meter->end())
            if (auto fault = ReadColor(*found, FieldPlace(at, key), *colour)) return fault;
    return std::nullopt;
}

}  // namespace

const KeyList kWeighingKeys{kEntryKeys};

// A shape with no row in kModels comes back as "weight", so a new shape needs a row to keep its
// own name.
std::string_view ItemModelName(models::ItemShape model) {
    for (const ModelName& m : kModels)
        if (m.model == model) return m.name;
    return "weight";
}

LevelCheck ReadWeighingLevel(const json& entry, const std::string& where, WeighingLevel& level) {
    // ReadItems only appends, so without this reset the items of an earlier read would stay in the
    // level.
    level = WeighingLevel{};
    // 225 passes, while 22.5 is refused because it rounds to 23. Without the key the default
    // target stays.
    if (auto target = entry.find("targetWeight"); target != entry.end()) {
        if (!target->is_number() || !(target->get<float>() > 0.0f && target->get<float>() <= 10.0f * kHeaviestItem) ||
            target->get<float>() != std::round(target->get<float>()))
            return LevelFault{FieldPlace(where, "targetWeight"), "expected a whole number of tenths, 1..500"};
        level.targetWeight = target->get<float>();
    }
    if (auto fault = ReadItems(entry, where, level)) return fault;
    return ReadMeter(entry, where, level);
}
