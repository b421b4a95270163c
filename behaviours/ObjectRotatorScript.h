// Spins its object on its own: every physics step it turns by `turnRate` degrees about the world
// axis `dir` through the centre of the world bounds of the first collider on the object or its
// descendants (so a garment spins about the middle of its shape, not its pivot). Without a
// collider it turns about its own position. Because it runs per physics step, the speed is
// `turnRate` / fixedDeltaTime degrees per second of game time, whatever the frame rate.
//
// A zero or non-finite axis, or a non-finite rate, is logged once and the object stays still.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

class ObjectRotatorScript final : public engine::Behaviour {
    ENGINE_COMPONENT(ObjectRotatorScript)
public:
    float turnRate = 1.0f;       // degrees per physics step
    engine::Vec3 dir = engine::kUp;  // world axis

    void FixedUpdate() override;

private:
    engine::Vec3 Pivot() const;
    bool warned_ = false;
};
