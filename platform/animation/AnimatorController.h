// Animator controllers: the state machine an Animator runs. States play clips; parameters
// (triggers, bools, floats, ints) drive the transitions between them.
//
// A controller is shared data (std::shared_ptr<const AnimatorController>): every animator keeps
// its own parameter values and current state. Its states hold their clips, linked by name when the
// controller is added to an AnimationLibrary (or set by hand).
//
// Transitions are instant (no blending). An animator looks at them once per frame, after advancing
// its state: first those from "Any" state, then those from the current state, each in file order;
// the first whose conditions all hold (and whose exit time is reached, if it has one) is taken, and
// the triggers its conditions read are consumed. A trigger stays set until a transition takes it
// or it is reset. An "Any" transition never re-enters the state it leads to unless "toSelf" says so
// (otherwise a held bool would restart the state every frame).
//
// Controller files ("<name>.controller.json") are JSON:
//
//   {
//     "name": "Env",                       optional; default: the file name without ".controller.json"
//     "parameters": [                      optional
//       {"name": "canIron", "type": "trigger"},
//       {"name": "isDipped", "type": "bool", "default": false},
//       {"name": "blend", "type": "float", "default": 0.5},
//       {"name": "count", "type": "int", "default": 2}
//     ],
//     "states": [                          at least one
//       {"name": "Idle"},                  no clip: writes nothing; lasts 1 s for exit times
//       {"name": "Ironing", "clip": "TnD_Env_Ironing", "speed": 1, "loop": true}
//     ],                                   "loop" overrides the clip's own flag
//     "defaultState": "Idle",              optional; default: the first state
//     "transitions": [                     optional
//       {"from": "Idle", "to": "Ironing", "conditions": [{"parameter": "canIron"}]},
//       {"from": "Any", "to": "Idle", "conditions": [{"parameter": "isDipped", "equals": false}]},
//       {"from": "Ironing", "to": "Idle", "hasExitTime": true, "exitTime": 0.9},
//       {"from": "Idle", "to": "Ironing", "conditions": [{"parameter": "blend", "greater": 0.7},
//                                                         {"parameter": "count", "equals": 3}]}
//     ]
//   }
//
// Conditions: a trigger needs nothing more (it must be set); a bool takes "equals" true/false; a
// float takes "greater" or "less"; an int takes "greater", "less", "equals" or "notEquals".
// "exitTime" is a fraction of the state's length (normalized time, counting loops; default 1);
// giving it implies "hasExitTime". A transition needs conditions or an exit time. "Any" is not a
// state name. Unknown keys are faults.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType : uint8_t { Trigger, Bool, Float, Int };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode : uint8_t {
    IsSet,    // trigger set, or bool true
    IsUnset,  // bool false
    Greater,
    Less,
    Equals,   // ints
    NotEquals,
};

struct AnimatorCondition {
    int parameter = 0;  // index into the controller's parameters
    ConditionMode mode = ConditionMode::IsSet;
    float threshold = 0.0f;  // floats
    int intThreshold = 0;    // ints
};

struct AnimatorState {
    std::string name;
    std::string clipName;  // empty: a state without a clip
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    std::optional<bool> loop;  // overrides the clip's flag

    // Seconds of one pass through the state: the clip's length, or 1 without a clip.
    float length() const { return clip ? clip->length : 1.0f; }
    bool loops() const { return loop.value_or(clip ? clip->loop : false); }
};

struct AnimatorTransition {
    static constexpr int kAny = -1;
    int from = kAny;  // a state index, or kAny
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalized time of the state
    bool toSelf = false;    // for kAny: may re-enter the state it leads to
};

class AnimatorController {
public:
    std::string name;
    std::string sourceFile;  // where it was read, for messages; empty when built in code
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    // Indices, or -1.
    int FindState(std::string_view stateName) const;
    int FindParameter(std::string_view parameterName) const;
    // The first state's clip with that name, or null.
    const AnimationClip* FindClip(std::string_view clipName) const;
    // Every clip its states play, each once, in state order.
    std::vector<const AnimationClip*> clips() const;

    // Gives each state with a clip name the clip `lookup` finds. Returns the first state whose clip
    // is not found, as "file: states[i].clip: no clip named ...", or an empty string.
    using ClipLookup = std::function<std::shared_ptr<const AnimationClip>(std::string_view)>;
    std::string LinkClips(const ClipLookup& lookup);
};

struct ControllerResult {
    std::shared_ptr<AnimatorController> controller;
    std::string error;  // "file: place: fault" when `controller` is null
    explicit operator bool() const { return controller != nullptr; }
};

inline constexpr std::string_view kControllerFileSuffix = ".controller.json";

// Reads a controller from JSON text; its states' clips are named but not yet linked (LinkClips).
ControllerResult ParseAnimatorController(std::string_view text, std::string_view fileName);
ControllerResult LoadAnimatorController(const std::filesystem::path& path);

std::string_view ParameterTypeName(AnimatorParameterType type);

}  // namespace engine
