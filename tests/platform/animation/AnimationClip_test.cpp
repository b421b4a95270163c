/*
 * Exercises animation data without running a scene: how a curve yields a value at a time, how JSON
 * text becomes clips and controllers, and how a library joins the two. Functions that can fail
 * report through strings, where an empty one means success; the two parsers return a result that
 * tests true when it holds a clip or controller and otherwise carries the error. A controller
 * knows its clips only by name until they are linked, which LoadFolder does for a whole folder and
 * LinkClips does through a lookup function. The fault tests are tables of bad input paired with a
 * piece of the message it must produce.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationLibrary.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Math.h"
#include "support/World.h"

using engine::AnimatedProperty;
using engine::AnimationCurve;
using engine::CurveInterpolation;

namespace {

// Taken from this source's own path, so the tests need no particular working directory, but the
// source tree must still be there when they run.
const std::filesystem::path kData = std::filesystem::path(__FILE__).parent_path() / "data";

// Builds a curve in code, without JSON. Every key gets a single number, so the property has to
// name one component, such as "localPosition.x", and not a whole vector.
AnimationCurve Curve(const char* property, std::initializer_list<std::pair<float, float>> keys,
                     CurveInterpolation mode = CurveInterpolation::Linear) {
    AnimationCurve curve;
    // A helper that returns a value cannot use ASSERT, which returns void. A rejected name is
    // therefore recorded as a failure and the curve is still built.
    EXPECT_EQ(engine::SetCurveProperty(curve, property), "");
    curve.interpolation = mode;
    for (const auto& [time, value] : keys) curve.AddKey(time, {value});
    return curve;
}

// Sample writes its result through the pointer, one float for each component of the curve. A
// single float is enough room for a one-component curve only; a rotation needs four. The starting
// -1 makes a call that writes nothing show up as a wrong value.
float SampleAt(const AnimationCurve& curve, float time) {
    float value = -1.0f;
    curve.Sample(time, &value);
    return value;
}

// The parent folders come first because ofstream does not create them. The stream is a temporary,
// so it is flushed and closed at the end of its statement and the library can read the whole text
// straight afterwards.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

}  // namespace

// ---- Sampling -----------------------------------------------------------------------------------

TEST(AnimationCurve, InterpolatesBetweenKeysAndHoldsOutsideThem) {
    // The same two keys are read in both modes. At t=0.75 the linear curve is a quarter of the way
    // from 0.5 to 1.5, so it gives 2 + 0.25 * 2 = 2.5, while the constant curve keeps 2 until the
    // key at 1.5 is reached. Before the first key and after the last, both hold the nearest key's
    // value.
    const AnimationCurve linear = Curve("localPosition.x", {{0.5f, 2.0f}, {1.5f, 4.0f}});
    const AnimationCurve step = Curve("localPosition.x", {{0.5f, 2.0f}, {1.5f, 4.0f}}, CurveInterpolation::Constant);
    struct Case {
        float time, linear, step;
    };
    for (const Case& c : {Case{0.0f, 2.0f, 2.0f}, Case{0.5f, 2.0f, 2.0f}, Case{0.75f, 2.5f, 2.0f},
                          Case{1.0f, 3.0f, 2.0f}, Case{1.5f, 4.0f, 4.0f}, Case{9.0f, 4.0f, 4.0f}}) {
        EXPECT_FLOAT_EQ(SampleAt(linear, c.time), c.linear) << "t=" << c.time;
        EXPECT_FLOAT_EQ(SampleAt(step, c.time), c.step) << "t=" << c.time;
    }
}

TEST(AnimationCurve, TwoKeysAtOneTimeJumpAndTheLaterWins) {
    // Keys added out of order land in time order; the second key at t=1 goes after the first.
    AnimationCurve curve = Curve("localScale.y", {{2.0f, 30.0f}, {0.0f, 0.0f}, {1.0f, 10.0f}, {1.0f, 20.0f}});
    // The order of the two keys at 1 decides the samples below. Were the later one placed in
    // front, the values would run 0, 20, 10, 30, and the samples at 0.5 and 1.5 would read 10 and
    // 20 instead of 5 and 25.
    EXPECT_EQ(curve.times, (std::vector<float>{0.0f, 1.0f, 1.0f, 2.0f}));
    EXPECT_FLOAT_EQ(SampleAt(curve, 0.5f), 5.0f);   // rising toward the first key at 1
    EXPECT_FLOAT_EQ(SampleAt(curve, 1.0f), 20.0f);  // at the jump: the later key
    EXPECT_FLOAT_EQ(SampleAt(curve, 1.5f), 25.0f);  // from the later key on
}

// Yaws of 10 and 350 degrees lie 20 degrees apart through 0 and 340 degrees apart the other way
// round. Halfway along the short arc is no rotation at all; halfway along the long one would be
// 180 degrees.
TEST(AnimationCurve, RotationsTurnAlongTheShorterArc) {
    AnimationCurve curve;
    ASSERT_EQ(engine::SetCurveProperty(curve, "localRotation"), "");
    const engine::Quat a = engine::Euler(0, 10, 0), b = engine::Euler(0, 350, 0);
    // Rotation keys are stored as x, y, z, w.
    curve.AddKey(0.0f, {a.x, a.y, a.z, a.w});
    curve.AddKey(1.0f, {b.x, b.y, b.z, b.w});
    float v[4];
    curve.Sample(0.5f, v);
    // The Quat constructor takes w first while the curve keeps it last, hence v[3] in front. The
    // result is compared as an angle to the identity, because a quaternion and its negation stand
    // for the same rotation and a test of the components could fail on the sign.
    EXPECT_NEAR(engine::Angle(engine::Quat(v[3], v[0], v[1], v[2]), engine::Quat(1, 0, 0, 0)), 0.0f, 1e-3f);
}

// ---- Clip files ---------------------------------------------------------------------------------

TEST(AnimationClipFile, ReadsEveryKindOfCurveAndEvent) {
    // The curves differ on purpose: a single component, a child path, a flag given both as false
    // and as 1, an int and a color parameter, the base color as an array, and a text property. The
    // events stand in reverse time order so that sorting has something to do.
    const char* text = R"({
      "curves": [
        {"path": "Icon", "property": "localPosition.y", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 2}]},
        {"path": "A/B", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.25, "value": 1}]},
        {"property": "material._IsIron", "type": "int", "material": 1, "keys": [{"time": 0, "value": 1}]},
        {"property": "material._Tint.a", "type": "color", "keys": [{"time": 0, "value": 0.5}]},
        {"property": "material.color", "interpolation": "constant", "keys": [{"time": 0, "value": [1, 0, 0, 1]}]},
        {"property": "text.fontSize", "keys": [{"time": 0.75, "value": 70}]}
      ],
      "events": [{"time": 0.8, "function": "Late"}, {"time": 0.1, "function": "Early", "float": 2, "int": 3, "string": "s"}]
    })";
    // The second argument is not opened. It supplies the default name and the start of error
    // messages.
    const engine::ClipResult result = engine::ParseAnimationClip(text, "clips/TnD_Stamper_Seal.anim.json");
    ASSERT_TRUE(result) << result.error;
    const engine::AnimationClip& clip = *result.clip;
    // Both the folder and the double ending ".anim.json" are cut off.
    EXPECT_EQ(clip.name, "TnD_Stamper_Seal");  // from the file name
    // No "length" is given, so it is derived: the latest key is at 0.75 and the latest event at
    // 0.8, and the event wins.
    EXPECT_FLOAT_EQ(clip.length, 0.8f);       // the last key or event
    EXPECT_FALSE(clip.loop);
    ASSERT_EQ(clip.curves.size(), 6u);
    const auto& c = clip.curves;
    EXPECT_EQ(c[0].property, AnimatedProperty::LocalPosition);
    // "localPosition.y" is split into the property and a range of components: start at 1, take 1.
    // A whole vector or color starts at 0 and takes them all.
    EXPECT_EQ(c[0].firstComponent, 1);
    EXPECT_EQ(c[0].componentCount, 1);
    EXPECT_EQ(c[1].path, "A/B");
    EXPECT_EQ(c[1].property, AnimatedProperty::Active);
    // The text names no interpolation for this curve. A flag has nothing between off and on, so it
    // becomes constant by itself, as the int curve below does.
    EXPECT_EQ(c[1].interpolation, CurveInterpolation::Constant);
    // Flags are kept as floats, and the JSON values false and 1 end up as 0 and 1.
    EXPECT_EQ(c[1].values, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(c[2].property, AnimatedProperty::MaterialInt);
    EXPECT_EQ(c[2].parameter, "_IsIron");
    EXPECT_EQ(c[2].materialIndex, 1);
    EXPECT_EQ(c[2].interpolation, CurveInterpolation::Constant);
    EXPECT_EQ(c[3].property, AnimatedProperty::MaterialColor);
    // The channel suffix is taken off the parameter name and turned into an index: ".a" is the
    // fourth channel, 3.
    EXPECT_EQ(c[3].parameter, "_Tint");
    EXPECT_EQ(c[3].firstComponent, 3);
    // "color" without a leading underscore is the material's own color and not a parameter called
    // "color", so it has a property kind of its own.
    EXPECT_EQ(c[4].property, AnimatedProperty::MaterialBaseColor);
    EXPECT_EQ(c[4].componentCount, 4);
    EXPECT_EQ(c[5].property, AnimatedProperty::TextFontSize);
    ASSERT_EQ(clip.events.size(), 2u);
    EXPECT_EQ(clip.events[0].function, "Early");  // sorted by time
    EXPECT_FLOAT_EQ(clip.events[0].floatParameter, 2.0f);
    EXPECT_EQ(clip.events[0].intParameter, 3);
    EXPECT_EQ(clip.events[0].stringParameter, "s");
}

TEST(AnimationClipFile, AFaultNamesTheFileThePlaceAndTheFault) {
    // Wraps a property and its keys in an otherwise valid clip, so that the case's own fault is
    // the one reported. `extra` lands right after the property's closing quote and has to bring
    // its own leading comma: passing `, "material": 1` gives `{"property": "localScale.x",
    // "material": 1, "keys": [...]}`.
    const auto keys = [](const std::string& property, const std::string& keyList, const std::string& extra = "") {
        return R"({"curves": [{"property": ")" + property + "\"" + extra + R"(, "keys": [)" + keyList + "]}]}";
    };
    struct Case {
        std::string text;
        // Only the telling part of the message, since it is searched for anywhere in the error.
        std::string expected;
    };
    // Broken JSON is located by line and column, both counted from 1: in the first case the second
    // comma is the 14th character. Text that parses but breaks a rule is located by its path, such
    // as curves[0].keys[1].time, with indexes from 0. 1e39 is well-formed JSON but more than a
    // float can hold, so it is refused as not finite. Unknown keys are refused too, which turns a
    // misspelt "loop" into an error instead of a clip that silently plays once.
    const Case cases[] = {
        {"{\"length\": 1,,}", "bad.anim.json:1:14: not valid JSON (unexpected ','; expected string literal)"},
        {"", "bad.anim.json:1:1: not valid JSON ("},
        {"[1, 2]", "bad.anim.json: document: must be an object"},
        {R"({"lop": true})", "document: unknown key \"lop\""},
        {R"({"length": -1})", "length: must be >= 0"},
        {R"({"length": 1e39})", "length: must be a finite number"},
        {R"({"loop": "yes"})", "loop: must be true or false"},
        {R"({"name": ""})", "name: must not be empty"},
        {R"({"curves": {}})", "curves: must be an array"},
        {R"({"curves": [{"keys": [{"time": 0, "value": 1}]}]})", "curves[0]: property is missing"},
        {keys("localPos", R"({"time": 0, "value": 1})"), "curves[0].property: unknown property \"localPos\""},
        {keys("localPosition.w", R"({"time": 0, "value": 1})"), "curves[0].property: unknown component"},
        {keys("localPosition", ""), "curves[0]: keys is missing or empty"},
        {keys("localPosition", R"({"time": 0, "value": [0, 0]})"),
         "curves[0].keys[0].value: must be an array of 3 numbers"},
        {keys("localPosition.x", R"({"time": 0, "value": [0]})"), "curves[0].keys[0].value: must be a number"},
        {keys("localScale", R"({"time": 0, "value": [1, 1, "1"]})"), "curves[0].keys[0].value[2]: must be a number"},
        {keys("localScale.x", R"({"time": 1, "value": 0}, {"time": 0.5, "value": 1})"),
         "curves[0].keys[1].time: is before the previous key's time"},
        {keys("localScale.x", R"({"time": -0.5, "value": 0})"), "curves[0].keys[0].time: must be >= 0"},
        {keys("localScale.x", R"({"value": 0})"), "curves[0].keys[0]: time is missing"},
        {keys("localScale.x", R"({"time": 0, "value": 0, "ease": 1})"), "curves[0].keys[0]: unknown key \"ease\""},
        {keys("localRotation", R"({"time": 0, "value": [0, 0, 0, 0]})"),
         "curves[0].keys[0].value: is not a rotation"},
        {keys("active", R"({"time": 0, "value": 2})"), "curves[0].keys[0].value: must be true or false"},
        {keys("active", R"({"time": 0, "value": true})", R"(, "interpolation": "linear")"),
         "curves[0].interpolation: an active flag can only be constant"},
        {keys("localScale.x", R"({"time": 0, "value": 1})", R"(, "interpolation": "cubic")"),
         "curves[0].interpolation: must be \"linear\" or \"constant\""},
        {keys("material._IsIron", R"({"time": 0, "value": 0.5})", R"(, "type": "int")"),
         "curves[0].keys[0].value: must be a whole number"},
        {keys("material._Fill", R"({"time": 0, "value": 1})", R"(, "type": "vec2")"),
         "curves[0].type: type \"vec2\" is unknown"},
        {keys("localScale.x", R"({"time": 0, "value": 1})", R"(, "type": "float")"),
         "curves[0].type: type is for material parameters only"},
        {keys("localScale.x", R"({"time": 0, "value": 1})", R"(, "material": 1)"),
         "curves[0].material: is for material properties only"},
        {keys("material._Fill", R"({"time": 0, "value": 1})", R"(, "material": -1)"), "curves[0].material: must be >= 0"},
        {keys("material.", R"({"time": 0, "value": 1})"), "curves[0].property: material parameter has no name"},
        {keys("text.colour", R"({"time": 0, "value": 1})"), "curves[0].property: unknown property \"text.colour\""},
        {keys("localScale.x", R"({"time": 0, "value": 1})", R"(, "path": "Panel//Star")"),
         "curves[0].path: has an empty name between slashes"},
        {R"({"length": 0.5, "events": [{"time": 0.75, "function": "Late"}]})",
         "events[0].time: is after the clip's length, so it would never fire"},
        {R"({"events": [{"time": 0.5}]})", "events[0]: function is missing"},
        {R"({"events": [{"time": 0.5, "function": ""}]})", "events[0].function: must not be empty"},
        {R"({"events": [{"time": 0.5, "function": "F", "int": 1.5}]})", "events[0].int: must be a whole number"},
    };
    // EXPECT goes on after a failure, so one run reports all the cases that are wrong.
    for (const Case& c : cases) {
        const engine::ClipResult result = engine::ParseAnimationClip(c.text, "bad.anim.json");
        EXPECT_FALSE(result) << c.text;
        // Finding the name at position 0 means that the error starts with it, whatever kind of
        // fault it is.
        EXPECT_EQ(result.error.rfind("bad.anim.json:", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << "text: " << c.text << "\nerror: " << result.error;
    }
}

// ---- Controller files ---------------------------------------------------------------------------

TEST(AnimatorControllerFile, ReadsStatesParametersAndTransitions) {
    // "Idle" comes first but is not the default, and "Ironing" takes its clip, speed and loop from
    // the text, so a reader that fell back to defaults would be noticed below.
    const char* text = R"({
      "parameters": [{"name": "canIron", "type": "trigger"}, {"name": "isDipped", "type": "bool", "default": true},
                     {"name": "blend", "type": "float", "default": 0.5}, {"name": "count", "type": "int", "default": 2}],
      "states": [{"name": "Idle"}, {"name": "Ironing", "clip": "Iron", "speed": 2, "loop": false}],
      "defaultState": "Ironing",
      "transitions": [
        {"from": "Any", "to": "Idle", "conditions": [{"parameter": "isDipped", "equals": false}], "toSelf": true},
        {"from": "Idle", "to": "Ironing", "conditions": [{"parameter": "canIron"}, {"parameter": "count", "notEquals": 3}]},
        {"from": "Ironing", "to": "Idle", "exitTime": 0.9}
      ]
    })";
    const engine::ControllerResult result = engine::ParseAnimatorController(text, "env/Env.controller.json");
    ASSERT_TRUE(result) << result.error;
    const engine::AnimatorController& c = *result.controller;
    EXPECT_EQ(c.name, "Env");
    ASSERT_EQ(c.parameters.size(), 4u);
    EXPECT_TRUE(c.parameters[1].defaultBool);
    EXPECT_FLOAT_EQ(c.parameters[2].defaultFloat, 0.5f);
    EXPECT_EQ(c.parameters[3].defaultInt, 2);
    // States are referred to by index once parsed: "Ironing" is the second, so 1.
    EXPECT_EQ(c.defaultState, 1);
    EXPECT_EQ(c.states[1].clipName, "Iron");
    EXPECT_FLOAT_EQ(c.states[1].speed, 2.0f);
    // An optional, so that a state which says nothing about looping can be told from one that says
    // false.
    EXPECT_EQ(c.states[1].loop, std::optional<bool>(false));
    ASSERT_EQ(c.transitions.size(), 3u);
    EXPECT_EQ(c.transitions[0].from, engine::AnimatorTransition::kAny);
    // A bool test is stored as a mode without a threshold: "equals": false becomes IsUnset.
    EXPECT_EQ(c.transitions[0].conditions[0].mode, engine::ConditionMode::IsUnset);
    EXPECT_TRUE(c.transitions[0].toSelf);
    EXPECT_EQ(c.transitions[1].conditions[1].mode, engine::ConditionMode::NotEquals);
    // The int test keeps its number in intThreshold, next to the mode.
    EXPECT_EQ(c.transitions[1].conditions[1].intThreshold, 3);
    EXPECT_TRUE(c.transitions[2].hasExitTime);  // implied by the exit time
    EXPECT_FLOAT_EQ(c.transitions[2].exitTime, 0.9f);
    // Clips are linked by name afterwards; an unknown one names the state.
    const std::string fault = result.controller->LinkClips([](std::string_view) { return nullptr; });
    // The lookup finds nothing for any name, yet "Idle" is not reported, because a state without a
    // clip has nothing to link. The message starts with the path that was given to the parser, so
    // the controller remembers where it came from.
    EXPECT_EQ(fault, "env/Env.controller.json: states[1].clip: no clip named \"Iron\"");
}

TEST(AnimatorControllerFile, AFaultNamesTheFileThePlaceAndTheFault) {
    // One parameter of each type, so that the condition cases can pair any test with a type it
    // does not suit.
    const std::string params =
        R"("parameters": [{"name": "go", "type": "trigger"}, {"name": "on", "type": "bool"},
                          {"name": "f", "type": "float"}, {"name": "n", "type": "int"}])";
    // Supplies the states A and B, so a transition that names "C" has no target.
    const auto withTransition = [&](const std::string& transition) {
        return "{" + params + R"(, "states": [{"name": "A"}, {"name": "B"}], "transitions": [)" + transition + "]}";
    };
    // Puts a single condition into a transition that is valid in every other way, leaving the
    // condition as the only thing to object to.
    const auto condition = [&](const std::string& test) {
        return withTransition(R"({"from": "A", "to": "B", "conditions": [)" + test + "]}");
    };
    struct Case {
        std::string text;
        std::string expected;
    };
    // The lone brace fails at 1:2, just past the end of the text. "Any" is reserved because
    // transitions use it as a source that matches every state, so no state may be called that or
    // be reached by it. The condition cases set out which tests suit which type: a trigger takes
    // none, a bool cannot do without one, a float does not accept "equals", and an int accepts it
    // with whole numbers only.
    const Case cases[] = {
        {"{", "bad.controller.json:1:2: not valid JSON ("},
        {R"({"states": []})", "states: a controller needs at least one state"},
        {R"({"state": [{"name": "A"}]})", "document: unknown key \"state\""},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1].name: \"A\" is declared twice"},
        {R"({"states": [{"name": "Any"}]})", "states[0].name: \"Any\" stands for every state"},
        {R"({"states": [{"clip": "X"}]})", "states[0]: name is missing"},
        {R"({"states": [{"name": "A", "speed": -1}]})", "states[0].speed: must be >= 0"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState: no state named \"B\""},
        {R"({"parameters": [{"name": "p", "type": "string"}], "states": [{"name": "A"}]})",
         "parameters[0].type: must be \"trigger\", \"bool\", \"float\" or \"int\""},
        {R"({"parameters": [{"name": "p", "type": "trigger", "default": true}], "states": [{"name": "A"}]})",
         "parameters[0].default: a trigger has no default"},
        {R"({"parameters": [{"name": "p", "type": "int", "default": 0.5}], "states": [{"name": "A"}]})",
         "parameters[0].default: must be a whole number"},
        {R"({"parameters": [{"name": "p", "type": "bool"}, {"name": "p", "type": "int"}], "states": [{"name": "A"}]})",
         "parameters[1].name: \"p\" is declared twice"},
        {withTransition(R"({"from": "A", "to": "C", "exitTime": 1})"), "transitions[0].to: no state named \"C\""},
        {withTransition(R"({"from": "A", "to": "Any", "exitTime": 1})"), "transitions[0].to: cannot lead to \"Any\""},
        {withTransition(R"({"from": "A", "to": "B"})"), "transitions[0]: needs conditions or an exit time"},
        {withTransition(R"({"from": "A", "to": "B", "exitTime": -0.5})"), "transitions[0].exitTime: must be >= 0"},
        {withTransition(R"({"from": "A", "to": "B", "hasExitTime": false, "exitTime": 0.5})"),
         "transitions[0].exitTime: is given but hasExitTime is false"},
        {withTransition(R"({"from": "A", "to": "B", "exitTime": 1, "toSelf": true})"),
         "transitions[0].toSelf: is for transitions from \"Any\" only"},
        {condition(R"({"parameter": "missing"})"), "transitions[0].conditions[0].parameter: no parameter named \"missing\""},
        {condition(R"({"parameter": "go", "equals": true})"), "\"go\" is a trigger; \"equals\" does not apply to it"},
        {condition(R"({"parameter": "on"})"), "\"on\" is a bool; no test does not apply to it"},
        {condition(R"({"parameter": "on", "greater": 1})"), "\"on\" is a bool; \"greater\" does not apply to it"},
        {condition(R"({"parameter": "f", "equals": 1})"), "\"f\" is a float; \"equals\" does not apply to it"},
        {condition(R"({"parameter": "n", "equals": 1.5})"), "transitions[0].conditions[0].equals: must be a whole number"},
        {condition(R"({"parameter": "n", "greater": 1, "less": 3})"), "has both \"greater\" and \"less\""},
        {condition(R"({"parameter": "f", "above": 1})"), "transitions[0].conditions[0]: unknown key \"above\""},
    };
    for (const Case& c : cases) {
        const engine::ControllerResult result = engine::ParseAnimatorController(c.text, "bad.controller.json");
        EXPECT_FALSE(result) << c.text;
        // The same two checks as for clips: the file name at the very start, then the expected
        // piece anywhere.
        EXPECT_EQ(result.error.rfind("bad.controller.json:", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << "text: " << c.text << "\nerror: " << result.error;
    }
}

// ---- The library --------------------------------------------------------------------------------

TEST(AnimationLibrary, LoadsAFolderAndLinksControllersToClipsInAnyFile) {
    engine::AnimationLibrary library;
    ASSERT_EQ(library.LoadFolder(kData), "");
    // Subfolders count as well: one of the two controllers lies in one.
    EXPECT_EQ(library.clipCount(), 3u);
    EXPECT_EQ(library.controllerCount(), 2u);
    const auto guide = library.FindController("Guide");
    ASSERT_NE(guide, nullptr);
    // The same pointer and not merely an equal clip: a state shares the clip that the library
    // holds.
    EXPECT_EQ(guide->states[0].clip, library.FindClip("TnD_Guide_Pulse"));
    EXPECT_EQ(guide->states[2].clip, nullptr);  // a state without a clip
    ASSERT_NE(guide->FindClip("TnD_Guide_Close"), nullptr);
    EXPECT_FLOAT_EQ(guide->FindClip("TnD_Guide_Close")->length, 0.5f);
    const auto panel = library.FindController("LevelCompletePanel");  // from a subfolder
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->clips().size(), 1u);
    // An unknown name gives null, so callers have to check before they use the result.
    EXPECT_EQ(library.FindClip("Nope"), nullptr);
}

TEST(AnimationLibrary, AFaultyFolderNamesTheFile) {
    // Carries its own name, so two files with this text clash although their file names differ.
    const char* clip = R"({"name": "Spin", "curves": [{"property": "localEulerAngles.y", "keys": [{"time": 0, "value": 0}]}]})";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string expected;
    };
    // In the duplicate cases the message has to blame the file under b/, so a/ must be loaded
    // first. The Top controllers have no "name" and clash through their file names alone. In the
    // malformed text the closing brace stands where a value is due, at column 10.
    const Case cases[] = {
        {"duplicate clip", {{"a/Spin.anim.json", clip}, {"b/Other.anim.json", clip}},
         "b/Other.anim.json: a clip named \"Spin\" is already in "},
        {"missing clip", {{"Spin.anim.json", clip}, {"Top.controller.json", R"({"states": [{"name": "S", "clip": "Spinn"}]})"}},
         "Top.controller.json: states[0].clip: no clip named \"Spinn\""},
        {"malformed clip", {{"Spin.anim.json", "{\"name\": }"}}, "Spin.anim.json:1:10: not valid JSON (unexpected '}'"},
        {"duplicate controller",
         {{"Spin.anim.json", clip},
          {"a/Top.controller.json", R"({"states": [{"name": "S"}]})"},
          {"b/Top.controller.json", R"({"states": [{"name": "S"}]})"}},
         "b/Top.controller.json: a controller named \"Top\" is already in "},
    };
    for (const Case& c : cases) {
        // A fresh folder and library for each case; files or names left from an earlier one could
        // cause a clash of their own.
        testing_support::TempFolder folder;
        for (const auto& [name, text] : c.files) WriteFile(folder.path() / name, text);
        engine::AnimationLibrary library;
        const std::string error = library.LoadFolder(folder.path());
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
    engine::AnimationLibrary library;
    // A missing folder is an error, not an empty library that loads without complaint.
    const std::string error = library.LoadFolder(kData / "nope");
    EXPECT_NE(error.find("nope: no such folder"), std::string::npos) << error;
}
