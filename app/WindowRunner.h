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
    std::filesystem::path screenshotDir;  // where F12 puts its pictures and F9 its recordings
    ReplaySession start;                  // how the session began, for its recording
    std::filesystem::path record;         // also write the recording here as it grows
};

// Opens the window and plays until the player quits (Escape, closing the window) or the frames
// run out. Real time drives the frames; the engine's fixed physics step keeps its own pace. A
// replay that is a recorded session drives the frames by its recorded times instead, and the
// player's own input waits until it has played out. The session is recorded as it goes (F9 saves
// it so far; `run.record` streams it).
// Returns an empty string, or one line saying what failed (no display, no GL context, a picture
// that cannot be written).
std::string RunWindow(Game& game, const Replay& replay, const WindowRun& run);
