#include "behaviours/TimeManagerScript.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/core/Log.h"

void TimeManagerScript::Start() { engine().time().fixedDeltaTime = kNormalFixedStep; }

void TimeManagerScript::Update() {
    engine::Time& t = engine().time();
    const bool recovering = t.timeScale < 1.0f;  // at full speed a designer's physics step stays
    float rise = 1.0f;  // a length that is not a positive number gives the full speed back at once
    if (std::isfinite(slowdownLength) && slowdownLength > 0.0f) {
        rise = (1.0f / slowdownLength) * t.unscaledDeltaTime;
    } else if (!warned_) {
        engine::LogWarning("behaviours", "TimeManagerScript on '" + gameObject().name() +
                                             "': slowdownLength must be a positive number of seconds");
        warned_ = true;
    }
    t.timeScale = std::clamp(t.timeScale + rise, 0.0f, 1.0f);
    if (recovering) SetFixedStepForScale(t.timeScale);
}

void TimeManagerScript::DoSlowMotion() {
    engine::Time& t = engine().time();
    // A factor outside 0..1 would run time backwards or speed it up: it is held to that range.
    t.timeScale = std::isfinite(slowdownFactor) ? std::clamp(slowdownFactor, 0.0f, 1.0f) : 1.0f;
    SetFixedStepForScale(t.timeScale);
}

void TimeManagerScript::SetFixedStepForScale(float timeScale) {
    engine().time().fixedDeltaTime = std::max(timeScale * kNormalFixedStep, kMinimumFixedStep);
}
