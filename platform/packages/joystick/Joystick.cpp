#include "platform/packages/joystick/Joystick.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace engine {
namespace {

// tan(22.5 degrees): the half-width of each of the eight snapped directions.
constexpr float kSnapSlope = 0.41421356f;

float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

}  // namespace

void Joystick::Update() {
    const Input& in = input();
    if (in.PointerDown()) {
        held_ = true;
        centre_ = in.PointerPosition();
    }
    if (held_ && (in.PointerHeld() || in.PointerDown())) Follow(in.PointerPosition());
    // A press and release within one frame still ends at rest.
    if (held_ && !in.PointerHeld()) Release();
}

void Joystick::OnDisable() { Release(); }

void Joystick::Follow(Vec2 pointer) {
    float reach = radius;
    if (!(reach > 0.0f) || !std::isfinite(reach)) {
        LogWarning("joystick", "the joystick's radius must be above 0 pixels; 1 is used");
        reach = radius = 1.0f;
    }
    Vec2 offset = pointer - centre_;
    if (axisOptions == AxisOptions::Horizontal) offset.y = 0.0f;
    if (axisOptions == AxisOptions::Vertical) offset.x = 0.0f;
    const float length = glm::length(offset);
    if (length > reach) offset *= reach / length;
    handleOffset_ = offset;
    input_ = offset / reach;
    if (glm::length(input_) <= Clamp01(deadZone)) input_ = Vec2(0.0f);
}

void Joystick::Release() {
    held_ = false;
    handleOffset_ = Vec2(0.0f);
    input_ = Vec2(0.0f);
}

float Joystick::Snapped(float value, bool horizontal) const {
    if (value == 0.0f || axisOptions != AxisOptions::Both) return Sign(value);
    // Within 22.5 degrees of the other axis this axis reads 0: eight directions in all.
    const float other = horizontal ? input_.y : input_.x;
    return std::fabs(value) < kSnapSlope * std::fabs(other) ? 0.0f : Sign(value);
}

float Joystick::Horizontal() const { return snapX ? Snapped(input_.x, true) : input_.x; }

float Joystick::Vertical() const { return snapY ? Snapped(input_.y, false) : input_.y; }

}  // namespace engine
