// The slow-motion clock of a scene: a slow motion drops the game to a crawl at once and lets it
// climb back to full speed over `slowdownLength` seconds of real time.
//
// Before the first frame the physics step is set to its normal 0.02 s. Every frame the time scale
// rises by (1 / slowdownLength) x the unscaled frame time, held to [0, 1]; DoSlowMotion drops it to
// `slowdownFactor` and shortens the physics step with it, so the bodies move as smoothly at 5 %
// speed as at full speed. With the defaults the game is back to full speed 1.9 s after the drop.
//
// While the time scale climbs back, the physics step climbs with it (0.02 s x the time scale), so
// physics keeps its 50 steps per real second and is back to 0.02 s at full speed: a step left at
// its slow-motion length would cost twenty times the physics work for the rest of the level. The
// step never drops below kMinimumFixedStep, so even a factor of 0 cannot stall the frame.
#pragma once

#include "platform/scene/SceneObject.h"

class TimeManagerScript final : public engine::Behaviour {
    ENGINE_COMPONENT(TimeManagerScript)
public:
    static constexpr float kNormalFixedStep = 0.02f;
    static constexpr float kMinimumFixedStep = 0.0002f;

    float slowdownFactor = 0.05f;  // the time scale a slow motion starts at
    float slowdownLength = 2.0f;   // real seconds from a time scale of 0 back to 1

    void Start() override;
    void Update() override;
    void DoSlowMotion();

private:
    void SetFixedStepForScale(float timeScale);
    bool warned_ = false;
};
