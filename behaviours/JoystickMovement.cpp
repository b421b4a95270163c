/*
 * Eases the object's z angle toward the stick. Update records the press in `isPressed`, and
 * FixedUpdate turns the object only while that is set, using the joystick Start found.
 */
#include "behaviours/JoystickMovement.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"

void JoystickMovement::Start() {
    joyStick = scene()->FindObjectOfType<engine::Joystick>();
    rb = GetComponent<engine::Rigidbody2D>();
}

void JoystickMovement::Update() {
    if (input().PointerDown()) {
        isPressed = true;
    } else if (input().PointerUp()) {
        isPressed = false;
        if (engine::Rigidbody2D* body = rb.Get()) body->set_velocity({0.0f, 0.0f});
    }
}

void JoystickMovement::FixedUpdate() {
    if (!isPressed) return;
    engine::Joystick* stick = joyStick.Get();
    if (stick == nullptr) {
        if (!warned_)
            engine::LogWarning("behaviours", "JoystickMovement on '" + gameObject().name() +
                                                 "': the scene has no joystick; it stays still");
        warned_ = true;
        return;
    }
    // The horizontal axis goes first, so the angle is measured from straight up: stick (0, 1)
    // gives 0 and (1, 0) gives 90, which the negation below makes a clockwise turn to -90.
    const float a = std::atan2(stick->Horizontal(), stick->Vertical()) * engine::kRad2Deg;
    engine::Vec3 euler = transform().eulerAngles();
    euler.z = engine::SmoothDampAngle(euler.z, -a, vel, turnRate, time().deltaTime);
    transform().set_eulerAngles(euler);
}
