// Anything the runner must not touch: touching it starts the runner's death, which this obstacle
// hosts.
#pragma once

#include "platform/scene/SceneObject.h"

class GS_Obstacle final : public engine::Behaviour {
    ENGINE_COMPONENT(GS_Obstacle)
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};
