/*
 * Update turns finger travel into `force`, and FixedUpdate hands it to the body, so physics steps
 * between two frames reuse the same value. A press only records the reference position, holding
 * updates `force`, and release clears it.
 */
#include "behaviours/MoveVelocity.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

using engine::Vec3;

void MoveVelocity::Start() {
    rb = GetComponent<engine::Rigidbody2D>();
    if (!rb) Warn("has no 2D body to move");
}

void MoveVelocity::Warn(const char* what) {
    if (!warned_) engine::LogWarning("behaviours", "MoveVelocity on '" + gameObject().name() + "' " + what);
    warned_ = true;
}

Vec3 MoveVelocity::FingerLocation() const {
    const engine::Vec2 p = input().PointerPosition();
    // The depth changes only on a press, so it cancels out when two samples of one drag are
    // subtracted.
    return {p.x * sensitivity, p.y * sensitivity, gameObjectSreenPoint.z};
}

void MoveVelocity::Update() {
    if (input().PointerDown()) {
        if (engine::Camera* camera = engine::Camera::main(*scene()))
            gameObjectSreenPoint = camera->WorldToScreenPoint(transform().position());
        else
            Warn("found no main camera; its screen depth reads 0");
        mousePreviousLocation = FingerLocation();
    } else if (input().PointerHeld()) {
        mouseCurLocation = FingerLocation();
        force = engine::SmoothDamp(force, mouseCurLocation - mousePreviousLocation, velo, smoothTime, time().deltaTime);
        mousePreviousLocation = mouseCurLocation;
        if (engine::Rigidbody2D* body = rb.Get()) {
            const engine::Vec2 v = body->velocity();
            // The damped value gives way to the body's present direction at `topSpeed`: with the
            // default 10, a velocity of (12, 16), length 20, becomes (6, 8).
            if (glm::length(v) > topSpeed) force = Vec3(glm::normalize(v) * topSpeed, 0.0f);
        }
    } else if (input().PointerUp()) {
        force = Vec3(0.0f);
    }
}

void MoveVelocity::FixedUpdate() {
    if (engine::Rigidbody2D* body = rb.Get()) body->set_velocity({force.x, force.y});
}
