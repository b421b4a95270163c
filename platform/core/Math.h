// Space and math for game code.
//
// Left-handed, y up, z forward, x right; angles in degrees. A rotation from Euler angles (x, y, z)
// turns about z first, then x, then y. Euler angles are reported each in [0, 360). Vectors,
// quaternions and matrices are GLM's; the helpers below are the ones the game's rules are written
// with.
#pragma once

#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each channel 0..1.
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kRight{1, 0, 0};

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

// Interpolation with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
Color Lerp(const Color& a, const Color& b, float t);
// Interpolation that extrapolates outside [0, 1].
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);

float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta);

// The critically damped spring: eases `current` toward `target` in about `smoothTime` seconds,
// carrying `velocity` between calls, and never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = INFINITY);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = INFINITY);
// SmoothDamp for an angle in degrees: eases the shortest way round, so 350 -> 10 turns through 0.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed = INFINITY);

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int RoundHalfToEven(float v);
float RoundHalfToEvenF(float v);
// A float converted to an integer: truncated toward zero, saturated at the 32-bit limits.
int32_t TruncateToInt(float v);

// Equal when the sum of the squared differences is below 1e-10.
bool ColorsEqual(const Color& a, const Color& b);
bool PositionsEqual(const Vec3& a, const Vec3& b);
inline bool operator==(const Color& a, const Color& b) { return ColorsEqual(a, b); }

// Angles.
float DeltaAngle(float current, float target);  // shortest difference, in (-180, 180]
float Repeat(float t, float length);            // t wrapped into [0, length)
float WrapAngle360(float degrees);              // into [0, 360)
// The signed angle from `from` to `to` about `axis`, in degrees (-180, 180].
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
float Angle(const Vec3& from, const Vec3& to);

// Rotations.
Quat Euler(const Vec3& degrees);
Quat Euler(float x, float y, float z);
Vec3 ToEuler(const Quat& q);  // each component in [0, 360)
Quat AngleAxis(float degrees, const Vec3& axis);
// A rotation that turns +z toward `forward` with +y toward `up` as far as it can.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);

}  // namespace engine
