// Runs the game in a desktop window: the mouse is the finger.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/Game.h"
#include "app/Replay.h"

struct WindowRun {
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::optional<int64_t> frames;        // stop after this many frames; none: until the player quits
    std::filesystem::path screenshot;     // at exit, the last frame as a PNG
    std::filesystem::path screenshotDir;  // where F12 puts its pictures
};

// Opens the window and plays until the player quits (Escape, closing the window) or the frames
// run out. Real time drives the frames; the engine's fixed physics step keeps its own pace.
// Returns an empty string, or one line saying what failed (no display, no GL context, a picture
// that cannot be written).
std::string RunWindow(Game& game, const Replay& replay, const WindowRun& run);
