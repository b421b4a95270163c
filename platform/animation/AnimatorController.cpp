/*
 * Turns controller JSON into an AnimatorController and answers name lookups on the result. Loading
 * reads the file's text and hands it to ParseAnimatorController, where ReadController fills a
 * fresh controller through one JsonReader passed down the Read helpers. That reader carries the
 * fault state: helpers report into it and return early, and the controller is handed out only if
 * the reader is still ok at the end, so a half-read one never escapes. Parameters and states are
 * read before transitions, because transitions store indices found by name. Clips are attached
 * afterwards by LinkClips.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>

#include "platform/animation/AnimationJson.h"

namespace engine {

// Linear scan that returns the first match. The -1 for a miss has the same value as
// AnimatorTransition::kAny, so a result must be checked before it is stored as a transition's
// source.
int AnimatorController::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

// Compares the linked clip's own name, not the state's clipName, so a state counts only once it
// holds a clip. The pointer is borrowed from that state's shared_ptr.
const AnimationClip* AnimatorController::FindClip(std::string_view clipName) const {
    for (const AnimatorState& state : states)
        if (state.clip && state.clip->name == clipName) return state.clip.get();
    return nullptr;
}

std::vector<const AnimationClip*> AnimatorController::clips() const {
    std::vector<const AnimationClip*> found;
    // Duplicates are judged by address: two states sharing one clip give one entry, while two
    // distinct clips with equal names give two.
    for (const AnimatorState& state : states)
        if (state.clip && std::find(found.begin(), found.end(), state.clip.get()) == found.end())
            found.push_back(state.clip.get());
    return found;
}

std::string AnimatorController::LinkClips(const ClipLookup& lookup) {
    for (size_t i = 0; i < states.size(); ++i) {
        AnimatorState& state = states[i];
        // A state without a clip name is skipped, so a clip set on it by hand survives linking.
        if (state.clipName.empty()) continue;
        // An empty lookup function counts as finding nothing. On the first miss the method returns
        // with this state's clip null and the earlier states already linked.
        state.clip = lookup ? lookup(state.clipName) : nullptr;
        if (!state.clip)
            return (sourceFile.empty() ? name : sourceFile) + ": states[" + std::to_string(i) +
                   "].clip: no clip named \"" + state.clipName + "\"";
    }
    return {};
}

std::string_view ParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Trigger: return "trigger";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
    }
    return "?";
}

// ---- Controller files ---------------------------------------------------------------------------
namespace {

using animation_detail::Json;
using animation_detail::JsonReader;
using animation_detail::Place;

constexpr const char* kAnyState = "Any";

// Needs p.type settled beforehand, since the type decides how the JSON value is read and which
// field receives it.
void ReadParameterDefault(JsonReader& r, const Json& value, const std::string& place, AnimatorParameter& p) {
    const Json* fallback = JsonReader::Find(value, "default");
    // Without the key the member initializers of AnimatorParameter stand: false, 0.0 and 0.
    if (!fallback) return;
    const std::string where = Place(place, "default");
    switch (p.type) {
        case AnimatorParameterType::Trigger: r.Fail(where, "a trigger has no default"); break;
        case AnimatorParameterType::Bool: p.defaultBool = r.OptionalBool(value, "default", false, place); break;
        case AnimatorParameterType::Float: p.defaultFloat = r.Number(*fallback, where); break;
        case AnimatorParameterType::Int: p.defaultInt = r.WholeNumber(*fallback, where); break;
    }
}

void ReadParameter(JsonReader& r, const Json& value, const std::string& place, AnimatorController& c) {
    if (!r.IsObject(value, place)) return;
    r.CheckKeys(value, {"name", "type", "default"}, place);
    AnimatorParameter p;
    p.name = r.String(value, "name", place);
    const std::string type = r.String(value, "type", place);
    // Faults from the reads above end here, before the checks below judge values that may not have
    // been read.
    if (!r.ok()) return;
    if (p.name.empty()) return (void)r.Fail(Place(place, "name"), "must not be empty");
    // Conditions refer to parameters by name, and FindParameter would reach only the first of two
    // equal names.
    if (c.FindParameter(p.name) >= 0) return (void)r.Fail(Place(place, "name"), "\"" + p.name + "\" is declared twice");
    if (type == "trigger") p.type = AnimatorParameterType::Trigger;
    else if (type == "bool") p.type = AnimatorParameterType::Bool;
    else if (type == "float") p.type = AnimatorParameterType::Float;
    else if (type == "int") p.type = AnimatorParameterType::Int;
    else return (void)r.Fail(Place(place, "type"), "must be \"trigger\", \"bool\", \"float\" or \"int\"");
    // A fault in the default does not stop the push below; the whole controller is dropped at the
    // end of parsing instead.
    ReadParameterDefault(r, value, place, p);
    c.parameters.push_back(std::move(p));
}

void ReadState(JsonReader& r, const Json& value, const std::string& place, AnimatorController& c) {
    if (!r.IsObject(value, place)) return;
    r.CheckKeys(value, {"name", "clip", "speed", "loop"}, place);
    AnimatorState state;
    state.name = r.String(value, "name", place);
    state.clipName = r.OptionalString(value, "clip", "", place);
    state.speed = r.OptionalNumber(value, "speed", 1.0f, place);
    // Assigned only when the key is present: an empty optional makes AnimatorState::loops() follow
    // the clip, while an explicit false overrides a looping clip.
    if (JsonReader::Find(value, "loop")) state.loop = r.OptionalBool(value, "loop", false, place);
    if (!r.ok()) return;
    if (state.name.empty()) return (void)r.Fail(Place(place, "name"), "must not be empty");
    // ReadStateName tests for this word before it searches the states, so no transition could name
    // a state called that.
    if (state.name == kAnyState) return (void)r.Fail(Place(place, "name"), "\"Any\" stands for every state");
    if (c.FindState(state.name) >= 0)
        return (void)r.Fail(Place(place, "name"), "\"" + state.name + "\" is declared twice");
    if (state.speed < 0.0f) return (void)r.Fail(Place(place, "speed"), "must be >= 0");
    c.states.push_back(std::move(state));
}

// The operator key of a condition, checked against the parameter's type.
void ReadConditionMode(JsonReader& r, const Json& value, const std::string& place, const AnimatorParameter& p,
                       AnimatorCondition& condition) {
    static constexpr const char* kModes[] = {"equals", "notEquals", "greater", "less"};
    const char* mode = nullptr;
    // Finds the one operator key of the condition. A second one is a fault, so a range such as
    // greater 1 and less 5 has to be written as two conditions on the same parameter.
    for (const char* key : kModes)
        if (JsonReader::Find(value, key)) {
            if (mode) return (void)r.Fail(place, "has both \"" + std::string(mode) + "\" and \"" + key + "\"");
            mode = key;
        }
    const std::string kind(ParameterTypeName(p.type));
    const std::string modeName = mode ? mode : "";
    const auto wrong = [&] {
        const std::string asked = mode ? "\"" + modeName + "\"" : "no test";
        r.Fail(place, "\"" + p.name + "\" is a " + kind + "; " + asked + " does not apply to it");
    };
    switch (p.type) {
        case AnimatorParameterType::Trigger:
            if (mode) return wrong();
            condition.mode = ConditionMode::IsSet;
            return;
        case AnimatorParameterType::Bool:
            if (modeName != "equals") return wrong();
            // The expected value is folded into the mode: equals true becomes IsSet and equals
            // false becomes IsUnset, so a bool condition stores no threshold.
            condition.mode = r.OptionalBool(value, "equals", true, place) ? ConditionMode::IsSet : ConditionMode::IsUnset;
            return;
        case AnimatorParameterType::Float:
            // Also catches a missing operator, whose modeName is empty, so mode is not null when
            // it indexes the value below.
            if (modeName != "greater" && modeName != "less") return wrong();
            condition.mode = modeName == "greater" ? ConditionMode::Greater : ConditionMode::Less;
            condition.threshold = r.Number(value[mode], Place(place, mode));
            return;
        case AnimatorParameterType::Int:
            if (!mode) return wrong();
            // With mode known to be one of the four keys, the last branch can only be notEquals.
            condition.mode = modeName == "greater" ? ConditionMode::Greater
                             : modeName == "less"  ? ConditionMode::Less
                             : modeName == "equals" ? ConditionMode::Equals
                                                    : ConditionMode::NotEquals;
            condition.intThreshold = r.WholeNumber(value[mode], Place(place, mode));
            return;
    }
}

void ReadCondition(JsonReader& r, const Json& value, const std::string& place, const AnimatorController& c,
                   std::vector<AnimatorCondition>& out) {
    if (!r.IsObject(value, place)) return;
    r.CheckKeys(value, {"parameter", "equals", "notEquals", "greater", "less"}, place);
    const std::string name = r.String(value, "parameter", place);
    if (!r.ok()) return;
    AnimatorCondition condition;
    // The index stays valid because ReadController has read all parameters before the first
    // transition.
    condition.parameter = c.FindParameter(name);
    if (condition.parameter < 0)
        return (void)r.Fail(Place(place, "parameter"), "no parameter named \"" + name + "\"");
    ReadConditionMode(r, value, place, c.parameters[static_cast<size_t>(condition.parameter)], condition);
    out.push_back(condition);
}

// Gives the state's index, or kAny where that is allowed. On a fault it returns 0, which is also a
// real index, so callers must look at r.ok() and not at the result.
int ReadStateName(JsonReader& r, const Json& value, const char* key, const std::string& place,
                  const AnimatorController& c, bool anyAllowed) {
    const std::string name = r.String(value, key, place);
    if (!r.ok()) return 0;
    if (name == kAnyState) {
        if (anyAllowed) return AnimatorTransition::kAny;
        return r.Fail(Place(place, key), "cannot lead to \"Any\""), 0;
    }
    const int index = c.FindState(name);
    if (index < 0) return r.Fail(Place(place, key), "no state named \"" + name + "\""), 0;
    return index;
}

void ReadExitTime(JsonReader& r, const Json& value, const std::string& place, AnimatorTransition& t) {
    const bool timeGiven = JsonReader::Find(value, "exitTime") != nullptr;
    const bool flagGiven = JsonReader::Find(value, "hasExitTime") != nullptr;
    // The presence of exitTime is the flag's fallback. exitTime 0.9 alone gives true and 0.9;
    // hasExitTime true alone gives true and 1.0; neither gives false; exitTime with an explicit
    // false is refused below.
    t.hasExitTime = r.OptionalBool(value, "hasExitTime", timeGiven, place);
    t.exitTime = r.OptionalNumber(value, "exitTime", 1.0f, place);
    if (!r.ok()) return;
    if (timeGiven && flagGiven && !t.hasExitTime)
        return (void)r.Fail(Place(place, "exitTime"), "is given but hasExitTime is false");
    if (t.exitTime < 0.0f) r.Fail(Place(place, "exitTime"), "must be >= 0");
}

void ReadTransition(JsonReader& r, const Json& value, const std::string& place, AnimatorController& c) {
    if (!r.IsObject(value, place)) return;
    r.CheckKeys(value, {"from", "to", "conditions", "hasExitTime", "exitTime", "toSelf"}, place);
    AnimatorTransition t;
    t.from = ReadStateName(r, value, "from", place, c, true);
    t.to = ReadStateName(r, value, "to", place, c, false);
    ReadExitTime(r, value, place, t);
    t.toSelf = r.OptionalBool(value, "toSelf", false, place);
    // Judges the key's presence, not its value, so even toSelf false is refused on a transition
    // from a named state.
    if (r.ok() && JsonReader::Find(value, "toSelf") && t.from != AnimatorTransition::kAny)
        r.Fail(Place(place, "toSelf"), "is for transitions from \"Any\" only");
    if (const Json* conditions = r.OptionalArray(value, "conditions", place))
        for (size_t i = 0; i < conditions->size() && r.ok(); ++i)
            ReadCondition(r, (*conditions)[i], Place(place, "conditions", i), c, t.conditions);
    // Comes after both the exit time and the conditions, as it needs both. The r.ok() test matters
    // because a failed condition also leaves the list short, and that fault is the one to report.
    if (r.ok() && t.conditions.empty() && !t.hasExitTime)
        r.Fail(place, "needs conditions or an exit time (it would fire every frame)");
    c.transitions.push_back(std::move(t));
}

// Calls read on each element with its place in the document and stops at the first fault. An
// absent array is no fault here; ReadController checks separately that there are states.
template <class Read>
void ReadArray(JsonReader& r, const Json& doc, const char* key, Read&& read) {
    const Json* items = r.OptionalArray(doc, key, "document");
    if (!items) return;
    for (size_t i = 0; i < items->size() && r.ok(); ++i) read((*items)[i], Place("", key, i));
}

void ReadController(JsonReader& r, const Json& doc, std::string_view fileName, AnimatorController& c) {
    if (!r.IsObject(doc, "document")) return;
    r.CheckKeys(doc, {"name", "parameters", "states", "defaultState", "transitions"}, "document");
    c.name = r.OptionalString(doc, "name", animation_detail::NameFromFile(fileName, kControllerFileSuffix), "document");
    if (r.ok() && c.name.empty()) r.Fail("name", "must not be empty");
    ReadArray(r, doc, "parameters", [&](const Json& v, const std::string& p) { ReadParameter(r, v, p, c); });
    ReadArray(r, doc, "states", [&](const Json& v, const std::string& p) { ReadState(r, v, p, c); });
    if (r.ok() && c.states.empty()) return (void)r.Fail("states", "a controller needs at least one state");
    // The fallback is guarded because states can still be empty here when an earlier fault skipped
    // the check above.
    const std::string initial = r.OptionalString(doc, "defaultState", c.states.empty() ? "" : c.states[0].name, "document");
    c.defaultState = c.FindState(initial);
    if (r.ok() && c.defaultState < 0) return (void)r.Fail("defaultState", "no state named \"" + initial + "\"");
    ReadArray(r, doc, "transitions", [&](const Json& v, const std::string& p) { ReadTransition(r, v, p, c); });
}

}  // namespace

ControllerResult ParseAnimatorController(std::string_view text, std::string_view fileName) {
    JsonReader reader{std::string(fileName)};
    Json doc;
    if (!reader.Parse(text, doc)) return {nullptr, reader.error()};
    auto controller = std::make_shared<AnimatorController>();
    // Kept for LinkClips, which names the file in its message after the reader is gone.
    controller->sourceFile = std::string(fileName);
    ReadController(reader, doc, fileName, *controller);
    if (!reader.ok()) return {nullptr, reader.error()};
    return {std::move(controller), {}};
}

// A file that cannot be read comes back as a null controller with an error text, the same form as
// a parse fault.
ControllerResult LoadAnimatorController(const std::filesystem::path& path) {
    std::string text, error;
    if (!animation_detail::ReadTextFile(path, text, error)) return {nullptr, error};
    return ParseAnimatorController(text, path.string());
}

}  // namespace engine
