// A short buzz whenever this object's particles hit something.
#pragma once

#include "platform/Engine.h"

class TnD_HapticManager;

class TnD_ParticleHaptics final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_ParticleHaptics)
public:
    engine::Handle<TnD_HapticManager> hapticManager;

    void Start() override;
    void OnParticleCollision(engine::SceneObject& other) override;
};
