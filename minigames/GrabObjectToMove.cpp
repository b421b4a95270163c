/*
 * A press records the item's screen depth and its offset from the pointer, Update adds that offset
 * to the pointer's world point while the drag lasts, and release undoes the physics changes made
 * at the press.
 */
#include "minigames/GrabObjectToMove.h"

#include "platform/render/Camera.h"

using engine::Vec3;

void GrabObjectToMove::Start() { rb = GetComponent<engine::Rigidbody>(); }

Vec3 GrabObjectToMove::GetMouseAsWorldPoint() const {
    engine::Camera* camera = engine::Camera::main(*scene());
    if (camera == nullptr) return transform().position();
    const engine::Vec2 pointer = input().PointerPosition() * sensitivity;
    return camera->ScreenToWorldPoint(Vec3(pointer.x, pointer.y, mZCoord));
}

void GrabObjectToMove::OnPointerDown() {
    engine::Camera* camera = engine::Camera::main(*scene());
    mZCoord = camera ? camera->WorldToScreenPoint(transform().position()).z : 0.0f;
    // Needs mZCoord from the line above, because the pointer's world point is taken at that depth.
    // An item at x 5 grabbed at x 4.8 keeps an offset of 0.2 and does not jump to the finger.
    mOffset = transform().position() - GetMouseAsWorldPoint();
    isDragged = true;
    if (rb) rb->set_isKinematic(true);
    // Colliders that are triggers already stay out of carried_, so release does not turn them
    // solid.
    for (engine::Collider* collider : gameObject().GetComponents<engine::Collider>())
        if (!collider->isTrigger()) {
            collider->set_isTrigger(true);
            carried_.emplace_back(*collider);
        }
}

void GrabObjectToMove::OnPointerUp() {
    isDragged = false;
    for (const auto& collider : carried_)
        if (collider) collider->set_isTrigger(false);
    carried_.clear();
    if (rb) rb->set_isKinematic(false);
}

void GrabObjectToMove::Update() {
    if (!isDragged) return;
    const Vec3 pointer = GetMouseAsWorldPoint();
    Vec3 p = transform().position();
    if (xAxis) p.x = pointer.x + mOffset.x;
    if (yAxis) p.y = pointer.y + mOffset.y;
    if (zAxis) p.z = pointer.z + mOffset.z;
    transform().set_position(p);
}
