// The beam of the weighing scale, as the scale's model builds it: what a scene editor would make
// of a beam on a pivot with a spring under it and stops at the ends of its travel.
//
// The pans are heavy floating bodies on vertical travel. The beam turns by the difference between
// what the two pans count (the scalers' weights, so the pans, the needle and the texts always
// agree): the left pan settles below level by `travel` x difference / `fullScaleWeight`, level
// when both weigh the same, at a stop once the difference passes `fullScaleWeight`, and gets there
// critically damped, without a swing. The beam bears each pan's load, and the right pan, which the
// scale's coupling moves opposite the left, is kept exactly at the mirror height so contacts never
// make it creep.
#pragma once

#include "platform/Engine.h"
#include "platform/physics/Rigidbody.h"

class WM_Beam final : public engine::Behaviour {
    ENGINE_COMPONENT(WM_Beam)
public:
    engine::Handle<engine::Rigidbody> leftPan, rightPan;
    float travel = 0.45f;             // how far a pan may leave its level height, each way
    float fullScaleWeight = 150.0f;   // the difference (tenths) that takes the pans to their stops
    float settleRate = 5.0f;          // radians per second: the beam settles in about a second
    float levelLeftY = 0.0f, levelRightY = 0.0f;  // the pans' level heights, taken before the first frame

    void Start() override;
    void FixedUpdate() override;

    // How far the left pan is below level (negative: above), in world units.
    float Tilt() const;
    // Where the left pan settles for the pans' present weights, below level.
    float SettledTilt() const;

private:
    float LoadOn(const engine::Rigidbody& pan) const;  // mass resting on a pan, as its scaler counts it
    // Pushes the left pan; returns its acceleration this step.
    float DriveLeft(float g, float dt);
    void HoldRight(float g, float dt, float leftAcceleration);
};
