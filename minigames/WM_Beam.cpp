/*
 * Each physics step turns the two pans' loads into a target height, drives the left pan toward it
 * and hands the resulting acceleration to the right pan, which gets the opposite. Heights are
 * measured from the levels stored in Start. The left pan therefore has to be driven first.
 */
#include "minigames/WM_Beam.h"

#include "minigames/WM_Scaler.h"

using engine::Vec3;

namespace {

// The right pan's drift from the mirror of the left is taken out over about this long.
constexpr float kMirrorTime = 0.1f;

}  // namespace

void WM_Beam::Start() {
    if (leftPan) levelLeftY = leftPan->position().y;
    if (rightPan) levelRightY = rightPan->position().y;
}

float WM_Beam::Tilt() const { return leftPan ? levelLeftY - leftPan->position().y : 0.0f; }

// Turns the scaler's weight back into mass, so 225 gives 22.5. A pan without a scaler carries
// nothing.
float WM_Beam::LoadOn(const engine::Rigidbody& pan) const {
    const auto* scaler = pan.GetComponent<WM_Scaler>();
    return scaler ? scaler->totalMass / WM_Scaler::kWeightPerMass : 0.0f;
}

float WM_Beam::SettledTilt() const {
    if (!leftPan || !rightPan || fullScaleWeight <= 0.0f) return 0.0f;
    // With 225 on the left and 150 on the right, 75 of 150 is half, so the left pan settles 0.225
    // below level.
    const float difference = (LoadOn(*leftPan) - LoadOn(*rightPan)) * WM_Scaler::kWeightPerMass;
    return travel * engine::Clamp(difference / fullScaleWeight, -1.0f, 1.0f);
}

void WM_Beam::FixedUpdate() {
    if (!leftPan || !rightPan) return;
    const float g = -engine().gravity().y;
    const float dt = time().fixedDeltaTime;
    const float leftAcceleration = DriveLeft(g, dt);
    HoldRight(g, dt, leftAcceleration);
}

float WM_Beam::DriveLeft(float g, float dt) {
    const float offset = leftPan->position().y - levelLeftY;  // positive: above level
    const float velocity = leftPan->velocity().y;
    const float w = settleRate;
    // A spring toward the target with damping of twice the rate, the critical amount. SettledTilt
    // counts downward and offset upward, hence the minus sign.
    float acceleration = w * w * (-SettledTilt() - offset) - 2.0f * w * velocity;
    // A step that would carry the pan past a stop lands it on the stop instead.
    const float next = offset + (velocity + acceleration * dt) * dt;
    const float stop = engine::Clamp(next, -travel, travel);
    // Solves the step above backward for the acceleration that ends on the stop: offset 0.44,
    // velocity 1 and a step of 0.02 give -25 for a stop at 0.45.
    if (next != stop) acceleration = ((stop - offset) / dt - velocity) / dt;
    leftPan->AddForce(Vec3(0.0f, leftPan->mass() * acceleration + g * LoadOn(*leftPan), 0.0f));
    return acceleration;
}

void WM_Beam::HoldRight(float g, float dt, float leftAcceleration) {
    const float mirrorError = (rightPan->position().y - levelRightY) + (leftPan->position().y - levelLeftY);
    // The error is zero when the pans mirror each other. Over one step this term changes the
    // velocity by the error over 0.1, so 0.01 too high adds 0.1 downward.
    const float acceleration = -leftAcceleration - mirrorError / (kMirrorTime * dt);
    rightPan->AddForce(Vec3(0.0f, rightPan->mass() * acceleration + g * LoadOn(*rightPan), 0.0f));
}
