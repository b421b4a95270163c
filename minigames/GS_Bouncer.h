// A springy pad: the runner that touches it is thrown up with `force`.
#pragma once

#include "platform/scene/SceneObject.h"

class GS_Bouncer final : public engine::Behaviour {
    ENGINE_COMPONENT(GS_Bouncer)
public:
    float force = 100.0f;
    void OnCollisionEnter(const engine::Collision& collision) override;
};
