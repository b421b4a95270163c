/*
 * Evaluates keyframed curves and reads them from JSON. Evaluate holds the end values outside the
 * keys and blends cubically between them, relying on strictly increasing key times. The parser
 * enforces that order, collects all keys first, and then fills in the tangents the file left out.
 * A fault yields a null curve with the reader's message.
 */
#include "platform/animation/KeyframeCurve.h"

#include <algorithm>

#include "platform/animation/AnimationJson.h"

namespace engine {

using animation_detail::Json;
using animation_detail::JsonReader;
using animation_detail::Place;

// With every slope equal to the line's own, the cubic collapses to the line: at 0.25 the terms h10
// + h01 + h11 are 0.140625 + 0.15625 - 0.046875 = 0.25.
KeyframeCurve KeyframeCurve::Linear01() { return KeyframeCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}, "Linear01"); }

float KeyframeCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The segment whose end is the first key after `time`.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const CurveKey& key) { return t < key.time; });
    // For a time strictly between the first and last key, next is neither begin() nor end(), so
    // both neighbours exist and span is positive.
    const CurveKey& a = *(next - 1);
    const CurveKey& b = *next;
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    // The four weights belong to start value, start slope, end value and end slope. Slopes are per
    // unit of time while s runs 0..1, hence the factor span. From (0, 0) with slope 0 to (0.7,
    // 1.08) with slope 1, time 0.35 gives s = 0.5 and 0.5 * 1.08 - 0.125 * 0.7 = 0.4525.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

namespace {

// The slope between a key's neighbours, for tangents a file leaves out.
float AutoTangent(const std::vector<CurveKey>& keys, size_t i) {
    // A lone key would be its own neighbour on both sides, and the division below would be 0 / 0.
    if (keys.size() < 2) return 0.0f;
    const CurveKey& before = keys[i == 0 ? 0 : i - 1];
    const CurveKey& after = keys[i + 1 < keys.size() ? i + 1 : i];
    return (after.value - before.value) / (after.time - before.time);
}

}  // namespace

CurveResult ParseKeyframeCurve(std::string_view text, std::string_view fileName) {
    JsonReader reader{std::string(fileName)};
    Json doc;
    if (!reader.Parse(text, doc)) return {nullptr, reader.error()};
    if (!reader.IsObject(doc, "document")) return {nullptr, reader.error()};
    reader.CheckKeys(doc, {"name", "keys"}, "document");
    const std::string name =
        reader.OptionalString(doc, "name", animation_detail::NameFromFile(fileName, kCurveFileSuffix), "document");
    const Json* keys = reader.OptionalArray(doc, "keys", "document");
    if (reader.ok() && (keys == nullptr || keys->empty())) reader.Fail("keys", "a curve needs at least one key");
    std::vector<CurveKey> out;
    std::vector<bool> hasIn, hasOut;
    // ok() is tested first because keys may be null, a case that has already recorded a fault.
    for (size_t i = 0; reader.ok() && i < keys->size(); ++i) {
        const std::string at = Place("", "keys", i);
        const Json& key = (*keys)[i];
        if (!reader.IsObject(key, at)) break;
        reader.CheckKeys(key, {"time", "value", "inTangent", "outTangent"}, at);
        const Json* time = JsonReader::Find(key, "time");
        const Json* value = JsonReader::Find(key, "value");
        if (time == nullptr || value == nullptr) {
            reader.Fail(at, "a key needs \"time\" and \"value\"");
            break;
        }
        CurveKey k;
        k.time = reader.Number(*time, Place(at, "time"));
        k.value = reader.Number(*value, Place(at, "value"));
        k.inTangent = reader.OptionalNumber(key, "inTangent", 0.0f, at);
        k.outTangent = reader.OptionalNumber(key, "outTangent", 0.0f, at);
        // Written as a negated comparison so that equal times are refused too; they would give
        // Evaluate and AutoTangent a zero divisor.
        if (reader.ok() && !out.empty() && !(k.time > out.back().time))
            reader.Fail(Place(at, "time"), "key times must increase");
        hasIn.push_back(JsonReader::Find(key, "inTangent") != nullptr);
        hasOut.push_back(JsonReader::Find(key, "outTangent") != nullptr);
        out.push_back(k);
    }
    if (!reader.ok()) return {nullptr, reader.error()};
    // A second pass, since a slope needs the key that follows. AutoTangent reads only times and
    // values, so filling tangents in place does not disturb later keys.
    for (size_t i = 0; i < out.size(); ++i) {
        if (!hasIn[i]) out[i].inTangent = AutoTangent(out, i);
        if (!hasOut[i]) out[i].outTangent = AutoTangent(out, i);
    }
    return {std::make_shared<KeyframeCurve>(std::move(out), name), {}};
}

CurveResult LoadKeyframeCurve(const std::filesystem::path& path) {
    std::string text, error;
    if (!animation_detail::ReadTextFile(path, text, error)) return {nullptr, error};
    return ParseKeyframeCurve(text, path.string());
}

}  // namespace engine
