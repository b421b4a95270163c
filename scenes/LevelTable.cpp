/*
 * Turns the JSON scene list into a checked LevelTable, or into one message naming the first fault.
 * LoadLevelTable reads the file and passes its text to ParseLevelTable, which has ReadEntry fill
 * one LevelEntry per array item and then runs CheckOrder over the whole list. ReadEntry looks up
 * the item's kind in kKinds, and that row supplies both the extra keys allowed and the reader to
 * call. A reader writes into the entry it is given and returns a fault or nothing; a fault drops
 * the whole table.
 */
#include "scenes/LevelTable.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "scenes/BonusCuttingEntry.h"
#include "scenes/BonusSeriesEntry.h"
#include "scenes/LevelTableReader.h"

using nlohmann::json;

namespace {

constexpr int kMinimumScenes = 12;

using Fault = LevelFault;

// The keys each object of the table may hold; anything else is a fault.
constexpr std::string_view kDocumentKeys[] = {"scenes"};
constexpr std::string_view kEntryKeys[] = {"name", "kind", "replayState"};
// Keep this list in step with the keys ReadDyeShop and its helpers look up: a key that is read
// there but not listed here is refused in ReadEntry before the reader runs.
constexpr std::string_view kDyeShopKeys[] = {"design",      "buckets",    "stations", "customers",
                                             "celebrities", "startsWith", "tieDye",   "garment",
                                             "garmentColor", "stagesCount"};
constexpr std::string_view kBandKeys[] = {"depth", "color"};
constexpr std::string_view kCustomerKeys[] = {"happy", "okay", "bad"};
constexpr std::string_view kCelebrityKeys[] = {"name", "caption"};

// A design in the file replaces the level's bands as a whole, so the two never mix. After a fault
// the level may hold only some of the bands; the callers here pass the fault up and the entry is
// dropped.
std::optional<Fault> ReadDesign(const json& item, const std::string& where, DyeShopLevel& level) {
    auto design = item.find("design");
    if (design == item.end()) return std::nullopt;  // the default design stays
    if (!design->is_array() || design->size() < 2 || design->size() > 4)
        return Fault{where + ".design", "expected two to four bands"};
    level.design.clear();
    for (size_t i = 0; i < design->size(); ++i) {
        const std::string at = ItemPlace(where + ".design", i);
        const json& band = (*design)[i];
        if (auto fault = CheckObject(band, at, {kBandKeys}, "{\"depth\": ..., \"color\": [...]}")) return fault;
        auto depth = band.find("depth");
        if (depth == band.end() || !depth->is_number()) return Fault{at + ".depth", "expected a number"};
        DI_Dye dye;
        dye.dyeAmount = depth->get<float>();
        // The negated test also refuses NaN, for which both comparisons are false.
        if (!(dye.dyeAmount >= 0.5f && dye.dyeAmount <= 8.0f)) return Fault{at + ".depth", "must lie in 0.5..8"};
        // Equal depths are refused too: 4 then 2 passes, while 4 then 4 or 2 then 4 stops at the
        // second band. The emptiness test lets the first band through and guards back().
        if (!level.design.empty() && dye.dyeAmount >= level.design.back().dyeAmount)
            return Fault{at + ".depth", "bands go from the deepest to the shallowest"};
        auto color = band.find("color");
        if (color == band.end()) return Fault{at + ".color", "expected a colour [r, g, b, a]"};
        if (auto fault = ReadColor(*color, at + ".color", dye.dyeColor)) return fault;
        level.design.push_back(dye);
    }
    return std::nullopt;
}

// The colour check runs even without a "buckets" key, so an entry that changes only its design
// must stay within the colours of the buckets already in the level.
std::optional<Fault> ReadBuckets(const json& item, const std::string& where, DyeShopLevel& level) {
    auto buckets = item.find("buckets");
    if (buckets != item.end()) {
        if (!buckets->is_array() || buckets->size() < 1 || buckets->size() > 4)
            return Fault{where + ".buckets", "expected one to four colours"};
        level.buckets.clear();
        for (size_t i = 0; i < buckets->size(); ++i) {
            engine::Color c;
            if (auto fault = ReadColor((*buckets)[i], ItemPlace(where + ".buckets", i), c)) return fault;
            level.buckets.push_back(c);
        }
    }
    // A design colour that no bucket holds could never be dyed.
    for (size_t i = 0; i < level.design.size(); ++i) {
        // With a design of red and blue and buckets of blue and yellow, the red band finds no
        // match and the fault names design[0], not the buckets.
        bool held = false;
        for (const engine::Color& c : level.buckets) held = held || engine::ColorsEqual(c, level.design[i].dyeColor);
        if (!held)
            return Fault{where + ".design[" + std::to_string(i) + "].color", "no bucket holds this colour"};
    }
    return std::nullopt;
}

// Flags are only switched on here; a station left out keeps the value the level came with, which
// is false after DefaultDyeShopLevel. Naming a station twice changes nothing.
std::optional<Fault> ReadStations(const json& item, const std::string& where, DyeShopLevel& level) {
    auto stations = item.find("stations");
    if (stations == item.end()) return std::nullopt;
    if (!stations->is_array()) return Fault{where + ".stations", "expected an array of station names"};
    for (const json& name : *stations) {
        const std::string s = name.is_string() ? name.get<std::string>() : std::string();
        bool* flag = s == "iron"             ? &level.canIron
                     : s == "sprayStencil"   ? &level.canSprayStencil
                     : s == "stickerStencil" ? &level.canStickerStencil
                     : s == "sprayFree"      ? &level.canSprayFree
                     : s == "stickerFree"    ? &level.canStickerFree
                                             : nullptr;
        if (flag == nullptr)
            return Fault{where + ".stations",
                         "unknown station \"" + s + "\" (known: iron, sprayStencil, stickerStencil, sprayFree, stickerFree)"};
        *flag = true;
    }
    return std::nullopt;
}

std::optional<Fault> ReadBuyers(const json& item, const std::string& where, DyeShopLevel& level) {
    if (auto customers = item.find("customers"); customers != item.end()) {
        const std::string at = where + ".customers";
        if (auto fault = CheckObject(*customers, at, {kCustomerKeys})) return fault;
        // ReadStrings appends, so it fills fresh vectors; reading straight into the level would
        // add the file's captions to the default ones. A list absent from the file is still empty
        // at the test below, so "customers" must give all three.
        std::vector<std::string> happy, okay, bad;
        if (auto f = ReadStrings(*customers, "happy", at, happy)) return f;
        if (auto f = ReadStrings(*customers, "okay", at, okay)) return f;
        if (auto f = ReadStrings(*customers, "bad", at, bad)) return f;
        if (happy.empty() || okay.empty() || bad.empty())
            return Fault{at, "needs at least one \"happy\", \"okay\" and \"bad\" caption"};
        level.happyCaptions = std::move(happy);
        level.okayCaptions = std::move(okay);
        level.badCaptions = std::move(bad);
    }
    if (auto celebrities = item.find("celebrities"); celebrities != item.end()) {
        const std::string at = where + ".celebrities";
        if (!celebrities->is_array() || celebrities->size() != 5) return Fault{at, "expected five celebrities"};
        level.celebrities.clear();
        for (size_t i = 0; i < celebrities->size(); ++i) {
            const json& c = (*celebrities)[i];
            const std::string shape = "{\"name\": ..., \"caption\": ...}";
            if (auto fault = CheckObject(c, ItemPlace(at, i), {kCelebrityKeys}, shape)) return fault;
            auto name = c.find("name"), caption = c.find("caption");
            if (name == c.end() || caption == c.end() || !name->is_string() || !caption->is_string())
                return Fault{ItemPlace(at, i), "each celebrity is " + shape};
            level.celebrities.push_back({name->get<std::string>(), caption->get<std::string>()});
        }
    }
    return std::nullopt;
}

// Each step overrides just the keys the item holds, so an entry with only a name and a kind is
// already complete. The defaults must come first, because the assignment replaces the whole level.
std::optional<Fault> ReadDyeShop(const json& item, const std::string& where, DyeShopLevel& level) {
    level = DefaultDyeShopLevel();
    if (auto f = ReadGarmentLook(item, where, level)) return f;
    if (auto f = ReadStations(item, where, level)) return f;
    if (auto f = ReadBuyers(item, where, level)) return f;
    if (auto starts = item.find("startsWith"); starts != item.end()) {
        if (!starts->is_string() || (*starts != "dye" && *starts != "sprayFree"))
            return Fault{where + ".startsWith", "expected \"dye\" or \"sprayFree\""};
        // Writing "dye" gives the same result as leaving the key out. Neither value touches
        // canSprayFree, which is set from the stations list.
        level.startsWithSprayFree = *starts == "sprayFree";
    }
    if (auto tieDye = item.find("tieDye"); tieDye != item.end()) {
        if (!tieDye->is_boolean()) return Fault{where + ".tieDye", "expected true or false"};
        level.tieDye = tieDye->get<bool>();
    }
    if (auto stages = item.find("stagesCount"); stages != item.end()) {
        // A value such as 2.0 is refused because is_number_integer looks at the JSON type, not at
        // the amount. The range test runs before get<int>, so the conversion cannot overflow.
        if (!stages->is_number_integer() || *stages < 0 || *stages > 10)
            return Fault{where + ".stagesCount", "expected a whole number 0..10"};
        level.stagesCount = stages->get<int>();
    }
    return std::nullopt;
}

std::optional<Fault> ReadDyeShopEntry(const json& item, const std::string& where, LevelEntry& entry) {
    return ReadDyeShop(item, where, entry.dyeShop);
}

std::optional<Fault> ReadWeighingEntry(const json& item, const std::string& where, LevelEntry& entry) {
    return ReadWeighingLevel(item, where, entry.weighing);
}

std::optional<Fault> ReadGliderEntry(const json& item, const std::string& where, LevelEntry& entry) {
    return ReadGliderCourse(item, where, entry.glider);
}

// One row per kind of scene: its name in the file, the keys it adds to every entry's and the
// reader of those keys (none for a kind without fields of its own).
struct KindReader {
    std::string_view name;
    SceneKind kind;
    KeyList keys;
    // ReadEntry calls this after CheckKeys has accepted the item, so a reader need not look for
    // unknown keys at the item's top level, only in the objects nested inside it.
    std::optional<Fault> (*read)(const json& item, const std::string& where, LevelEntry& entry);
};
// The row order is the order of the names in the unknown kind fault. A new kind needs a row here
// and a branch in BuildLevelScene, which otherwise builds just the control rig for it.
const KindReader kKinds[] = {
    {"loader", SceneKind::Loader, {}, nullptr},
    {"dyeshop", SceneKind::DyeShop, kDyeShopKeys, ReadDyeShopEntry},
    {"weighing", SceneKind::Weighing, kWeighingKeys, ReadWeighingEntry},
    {"glider", SceneKind::Glider, kGliderKeys, ReadGliderEntry},
    {"bonusSeries", SceneKind::BonusSeries, kBonusSeriesKeys, ReadBonusSeriesEntry},
    {"bonusCutting", SceneKind::BonusCutting, kBonusCuttingKeys, ReadBonusCuttingEntry},
};

// On success `out` points into kKinds, which lives as long as the program. On a fault it is left
// as it was, null in ReadEntry, so the result must be checked before it is used.
std::optional<Fault> ReadKind(const json& item, const std::string& where, const KindReader*& out) {
    auto kind = item.find("kind");
    if (kind == item.end() || !kind->is_string()) return Fault{where + ".kind", "expected a string"};
    std::string known;
    for (const KindReader& k : kKinds) {
        if (*kind == k.name) {
            out = &k;
            return std::nullopt;
        }
        known += (known.empty() ? "" : ", ") + std::string(k.name);
    }
    return Fault{where + ".kind", "unknown kind \"" + kind->get<std::string>() + "\" (known: " + known + ")"};
}

std::optional<Fault> ReadEntry(const json& item, size_t index, LevelEntry& entry) {
    const std::string where = ItemPlace("scenes", index);
    if (!item.is_object()) return Fault{where, "expected an object"};
    auto name = item.find("name");
    if (name == item.end() || !name->is_string() || name->get<std::string>().empty())
        return Fault{where + ".name", "expected a non-empty string"};
    entry.name = name->get<std::string>();
    const KindReader* kind = nullptr;
    // The kind has to be known before the keys are checked, since a key can be right for one kind
    // and unknown to another: "stations" passes in a dyeshop entry and is refused in a loader.
    if (auto fault = ReadKind(item, where, kind)) return fault;
    entry.kind = kind->kind;
    if (auto fault = CheckKeys(item, where, {kEntryKeys, kind->keys})) return fault;
    if (auto replay = item.find("replayState"); replay != item.end()) {
        std::string r = replay->is_string() ? replay->get<std::string>() : std::string();
        if (r == "Loop")
            entry.replayState = ReplayStates::Loop;
        else if (r == "Random")
            entry.replayState = ReplayStates::Random;
        else
            return Fault{where + ".replayState", "expected \"Loop\" or \"Random\""};
    }
    return kind->read ? kind->read(item, where, entry) : std::nullopt;
}

// The count is tested first, so scenes[0] exists when it is read. These rules concern the list as
// a whole and so wait until the entries have been read.
std::optional<Fault> CheckOrder(const LevelTable& table) {
    if (static_cast<int>(table.scenes.size()) < kMinimumScenes)
        return Fault{"scenes", "needs at least " + std::to_string(kMinimumScenes) + " scenes, has " +
                                   std::to_string(table.scenes.size())};
    if (table.scenes[0].kind != SceneKind::Loader) return Fault{"scenes[0].kind", "build index 0 must be the loader"};
    for (size_t i = 1; i < table.scenes.size(); ++i)
        if (table.scenes[i].kind == SceneKind::Loader)
            return Fault{"scenes[" + std::to_string(i) + "].kind", "only build index 0 may be the loader"};
    return std::nullopt;
}

}  // namespace

// ReadDesign has to run before ReadBuckets, which compares the buckets with the design the level
// then holds; swapped, a new design would go unchecked. The level is not reset here, so the caller
// decides what stands in for absent keys.
LevelCheck ReadGarmentLook(const json& item, const std::string& where, DyeShopLevel& level) {
    if (auto f = ReadDesign(item, where, level)) return f;
    if (auto f = ReadBuckets(item, where, level)) return f;
    if (auto garment = item.find("garment"); garment != item.end()) {
        if (!garment->is_string() || (*garment != "tshirt" && *garment != "dress"))
            return Fault{where + ".garment", "expected \"tshirt\" or \"dress\""};
        level.garment = *garment == "dress" ? GarmentStyle::Dress : GarmentStyle::TShirt;
    }
    if (auto color = item.find("garmentColor"); color != item.end())
        if (auto f = ReadColor(*color, where + ".garmentColor", level.garmentColor)) return f;
    return std::nullopt;
}

// These values must pass the readers' own rules, because they stay wherever a key is absent: bands
// 4 then 2 run deepest first, and red and blue each have a bucket, with yellow as a spare. An
// entry that gives only "buckets" must therefore still include this red and blue.
DyeShopLevel DefaultDyeShopLevel() {
    DyeShopLevel level;
    const engine::Color red{0.9f, 0.2f, 0.25f, 1.0f}, blue{0.2f, 0.45f, 0.9f, 1.0f}, yellow{1.0f, 0.8f, 0.2f, 1.0f};
    level.design = {{4.0f, red}, {2.0f, blue}};
    level.buckets = {red, blue, yellow};
    level.happyCaptions = {"I love it! Take my money!"};
    level.okayCaptions = {"Not bad. I'll take it."};
    level.badCaptions = {"Well... it's a shirt, I guess."};
    level.celebrities = {{"Mara Vance", "Darling, this is iconic!"},
                         {"DJ Kilowatt", "This drops harder than my beats!"},
                         {"Sir Reginald", "Splendid craftsmanship, splendid!"},
                         {"Luna Starr", "My fans are going to lose it!"},
                         {"Coach Brick", "Champion quality. Wrap it up!"}};
    return level;
}

LevelTableResult ParseLevelTable(std::string_view text, std::string_view fileName) {
    auto fail = [&](const Fault& f) {
        return LevelTableResult{std::nullopt, std::string(fileName) + ": " + f.where + ": " + f.what};
    };
    engine::JsonParse parsed = engine::ParseJsonText(text);
    if (parsed.error) return {std::nullopt, std::string(fileName) + ":" + parsed.error->Describe()};
    const json& doc = parsed.value;
    if (auto fault = CheckObject(doc, "document", {kDocumentKeys})) return fail(*fault);
    auto scenes = doc.find("scenes");
    if (scenes == doc.end() || !scenes->is_array()) return fail({"scenes", "expected an array"});
    LevelTable table;
    for (size_t i = 0; i < scenes->size(); ++i) {
        LevelEntry entry;
        if (auto fault = ReadEntry((*scenes)[i], i, entry)) return fail(*fault);
        table.scenes.push_back(std::move(entry));
    }
    if (auto fault = CheckOrder(table)) return fail(*fault);
    return {std::move(table), {}};
}

LevelTableResult LoadLevelTable(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, file.string() + ": cannot be read"};
    std::stringstream text;
    // An empty file inserts nothing and sets the failbit of `text`, but str() still returns an
    // empty string, which is left to the parser to judge.
    text << in.rdbuf();
    return ParseLevelTable(text.str(), file.string());
}
