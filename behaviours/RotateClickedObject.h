// Lets the finger turn a model: pressing on the object's collider grabs it, and every frame while
// held the object turns about its own y axis by the finger's travel since the last frame (right
// or up turns it one way, left or down the other), `_sensitivity` degrees per pixel. Lifting the
// finger, wherever it is, lets go.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

class RotateClickedObject final : public engine::Behaviour {
    ENGINE_COMPONENT(RotateClickedObject)
public:
    float _sensitivity = 0.0f;  // set to 0.4 before the first frame
    engine::Vec3 _mouseReference{0.0f};
    engine::Vec3 _mouseOffset{0.0f};
    engine::Vec3 _rotation{0.0f};
    bool _isRotating = false;

    void Start() override;
    void Update() override;
    void OnPointerDown() override;
    void OnPointerUp() override;

private:
    engine::Vec3 Pointer() const;
};
