// Trails another scene object on chosen axes, with smooth damping and per-axis offsets, and keeps
// its own x within ±XClamp (the main camera uses it to follow the iron while ironing).
//
// Every frame, for x, then y, then z when that axis is enabled, the object's world position is
// smooth damped toward the same position with that one coordinate replaced by the target's plus
// the axis offset; the three passes share one `velocity`. Then x is clamped to ±XClamp whether or
// not x follows (an XClamp of 0 pins x to 0). Units: world units; `dampening` is the smoothing
// time in seconds of game time.
//
// The target is held by handle: when `FollowingObject` is unset before the first frame it becomes
// the first child of the object tagged `objTag`. A missing or removed target is logged once and
// only the clamp runs.
#pragma once

#include <limits>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

class FollowScript final : public engine::Behaviour {
    ENGINE_COMPONENT(FollowScript)
public:
    bool XAxis = true;
    bool YAxis = true;
    bool ZAxis = true;
    engine::Handle<engine::SceneObject> FollowingObject;
    std::string objTag = "Iron";
    float XOffset = 0.0f;
    float YOffset = 0.0f;
    float ZOffset = 0.0f;
    // No practical limit until the scene gives one.
    float XClamp = std::numeric_limits<float>::max();
    float dampening = 0.3f;
    engine::Vec3 velocity{0.0f};

    void Start() override;
    void Update() override;

private:
    void FollowAxes(const engine::Vec3& target);
    void ClampX();
    bool warnedTarget_ = false;
    bool warnedClamp_ = false;
};
