/*
 * Orbits around wherever `point` is in the current frame, so a moving centre is followed.
 */
#include "behaviours/RotateAroundPoint.h"

#include "platform/core/Log.h"

void RotateAroundPoint::Update() {
    engine::SceneObject* centre = point.Get();
    // The negated comparison also rejects a NaN axis, which `<=` would let through.
    if (centre == nullptr || !(glm::dot(dir, dir) > 1e-12f)) {
        if (!warned_)
            engine::LogWarning("behaviours", "RotateAroundPoint on '" + gameObject().name() +
                                                 "': needs a point and a non-zero axis; it stays still");
        warned_ = true;
        return;
    }
    transform().RotateAround(centre->transform().position(), dir, turnRate);
}
