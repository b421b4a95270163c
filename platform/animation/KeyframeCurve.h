// A keyframed curve of one number: easing shapes, speed profiles, anything a designer draws as a
// graph of a value over a parameter (often normalised time 0..1).
//
// Between two keys the value follows a cubic Hermite segment through both keys' values, leaving
// the first with its outTangent and arriving at the second with its inTangent (slopes in value per
// unit of time). Before the first key the first value holds; after the last key the last value
// holds. A curve without keys evaluates to 0; one key gives its value everywhere.
//
// Curve files ("<name>.curve.json") are JSON:
//
//   { "name": "NeedleSwing",          optional; default: the file name without ".curve.json"
//     "keys": [ {"time": 0, "value": 0, "outTangent": 0},
//               {"time": 0.7, "value": 1.08},
//               {"time": 1, "value": 1, "inTangent": 0} ] }
//
// Key times increase strictly along the curve. A tangent left out is the slope of the straight
// line between the key's neighbours (one-sided at the ends), which gives a smooth curve through
// the keys. Unknown keys are faults.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class KeyframeCurve {
public:
    KeyframeCurve() = default;
    // Keys must come with strictly increasing times (ParseKeyframeCurve checks this for files).
    explicit KeyframeCurve(std::vector<CurveKey> keys, std::string name = {})
        : name_(std::move(name)), keys_(std::move(keys)) {}

    // The straight line from (0, 0) to (1, 1).
    static KeyframeCurve Linear01();

    float Evaluate(float time) const;
    const std::vector<CurveKey>& keys() const { return keys_; }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::vector<CurveKey> keys_;
};

struct CurveResult {
    std::shared_ptr<KeyframeCurve> curve;
    std::string error;  // "file: place: fault" when `curve` is null
    explicit operator bool() const { return curve != nullptr; }
};

inline constexpr std::string_view kCurveFileSuffix = ".curve.json";

CurveResult ParseKeyframeCurve(std::string_view text, std::string_view fileName);
CurveResult LoadKeyframeCurve(const std::filesystem::path& path);

}  // namespace engine
