// The haptics package: preset, transient, continuous and pattern haptics.
//
// Contract
// - Intensity and sharpness are fractions 0..1; values outside are clamped by the package.
// - Preset codes 0..9 (selection, success, warning, failure, light, medium, heavy, rigid, soft,
//   none). Code 9 plays nothing. An unknown code logs one line and plays nothing. `allowFallback`
//   false asks not to fall back to a plain vibration on devices without rich haptics.
// - A continuous haptic runs for its duration or until StopPatterns; the package times it itself
//   from `Update(dt)`, which the engine calls once per frame with the frame's scaled time.
// - Pattern playback takes the text of an Apple Haptic and Audio Pattern (AHAP) document. The text
//   is parsed and validated (see Ahap.h); a malformed pattern plays nothing and logs one line that
//   says what is wrong.
// - Every call that reaches the package is handed to the backend. The recorder backend keeps them
//   in order for tests and the dump; a device backend makes them felt.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/packages/haptics/Ahap.h"

namespace engine {

enum class HapticPreset {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

// What reached the package, as the recorder keeps it and the dump shows it.
struct HapticCall {
    std::string kind;  // "preset", "transient", "continuous", "continuousUpdate", "stopPatterns",
                       // "transientPattern", "pattern"
    int preset = -1;           // preset code, for "preset"
    float intensity = 0.0f;    // for transient, continuous, update, transientPattern
    float sharpness = 0.0f;
    float duration = 0.0f;     // for continuous; the pattern's length for "pattern"
    int events = 0;            // the pattern's event count, for "pattern"
    bool allowFallback = false;  // for "preset": may a device without rich haptics vibrate instead
};

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Play(const HapticCall& call, const AhapPattern* pattern) = 0;
};

// Keeps every call in order.
class HapticsRecorder final : public HapticsBackend {
public:
    void Play(const HapticCall& call, const AhapPattern* pattern) override;
    const std::vector<HapticCall>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }

private:
    std::vector<HapticCall> calls_;
};

class Haptics {
public:
    // Without a backend the package records (a HapticsRecorder it owns).
    Haptics();
    explicit Haptics(std::unique_ptr<HapticsBackend> backend);

    void Preset(int code, bool allowFallback = false);
    void Transient(float intensity, float sharpness);
    void Continuous(float intensity, float sharpness, float durationSeconds);
    void ContinuousUpdate(float intensity, float sharpness);
    void StopPatterns();
    void TransientPattern(float intensity, float sharpness);
    // Returns false when the text is not a valid pattern (nothing played, one log line).
    bool PlayPattern(std::string_view ahapText);

    // The package's own clock: ends a continuous haptic when its duration has run out.
    void Update(float dt);
    bool IsContinuousPlaying() const { return continuousRemaining_ > 0.0f; }

    HapticsBackend& Backend() { return *backend_; }
    // The recorder, when the backend is one (else null).
    HapticsRecorder* Recorder();

private:
    void Send(const HapticCall& call, const AhapPattern* pattern = nullptr);

    std::unique_ptr<HapticsBackend> backend_;
    float continuousRemaining_ = 0.0f;
};

}  // namespace engine
