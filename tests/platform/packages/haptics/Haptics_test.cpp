/*
 * Exercises Haptics through the calls it hands to its backend. The fixture builds a default
 * Haptics, whose recorder keeps what was sent, and captures the log beside it, so a case can check
 * what went out, what was refused and what was logged. Time moves only when a test calls Update,
 * which drives the clock behind IsContinuousPlaying. The two tests at the end build their own
 * Haptics, one around a capturing backend and one around a null one.
 */
#include "platform/packages/haptics/Haptics.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace engine {
namespace {

class HapticsTest : public testing::Test {
protected:
    // Works only because haptics is default-constructed here: Recorder() is null once a custom
    // backend is passed in.
    const std::vector<HapticCall>& Calls() { return haptics.Recorder()->Calls(); }

    // Declared before haptics, so it is constructed first and destroyed last.
    LogCapture log;
    Haptics haptics;
};

TEST_F(HapticsTest, PlayablePresetsAreSentWithTheirCodeAndFallback) {
    // Odd codes ask for the fallback and even ones do not, so a flag that is dropped, inverted or
    // stuck at one value fails the check below.
    for (int code = 0; code <= 8; ++code) haptics.Preset(code, code % 2 == 1);
    // Asserted rather than expected, because the loop below indexes up to 8.
    ASSERT_EQ(Calls().size(), 9u);
    for (int code = 0; code <= 8; ++code) {
        EXPECT_EQ(Calls()[code].kind, "preset");
        EXPECT_EQ(Calls()[code].preset, code);
        EXPECT_EQ(Calls()[code].allowFallback, code % 2 == 1);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(HapticsTest, PresetNoneIsSilentAndUnknownCodesLogOnceEach) {
    haptics.Preset(static_cast<int>(HapticPreset::None));
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(log.Lines().empty());

    for (int code : {-1, 10, 1000, INT_MIN}) {
        // Cleared each round, so the single line counted below belongs to this code.
        log.Clear();
        haptics.Preset(code, true);
        EXPECT_TRUE(Calls().empty()) << code;
        ASSERT_EQ(log.Lines().size(), 1u) << code;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(log.Lines()[0].module, "haptics");
        // The warning has to name the rejected number, INT_MIN included.
        EXPECT_EQ(log.Count(std::to_string(code)), 1u) << log.Lines()[0].message;
    }
}

struct ClampCase {
    float intensity, sharpness;
    float wantIntensity, wantSharpness;
};

TEST_F(HapticsTest, EveryShapedCallClampsIntensityAndSharpness) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both arguments end up in 0 to 1: -0.5 becomes 0, 1.5 becomes 1, an infinity goes to the end
    // on its side, and NaN counts as 0.
    const ClampCase cases[] = {
        {0.25f, 0.75f, 0.25f, 0.75f}, {-0.5f, 1.5f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f},
        {nan, inf, 0.0f, 1.0f},       {-inf, nan, 0.0f, 0.0f},
    };
    // No frame time passes in this test, so the haptic started by the second entry is still
    // running when the third one updates it.
    const std::function<void(float, float)> calls[] = {
        [&](float i, float s) { haptics.Transient(i, s); },
        [&](float i, float s) { haptics.Continuous(i, s, 1.0f); },
        [&](float i, float s) { haptics.ContinuousUpdate(i, s); },
        [&](float i, float s) { haptics.TransientPattern(i, s); },
    };
    for (const auto& call : calls) {
        for (const ClampCase& c : cases) {
            haptics.Recorder()->Clear();
            call(c.intensity, c.sharpness);
            ASSERT_EQ(Calls().size(), 1u);
            EXPECT_EQ(Calls()[0].intensity, c.wantIntensity) << Calls()[0].kind << " given " << c.intensity;
            EXPECT_EQ(Calls()[0].sharpness, c.wantSharpness) << Calls()[0].kind << " given " << c.sharpness;
        }
    }
}

TEST_F(HapticsTest, ContinuousEndsByItselfAfterItsDurationWithoutSendingAnything) {
    haptics.Continuous(0.5f, 0.5f, 1.0f);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].kind, "continuous");
    EXPECT_FLOAT_EQ(Calls()[0].duration, 1.0f);

    // Paused or bogus frames do not move the clock.
    haptics.Update(0.0f);
    haptics.Update(-5.0f);
    // If this were added to the clock, the clock would stay NaN and the frames below could no
    // longer count.
    haptics.Update(std::numeric_limits<float>::quiet_NaN());
    // Sixty 60 Hz frames sum to a hair under 1 s in float; the haptic must still end on the last.
    for (int frame = 0; frame < 59; ++frame) haptics.Update(1.0f / 60.0f);
    // 59 of the 60 frames have passed, about 0.983 s.
    EXPECT_TRUE(haptics.IsContinuousPlaying());
    haptics.Update(1.0f / 60.0f);
    EXPECT_FALSE(haptics.IsContinuousPlaying());
    // Still only the starting call: the end is worked out from the clock, and no stop is sent for
    // it.
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(HapticsTest, ANewContinuousRestartsTheClock) {
    haptics.Continuous(1.0f, 1.0f, 1.0f);
    haptics.Update(0.8f);
    haptics.Continuous(1.0f, 1.0f, 0.5f);
    // On the old clock this would be 0.8 + 0.4 = 1.2 s, past either duration. On a restarted one
    // it is 0.4 of 0.5 s, so the haptic still plays.
    haptics.Update(0.4f);
    EXPECT_TRUE(haptics.IsContinuousPlaying());
    haptics.Update(0.1f);
    EXPECT_FALSE(haptics.IsContinuousPlaying());
}

TEST_F(HapticsTest, StopPatternsEndsTheContinuousAndIsSent) {
    haptics.Continuous(1.0f, 0.2f, 30.0f);
    // Only 1 of 30 seconds has passed, so the stop, not the clock, is what ends the haptic.
    haptics.Update(1.0f);
    haptics.StopPatterns();
    EXPECT_FALSE(haptics.IsContinuousPlaying());
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[1].kind, "stopPatterns");
}

TEST_F(HapticsTest, ContinuousWithoutAUsableDurationDoesNotKeepRunning) {
    for (float seconds : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()}) {
        haptics.Continuous(1.0f, 1.0f, seconds);
        EXPECT_FALSE(haptics.IsContinuousPlaying()) << seconds;
        // The call is still recorded, with the unusable duration replaced by 0. The list is not
        // cleared between rounds, hence back().
        EXPECT_EQ(Calls().back().duration, 0.0f) << seconds;
    }
}

TEST_F(HapticsTest, MalformedPatternsSendNothingAndLogOneLineNamingTheFault) {
    struct {
        const char* text;
        // The text expected after the fixed prefix: first the place in the document, with entries
        // counted from 0, then what is wrong there.
        const char* fault;
    } const cases[] = {
        {"{\"Version\": 1, ", "document: not valid JSON"},
        {R"({"Version": 1, "Pattern": [{"Event": {"Time": 0, "EventType": "HapticContinuous"}}]})",
         "Pattern[0].Event: HapticContinuous needs EventDuration > 0"},
    };
    for (const auto& c : cases) {
        log.Clear();
        EXPECT_FALSE(haptics.PlayPattern(c.text));
        EXPECT_TRUE(Calls().empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].module, "haptics");
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(log.Lines()[0].message, std::string("ignored a haptic pattern: ") + c.fault);
    }
}

// Keeps what a device backend would get, to check the parsed pattern travels with the call.
class CapturingBackend final : public HapticsBackend {
public:
    // Copies the pattern instead of keeping the pointer, so the test can read it after PlayPattern
    // has returned. A call without a pattern leaves the earlier copy in place.
    void Play(const HapticCall& call, const AhapPattern* pattern) override {
        last = call;
        if (pattern) lastPattern = *pattern;
    }
    std::optional<HapticCall> last;
    std::optional<AhapPattern> lastPattern;
};

TEST(HapticsBackendTest, ValidPatternReachesTheBackendWithItsParsedEvents) {
    auto owned = std::make_unique<CapturingBackend>();
    // Taken before ownership moves into Haptics. Moving the unique_ptr does not move the object,
    // so the reference holds while haptics keeps its backend.
    CapturingBackend& backend = *owned;
    Haptics haptics(std::move(owned));
    EXPECT_EQ(haptics.Recorder(), nullptr);

    LogCapture log;
    ASSERT_TRUE(haptics.PlayPattern(R"({"Version": 1, "Pattern": [
        {"Event": {"Time": 0.25, "EventType": "HapticContinuous", "EventDuration": 0.5}},
        {"Event": {"Time": 0.1, "EventType": "HapticTransient"}},
        {"ParameterCurve": {"ParameterID": "HapticIntensityControl", "Time": 0,
                            "ParameterCurveControlPoints": [{"Time": 0, "ParameterValue": 1}]}}]})"));
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_TRUE(backend.last);
    EXPECT_EQ(backend.last->kind, "pattern");
    // The parameter curve is not an event; it is counted in parameterEntries below.
    EXPECT_EQ(backend.last->events, 2);
    // The end of the event that finishes last: 0.25 + 0.5 = 0.75. That event is listed first,
    // although the transient at 0.1 starts earlier.
    EXPECT_FLOAT_EQ(backend.last->duration, 0.75f);
    ASSERT_TRUE(backend.lastPattern);
    EXPECT_EQ(backend.lastPattern->events.size(), 2u);
    EXPECT_EQ(backend.lastPattern->parameterEntries, 1);
    // A pattern is timed by the device, not by the package's continuous clock.
    EXPECT_FALSE(haptics.IsContinuousPlaying());
}

TEST(HapticsBackendTest, MissingBackendFallsBackToARecorder) {
    Haptics haptics(nullptr);
    ASSERT_NE(haptics.Recorder(), nullptr);
    haptics.Transient(1.0f, 1.0f);
    EXPECT_EQ(haptics.Recorder()->Calls().size(), 1u);
}

}  // namespace
}  // namespace engine
