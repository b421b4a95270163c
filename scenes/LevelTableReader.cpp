/*
 * Checks the shape of JSON values and copies them out, returning a LevelFault with the place and
 * the reason when one does not fit. CheckObject tests the type and then goes on to CheckKeys,
 * which searches the allowed lists with IsKnown and, on a miss, has UnknownKey word the fault.
 * UnknownKey uses TypoDistance to suggest the key that was probably meant.
 */
#include "scenes/LevelTableReader.h"

#include <algorithm>

using nlohmann::json;

namespace {

// Optimal string alignment distance (a swap of neighbours counts once), the usual measure of a typo.
size_t TypoDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i letters of `a` and the first j of `b`, so the
    // last cell is the answer. "dpeth" against "depth" gives 1, because the swap case steps back
    // two rows and two columns and adds one.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

bool IsKnown(std::string_view key, std::initializer_list<KeyList> known) {
    for (KeyList list : known)
        if (std::find(list.begin(), list.end(), key) != list.end()) return true;
    return false;
}

std::string UnknownKey(const std::string& key, std::initializer_list<KeyList> known) {
    // Keys that long designers type are caught at two slips; short ones only at one, or every
    // unknown two-letter key would "mean" some other.
    const size_t allowed = key.size() >= 6 ? 2 : 1;
    std::string_view closest;
    // Starting one above the limit means only distances within it can win, and a tie keeps the key
    // listed first. "hapy" has four letters, so one slip is allowed, and "happy" at distance 1
    // beats the starting 2.
    size_t best = allowed + 1;
    std::string all;
    for (KeyList list : known)
        for (std::string_view k : list) {
            all += (all.empty() ? "" : ", ") + std::string(k);
            // The distance is never smaller than the difference in length. The larger size goes
            // first because the subtraction is unsigned and would wrap around.
            const size_t lengthGap = key.size() > k.size() ? key.size() - k.size() : k.size() - key.size();
            if (lengthGap > allowed) continue;  // too far apart to be a slip, and cheap to skip
            if (const size_t d = TypoDistance(key, k); d < best) best = d, closest = k;
        }
    const std::string head = "unknown key \"" + key + "\"";
    if (!closest.empty()) return head + " (did you mean \"" + std::string(closest) + "\"?)";
    return head + " (known: " + (all.empty() ? "none" : all) + ")";
}

}  // namespace

std::string FieldPlace(const std::string& where, std::string_view key) { return where + "." + std::string(key); }
std::string ItemPlace(const std::string& where, size_t index) { return where + "[" + std::to_string(index) + "]"; }

LevelCheck CheckKeys(const json& object, const std::string& where, std::initializer_list<KeyList> known) {
    // The JSON object keeps its keys sorted, so of several unknown keys the alphabetically first
    // is reported, not the first in the file.
    for (const auto& [key, value] : object.items())
        if (!IsKnown(key, known)) return LevelFault{where, UnknownKey(key, known)};
    return std::nullopt;
}

LevelCheck CheckObject(const json& value, const std::string& where, std::initializer_list<KeyList> known,
                       std::string_view shape) {
    if (!value.is_object()) return LevelFault{where, "expected " + std::string(shape)};
    return CheckKeys(value, where, known);
}

LevelCheck ReadColor(const json& value, const std::string& where, engine::Color& out) {
    if (!value.is_array() || value.size() != 4) return LevelFault{where, "expected a colour [r, g, b, a]"};
    // Channels are gathered here so that `out` stays unchanged unless all four pass.
    float c[4];
    for (size_t i = 0; i < 4; ++i) {
        if (!value[i].is_number()) return LevelFault{where, "expected a colour [r, g, b, a]"};
        c[i] = value[i].get<float>();
        if (!(c[i] >= 0.0f && c[i] <= 1.0f)) return LevelFault{where, "colour channels must lie in 0..1"};
    }
    out = engine::Color{c[0], c[1], c[2], c[3]};
    return std::nullopt;
}

// Strings are appended, and those before a faulty item stay in `out`, so pass an empty vector to
// get just the file's.
LevelCheck ReadStrings(const json& object, std::string_view key, const std::string& where, std::vector<std::string>& out) {
    auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    const std::string at = FieldPlace(where, key);
    if (!found->is_array()) return LevelFault{at, "expected an array of strings"};
    for (const json& text : *found) {
        if (!text.is_string()) return LevelFault{at, "expected an array of strings"};
        out.push_back(text.get<std::string>());
    }
    return std::nullopt;
}
