/*
 * Press and release switch `_isRotating`; Update turns the object only while it is on.
 */
#include "behaviours/RotateClickedObject.h"

#include "platform/input/Input.h"

engine::Vec3 RotateClickedObject::Pointer() const {
    const engine::Vec2 p = input().PointerPosition();
    return {p.x, p.y, 0.0f};
}

void RotateClickedObject::Start() {
    _sensitivity = 0.4f;
    _rotation = engine::Vec3(0.0f);
}

void RotateClickedObject::OnPointerDown() {
    _isRotating = true;
    _mouseReference = Pointer();
}

void RotateClickedObject::OnPointerUp() { _isRotating = false; }

void RotateClickedObject::Update() {
    if (!_isRotating) return;
    _mouseOffset = Pointer() - _mouseReference;
    // Travel of 10 pixels right and 5 up gives -(10 + 5) x 0.4 = -6 degrees.
    _rotation.y = -(_mouseOffset.x + _mouseOffset.y) * _sensitivity;
    transform().Rotate(_rotation);
    _mouseReference = Pointer();
}
