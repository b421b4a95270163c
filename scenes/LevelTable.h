// The scene list as data: assets/levels.json.
//
//   { "scenes": [ { "name": "Loader", "kind": "loader" },
//                 { "name": "Dye Shop 1", "kind": "dyeshop", "replayState": "Loop" }, ... ] }
//
// The build index of a scene is its place in the array. Index 0 is the loader and the only loader;
// there are at least twelve scenes (the scene order jumps to index 11 after the last scene).
// `replayState` is "Loop" (default) or "Random"; "Random" needs at least two level scenes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/GameController.h"

enum class SceneKind { Loader, DyeShop };

struct LevelEntry {
    std::string name;
    SceneKind kind = SceneKind::DyeShop;
    ReplayStates replayState = ReplayStates::Loop;
};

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
