// Frame time and game time.
//
// Game time advances by the frame time scaled by `timeScale`; the raw frame time is clamped to
// `maximumDeltaTime` first, so a stall never turns into a huge step. Physics runs in fixed steps of
// `fixedDeltaTime` game seconds; inside a step `deltaTime` reads the fixed step, as the behaviours'
// FixedUpdate expects.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    float deltaTime = 0.0f;          // scaled seconds of this frame (or of the fixed step inside one)
    float unscaledDeltaTime = 0.0f;  // clamped, unscaled seconds of this frame
    double time = 0.0;               // scaled game time at the start of this frame
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    uint64_t frameCount = 0;         // frames begun so far; the first frame is 1
    bool inFixedStep = false;
};

}  // namespace engine
