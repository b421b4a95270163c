/*
 * Aims fully at `obj`, then keeps only the yaw, or the previous yaw if it is not finite.
 */
#include "behaviours/TnD_Camera.h"

#include <cmath>

void TnD_Camera::Update() {
    if (!obj) return;
    engine::Transform& t = transform();
    const float before = t.eulerAngles().y;
    t.LookAt(obj->transform().position());
    float yaw = t.eulerAngles().y;
    if (!std::isfinite(yaw)) yaw = before;
    t.set_eulerAngles({kPitch, yaw, 0.0f});
}
