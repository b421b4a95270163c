/*
 * Turns AHAP text into an AhapPattern or a message saying what is wrong. ParseAhap limits size and
 * nesting, builds the JSON tree, and hands it to ReadDocument, which walks the entries in order.
 * Events are stored; parameters and curves are only checked and counted. Each helper receives
 * `where`, the path of the element it reads, and the first problem found throws AhapError through
 * Fail, which ParseAhap catches, so a partly read pattern is never returned.
 */
#include "platform/packages/haptics/Ahap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using json = nlohmann::json;

// Patterns can arrive from live content, so the parser bounds its work before trusting the text.
constexpr size_t kMaxTextBytes = 4u << 20;
// Checked once the tree is built but before entries are read: 10000 entries pass, 10001 are
// refused.
constexpr size_t kMaxEntries = 10000;
// A real pattern nests six deep (document, Pattern, entry, Event, EventParameters, parameter);
// the slack is for keys a newer format may add.
constexpr int kMaxDepth = 32;

// Thrown inside the parser only; ParseAhap turns it into the result's error.
struct AhapError {
    // Starts with the path of the element, as in "Pattern[3].Event: Time must be >= 0".
    std::string message;
};

[[noreturn]] void Fail(const std::string& where, std::string_view what) {
    throw AhapError{where + ": " + std::string(what)};
}

// Counts brackets outside strings. Malformed text is the JSON parser's business; this only
// refuses deep nesting before a tree is built from it.
bool NestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string
            // and brackets behind it stay uncounted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 32nd open bracket still passes; the 33rd is refused.
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            // Malformed text can take this below zero. The JSON parser stops at such a stray
            // closing bracket, so the text is refused there.
            --depth;
        }
    }
    return false;
}

// Returns its argument, so callers can check a value and bind it in one step.
const json& Object(const json& value, const std::string& where) {
    if (!value.is_object()) Fail(where, "must be an object");
    return value;
}

// The pointer leads into the parsed document and is valid only as long as that is. A key whose
// value is null counts as present, so it later fails as a wrong type, not as missing.
const json* Find(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const json& Require(const json& object, const char* key, const std::string& where) {
    const json* value = Find(object, key);
    if (!value) Fail(where, std::string(key) + " is missing");
    return *value;
}

// Values are stored as float, so anything a float cannot hold is refused rather than becoming inf.
float ToNumber(const json& value, const std::string& where, const char* key) {
    if (!value.is_number()) Fail(where, std::string(key) + " must be a number");
    const double number = value.get<double>();
    // The test is made on the double, before narrowing: 1e39 is finite as a double but exceeds
    // FLT_MAX, about 3.4e38.
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX)
        Fail(where, std::string(key) + " must be a finite number");
    return static_cast<float>(number);
}

float Number(const json& object, const char* key, const std::string& where) {
    return ToNumber(Require(object, key, where), where, key);
}

float Time(const json& object, const std::string& where) {
    const float time = Number(object, "Time", where);
    if (time < 0.0f) Fail(where, "Time must be >= 0");
    return time;
}

// The returned reference points into the document; nothing is copied.
const std::string& String(const json& object, const char* key, const std::string& where) {
    const json& value = Require(object, key, where);
    if (!value.is_string()) Fail(where, std::string(key) + " must be a string");
    return value.get_ref<const std::string&>();
}

const json& NonEmptyArray(const json& object, const char* key, const std::string& where) {
    const json& value = Require(object, key, where);
    if (!value.is_array()) Fail(where, std::string(key) + " must be an array");
    if (value.empty()) Fail(where, std::string(key) + " is empty");
    return value;
}

// Names must match exactly, including case. No return follows the last line because Fail never
// returns.
AhapEvent::Type EventType(const json& event, const std::string& where) {
    const std::string& name = String(event, "EventType", where);
    if (name == "HapticTransient") return AhapEvent::Type::HapticTransient;
    if (name == "HapticContinuous") return AhapEvent::Type::HapticContinuous;
    if (name == "AudioCustom") return AhapEvent::Type::AudioCustom;
    if (name == "AudioContinuous") return AhapEvent::Type::AudioContinuous;
    Fail(where, "unknown EventType \"" + name + "\"");
}

// An id other than the two haptic ones must still have a string id and a numeric value, but is
// then dropped without a range check. If an id is repeated, the last value wins.
void ReadEventParameter(const json& entry, const std::string& where, AhapEvent& event) {
    Object(entry, where);
    const std::string& id = String(entry, "ParameterID", where);
    const float value = Number(entry, "ParameterValue", where);
    const bool haptic = id == "HapticIntensity" || id == "HapticSharpness";
    if (haptic && (value < 0.0f || value > 1.0f)) Fail(where, id + " must lie in 0..1");
    if (id == "HapticIntensity") event.intensity = value;
    if (id == "HapticSharpness") event.sharpness = value;
}

void ReadEventParameters(const json& object, const std::string& where, AhapEvent& event) {
    const json* parameters = Find(object, "EventParameters");
    // Without parameters the event keeps its defaults, intensity 1 and sharpness 0.5.
    if (!parameters) return;
    if (!parameters->is_array()) Fail(where, "EventParameters must be an array");
    for (size_t i = 0; i < parameters->size(); ++i)
        ReadEventParameter((*parameters)[i], where + ".EventParameters[" + std::to_string(i) + "]", event);
}

// Continuous kinds must say how long they last; the others may, and a transient stays at 0.
float EventDuration(const json& object, AhapEvent::Type type, const std::string& where) {
    const bool continuous = type == AhapEvent::Type::HapticContinuous || type == AhapEvent::Type::AudioContinuous;
    const json* value = Find(object, "EventDuration");
    // A missing duration reads as 0, so for continuous kinds it fails the same test as an explicit
    // 0.
    const float duration = value ? ToNumber(*value, where, "EventDuration") : 0.0f;
    if (continuous && duration <= 0.0f) {
        const char* name = type == AhapEvent::Type::HapticContinuous ? "HapticContinuous" : "AudioContinuous";
        Fail(where, std::string(name) + " needs EventDuration > 0");
    }
    // Applies to transients too: -1 is an error there, although a valid duration such as 2 is
    // replaced by 0.
    if (duration < 0.0f) Fail(where, "EventDuration must be >= 0");
    return type == AhapEvent::Type::HapticTransient ? 0.0f : duration;
}

AhapEvent ReadEvent(const json& value, const std::string& where) {
    const json& object = Object(value, where);
    AhapEvent event;
    // The type must be read before the duration, whose rules depend on it.
    event.type = EventType(object, where);
    event.time = Time(object, where);
    event.duration = EventDuration(object, event.type, where);
    // Length() adds the two, so their sum must stay a float too.
    if (!std::isfinite(event.time + event.duration)) Fail(where, "Time + EventDuration is too large");
    // Only checks that the path is there and is a string; it is not kept in the event.
    if (event.type == AhapEvent::Type::AudioCustom) String(object, "EventWaveformPath", where);
    ReadEventParameters(object, where, event);
    return event;
}

// Validates only: the values are read for their checks and then dropped.
void CheckParameter(const json& value, const std::string& where) {
    const json& object = Object(value, where);
    String(object, "ParameterID", where);
    Time(object, where);
    Number(object, "ParameterValue", where);
}

void CheckControlPoint(const json& value, const std::string& where) {
    const json& object = Object(value, where);
    Time(object, where);
    Number(object, "ParameterValue", where);
}

// Control points are checked one by one; their times need not ascend or relate to the curve's own
// Time.
void CheckParameterCurve(const json& value, const std::string& where) {
    const json& object = Object(value, where);
    String(object, "ParameterID", where);
    Time(object, where);
    const json& points = NonEmptyArray(object, "ParameterCurveControlPoints", where);
    for (size_t i = 0; i < points.size(); ++i)
        CheckControlPoint(points[i], where + ".ParameterCurveControlPoints[" + std::to_string(i) + "]");
}

void ReadEntry(const json& value, const std::string& where, AhapPattern& pattern) {
    const json& entry = Object(value, where);
    const json* event = Find(entry, "Event");
    const json* parameter = Find(entry, "Parameter");
    const json* curve = Find(entry, "ParameterCurve");
    // Each comparison adds 0 or 1, so an entry with both Event and Parameter gives 2 and an entry
    // with only unknown keys gives 0; both are refused.
    const int kinds = (event != nullptr) + (parameter != nullptr) + (curve != nullptr);
    if (kinds != 1) Fail(where, "needs exactly one of Event, Parameter or ParameterCurve");
    if (event) {
        pattern.events.push_back(ReadEvent(*event, where + ".Event"));
        return;
    }
    if (parameter) CheckParameter(*parameter, where + ".Parameter");
    else CheckParameterCurve(*curve, where + ".ParameterCurve");
    // Reached only after the check has passed, since a failed check throws.
    ++pattern.parameterEntries;
}

AhapPattern ReadDocument(const json& document) {
    if (!document.is_object()) Fail("document", "must be an object");
    // Any number will do as Version; its value is not looked at.
    Number(document, "Version", "document");
    const json* metadata = Find(document, "Metadata");
    if (metadata && !metadata->is_object()) Fail("document", "Metadata must be an object");
    const json& entries = NonEmptyArray(document, "Pattern", "document");
    if (entries.size() > kMaxEntries)
        Fail("document", "Pattern has " + std::to_string(entries.size()) + " entries, more than " +
                             std::to_string(kMaxEntries));
    AhapPattern pattern;
    // Comes after the entry limit, which bounds the allocation. It can reserve too much, since
    // parameters and curves add no event.
    pattern.events.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) ReadEntry(entries[i], "Pattern[" + std::to_string(i) + "]", pattern);
    return pattern;
}

}  // namespace

float AhapPattern::Length() const {
    float end = 0.0f;
    // Takes the maximum because events need not be sorted and may overlap: one at 0 s lasting 2 s
    // and one at 1 s lasting 0.1 s give 2. Without events the length is 0.
    for (const AhapEvent& event : events) end = std::max(end, event.time + event.duration);
    return end;
}

AhapResult ParseAhap(std::string_view text) {
    if (text.size() > kMaxTextBytes) return {std::nullopt, "document: larger than 4 MiB"};
    // Must run before the parse, as it exists to stop deep nesting before a tree is built.
    if (NestsTooDeep(text))
        return {std::nullopt, "document: nested deeper than " + std::to_string(kMaxDepth) + " levels"};
    // The last argument turns exceptions off: a syntax error gives a discarded value, tested on
    // the next line.
    const json document = json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) return {std::nullopt, "document: not valid JSON"};
    try {
        return {ReadDocument(document), {}};
    } catch (AhapError& error) {
        // Caught by non-const reference so that the message can be moved out.
        return {std::nullopt, std::move(error.message)};
    }
}

}  // namespace engine
