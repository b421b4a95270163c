/*
 * Implements easing, damped springs, rounding, angle wrapping and rotations for game code. The
 * pieces build on one another: SmoothDampAngle hands SmoothDamp a target placed by DeltaAngle,
 * which wraps through Repeat, and RotateTowards sizes its step with the quaternion Angle. The
 * functions keep no state; a spring's velocity belongs to the caller, who passes the same variable
 * back on each call. Angle, AngleAxis and LookRotation answer near-zero vectors with 0 or the
 * identity instead of dividing by their length.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <limits>

namespace engine {

Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float InverseLerp(float a, float b, float v) {
    // Avoids 0/0. The ends may come in either order: a = 10, b = 0, v = 7.5 gives 0.25.
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta) {
    Vec3 d = target - current;
    float sq = glm::dot(d, d);
    // A negative maxDistanceDelta skips the arrival test and moves away from the target, while sq
    // == 0 must return here because there is no direction to divide out.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limits speed by pulling the working target closer: with smoothTime 0.5 and maxSpeed 10, a
    // target 100 away is treated as 5 away. The overshoot test below still needs the original one.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // Never pass the target: a spring that would overshoot stops on it.
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        velocity = dt > 0.0f ? (result - originalTarget) / dt : 0.0f;
    }
    return result;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    float sq = glm::dot(change, change);
    if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
    Vec3 goal = current - change;
    Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    Vec3 result = goal + (change + temp) * e;
    // A positive dot product means the result lies beyond the target along the direction of
    // travel, the vector form of the scalar overshoot test.
    if (glm::dot(originalTarget - current, result - originalTarget) > 0.0f) {
        result = originalTarget;
        velocity = dt > 0.0f ? (result - originalTarget) / dt : Vec3(0.0f);
    }
    return result;
}

float RoundHalfToEvenF(float v) {
    float r = std::nearbyint(v);  // the default rounding mode is to nearest, ties to even
    return r;
}

int RoundHalfToEven(float v) { return TruncateToInt(RoundHalfToEvenF(v)); }

// The limits are tested before the cast because converting an out-of-range float is undefined
// behaviour. 2147483647.0f is stored as 2^31, hence >=. NaN gives 0.
int32_t TruncateToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

bool ColorsEqual(const Color& a, const Color& b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    // The threshold is a distance of 1e-5 over the four channels together. Color's operator== uses
    // it, so equality is not transitive.
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

bool PositionsEqual(const Vec3& a, const Vec3& b) {
    Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

// floor makes negative input wrap upwards: -30 with length 360 gives -30 + 360 = 330. Clamp
// absorbs rounding at the ends.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float WrapAngle360(float degrees) {
    // fmod keeps the sign of its input, so -370 becomes -10 here and 350 after the next line.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;  // -1e-7 + 360 rounds to 360
    return r;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    // The target is unwrapped next to current, so 350 -> 10 eases towards 370. The result can
    // therefore leave [0, 360).
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, dt, maxSpeed);
}

float DeltaAngle(float current, float target) {
    // 350 -> 10 gives -340, wrapped to 20; 10 -> 350 gives 340, then -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float Angle(const Vec3& from, const Vec3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos returns NaN.
    float c = Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float unsignedAngle = Angle(from, to);
    Vec3 c = glm::cross(from, to);
    // Opposite vectors have a zero cross product and so count as +180.
    float sign = glm::dot(axis, c) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    float len = glm::length(axis);
    // A zero axis names no rotation, so the identity is returned; other axes are normalised
    // because glm::angleAxis expects unit length.
    if (len < 1e-12f) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat Euler(float x, float y, float z) {
    // z first, then x, then y: q = qy * qx * qz applied to a vector turns it about z first.
    return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

Quat Euler(const Vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Vec3 ToEuler(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Rotation matrix of R = Ry * Rx * Rz; its element m[2][1] (row 1, column 2) is -sin(x).
    glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row].
    float sinX = -m[2][1];
    sinX = Clamp(sinX, -1.0f, 1.0f);
    float x, y, z;
    if (std::fabs(sinX) < 0.9999999f) {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        x = sinX > 0 ? kPi / 2 : -kPi / 2;
        // With x at 90 degrees only y - z can be recovered, so Euler(90, 50, 20) comes back as
        // (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {WrapAngle360(x * kRad2Deg), WrapAngle360(y * kRad2Deg), WrapAngle360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-12f) return Quat(1, 0, 0, 0);
    Vec3 z = forward / len;
    Vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) {
        // Looking straight along `up`: any right vector will do; pick one that is stable.
        x = glm::cross(std::fabs(z.x) < 0.9f ? kRight : kForward, z);
        // The helper axis is chosen away from z so the first cross product cannot vanish; the
        // second gives a vector perpendicular to z. A zero `up` ends here too.
        x = glm::cross(x, z);
    }
    x = glm::normalize(x);
    Vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);  // columns
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Angle reports 0 below roughly 0.16 degrees, so the last sliver snaps to `to` and the
    // division below never sees zero.
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace engine
