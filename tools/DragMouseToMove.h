// Moves its object after the finger: the pointer's world point at the object's depth, smoothed,
// per axis, scaled by a sensitivity, and clamped per axis while the finger is down.
//
// Other behaviours steer it through its public fields: the enabled flag, `sensitivity` (slow
// zones), the six clamps (an axis is clamped only when its minimum or maximum is non-zero) and
// `canMove` (panels that forbid dragging).
#pragma once

#include "platform/Engine.h"

class DragMouseToMove final : public engine::Behaviour {
    ENGINE_COMPONENT(DragMouseToMove)
public:
    bool xAxis = true;
    bool yAxis = false;
    bool zAxis = true;
    float sensitivity = 1.0f;
    float xClampMin = 0.0f, yClampMin = 0.0f, zClampMin = 0.0f;
    float xClampMax = 0.0f, yClampMax = 0.0f, zClampMax = 0.0f;
    bool isDragged = false;
    engine::Vec3 initialPos{0.0f};
    float initialSensitivity = 1.0f;
    float curSensitivity = 1.0f;
    bool canMove = true;
    engine::Vec3 mOffset{0.0f};
    float mZCoord = 0.0f;
    engine::Vec3 velo{0.0f};
    float smoothTime = 0.05f;

    void Start() override;
    void Update() override;

    // The pointer, its coordinates scaled by `sensitivity`, at depth `mZCoord`, in the world.
    engine::Vec3 GetMouseAsWorldPoint() const;
    // Re-anchors the grab where the object stands, for the current sensitivity.
    void ResetPosition();

private:
    void Grab();
    void Follow();
    float ScreenDepthOf(const engine::Vec3& world) const;
};

// Spins its object about its own vertical axis while the finger is held.
class DragMouseToRotate final : public engine::Behaviour {
    ENGINE_COMPONENT(DragMouseToRotate)
public:
    float _sensitivity = 0.4f;
    engine::Vec3 _mouseReference{0.0f};
    engine::Vec3 _mouseOffset{0.0f};
    engine::Vec3 _rotation{0.0f};
    bool _isRotating = false;

    void Start() override;
    void Update() override;
};
