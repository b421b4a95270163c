// Flick-to-move for a 2D body: while the finger is held, the body's velocity eases (a smooth damp
// of `smoothTime` seconds) toward the finger's travel per frame in pixels times `sensitivity`, and
// is capped near `topSpeed`; lifting the finger stops the body at the next physics step. The
// velocity is set every physics step, so gravity and knocks do not carry it between steps.
//
// The 2D body is found before the first frame; without one, or without a main camera for the
// object's screen point, it logs once.
#pragma once

#include "platform/core/Math.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/SceneObject.h"

class MoveVelocity final : public engine::Behaviour {
    ENGINE_COMPONENT(MoveVelocity)
public:
    engine::Handle<engine::Rigidbody2D> rb;
    float smoothTime = 0.2f;
    engine::Vec3 velo{0.0f};
    float sensitivity = 0.5f;
    engine::Vec3 gameObjectSreenPoint{0.0f};
    engine::Vec3 mousePreviousLocation{0.0f};
    engine::Vec3 mouseCurLocation{0.0f};
    engine::Vec3 force{0.0f};
    float topSpeed = 10.0f;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    engine::Vec3 FingerLocation() const;
    void Warn(const char* what);
    bool warned_ = false;
};
