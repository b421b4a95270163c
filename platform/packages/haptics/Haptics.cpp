#include "platform/packages/haptics/Haptics.h"

#include <cmath>
#include <utility>

#include "platform/core/Log.h"

namespace engine {
namespace {

constexpr int kLastPlayablePreset = static_cast<int>(HapticPreset::SoftImpact);

// Written so that NaN lands on 0: a bad value from a tween should play weakly, not pass through.
float Clamp01(float value) {
    if (!(value > 0.0f)) return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

// A duration that is not a positive finite number would leave the clock running forever or never.
float SanitisedDuration(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }

HapticCall Shaped(const char* kind, float intensity, float sharpness) {
    HapticCall call;
    call.kind = kind;
    call.intensity = Clamp01(intensity);
    call.sharpness = Clamp01(sharpness);
    return call;
}

}  // namespace

void HapticsRecorder::Play(const HapticCall& call, const AhapPattern*) { calls_.push_back(call); }

Haptics::Haptics() : backend_(std::make_unique<HapticsRecorder>()) {}

Haptics::Haptics(std::unique_ptr<HapticsBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<HapticsRecorder>();
}

void Haptics::Preset(int code, bool allowFallback) {
    if (code == static_cast<int>(HapticPreset::None)) return;
    if (code < 0 || code > kLastPlayablePreset) {
        LogWarning("haptics", "ignored unknown haptic preset " + std::to_string(code));
        return;
    }
    HapticCall call;
    call.kind = "preset";
    call.preset = code;
    call.allowFallback = allowFallback;
    Send(call);
}

void Haptics::Transient(float intensity, float sharpness) { Send(Shaped("transient", intensity, sharpness)); }

void Haptics::Continuous(float intensity, float sharpness, float durationSeconds) {
    HapticCall call = Shaped("continuous", intensity, sharpness);
    call.duration = SanitisedDuration(durationSeconds);
    continuousRemaining_ = call.duration;
    Send(call);
}

void Haptics::ContinuousUpdate(float intensity, float sharpness) {
    Send(Shaped("continuousUpdate", intensity, sharpness));
}

void Haptics::StopPatterns() {
    continuousRemaining_ = 0.0f;
    HapticCall call;
    call.kind = "stopPatterns";
    Send(call);
}

void Haptics::TransientPattern(float intensity, float sharpness) {
    Send(Shaped("transientPattern", intensity, sharpness));
}

bool Haptics::PlayPattern(std::string_view ahapText) {
    const AhapResult result = ParseAhap(ahapText);
    if (!result.pattern) {
        LogWarning("haptics", "ignored a haptic pattern: " + result.error);
        return false;
    }
    HapticCall call;
    call.kind = "pattern";
    call.events = static_cast<int>(result.pattern->events.size());
    call.duration = result.pattern->Length();
    Send(call, &*result.pattern);
    return true;
}

// The device stops the haptic on its own when the duration runs out, so nothing is sent here.
// Frame times summed in float miss the duration by a rounding step, hence the slack: without it
// a 1 s haptic fed ten 0.1 s frames could still be "playing" afterwards.
void Haptics::Update(float dt) {
    constexpr float kSlackSeconds = 1e-4f;
    if (continuousRemaining_ <= 0.0f || !(dt > 0.0f)) return;
    continuousRemaining_ -= dt;
    if (continuousRemaining_ <= kSlackSeconds) continuousRemaining_ = 0.0f;
}

HapticsRecorder* Haptics::Recorder() { return dynamic_cast<HapticsRecorder*>(backend_.get()); }

void Haptics::Send(const HapticCall& call, const AhapPattern* pattern) { backend_->Play(call, pattern); }

}  // namespace engine
