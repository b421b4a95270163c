// Apple Haptic and Audio Pattern (AHAP) documents: parsing and validation.
//
// A document is a JSON object with "Version" (number), optional "Metadata" (object) and
// "Pattern" (non-empty array). Each pattern entry is an object with exactly one of "Event",
// "Parameter" or "ParameterCurve".
// - Event: "Time" (number >= 0), "EventType" one of HapticTransient, HapticContinuous,
//   AudioCustom, AudioContinuous; HapticContinuous and AudioContinuous need "EventDuration" > 0;
//   AudioCustom needs "EventWaveformPath" (string); optional "EventParameters": array of
//   {"ParameterID": string, "ParameterValue": number}; HapticIntensity and HapticSharpness
//   values lie in 0..1.
// - Parameter: "ParameterID" (string), "Time" (number >= 0), "ParameterValue" (number).
// - ParameterCurve: "ParameterID" (string), "Time" (number >= 0), "ParameterCurveControlPoints":
//   non-empty array of {"Time": number >= 0, "ParameterValue": number}.
// Unknown keys are ignored (the format grows); wrong types and missing required keys are errors.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AhapEvent {
    enum class Type { HapticTransient, HapticContinuous, AudioCustom, AudioContinuous };
    Type type = Type::HapticTransient;
    float time = 0.0f;
    float duration = 0.0f;   // 0 for transients
    float intensity = 1.0f;  // HapticIntensity, default 1
    float sharpness = 0.5f;  // HapticSharpness, default 0.5
};

struct AhapPattern {
    std::vector<AhapEvent> events;
    int parameterEntries = 0;  // Parameter and ParameterCurve entries
    // The end of the last event (time + duration), in seconds.
    float Length() const;
};

struct AhapResult {
    std::optional<AhapPattern> pattern;
    std::string error;  // what is wrong, when `pattern` is empty; names the entry
};

AhapResult ParseAhap(std::string_view text);

}  // namespace engine
