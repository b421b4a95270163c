// Plays a particle effect when a collider whose object carries `objectTag` enters this object's
// trigger (a splash as the runner passes a gate, say).
#pragma once

#include <string>

#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"

class PlayParticleOnTrigger final : public engine::Behaviour {
    ENGINE_COMPONENT(PlayParticleOnTrigger)
public:
    std::string objectTag = "Player";
    engine::Handle<engine::ParticleSystem> ps;

    void OnTriggerEnter(engine::Collider& other) override;
};
