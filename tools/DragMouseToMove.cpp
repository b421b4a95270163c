/*
 * Two behaviours turn the pointer into motion of their object. On a press, the mover records the
 * object's depth from the camera and its offset from the pointer's world point; while the pointer
 * is held, it eases the object towards the current point plus that offset, then applies the
 * limits. A changed sensitivity makes it record both anew, since the old offset belongs to the old
 * scale. The rotator turns its object by the pointer's travel between updates.
 */
#include "tools/DragMouseToMove.h"

#include "platform/render/Camera.h"

using engine::Vec3;

namespace {

// With limits -2 and 0, a value of 1 becomes 0; with 0 and 0 it stays 1.
float ClampAxis(float v, float lo, float hi) {
    // 0 and 0 together mean "not clamped": there is no way to pin an axis to exactly 0.
    return (lo != 0.0f || hi != 0.0f) ? engine::Clamp(v, lo, hi) : v;
}

}  // namespace

void DragMouseToMove::Start() {
    initialPos = transform().position();
    initialSensitivity = curSensitivity = sensitivity;
}

float DragMouseToMove::ScreenDepthOf(const Vec3& world) const {
    engine::Camera* camera = engine::Camera::main(*scene());
    return camera ? camera->WorldToScreenPoint(world).z : 0.0f;
}

Vec3 DragMouseToMove::GetMouseAsWorldPoint() const {
    engine::Camera* camera = engine::Camera::main(*scene());
    // A grab made without a camera thus gets a zero offset, and Follow's target is where the
    // object already stands.
    if (camera == nullptr) return transform().position();
    engine::Vec2 pointer = input().PointerPosition() * sensitivity;
    return camera->ScreenToWorldPoint(Vec3(pointer.x, pointer.y, mZCoord));
}

void DragMouseToMove::ResetPosition() {
    // The depth comes first because GetMouseAsWorldPoint reads it for the offset.
    mZCoord = ScreenDepthOf(transform().position());
    mOffset = transform().position() - GetMouseAsWorldPoint();
    // Without this copy Update would re-anchor on every frame and never reach the drag.
    curSensitivity = sensitivity;
}

void DragMouseToMove::Grab() {
    mZCoord = ScreenDepthOf(transform().position());
    mOffset = transform().position() - GetMouseAsWorldPoint();
    isDragged = true;
}

void DragMouseToMove::Follow() {
    engine::Transform& t = transform();
    const float dt = time().deltaTime;
    const Vec3 target = GetMouseAsWorldPoint() + mOffset;
    // Each axis is its own smooth damp over the whole position, sharing one velocity.
    if (xAxis) {
        Vec3 p = t.position();
        t.set_position(engine::SmoothDamp(p, Vec3(target.x, p.y, p.z), velo, smoothTime, dt));
    }
    if (yAxis) {
        Vec3 p = t.position();
        t.set_position(engine::SmoothDamp(p, Vec3(p.x, target.y, p.z), velo, smoothTime, dt));
    }
    if (zAxis) {
        Vec3 p = t.position();
        t.set_position(engine::SmoothDamp(p, Vec3(p.x, p.y, target.z), velo, smoothTime, dt));
    }
    Vec3 p = t.position();
    t.set_position({ClampAxis(p.x, xClampMin, xClampMax), ClampAxis(p.y, yClampMin, yClampMax),
                    ClampAxis(p.z, zClampMin, zClampMax)});
}

void DragMouseToMove::Update() {
    const engine::Input& in = input();
    if (sensitivity != curSensitivity) {
        // A new sensitivity scales the pointer about the screen's corner; re-anchoring keeps the
        // object where it is instead of letting it jump.
        ResetPosition();
    } else if (in.PointerDown()) {
        Grab();
    } else if (in.PointerHeld() && canMove) {
        Follow();
    } else if (in.PointerUp()) {
        isDragged = false;
    }
}

void DragMouseToRotate::Start() {
    _sensitivity = 0.4f;
    _rotation = Vec3(0.0f);
}

void DragMouseToRotate::Update() {
    const engine::Input& in = input();
    const engine::Vec2 p = in.PointerPosition();
    const Vec3 pointer(p.x, p.y, 0.0f);
    if (_isRotating) {
        _mouseOffset = pointer - _mouseReference;
        // The reference moves up to the pointer after each turn, so this is one update's travel:
        // 10 right and 5 up give -(10 + 5) * 0.4 = -6, while 10 right and 10 down cancel out.
        _rotation.y = -(_mouseOffset.x + _mouseOffset.y) * _sensitivity;
        transform().Rotate(_rotation, true);
        _mouseReference = pointer;
    }
    if (in.PointerDown()) {
        _isRotating = true;
        _mouseReference = pointer;
    } else if (in.PointerUp()) {
        _isRotating = false;
    }
}
