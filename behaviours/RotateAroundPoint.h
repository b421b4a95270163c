// Orbits its object about a point: every frame it turns by `turnRate` degrees about the world
// axis `dir` through `point`'s position (a ceiling fan's blades about its hub, say). The rate is
// per frame, so the speed follows the frame rate, as the scenes were tuned.
//
// Without a point, or with a zero axis, it logs once and stays still.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

class RotateAroundPoint final : public engine::Behaviour {
    ENGINE_COMPONENT(RotateAroundPoint)
public:
    float turnRate = 1.0f;  // degrees per frame
    engine::Vec3 dir = engine::kUp;
    engine::Handle<engine::SceneObject> point;

    void Update() override;

private:
    bool warned_ = false;
};
