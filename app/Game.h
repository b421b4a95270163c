// The game assembled on the engine: the level table, the shared assets and the scene list.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "scenes/GameAssets.h"
#include "scenes/LevelTable.h"

// The name of the game's folder among the player's data folders.
inline constexpr std::string_view kSaveFolderName = "dyeshop";

struct GameConfig {
    std::filesystem::path assetFolder;  // empty: DefaultAssetFolder()
    std::filesystem::path saveFolder;   // empty: preferences in memory only
    uint64_t seed = 0x853c49e6748fea9bULL;
    int startScene = 0;
    bool gallery = false;  // start in the behaviour gallery (outside the scene list) instead
    // Called once the engine exists, before the first scene is built: where a session's start is
    // read or set. A non-empty return stops the creation with that message.
    std::function<std::string(engine::Engine&)> beforeFirstScene;
};

struct Game {
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<GameAssets> assets;
    LevelTable levels;
};

struct GameResult {
    std::unique_ptr<Game> game;
    std::string error;  // names the file, the place and the fault, when `game` is null
    // The fault lies in the caller's request (a start scene the list does not have), not in the
    // data: the executable treats it as a bad option.
    bool badRequest = false;
};

// Loads the data, builds the engine and activates the start scene.
GameResult CreateGame(const GameConfig& config);
