// A hoop in the air: flying through it boosts the runner with a roll (once per boost) and plays
// the hoop's "GS_Hoop_Collected".
#pragma once

#include "platform/animation/Animator.h"
#include "platform/scene/SceneObject.h"

class GS_Hoop final : public engine::Behaviour {
    ENGINE_COMPONENT(GS_Hoop)
public:
    float boost = 50.0f;
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Handle<engine::Animator> anim_;
};
