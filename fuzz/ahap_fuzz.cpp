// Feeds arbitrary text to the pattern parser and to pattern playback. Besides not crashing, a
// pattern that parses must be safe to hand to a device: finite, non-negative times and haptic
// values in 0..1, and playback must agree with the parser about what is valid.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/packages/haptics/Ahap.h"
#include "platform/packages/haptics/Haptics.h"

namespace {

bool FiniteNonNegative(float value) { return std::isfinite(value) && value >= 0.0f; }

bool Within01(float value) { return value >= 0.0f && value <= 1.0f; }

void CheckPattern(const engine::AhapPattern& pattern) {
    for (const engine::AhapEvent& event : pattern.events) {
        if (!FiniteNonNegative(event.time) || !FiniteNonNegative(event.duration)) __builtin_trap();
        if (!Within01(event.intensity) || !Within01(event.sharpness)) __builtin_trap();
    }
    if (!FiniteNonNegative(pattern.Length())) __builtin_trap();
}

void CheckPlayback(std::string_view text, bool parsed) {
    engine::LogCapture log;
    engine::Haptics haptics;
    const bool played = haptics.PlayPattern(text);
    const size_t calls = haptics.Recorder()->Calls().size();
    // A valid pattern is sent once and logs nothing; an invalid one is logged once and not sent.
    if (played != parsed) __builtin_trap();
    if (calls != (played ? 1u : 0u) || log.Lines().size() != (played ? 0u : 1u)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::AhapResult result = engine::ParseAhap(text);
    if (result.pattern) CheckPattern(*result.pattern);
    else if (result.error.empty()) __builtin_trap();
    CheckPlayback(text, result.pattern.has_value());
    return 0;
}
