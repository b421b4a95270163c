// Runs the game without a window: frames advance by a fixed frame time (or, for a recorded
// session, by the times it recorded), input comes from a replay.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Game.h"
#include "app/Replay.h"

struct HeadlessRun {
    int64_t frames = 600;
    float frameTime = 1.0f / 60.0f;
    // Called before each frame with its index in the run (0 .. frames - 1), after its replay
    // events are queued: how a screenshot run draws its last frame.
    std::function<void(int64_t index)> beforeFrame;
};

// Runs `run.frames` frames of `game`, feeding `replay`.
void RunHeadless(Game& game, const Replay& replay, const HeadlessRun& run);

// A few lines on what happened, for a person reading the terminal.
std::string Summary(Game& game);
