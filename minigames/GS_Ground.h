// A run of ground: the runner lands when it touches and kicks off when it leaves.
#pragma once

#include "platform/scene/SceneObject.h"

class GS_Ground final : public engine::Behaviour {
    ENGINE_COMPONENT(GS_Ground)
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
};
