/*
 * Reads a bonus series entry from JSON into the entry's bonusSeries: first the designs, one by
 * one, then the optional dip count. The first fault found is returned with its place and stops the
 * reading, so a faulty entry may be left partly filled; std::nullopt means it was read whole.
 */
#include "scenes/BonusSeriesEntry.h"

using nlohmann::json;

namespace {

constexpr std::string_view kDesignKeys[] = {"design", "buckets", "garment", "garmentColor"};
constexpr size_t kMostDesigns = 10;
constexpr size_t kBuckets = 3;  // the series' three buckets take each design's dyes
constexpr int kMostDips = 999;

LevelCheck ReadSeriesDesign(const json& item, const std::string& where, DyeShopLevel& look) {
    if (auto fault = CheckObject(item, where, {kDesignKeys})) return fault;
    // A series garment has no design of its own to fall back on.
    if (!item.contains("design")) return LevelFault{FieldPlace(where, "design"), "each design needs its bands"};
    auto buckets = item.find("buckets");
    if (buckets == item.end() || !buckets->is_array() || buckets->size() != kBuckets)
        return LevelFault{FieldPlace(where, "buckets"), "expected three colours, one per bucket"};
    look = DyeShopLevel{};
    return ReadGarmentLook(item, where, look);
}

}  // namespace

LevelCheck ReadBonusSeriesEntry(const json& item, const std::string& where, LevelEntry& entry) {
    BonusSeriesLevel& series = entry.bonusSeries;
    // Starting from a fresh level keeps designs from piling up if the same entry is read twice,
    // and gives dipsCounter its default when the key is absent.
    series = BonusSeriesLevel{};
    const std::string at = FieldPlace(where, "designs");
    auto designs = item.find("designs");
    if (designs == item.end() || !designs->is_array() || designs->empty() || designs->size() > kMostDesigns)
        return LevelFault{at, "expected one to ten designs"};
    for (size_t i = 0; i < designs->size(); ++i) {
        DyeShopLevel look;
        if (auto fault = ReadSeriesDesign((*designs)[i], ItemPlace(at, i), look)) return fault;
        series.designs.push_back(std::move(look));
    }
    if (auto dips = item.find("dipsCounter"); dips != item.end()) {
        // The type is tested before the range, so 12.0 or "12" is refused, as are 0 and 1000.
        if (!dips->is_number_integer() || *dips < 1 || *dips > kMostDips)
            return LevelFault{FieldPlace(where, "dipsCounter"), "expected a whole number 1..999"};
        series.dipsCounter = dips->get<int>();
    }
    return std::nullopt;
}
