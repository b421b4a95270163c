// Turns its object to face the on-screen joystick: while the finger is down, every physics step
// the object's z angle eases toward the stick's direction (0 for straight up, turning clockwise
// as the stick swings right, so the object's +y points where the stick does), with `turnRate` as
// the smoothing time in seconds. It does not move the object. Lifting the finger stops the turn
// and, when the object has a 2D body, stops the body too.
//
// The scene's joystick and the object's 2D body are found before the first frame. Axes the
// joystick snaps arrive snapped. Without a joystick it logs once and stays still.
#pragma once

#include "platform/packages/joystick/Joystick.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/SceneObject.h"

class JoystickMovement final : public engine::Behaviour {
    ENGINE_COMPONENT(JoystickMovement)
public:
    float speed = 10.0f;
    float turnRate = 0.8f;  // smoothing time of the turn, seconds
    bool isPressed = false;
    float vel = 0.0f;       // smoothing velocity, degrees per second
    engine::Handle<engine::Joystick> joyStick;
    engine::Handle<engine::Rigidbody2D> rb;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    bool warned_ = false;
};
