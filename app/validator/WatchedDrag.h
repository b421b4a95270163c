// A finger that drags an object to a world position the way a player does: by watching where the
// object is and moving on until it gets there, so it does not depend on the drag's sensitivity or
// smoothing. Shared by the level validator and the scenario tests' finger.
#pragma once

#include <functional>

#include "platform/Engine.h"

namespace validator {

struct WatchedDrag {
    engine::Vec2 target{0.0f};  // the object's world x and y to reach
    float tolerance = 0.02f;
    int maxFrames = 900;
    float maxStep = 1e9f;       // the finger's largest move a frame, in pixels
};

// Where a finger lifts a garment to between dips: its pivot this high over the dye's surface,
// clear of the dye and of every bucket's rim.
inline constexpr float kClearOfTheDye = 1.5f;

// The finger's largest move a frame while it sinks a garment to near a band's depth: the garment
// trails a faster finger and would sink on past the depth it was taken to.
inline constexpr float kSinkingStep = 10.0f;

// Moves the finger from `from` (already down) a frame at a time through `moveTo`, which steps one
// frame, until the object's world x and y are within the tolerance of the target and have stayed
// so for a few frames; whether it got there in time.
bool DragWatching(const engine::Transform& object, const WatchedDrag& drag, engine::Vec2 from,
                  const std::function<engine::Vec2(const engine::Vec3&)>& screenOf,
                  const std::function<void(engine::Vec2)>& moveTo);

}  // namespace validator
