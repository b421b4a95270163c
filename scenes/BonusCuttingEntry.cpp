/*
 * Turns one JSON entry of the level table into a BonusCuttingLevel, checking each value before
 * storing it. Checks run in a fixed order and the first fault ends the read, so a caller hears of
 * one problem at a time and may be left with a half-filled entry. An empty result means the entry
 * was accepted.
 */
#include "scenes/BonusCuttingEntry.h"

#include <cmath>

using nlohmann::json;

namespace {

constexpr size_t kFewestPoints = 3, kMostPoints = 12;

// The turn at every corner has one sign, and no corner is straight.
bool IsConvex(const std::vector<engine::Vec2>& loop) {
    int sign = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        // The indices wrap, so the corners at the last and first points are tested too.
        const engine::Vec2 a = loop[i], b = loop[(i + 1) % loop.size()], c = loop[(i + 2) % loop.size()];
        // Cross product of two successive sides: (0,0), (1,0), (1,1) gives 1*1 - 0*0 = 1, a left
        // turn. A repeated point gives 0 and is refused as straight.
        const float turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (std::fabs(turn) < 1e-6f) return false;
        const int s = turn > 0.0f ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

LevelCheck ReadPattern(const json& item, const std::string& where, std::vector<engine::Vec2>& out) {
    const std::string at = FieldPlace(where, "pattern");
    auto pattern = item.find("pattern");
    if (pattern == item.end() || !pattern->is_array() || pattern->size() < kFewestPoints ||
        pattern->size() > kMostPoints)
        return LevelFault{at, "expected three to twelve points [x, y]"};
    out.clear();
    for (size_t i = 0; i < pattern->size(); ++i) {
        const json& p = (*pattern)[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            return LevelFault{ItemPlace(at, i), "expected a point [x, y]"};
        const engine::Vec2 point{p[0].get<float>(), p[1].get<float>()};
        // The edge itself is allowed, so [3.1, 4.6] passes; the negated test also refuses NaN.
        if (!(std::fabs(point.x) <= kFabricReach.x && std::fabs(point.y) <= kFabricReach.y))
            return LevelFault{ItemPlace(at, i), "lies off the fabric (within ±3.1, ±4.6 of its centre)"};
        out.push_back(point);
    }
    if (!IsConvex(out)) return LevelFault{at, "the outline must be convex, turning one way at every corner"};
    return std::nullopt;
}

}  // namespace

LevelCheck ReadBonusCuttingEntry(const json& item, const std::string& where, LevelEntry& entry) {
    BonusCuttingLevel& level = entry.bonusCutting;
    // Starting from defaults lets an absent scissorSpeed or reward keep its default, whatever the
    // entry held before.
    level = BonusCuttingLevel{};
    // The garment has no design of its own to fall back on.
    if (!item.contains("design")) return LevelFault{FieldPlace(where, "design"), "the garment needs its bands"};
    if (!item.contains("buckets")) return LevelFault{FieldPlace(where, "buckets"), "expected one to four colours"};
    if (auto fault = ReadGarmentLook(item, where, level.garment)) return fault;
    if (auto fault = ReadPattern(item, where, level.pattern)) return fault;
    if (auto speed = item.find("scissorSpeed"); speed != item.end()) {
        if (!speed->is_number() || !(*speed >= 1.0 && *speed <= 30.0))
            return LevelFault{FieldPlace(where, "scissorSpeed"), "expected a number 1..30"};
        level.scissorSpeed = speed->get<float>();
    }
    if (auto reward = item.find("reward"); reward != item.end()) {
        // The type test comes first: 500 passes, while 500.0 is parsed as a float and refused.
        if (!reward->is_number_integer() || *reward < 0 || *reward > 10000)
            return LevelFault{FieldPlace(where, "reward"), "expected a whole number 0..10000"};
        level.reward = reward->get<int>();
    }
    return std::nullopt;
}
