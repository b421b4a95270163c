/*
 * Turns contact with a crease into a height limit: each stay callback moves the parent to the
 * contact's height and lowers the drag's clamp to match, and the exit callback lifts the clamp
 * again.
 */
#include "cutting/TnD_PatternLine.h"

#include <string>

#include "platform/core/Log.h"
#include "tools/DragMouseToMove.h"

void TnD_PatternLine::OnCollisionStay2D(const engine::Collision2D& collision) {
    if (collision.gameObject == nullptr || !collision.gameObject->CompareTag("Line") || collision.contacts.empty()) return;
    const engine::Vec2 contact = collision.contacts.front().point;
    engine::LogInfo("cutting", "crease at (" + std::to_string(contact.x) + ", " + std::to_string(contact.y) + ")");
    if (engine::Transform* parent = transform().parent()) {
        const engine::Vec3 p = parent->position();
        // Only y changes, so the object can still slide along the crease.
        parent->set_position({p.x, contact.y, p.z});
    }
    // Without this clamp the next drag could lift the parent off the crease again.
    if (auto* drag = GetComponentInParent<DragMouseToMove>()) drag->yClampMax = contact.y;
}

void TnD_PatternLine::OnCollisionExit2D(const engine::Collision2D& collision) {
    if (collision.gameObject == nullptr || !collision.gameObject->CompareTag("Line")) return;
    if (auto* drag = GetComponentInParent<DragMouseToMove>()) drag->yClampMax = kFreeClampMax;
}
