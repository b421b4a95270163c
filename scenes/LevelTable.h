// The scene list as data: assets/levels.json.
//
//   { "scenes": [ { "name": "Loader", "kind": "loader" },
//                 { "name": "Dye Shop 1", "kind": "dyeshop", "replayState": "Loop",
//                   "stations": ["iron", "sprayStencil"],
//                   "design": [ {"depth": 4, "color": [0.9, 0.2, 0.25, 1]}, ... ],
//                   "buckets": [ [0.9, 0.2, 0.25, 1], ... ],
//                   "garment": "tshirt", "stagesCount": 1,
//                   "customers": { "happy": [...], "okay": [...], "bad": [...] },
//                   "celebrities": [ {"name": "...", "caption": "..."} x 5 ] }, ... ] }
//
// A dye-shop level's design has two to four bands; band depths are the heights of the garment's
// pivot (its hem) below the dye surface, deepest first, each between 0.5 and 8, and the buckets
// hold every colour of the design (plus, if the designer likes, decoys). "stations" lists the
// station flags: "iron", "sprayStencil", "stickerStencil", "sprayFree", "stickerFree". A level that
// lists "sprayFree" goes from the dye to freehand spraying when the player ends the dye (then on
// as its other flags say); one whose "startsWith" is "sprayFree" skips the dye and begins with
// freehand spraying, so it has no dye to match. "tieDye": true puts the tie-dye tools (injector,
// sponge, margins) in the level.
//
// A weighing entry's own keys are in scenes/WeighingLevel.h.
// A bonus series ("kind": "bonusSeries") lists its "designs", one to ten, each with its "design"
// bands, exactly three "buckets" (the dyes the three buckets take while that design is on the
// line), and optionally its "garment" and "garmentColor"; "dipsCounter" (default 30, 1..999) is
// the budget of dips the whole series shares.
// A cutting bonus ("kind": "bonusCutting") is one garment dyed by dipping and then cut along a
// printed pattern; its own keys are in scenes/BonusCuttingEntry.h.
//
// The build index of a scene is its place in the array. Index 0 is the loader and the only loader;
// there are at least twelve scenes (the scene order jumps to index 11 after the last scene).
// `replayState` is "Loop" (default) or "Random"; "Random" needs at least two level scenes.
//
// The table refuses what it does not know: a key that no reader of its object lists (a misspelt
// "startsWhith") is a fault like any other, at every depth. A JSON syntax error is named by its
// line and column, "levels.json:3:14: not valid JSON (...)"; every other fault by its place,
// "levels.json: scenes[3].design[1]: unknown key \"colour\" (did you mean \"color\"?)". The readers'
// kit is scenes/LevelTableReader.h.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dyeshop/DI_Dye.h"
#include "scenes/GliderCourse.h"
#include "scenes/WeighingLevel.h"
#include "shell/GameController.h"

enum class SceneKind { Loader, DyeShop, Weighing, Glider, BonusSeries, BonusCutting };
enum class GarmentStyle { TShirt, Dress };

// What the game's texts call the garment ("TIP: DIP THE DRESS IN THE DYE").
inline const char* GarmentWord(GarmentStyle style) { return style == GarmentStyle::Dress ? "DRESS" : "SHIRT"; }

struct Celebrity {
    std::string name;
    std::string caption;
};

// What a designer sets on a dye-shop scene.
struct DyeShopLevel {
    DyeDesign design;                   // the requested bands, deepest first
    std::vector<engine::Color> buckets;  // the dye colours, left to right
    bool canIron = false, canSprayStencil = false, canStickerStencil = false, canSprayFree = false,
         canStickerFree = false;
    bool startsWithSprayFree = false;  // a scene element starts freehand spraying at once, skipping the dye
    bool tieDye = false;               // the tie-dye tools (injector, sponge, margins) stand by
    int stagesCount = 1;               // at least 1: a near-perfect dye bursts into stars
    GarmentStyle garment = GarmentStyle::TShirt;
    engine::Color garmentColor{0.97f, 0.96f, 0.93f, 1.0f};
    std::vector<std::string> happyCaptions, okayCaptions, badCaptions;
    std::vector<Celebrity> celebrities;  // five, taking turns
};

// What a designer sets on a bonus series: the designs to dye, one garment each, in order, and the
// budget of dips they share.
struct BonusSeriesLevel {
    // Each design's bands, its three bucket colours, the garment's cut and cloth colour.
    std::vector<DyeShopLevel> designs;
    int dipsCounter = 30;
};

// What a designer sets on a cutting bonus: the garment to dye (its bands, the buckets' dyes, its cut
// and cloth colour), the pattern printed on the fabric its picture becomes, how fast the scissor
// runs, and what a perfect cut pays.
struct BonusCuttingLevel {
    DyeShopLevel garment;
    // The pattern's outline on the fabric, world units about the fabric's centre, a convex loop.
    // The scissor cuts along each side in turn, side k running from point k to point k + 1.
    std::vector<engine::Vec2> pattern;
    float scissorSpeed = 6.0f;  // units a second along the scissor's path
    int reward = 500;           // dollars for a 100% cut; a lower score pays its share
};

struct LevelEntry {
    std::string name;
    SceneKind kind = SceneKind::DyeShop;
    ReplayStates replayState = ReplayStates::Loop;
    DyeShopLevel dyeShop;          // for kind DyeShop
    WeighingLevel weighing;        // for kind Weighing
    GliderCourse glider;           // for kind Glider
    BonusSeriesLevel bonusSeries;  // for kind BonusSeries
    BonusCuttingLevel bonusCutting;  // for kind BonusCutting
};

// A playable level for entries that give no design of their own: two bands, three buckets.
DyeShopLevel DefaultDyeShopLevel();

struct LevelTable {
    std::vector<LevelEntry> scenes;
};

struct LevelTableResult {
    std::optional<LevelTable> table;
    // "FILE: scenes[3].replayState: expected \"Loop\" or \"Random\"", when `table` is empty.
    std::string error;
};

LevelTableResult ParseLevelTable(std::string_view text, std::string_view fileName);
LevelTableResult LoadLevelTable(const std::filesystem::path& file);
