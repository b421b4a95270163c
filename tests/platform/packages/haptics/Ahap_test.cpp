/*
 * Feeds haptic pattern documents to ParseAhap and checks both of its answers: a pattern, or no
 * pattern and an error that names the fault. Pattern files from the asset directory are read from
 * disk and compared with their expected event counts and length. Documents put together from small
 * string pieces then cover defaults, ignored keys and malformed entries, where the expected error
 * often holds the path of the bad entry. The last tests probe the limits on entry count, nesting
 * and text size with documents that are otherwise well formed.
 */
#include "platform/packages/haptics/Ahap.h"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

// A file that can't be opened gives an empty string rather than a failure here, so the caller has
// to check for that. Binary mode keeps the bytes as they are on disk.
std::string ReadAsset(const std::string& relative) {
    std::ifstream file(std::string(DYESHOP_ASSET_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A document around the given entries, so each case shows only what it breaks.
std::string Doc(const std::string& entries) { return R"({"Version": 1.0, "Pattern": [)" + entries + "]}"; }

// The smallest entry the parser accepts. Put in front of a broken entry it moves that entry to a
// later index, which shows that the error reports the real position and not just 0.
const std::string kTap = R"({"Event": {"Time": 0, "EventType": "HapticTransient"}})";

// Expected shape of one asset. The counts must match exactly, while the length in seconds only has
// to fall between the two bounds, so small timing changes to a pattern don't break the test.
struct AssetCase {
    const char* file;
    size_t events;
    int parameterEntries;
    float minLength;
    float maxLength;
};
// GoogleTest finds this overload through the argument's namespace and uses it to show the
// parameter. Without it a failure would print the raw bytes of the struct.
void PrintTo(const AssetCase& c, std::ostream* os) { *os << c.file; }

class ShippedPattern : public testing::TestWithParam<AssetCase> {};

TEST_P(ShippedPattern, ParsesWithItsIntendedShape) {
    const AssetCase& c = GetParam();
    const std::string text = ReadAsset(std::string("haptics/") + c.file);
    // Stops here for a missing file, which would otherwise be reported as invalid JSON, since that
    // is the parser's answer to empty text.
    ASSERT_FALSE(text.empty()) << c.file << " is missing";
    const AhapResult result = ParseAhap(text);
    // Has to be an ASSERT, because the lines below dereference the pattern.
    ASSERT_TRUE(result.pattern) << c.file << ": " << result.error;
    EXPECT_EQ(result.pattern->events.size(), c.events);
    EXPECT_EQ(result.pattern->parameterEntries, c.parameterEntries);
    EXPECT_GE(result.pattern->Length(), c.minLength);
    EXPECT_LE(result.pattern->Length(), c.maxLength);
}

INSTANTIATE_TEST_SUITE_P(Assets, ShippedPattern,
                         testing::Values(AssetCase{"stamp.ahap", 2, 0, 0.1f, 0.3f},
                                         AssetCase{"stars.ahap", 3, 0, 0.3f, 0.5f},
                                         AssetCase{"money.ahap", 17, 1, 0.9f, 1.2f},
                                         AssetCase{"splash.ahap", 2, 1, 0.5f, 0.8f}),
                         [](const testing::TestParamInfo<AssetCase>& info) {
                             // Test names may not contain a dot, so the extension is cut off:
                             // "stamp.ahap" runs as "stamp".
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

TEST(ParseAhap, ReadsEventsWithDefaultsAndIgnoresUnknownKeys) {
    // The unknown names sit at several levels: a top-level key, a key inside an event and a
    // parameter ID. AudioVolume is 7 to show that the 0..1 range is not applied to parameters the
    // parser doesn't use.
    const std::string text = R"({
        "Version": 1, "Metadata": {"Project": "dyeshop"}, "Future": [1, 2],
        "Pattern": [
            {"Event": {"Time": 0.5, "EventType": "HapticContinuous", "EventDuration": 1.5,
                       "EventParameters": [{"ParameterID": "HapticIntensity", "ParameterValue": 0.25},
                                           {"ParameterID": "HapticSharpness", "ParameterValue": 1},
                                           {"ParameterID": "AudioVolume", "ParameterValue": 7}]}},
            {"Event": {"Time": 1, "EventType": "HapticTransient", "EventDuration": 5, "Extra": true}},
            {"Event": {"Time": 0, "EventType": "AudioCustom", "EventWaveformPath": "coin.wav"}},
            {"Parameter": {"ParameterID": "HapticIntensityControl", "Time": 0, "ParameterValue": 0.5}},
            {"ParameterCurve": {"ParameterID": "HapticSharpnessControl", "Time": 0.1,
                                "ParameterCurveControlPoints": [{"Time": 0, "ParameterValue": 1}]}}
        ]})";
    const AhapResult result = ParseAhap(text);
    ASSERT_TRUE(result.pattern) << result.error;
    const AhapPattern& p = *result.pattern;
    ASSERT_EQ(p.events.size(), 3u);
    // One Parameter and one ParameterCurve make 2. They are counted apart from the events, which
    // is why five Pattern entries give three events.
    EXPECT_EQ(p.parameterEntries, 2);

    // Events keep the order of the document and are not sorted by time: their times here are 0.5,
    // 1 and 0. This first one runs from 0.5 for 1.5 seconds, so it ends at 2.0, later than the
    // transient at 1, and sets the length checked at the end.
    EXPECT_EQ(p.events[0].type, AhapEvent::Type::HapticContinuous);
    EXPECT_FLOAT_EQ(p.events[0].time, 0.5f);
    EXPECT_FLOAT_EQ(p.events[0].duration, 1.5f);
    EXPECT_FLOAT_EQ(p.events[0].intensity, 0.25f);
    EXPECT_FLOAT_EQ(p.events[0].sharpness, 1.0f);

    // A transient has no length, whatever the document says.
    EXPECT_EQ(p.events[1].type, AhapEvent::Type::HapticTransient);
    EXPECT_FLOAT_EQ(p.events[1].duration, 0.0f);
    // This event has no EventParameters, so these are the defaults: full intensity and medium
    // sharpness.
    EXPECT_FLOAT_EQ(p.events[1].intensity, 1.0f);
    EXPECT_FLOAT_EQ(p.events[1].sharpness, 0.5f);

    // Accepted without an EventDuration; unlike the continuous types, this one needs a waveform
    // path instead.
    EXPECT_EQ(p.events[2].type, AhapEvent::Type::AudioCustom);
    // The continuous event ends last although it comes first.
    EXPECT_FLOAT_EQ(p.Length(), 2.0f);
}

// One malformed document. The name becomes part of the test's name, so it must be unique in the
// list and made of letters, digits or underscores.
struct BadCase {
    const char* name;
    std::string text;
    const char* error;  // a fragment the error must contain
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class MalformedAhap : public testing::TestWithParam<BadCase> {};

TEST_P(MalformedAhap, IsRejectedWithTheFaultNamed) {
    const AhapResult result = ParseAhap(GetParam().text);
    EXPECT_FALSE(result.pattern);
    // Looks for a fragment, so the parser may add text around it, but the path and the reason
    // given in the case must appear word for word.
    EXPECT_NE(result.error.find(GetParam().error), std::string::npos) << "error was: " << result.error;
}

// Deliberately left open after the EventType key. Each user appends the type's value, further keys
// if needed, and the two braces that close the event and its entry.
const std::string kEventAt0 = R"({"Event": {"Time": 0, "EventType": )";

// Where a case expects Pattern[1] or Pattern[2], one or two valid taps come before the broken
// entry. The two float cases differ: 1e39 alone is beyond the largest float, about 3.4e38, while
// 3e38 fits as a time and as a duration and only their sum, 6e38, does not. The cases with a
// second parameter or control point check that the inner index is reported too.
INSTANTIATE_TEST_SUITE_P(
    Documents, MalformedAhap,
    testing::Values(
        BadCase{"NotJson", R"({"Version": 1, "Pattern": [)", "not valid JSON"},
        BadCase{"Empty", "", "not valid JSON"},
        BadCase{"NotAnObject", "[1, 2]", "document: must be an object"},
        BadCase{"NoVersion", R"({"Pattern": [{"Event": {"Time": 0, "EventType": "HapticTransient"}}]})",
                "Version is missing"},
        BadCase{"MetadataNotObject", R"({"Version": 1, "Metadata": "x", "Pattern": []})", "Metadata must be an object"},
        BadCase{"NoPattern", R"({"Version": 1})", "Pattern is missing"},
        BadCase{"PatternNotArray", R"({"Version": 1, "Pattern": {}})", "Pattern must be an array"},
        BadCase{"EmptyPattern", Doc(""), "Pattern is empty"},
        BadCase{"EntryNotObject", Doc(kTap + ", 3"), "Pattern[1]: must be an object"},
        BadCase{"EntryWithTwoKinds",
                Doc(kTap + R"(, {"Event": {"Time": 0, "EventType": "HapticTransient"},
                                 "Parameter": {"ParameterID": "A", "Time": 0, "ParameterValue": 1}})"),
                "Pattern[1]: needs exactly one of Event, Parameter or ParameterCurve"},
        BadCase{"EntryWithNoKind", Doc("{}"), "Pattern[0]: needs exactly one of"},
        BadCase{"EventNotObject", Doc(R"({"Event": []})"), "Pattern[0].Event: must be an object"},
        BadCase{"BadEventType", Doc(kEventAt0 + R"("HapticBuzz"}})"),
                "Pattern[0].Event: unknown EventType \"HapticBuzz\""},
        BadCase{"EventTypeNotString", Doc(kEventAt0 + "1}}"), "Pattern[0].Event: EventType must be a string"},
        BadCase{"ContinuousWithoutDuration", Doc(kTap + ", " + kTap + ", " + kEventAt0 + R"("HapticContinuous"}})"),
                "Pattern[2].Event: HapticContinuous needs EventDuration > 0"},
        BadCase{"ContinuousWithZeroDuration", Doc(kEventAt0 + R"("HapticContinuous", "EventDuration": 0}})"),
                "Pattern[0].Event: HapticContinuous needs EventDuration > 0"},
        BadCase{"AudioContinuousWithoutDuration", Doc(kEventAt0 + R"("AudioContinuous"}})"),
                "Pattern[0].Event: AudioContinuous needs EventDuration > 0"},
        BadCase{"AudioCustomWithNegativeDuration",
                Doc(kEventAt0 + R"("AudioCustom", "EventDuration": -1, "EventWaveformPath": "a.wav"}})"),
                "Pattern[0].Event: EventDuration must be >= 0"},
        BadCase{"AudioCustomWithoutWaveform", Doc(kEventAt0 + R"("AudioCustom"}})"),
                "Pattern[0].Event: EventWaveformPath is missing"},
        BadCase{"EventWithoutTime", Doc(R"({"Event": {"EventType": "HapticTransient"}})"),
                "Pattern[0].Event: Time is missing"},
        BadCase{"NegativeTime", Doc(R"({"Event": {"Time": -0.1, "EventType": "HapticTransient"}})"),
                "Pattern[0].Event: Time must be >= 0"},
        BadCase{"StringForNumber", Doc(R"({"Event": {"Time": "0.5", "EventType": "HapticTransient"}})"),
                "Pattern[0].Event: Time must be a number"},
        BadCase{"BoolForNumber", Doc(kEventAt0 + R"("HapticTransient", "EventParameters":
                    [{"ParameterID": "HapticSharpness", "ParameterValue": true}]}})"),
                "Pattern[0].Event.EventParameters[0]: ParameterValue must be a number"},
        BadCase{"BeyondFloat", Doc(R"({"Event": {"Time": 1e39, "EventType": "HapticTransient"}})"),
                "Time must be a finite number"},
        BadCase{"EndBeyondFloat",
                Doc(R"({"Event": {"Time": 3e38, "EventType": "HapticContinuous", "EventDuration": 3e38}})"),
                "Pattern[0].Event: Time + EventDuration is too large"},
        BadCase{"IntensityAboveOne", Doc(kEventAt0 + R"("HapticTransient", "EventParameters":
                    [{"ParameterID": "HapticSharpness", "ParameterValue": 0.5},
                     {"ParameterID": "HapticIntensity", "ParameterValue": 1.5}]}})"),
                "Pattern[0].Event.EventParameters[1]: HapticIntensity must lie in 0..1"},
        BadCase{"SharpnessBelowZero", Doc(kEventAt0 + R"("HapticTransient", "EventParameters":
                    [{"ParameterID": "HapticSharpness", "ParameterValue": -0.1}]}})"),
                "HapticSharpness must lie in 0..1"},
        BadCase{"EventParametersNotArray", Doc(kEventAt0 + R"("HapticTransient", "EventParameters": {}}})"),
                "Pattern[0].Event: EventParameters must be an array"},
        BadCase{"EventParameterNotObject", Doc(kEventAt0 + R"("HapticTransient", "EventParameters": [1]}})"),
                "Pattern[0].Event.EventParameters[0]: must be an object"},
        BadCase{"ParameterIdNotString", Doc(R"({"Parameter": {"ParameterID": 4, "Time": 0, "ParameterValue": 1}})"),
                "Pattern[0].Parameter: ParameterID must be a string"},
        BadCase{"ParameterWithoutValue", Doc(R"({"Parameter": {"ParameterID": "A", "Time": 0}})"),
                "Pattern[0].Parameter: ParameterValue is missing"},
        BadCase{"ControlPointsEmpty",
                Doc(R"({"ParameterCurve": {"ParameterID": "A", "Time": 0, "ParameterCurveControlPoints": []}})"),
                "Pattern[0].ParameterCurve: ParameterCurveControlPoints is empty"},
        BadCase{"ControlPointsMissing", Doc(R"({"ParameterCurve": {"ParameterID": "A", "Time": 0}})"),
                "Pattern[0].ParameterCurve: ParameterCurveControlPoints is missing"},
        BadCase{"ControlPointNegativeTime",
                Doc(R"({"ParameterCurve": {"ParameterID": "A", "Time": 0, "ParameterCurveControlPoints":
                        [{"Time": 0, "ParameterValue": 1}, {"Time": -1, "ParameterValue": 0}]}})"),
                "Pattern[0].ParameterCurve.ParameterCurveControlPoints[1]: Time must be >= 0"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// Builds a valid document of count taps. The first is placed before the loop so that commas fall
// only between entries; a count of 0 would therefore still give one tap.
std::string Taps(size_t count) {
    std::string entries = kTap;
    for (size_t i = 1; i < count; ++i) entries += "," + kTap;
    return Doc(entries);
}

TEST(ParseAhapLimits, EntryCountIsCappedAtTenThousand) {
    const AhapResult atCap = ParseAhap(Taps(10000));
    ASSERT_TRUE(atCap.pattern) << atCap.error;
    EXPECT_EQ(atCap.pattern->events.size(), 10000u);

    // One entry over the cap refuses the whole document instead of dropping the surplus, and the
    // error states the count that was found.
    const AhapResult over = ParseAhap(Taps(10001));
    EXPECT_FALSE(over.pattern);
    EXPECT_NE(over.error.find("10001"), std::string::npos) << over.error;
}

TEST(ParseAhapLimits, DeepNestingIsRefusedEvenUnderAnIgnoredKey) {
    const size_t depth = 200000;
    // The brackets are balanced, so depth is the only thing wrong with this text. It sits under
    // Metadata, whose content is otherwise ignored, to show that the limit covers the whole text;
    // a parser that recursed once for each bracket could run out of stack here.
    const std::string text = R"({"Version": 1, "Metadata": {"x": )" + std::string(depth, '[') +
                             std::string(depth, ']') + "}, \"Pattern\": [" + kTap + "]}";
    const AhapResult result = ParseAhap(text);
    EXPECT_FALSE(result.pattern);
    EXPECT_NE(result.error.find("nested deeper"), std::string::npos) << result.error;
}

TEST(ParseAhapLimits, BracketsInsideStringsDoNotCountAsNesting) {
    const std::string brackets(100, '[');
    // The description starts with an escaped quote and ends with an escaped backslash before its
    // closing quote. A depth scan that took the first for the end of the string would count the
    // 100 brackets, and one that took the last quote for an escaped one would miss where the
    // string ends.
    const std::string text = R"({"Version": 1, "Metadata": {"Description": "\")" + brackets + R"(\\"},
                                 "Pattern": [)" + kTap + "]}";
    const AhapResult result = ParseAhap(text);
    EXPECT_TRUE(result.pattern) << result.error;
}

TEST(ParseAhapLimits, OversizedTextIsRefusedBeforeParsing) {
    // Adds 5 MiB of spaces after a complete document. Trailing whitespace is valid JSON, so size
    // alone can be the reason for the refusal.
    const std::string text = Doc(kTap) + std::string(5u << 20, ' ');
    const AhapResult result = ParseAhap(text);
    EXPECT_FALSE(result.pattern);
    EXPECT_NE(result.error.find("larger than"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace engine
