// The finish platform: a runner gliding into its approach (the trigger) starts the landing
// approach, and touching the platform (the solid collider) lands it and ends the level.
#pragma once

#include "platform/scene/SceneObject.h"

class GS_Finish final : public engine::Behaviour {
    ENGINE_COMPONENT(GS_Finish)
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerStay(engine::Collider& other) override;
};
