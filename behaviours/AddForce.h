// A development push: each time key V is pressed, `force` is given to the object's rigid body as
// one impulse (mass x units per second). Without a rigid body it logs once.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

class AddForce final : public engine::Behaviour {
    ENGINE_COMPONENT(AddForce)
public:
    engine::Vec3 force{0.0f};

    void Update() override;

private:
    bool warned_ = false;
};
