// The executable's command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    std::optional<int64_t> frames;
    std::filesystem::path saveDir;  // empty: the default save folder
    int scene = 0;
    uint64_t seed = 0x853c49e6748fea9bULL;
    std::filesystem::path replay;
    std::filesystem::path dump;
    std::filesystem::path screenshot;
    float screenshotScale = 1.0f;  // the headless screenshot's size over the screen's
    int screenWidth = 1080;
    int screenHeight = 1920;
    float frameTime = 1.0f / 60.0f;
    std::filesystem::path record;  // window only: the session as a replay
    bool validateLevels = false;   // play every level (or `levels`) for its best outcome
    std::vector<int> levels;
    std::filesystem::path recordPlays;  // with validateLevels: keep each level's play as a replay here
    bool gallery = false;  // the behaviour gallery instead of the scene list
    bool help = false;
    // Whether the command line gave these (a recorded session supplies them otherwise).
    bool sceneGiven = false, seedGiven = false, screenGiven = false;
};

struct OptionsResult {
    std::optional<Options> options;
    std::string error;  // one line naming the bad option, when `options` is empty
};

OptionsResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();
