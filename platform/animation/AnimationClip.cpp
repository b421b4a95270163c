/*
 * Turns property names and JSON text into animation curves, and samples those curves at a given
 * time. Loading goes from the file's text through ReadClip, which hands each curve and event to
 * its own reader. They share one JsonReader that keeps the first fault, and a clip is returned
 * only if no fault was recorded. Within a curve the property must be settled before the keys,
 * because it decides componentCount, and so how many floats each key adds to `values`. Times and
 * values grow together, and sampling relies on times that never decrease.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationJson.h"
#include "platform/core/Math.h"

namespace engine {
namespace {

using animation_detail::Json;
using animation_detail::JsonReader;
using animation_detail::Place;

// substr cuts the length to what `text` holds, so a text shorter than the prefix compares unequal
// instead of reading past its end.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// ".x" -> 0 ... for vectors, ".r" -> 0 ... for colours; -1 when `suffix` is none of them.
int ComponentOf(std::string_view suffix, std::string_view names) {
    // Only a dot and one letter pass: with "xyz", ".y" gives 1, while "y", ".xy" and ".w" give -1.
    if (suffix.size() != 2 || suffix[0] != '.') return -1;
    const size_t at = names.find(suffix[1]);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// `rest` is what follows the property's base name: "" (every component) or one component.
bool SetComponents(AnimationCurve& curve, std::string_view rest, std::string_view names) {
    // A bare name covers every component: "xyz" gives first 0 and count 3, while ".z" gives first
    // 2 and count 1. On an unknown suffix the curve's component range is left as it was.
    if (rest.empty()) {
        curve.firstComponent = 0;
        curve.componentCount = static_cast<int>(names.size());
        return true;
    }
    const int component = ComponentOf(rest, names);
    if (component < 0) return false;
    curve.firstComponent = component;
    curve.componentCount = 1;
    return true;
}

// Matches by prefix, and what follows the name must be a component. None of the names is a prefix
// of another, so the first match decides: "localScale.y" gives LocalScale with component 1, while
// "localScaleY" is reported as an unknown component, not as an unknown property. By then
// `property` has already been written, so a curve that got a fault back is not fit for use.
std::string SetTransformProperty(AnimationCurve& curve, std::string_view property) {
    struct Base {
        std::string_view name;
        AnimatedProperty property;
    };
    static constexpr Base kBases[] = {{"localPosition", AnimatedProperty::LocalPosition},
                                      {"localEulerAngles", AnimatedProperty::LocalEulerAngles},
                                      {"localScale", AnimatedProperty::LocalScale}};
    for (const Base& base : kBases) {
        if (!StartsWith(property, base.name)) continue;
        curve.property = base.property;
        if (SetComponents(curve, property.substr(base.name.size()), "xyz")) return {};
        return "unknown component in \"" + std::string(property) + "\" (x, y or z)";
    }
    return "unknown property \"" + std::string(property) + "\"";
}

std::string SetMaterialProperty(AnimationCurve& curve, std::string_view name, std::string_view type) {
    // Only "color" itself or "color." with a channel means the base colour. A longer name such as
    // "colorTint" goes on to be a named parameter below.
    if (StartsWith(name, "color") && (name.size() == 5 || name[5] == '.')) {
        if (!type.empty() && type != "color") return "type can only be \"color\" for material.color";
        curve.property = AnimatedProperty::MaterialBaseColor;
        if (SetComponents(curve, name.substr(5), "rgba")) return {};
        return "unknown channel in \"material." + std::string(name) + "\" (r, g, b or a)";
    }
    std::string_view parameter = name;
    // Float and int parameters have a single value; the colour branch replaces this range through
    // SetComponents.
    curve.firstComponent = 0;
    curve.componentCount = 1;
    if (type.empty() || type == "float") {
        curve.property = AnimatedProperty::MaterialFloat;
    } else if (type == "int") {
        curve.property = AnimatedProperty::MaterialInt;
        // Steps from key to key by default, so a whole number gets no fractions in between.
        // ReadInterpolation can still set the curve to linear if the file asks for it.
        curve.interpolation = CurveInterpolation::Constant;
    } else if (type == "color") {
        curve.property = AnimatedProperty::MaterialColor;
        // The last dot splits off the channel: "_Tint.g" gives parameter "_Tint" and component 1.
        // Without a dot, rfind returns npos, so substr keeps the whole name and all four channels
        // are animated. Float and int names are not split, so a dot in them stays part of the
        // parameter.
        const size_t dot = name.rfind('.');
        parameter = name.substr(0, dot);
        if (!SetComponents(curve, dot == std::string_view::npos ? "" : name.substr(dot), "rgba"))
            return "unknown channel in \"material." + std::string(name) + "\" (r, g, b or a)";
    } else {
        return "type \"" + std::string(type) + "\" is unknown (float, int or color)";
    }
    // Reached with an empty name by "material." alone, or by "material..r" with type "color",
    // where nothing is left in front of the channel.
    if (parameter.empty()) return "material parameter has no name";
    curve.parameter = std::string(parameter);
    return {};
}

std::string SetTextProperty(AnimationCurve& curve, std::string_view name) {
    if (name == "fontSize") {
        curve.property = AnimatedProperty::TextFontSize;
        curve.firstComponent = 0;
        curve.componentCount = 1;
        return {};
    }
    // A bad suffix, as in "text.colors", fails in SetComponents and falls through to the same
    // fault as an unknown name.
    if (StartsWith(name, "color")) {
        curve.property = AnimatedProperty::TextColor;
        if (SetComponents(curve, name.substr(5), "rgba")) return {};
    }
    return "unknown property \"text." + std::string(name) + "\" (color or fontSize)";
}

// Decides whether a curve may carry a "material" index. A new material property has to be added
// here, or ReadMaterialIndex refuses that key for it.
bool IsMaterial(AnimatedProperty p) {
    return p == AnimatedProperty::MaterialFloat || p == AnimatedProperty::MaterialInt ||
           p == AnimatedProperty::MaterialColor || p == AnimatedProperty::MaterialBaseColor;
}

// Key k starts at k * componentCount in `values`. The key must exist and `out` must have room for
// componentCount floats; neither is checked here.
void CopyKey(const AnimationCurve& curve, size_t key, float* out) {
    const float* value = curve.values.data() + key * static_cast<size_t>(curve.componentCount);
    std::copy(value, value + curve.componentCount, out);
}

}  // namespace

// Clears the parameter and interpolation first, so that nothing from an earlier property lingers
// on a reused curve. Path, material index and keys stay. Keys already stored keep their old
// layout, so the property has to be set before keys are added: three position keys hold 9 floats,
// which a four-component property would read at the wrong offsets.
std::string SetCurveProperty(AnimationCurve& curve, std::string_view property, std::string_view type) {
    curve.parameter.clear();
    curve.interpolation = CurveInterpolation::Linear;
    const bool material = StartsWith(property, "material.");
    if (!type.empty() && !material) return "type is for material parameters only";
    if (material) return SetMaterialProperty(curve, property.substr(9), type);
    if (StartsWith(property, "text.")) return SetTextProperty(curve, property.substr(5));
    // Only the whole quaternion can be animated. "localRotation.x" does not match here and ends as
    // an unknown property in SetTransformProperty.
    if (property == "localRotation") {
        curve.property = AnimatedProperty::LocalRotation;
        curve.firstComponent = 0;
        curve.componentCount = 4;
        return {};
    }
    if (property == "active") {
        curve.property = AnimatedProperty::Active;
        curve.firstComponent = 0;
        curve.componentCount = 1;
        curve.interpolation = CurveInterpolation::Constant;
        return {};
    }
    return SetTransformProperty(curve, property);
}

// upper_bound places the key behind those with an equal time. With times 0, 0.5, 1 and a new key
// at 0.5, the index is 2, and with three components its values go in at offset 6.
void AnimationCurve::AddKey(float time, std::initializer_list<float> value) {
    const auto at = std::upper_bound(times.begin(), times.end(), time);
    const size_t index = static_cast<size_t>(at - times.begin());
    times.insert(at, time);
    std::vector<float> padded(value);
    // Fills a short list with zeros and cuts a long one, because a key with any other number of
    // floats would shift the values of all keys after it.
    padded.resize(static_cast<size_t>(componentCount), 0.0f);
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(index * componentCount), padded.begin(), padded.end());
}

void AnimationCurve::Sample(float time, float* out) const {
    const size_t n = times.size();
    if (n == 0) return;
    // The first key after `time`: the key before it is the last at or before `time`, which at a
    // jump is the later of the keys sharing that time.
    const size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    // Nothing lies at or before `time`, so the first key's value holds.
    if (next == 0) return CopyKey(*this, 0, out);
    // Past the last key its value holds. In constant mode the key at or before `time` holds until
    // the next one is reached.
    if (next == n || interpolation == CurveInterpolation::Constant) return CopyKey(*this, next - 1, out);
    const size_t prev = next - 1;
    // Here times[prev] <= time < times[next], so the divisor is above zero even when several keys
    // share a time. Keys at 0.25 and 0.75 sampled at 0.5 give u = 0.5.
    const float u = (time - times[prev]) / (times[next] - times[prev]);
    const float* a = values.data() + prev * static_cast<size_t>(componentCount);
    const float* b = a + componentCount;
    if (property == AnimatedProperty::LocalRotation) {
        // Values are stored as x, y, z, w, but the Quat constructor takes w first, hence index 3
        // in front.
        const Quat q = Slerp(Quat(a[3], a[0], a[1], a[2]), Quat(b[3], b[0], b[1], b[2]), u);
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        return;
    }
    // Each component is blended on its own, Euler angles included: from 350 to 10 degrees the
    // halfway value is 180, not 0. A turn along the shorter arc needs localRotation.
    for (int i = 0; i < componentCount; ++i) out[i] = a[i] + (b[i] - a[i]) * u;
}

// ---- Clip files ---------------------------------------------------------------------------------
namespace {

// Appends one key's values to `out`. After a fault it may have appended too few or zeros in their
// place, which does no harm because the recorded fault makes ParseAnimationClip drop the whole
// clip.
void ReadKeyValue(JsonReader& r, const Json& value, const std::string& place, const AnimationCurve& curve,
                  std::vector<float>& out) {
    if (curve.property == AnimatedProperty::Active) {
        // JSON booleans do not count as numbers, so they must be taken before Number would refuse
        // them.
        if (value.is_boolean()) return out.push_back(value.get<bool>() ? 1.0f : 0.0f);
        const float number = r.Number(value, place);
        if (r.ok() && number != 0.0f && number != 1.0f) r.Fail(place, "must be true or false (or 1 or 0)");
        return out.push_back(number);
    }
    if (curve.property == AnimatedProperty::MaterialInt) return out.push_back(static_cast<float>(r.WholeNumber(value, place)));
    // A single component is written as a bare number; [1] is refused as not being a number.
    if (curve.componentCount == 1) return out.push_back(r.Number(value, place));
    if (!value.is_array() || value.size() != static_cast<size_t>(curve.componentCount)) {
        r.Fail(place, "must be an array of " + std::to_string(curve.componentCount) + " numbers");
        return;
    }
    // An index rather than a pointer, because push_back may move the vector's storage.
    const size_t first = out.size();
    for (size_t i = 0; i < value.size(); ++i) out.push_back(r.Number(value[i], place + "[" + std::to_string(i) + "]"));
    if (curve.property != AnimatedProperty::LocalRotation || !r.ok()) return;
    // Quaternions are stored whole so that interpolation can stay on the unit sphere.
    Quat q(out[first + 3], out[first], out[first + 1], out[first + 2]);
    // A length near zero gives no direction to scale, so [0, 0, 0, 0] is refused. Other lengths
    // are accepted and scaled: [0, 0, 0, 2] is stored as [0, 0, 0, 1].
    if (glm::length(q) < 1e-6f) return (void)r.Fail(place, "is not a rotation (its length is 0)");
    q = glm::normalize(q);
    out[first] = q.x, out[first + 1] = q.y, out[first + 2] = q.z, out[first + 3] = q.w;
}

// Appends the keys in file order without sorting, so `curve` must come in without keys and with
// its property already set.
void ReadKeys(JsonReader& r, const Json& curveJson, const std::string& place, AnimationCurve& curve) {
    const Json* keys = r.OptionalArray(curveJson, "keys", place);
    // OptionalArray returns null both for an absent key and for a wrong type. The wrong type has
    // already recorded its fault, so only absence goes on to the message below.
    if (!r.ok()) return;
    if (!keys || keys->empty()) return (void)r.Fail(place, "keys is missing or empty");
    for (size_t i = 0; i < keys->size() && r.ok(); ++i) {
        const std::string where = Place(place, "keys", i);
        const Json& key = (*keys)[i];
        if (!r.IsObject(key, where)) return;
        r.CheckKeys(key, {"time", "value"}, where);
        const Json* time = JsonReader::Find(key, "time");
        const Json* value = JsonReader::Find(key, "value");
        if (!time || !value) return (void)r.Fail(where, time ? "value is missing" : "time is missing");
        const float t = r.Number(*time, Place(where, "time"));
        if (r.ok() && t < 0.0f) return (void)r.Fail(Place(where, "time"), "must be >= 0");
        // Equal times pass, since they form a jump: 0, 0.5, 0.5 is accepted and 0, 0.5, 0.4 is
        // refused. Sample's binary search depends on this order.
        if (r.ok() && !curve.times.empty() && t < curve.times.back())
            return (void)r.Fail(Place(where, "time"), "is before the previous key's time");
        curve.times.push_back(t);
        ReadKeyValue(r, *value, Place(where, "value"), curve, curve.values);
    }
}

void ReadPath(JsonReader& r, const Json& curveJson, const std::string& place, AnimationCurve& curve) {
    curve.path = r.OptionalString(curveJson, "path", "", place);
    // An empty path means the animated object itself. Returning here also keeps front() and back()
    // off an empty string, which a failed read yields too.
    if (curve.path.empty()) return;
    const bool emptyPart = curve.path.front() == '/' || curve.path.back() == '/' ||
                           curve.path.find("//") != std::string::npos;
    if (emptyPart) r.Fail(Place(place, "path"), "has an empty name between slashes");
}

void ReadMaterialIndex(JsonReader& r, const Json& curveJson, const std::string& place, AnimationCurve& curve) {
    // Without the key the index stays 0. Its mere presence on a curve that is not for a material
    // is a fault, whatever its value.
    if (!JsonReader::Find(curveJson, "material")) return;
    if (!IsMaterial(curve.property)) return (void)r.Fail(Place(place, "material"), "is for material properties only");
    curve.materialIndex = r.OptionalWholeNumber(curveJson, "material", 0, place);
    if (r.ok() && curve.materialIndex < 0) r.Fail(Place(place, "material"), "must be >= 0");
}

// Must run after SetCurveProperty, which resets the interpolation to the property's default. A
// missing or empty mode keeps that default.
void ReadInterpolation(JsonReader& r, const Json& curveJson, const std::string& place, AnimationCurve& curve) {
    const std::string mode = r.OptionalString(curveJson, "interpolation", "", place);
    if (mode.empty() || !r.ok()) return;
    if (mode == "constant") {
        curve.interpolation = CurveInterpolation::Constant;
    } else if (mode != "linear") {
        r.Fail(Place(place, "interpolation"), "must be \"linear\" or \"constant\"");
    } else if (curve.property == AnimatedProperty::Active) {
        r.Fail(Place(place, "interpolation"), "an active flag can only be constant");
    } else {
        curve.interpolation = CurveInterpolation::Linear;
    }
}

void ReadCurve(JsonReader& r, const Json& value, const std::string& place, AnimationCurve& curve) {
    if (!r.IsObject(value, place)) return;
    r.CheckKeys(value, {"path", "property", "type", "material", "interpolation", "keys"}, place);
    ReadPath(r, value, place, curve);
    const std::string property = r.String(value, "property", place);
    const std::string type = r.OptionalString(value, "type", "", place);
    if (!r.ok()) return;
    if (std::string fault = SetCurveProperty(curve, property, type); !fault.empty())
        return (void)r.Fail(Place(place, fault.starts_with("type") ? "type" : "property"), fault);
    // These three read curve.property or componentCount, so they can only follow the property.
    ReadMaterialIndex(r, value, place, curve);
    ReadInterpolation(r, value, place, curve);
    ReadKeys(r, value, place, curve);
}

// Time and function are required; the parameters fall back to 0 and "". Whether the time lies
// within the clip is left to ReadLength, since the length may itself come from the events.
void ReadEvent(JsonReader& r, const Json& value, const std::string& place, AnimationEvent& event) {
    if (!r.IsObject(value, place)) return;
    r.CheckKeys(value, {"time", "function", "float", "int", "string"}, place);
    const Json* time = JsonReader::Find(value, "time");
    if (!time) return (void)r.Fail(place, "time is missing");
    event.time = r.Number(*time, Place(place, "time"));
    if (r.ok() && event.time < 0.0f) return (void)r.Fail(Place(place, "time"), "must be >= 0");
    event.function = r.String(value, "function", place);
    // String accepts "", so an empty handler name needs its own check.
    if (r.ok() && event.function.empty()) return (void)r.Fail(Place(place, "function"), "must not be empty");
    event.floatParameter = r.OptionalNumber(value, "float", 0.0f, place);
    event.intParameter = r.OptionalWholeNumber(value, "int", 0, place);
    event.stringParameter = r.OptionalString(value, "string", "", place);
}

// Without a stated length a clip lasts until its last key or event.
float NaturalLength(const AnimationClip& clip) {
    // The last time of each curve is its greatest, because ReadKeys refuses decreasing times.
    // Curves ending at 0.5 and 0.8 with an event at 1 give 1; a clip with neither curves nor
    // events gives 0.
    float length = 0.0f;
    for (const AnimationCurve& curve : clip.curves)
        if (!curve.times.empty()) length = std::max(length, curve.times.back());
    for (const AnimationEvent& event : clip.events) length = std::max(length, event.time);
    return length;
}

// Needs the curves and events already read, as NaturalLength looks at both.
void ReadLength(JsonReader& r, const Json& doc, AnimationClip& clip) {
    const Json* length = JsonReader::Find(doc, "length");
    clip.length = length ? r.Number(*length, "length") : NaturalLength(clip);
    if (r.ok() && clip.length < 0.0f) return (void)r.Fail("length", "must be >= 0");
    // Only a stated length can fail here, since the natural one reaches the last event. An event
    // exactly at the length is accepted.
    for (size_t i = 0; i < clip.events.size() && r.ok(); ++i)
        if (clip.events[i].time > clip.length)
            r.Fail(Place("", "events", i) + ".time", "is after the clip's length, so it would never fire");
}

void ReadClip(JsonReader& r, const Json& doc, std::string_view fileName, AnimationClip& clip) {
    if (!r.IsObject(doc, "document")) return;
    r.CheckKeys(doc, {"name", "length", "loop", "curves", "events"}, "document");
    clip.name = r.OptionalString(doc, "name", animation_detail::NameFromFile(fileName, kClipFileSuffix), "document");
    if (r.ok() && clip.name.empty()) r.Fail("name", "must not be empty");
    clip.loop = r.OptionalBool(doc, "loop", false, "document");
    if (const Json* curves = r.OptionalArray(doc, "curves", "document")) {
        // Sized up front so that each curve is filled in place; after a fault the remaining ones
        // stay at their defaults.
        clip.curves.resize(curves->size());
        for (size_t i = 0; i < curves->size() && r.ok(); ++i)
            ReadCurve(r, (*curves)[i], Place("", "curves", i), clip.curves[i]);
    }
    if (const Json* events = r.OptionalArray(doc, "events", "document")) {
        clip.events.resize(events->size());
        for (size_t i = 0; i < events->size() && r.ok(); ++i)
            ReadEvent(r, (*events)[i], Place("", "events", i), clip.events[i]);
    }
    ReadLength(r, doc, clip);
    // Sorted only after ReadLength, so that "events[i]" in its faults still counts as the file
    // does. The stable sort keeps file order at equal times.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

}  // namespace

// Returns either a clip or an error, never both. The clip is filled while still local, so a
// half-read one never reaches the caller.
ClipResult ParseAnimationClip(std::string_view text, std::string_view fileName) {
    JsonReader reader{std::string(fileName)};
    Json doc;
    if (!reader.Parse(text, doc)) return {nullptr, reader.error()};
    auto clip = std::make_shared<AnimationClip>();
    ReadClip(reader, doc, fileName, *clip);
    if (!reader.ok()) return {nullptr, reader.error()};
    return {std::move(clip), {}};
}

ClipResult LoadAnimationClip(const std::filesystem::path& path) {
    std::string text, error;
    if (!animation_detail::ReadTextFile(path, text, error)) return {nullptr, error};
    // The full path labels the faults; the default clip name uses only its last part.
    return ParseAnimationClip(text, path.string());
}

}  // namespace engine
