// Plays a particle effect after a delay, when scene wiring (a button, an animation event) asks.
#pragma once

#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"

class PlayParticle final : public engine::Behaviour {
    ENGINE_COMPONENT(PlayParticle)
public:
    engine::Handle<engine::ParticleSystem> ps;

    // Waits `delay` seconds of game time, then plays `ps`.
    void Play(float delay);

private:
    engine::Sequence PlayAfter(float delay);
};
