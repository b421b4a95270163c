/*
 * Forwards game events to the haptics package as single taps, file patterns and one continuous
 * haptic at a time. The continuous one is shared state: PlayContinuous starts it and waits out its
 * duration, Update feeds it each frame, and StopContinuous ends it.
 */
#include "shell/TnD_HapticManager.h"

#include "dyeshop/DI_Manager.h"

void TnD_HapticManager::Start() { manager = GetComponentInParent<DI_Manager>(); }

// Read afresh on each call, so a changed setting counts at once. Without a manager, as before
// Start has run, vibration is off.
bool TnD_HapticManager::VibrationOn() const { return manager && manager->canVibrate; }

void TnD_HapticManager::Update() {
    if (isContinuousPlaying && VibrationOn()) haptics().ContinuousUpdate(intensity, sharpness);
}

void TnD_HapticManager::PlayTransient(float i, float s) {
    if (VibrationOn()) haptics().Transient(i, s);
}

engine::Sequence TnD_HapticManager::PlayContinuous(float _intensity, float _sharpness, float _duration, bool reset) {
    if (!VibrationOn()) co_return;
    if (isContinuousPlaying) {
        if (!reset) co_return;  // the running haptic goes on untouched
        StopContinuous();
    }
    isContinuousPlaying = true;
    haptics().Continuous(_intensity, _sharpness, _duration);
    intensity = _intensity;
    sharpness = _sharpness;
    // Taken after the reset's own stop has raised the counter. If a haptic of 1 s is reset after
    // 0.4 s, the first sequence wakes holding 0, finds 1 and leaves the new haptic running.
    const uint64_t generation = continuousGeneration_;
    co_await engine::WaitSeconds(_duration);
    if (generation == continuousGeneration_) StopContinuous();
}

void TnD_HapticManager::StopContinuous() {
    if (!isContinuousPlaying || !VibrationOn()) return;
    ++continuousGeneration_;
    haptics().StopPatterns();
    isContinuousPlaying = false;
}

void TnD_HapticManager::ButtonPress() {
    if (!VibrationOn()) return;
    StopContinuous();
    PlayTransient(0.7f, 1.0f);
}

engine::Sequence TnD_HapticManager::PlayIncrementer() {
    if (!VibrationOn()) co_return;
    if (isContinuousPlaying) StopContinuous();
    float t = 0.0f;
    while (t < 1.0f) {
        t += time().deltaTime;
        // The second value climbs from 0 to 0.5 over a second: t = 0.5 gives 0.25. Unclamped, the
        // last frame may pass slightly beyond 0.5.
        haptics().TransientPattern(0.5f, engine::LerpUnclamped(0.0f, 0.5f, t));
        co_await engine::NextFrame();
    }
    haptics().TransientPattern(1.0f, 0.0f);
}

// A pattern that is not set plays nothing.
void TnD_HapticManager::PlayPattern(const std::shared_ptr<const TextAsset>& pattern) {
    if (VibrationOn() && pattern) haptics().PlayPattern(pattern->text);
}

void TnD_HapticManager::PlayStamp() { PlayPattern(stampAHAP); }
void TnD_HapticManager::PlayStars() { PlayPattern(starsAHAP); }
void TnD_HapticManager::PlayMoneyShower() { PlayPattern(moneyAHAP); }
void TnD_HapticManager::PlaySplash() { PlayPattern(splashAHAP); }
