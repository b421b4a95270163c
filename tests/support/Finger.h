// A player's finger for scenario tests: presses, moves and releases the primary pointer, and drags
// a scene object to a world position the way a player would, by watching where it is and moving
// the finger until it gets there (so the test does not depend on the drag's sensitivity or
// smoothing).
#pragma once

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "support/GameWorld.h"

namespace testing_support {

class Finger {
public:
    explicit Finger(GameWorld& world) : world_(world) {}

    void Press(engine::Vec2 screen);
    void MoveTo(engine::Vec2 screen);
    void Release();
    // A press and a release at one point, a frame apart.
    void Tap(engine::Vec2 screen);
    // A tap on the on-screen button whose object has this name.
    void Click(const std::string& button);
    bool down() const { return down_; }
    engine::Vec2 at() const { return at_; }  // where the finger is (or was last)

    // Presses on `object` (if not yet down) and moves the finger until the object's world x and y
    // are within `tolerance` of `target` and it has settled; returns whether it got there within
    // `maxFrames`. The finger stays down.
    // `maxStep` caps the finger's move per frame in pixels (a careful finger creeps).
    bool DragTo(engine::SceneObject& object, engine::Vec2 targetXY, float tolerance = 0.02f, int maxFrames = 900,
                float maxStep = 1e9f);

    // Everything the finger did, as replay lines ({"frame":..., "pointer":...} and clicks).
    const std::vector<std::string>& recorded() const { return recorded_; }

private:
    void Record(const std::string& event);
    engine::Vec2 ScreenOf(const engine::Vec3& world) const;

    GameWorld& world_;
    engine::Vec2 at_{0.0f};
    bool down_ = false;
    std::vector<std::string> recorded_;
};

}  // namespace testing_support
