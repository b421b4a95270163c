// The on-screen joystick package: a floating stick driven by the primary pointer.
//
// Contract
// - Pressing anywhere puts the stick's centre under the finger; dragging moves the handle, up to
//   `radius` pixels from the centre; releasing (or disabling the joystick) returns everything to
//   rest. Pointer positions are screen pixels, origin bottom-left, as Input reports them.
// - inputVector(): the handle's offset divided by `radius`: each axis in -1..1, the length at
//   most 1. Below `deadZone` (a fraction of the radius) it reads zero; above, the plain offset.
//   `axisOptions` keeps only one axis (the other reads 0, and the handle moves along one line).
// - Horizontal(), Vertical(): the axes of inputVector(), each snapped when asked: a snapped axis
//   reads -1, 0 or 1. With both axes live, the stick snaps to the nearest of eight directions (an
//   axis reads 0 within 22.5 degrees of the other axis); with one axis, a snapped axis is its
//   sign. Direction() is (Horizontal(), Vertical()); snapped diagonals read (+-1, +-1).
// - A radius of 0 or below logs one line and becomes 1 pixel.
// - The joystick reads the pointer in its Update, so anything that reads it later in the frame, or
//   in the next frame's physics steps, sees this frame's stick.
// - Drawing is the window's: centrePosition() and handlePosition() in pixels, shown while
//   isHeld(). The handle follows the finger within the radius, dead zone or not.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

enum class AxisOptions { Both, Horizontal, Vertical };

class Joystick final : public Behaviour {
    ENGINE_COMPONENT(Joystick)
public:
    float radius = 150.0f;  // pixels from the centre to full deflection; must be above 0
    float deadZone = 0.0f;  // 0..1
    AxisOptions axisOptions = AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;

    Vec2 inputVector() const { return input_; }
    float Horizontal() const;
    float Vertical() const;
    Vec2 Direction() const { return {Horizontal(), Vertical()}; }

    bool isHeld() const { return held_; }
    Vec2 centrePosition() const { return centre_; }
    Vec2 handlePosition() const { return centre_ + handleOffset_; }

    void Update() override;
    void OnDisable() override;

private:
    void Follow(Vec2 pointer);
    void Release();
    float Snapped(float value, bool horizontal) const;

    bool held_ = false;
    Vec2 centre_{0.0f};
    Vec2 handleOffset_{0.0f};  // pixels, within the radius
    Vec2 input_{0.0f};
};

}  // namespace engine
