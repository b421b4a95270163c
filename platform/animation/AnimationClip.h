// Animation clips: keyframed curves over placements, active flags, material parameters and widget
// colours, and events that call named handlers, all on times in seconds from the clip's start.
//
// A clip is shared data (std::shared_ptr<const AnimationClip>): animators read it and never change
// it. Each curve names its target by a path relative to the animated object ("" for the object
// itself, "Panel/Star1" for the child named Panel's child named Star1) and a property. Keys are
// interpolated linearly between neighbours (rotations along the shorter arc), or held until the
// next key in constant mode; before the first key the first value holds, after the last the last.
// Two keys at one time make a jump: at that instant, and after it, the later key wins.
//
// Clip files ("<name>.anim.json") are JSON:
//
//   {
//     "name": "TnD_Guide_Close",      optional; default: the file name without ".anim.json"
//     "length": 0.5,                  seconds, >= 0; optional; default: the last key or event time
//     "loop": false,                  optional; default false
//     "curves": [                     optional
//       { "path": "Icon",             optional; default "" (the animated object)
//         "property": "localScale",   see below
//         "interpolation": "linear",  or "constant"; optional (active and int curves: constant)
//         "keys": [ {"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [0, 0, 0]} ] },
//       { "path": "Glow", "property": "material._FillAmount", "type": "float", "material": 0,
//         "keys": [ {"time": 0, "value": 0}, {"time": 0.5, "value": 1} ] },
//       { "path": "Panel/Star1", "property": "active",
//         "keys": [ {"time": 0, "value": false}, {"time": 0.25, "value": true} ] }
//     ],
//     "events": [ {"time": 0.5, "function": "DestroySelf", "float": 0, "int": 0, "string": ""} ]
//   }
//
// Properties, with the values of a key (a number where there is one value, else an array):
//   localPosition, localEulerAngles (degrees), localScale      3 numbers; ".x", ".y" or ".z" for one
//   localRotation                                               4 numbers: a quaternion x, y, z, w
//   active                                                      true/false (or 1/0); always constant
//   material.color                                              the base colour, r g b a; ".r" ... ".a"
//   material.<parameter>  with "type" "float" (default)         1 number
//                                     "int"                     1 whole number (rounded when between keys)
//                                     "color"                   r g b a; ".r" ... ".a" for one channel
//   text.color (r g b a, or one channel), text.fontSize (1)    the target's Text widget
// "material" (default 0) picks the material of the target's renderer for material properties; the
// animator writes the renderer's own instance of it, never the shared material.
//
// Key times are >= 0 and never decrease along a curve; keys after `length` are allowed (never
// reached); an event after `length` is a fault (it could never fire). Unknown keys are faults.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatedProperty : uint8_t {
    LocalPosition,
    LocalEulerAngles,
    LocalRotation,
    LocalScale,
    Active,
    MaterialFloat,
    MaterialInt,
    MaterialColor,      // a named colour parameter of the material
    MaterialBaseColor,  // the material's base colour
    TextColor,
    TextFontSize,
};

enum class CurveInterpolation : uint8_t { Linear, Constant };

struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::string parameter;  // the material parameter, for MaterialFloat / MaterialInt / MaterialColor
    int materialIndex = 0;
    // The keys hold components [firstComponent, firstComponent + componentCount) of the property
    // (x y z, or r g b a); the others are left as they are.
    int firstComponent = 0;
    int componentCount = 3;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    std::vector<float> times;   // never decreasing
    std::vector<float> values;  // componentCount per key, key after key

    size_t keyCount() const { return times.size(); }
    // Adds a key after every key at or before `time` (so at equal times the newer key wins).
    // `value` must hold componentCount numbers.
    void AddKey(float time, std::initializer_list<float> value);
    // Writes the value at `time` (componentCount numbers) to `out`. A curve without keys writes nothing.
    void Sample(float time, float* out) const;
};

// Points `curve` at a property named as clip files name it ("localPosition.y", "material.color",
// "material._IsIron" with `type` "int"). Sets property, parameter, components and the default
// interpolation. Returns the fault ("unknown property ...") or an empty string.
std::string SetCurveProperty(AnimationCurve& curve, std::string_view property, std::string_view type = "");

struct AnimationEvent {
    float time = 0.0f;
    std::string function;  // the handler's name
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // by time, file order kept at equal times
};

struct ClipResult {
    std::shared_ptr<AnimationClip> clip;
    std::string error;  // "file: place: fault" when `clip` is null
    explicit operator bool() const { return clip != nullptr; }
};

inline constexpr std::string_view kClipFileSuffix = ".anim.json";

// Reads a clip from JSON text; `fileName` names it in faults and gives the default name.
ClipResult ParseAnimationClip(std::string_view text, std::string_view fileName);
ClipResult LoadAnimationClip(const std::filesystem::path& path);

}  // namespace engine
