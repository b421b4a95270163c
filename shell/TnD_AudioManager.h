// The scene's audio service. The game is silent: the play operations make no sound; the stop
// operations stop the two sources.
#pragma once

#include <memory>

#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"

class DI_Manager;

class TnD_AudioManager final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_AudioManager)
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    engine::Handle<DI_Manager> manager;
    engine::Handle<engine::AudioSource> effects;
    engine::Handle<engine::AudioSource> gameplay;
    Clip splashClip, rippleClip, dipOutClip, steamClip, steamPuffClip, canShakeClip, canSprayClip, stampClip,
        levelCompleteClip, starClip, starBurstClip, counterCashClip, counterPercentageClip, cheerClip,
        confettiClip, soldClip, customerClip;

    void Awake() override;

    void PlayEffect(const Clip& effect, float vol);
    void PlayGameplay(const Clip& effect, float vol, float pitch, bool canLoop);
    void PlayRipple();
    void PlaySpray();
    void StopEffect();
    void StopGameplay();
};
