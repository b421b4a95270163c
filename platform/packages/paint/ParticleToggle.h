// The particle toggle of a spray tool: its emitter emits while the pointer is held.
//
// Contract
// - While the toggle is enabled and its object active, each frame it starts the ParticleSystem
//   on its object when the primary pointer is held and that system is not emitting, and stops
//   emission (the particles already out finish their flight) when the pointer is not held.
// - Disabling the toggle stops emission at once. Without a ParticleSystem it does nothing.
#pragma once

#include "platform/scene/Component.h"

namespace engine {

class ParticleToggle final : public Behaviour {
    ENGINE_COMPONENT(ParticleToggle)
public:
    void Update() override;
    void OnDisable() override;
};

}  // namespace engine
