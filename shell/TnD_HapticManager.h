// The scene's haptic service: every operation is gated on the player's vibration setting and
// drives the haptics package.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Engine.h"

class DI_Manager;

// The text of a haptic pattern file, as set on the service.
struct TextAsset {
    std::string name;
    std::string text;
};

class TnD_HapticManager final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_HapticManager)
public:
    engine::Handle<DI_Manager> manager;
    float intensity = 0.0f;
    float sharpness = 0.0f;
    bool isContinuousPlaying = false;
    std::shared_ptr<const TextAsset> stampAHAP;
    std::shared_ptr<const TextAsset> starsAHAP;
    std::shared_ptr<const TextAsset> moneyAHAP;
    std::shared_ptr<const TextAsset> splashAHAP;

    void Start() override;
    void Update() override;

    void PlayTransient(float intensity, float sharpness);
    // A continuous haptic for `_duration` seconds; started by the caller on a host of its own.
    engine::Sequence PlayContinuous(float _intensity, float _sharpness, float _duration, bool reset);
    void StopContinuous();
    void ButtonPress();
    // A rising buzz for counters, about a second long; started by the caller.
    engine::Sequence PlayIncrementer();
    void PlayStamp();
    void PlayStars();
    void PlayMoneyShower();
    void PlaySplash();

private:
    bool VibrationOn() const;
    void PlayPattern(const std::shared_ptr<const TextAsset>& pattern);

    // Bumped by every stop, so a continuous sequence whose haptic was stopped early leaves the
    // next one alone when its own time runs out.
    uint64_t continuousGeneration_ = 0;
};
