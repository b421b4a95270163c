/*
 * Turns the object by a fixed angle each physics step, about a centre that Pivot works out afresh.
 * The settings are checked first, so a bad one leaves the transform untouched.
 */
#include "behaviours/ObjectRotatorScript.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

using engine::Vec3;

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Vec3 ObjectRotatorScript::Pivot() const {
    // Looked up each step: colliders come and go as the garment is dressed up.
    if (const engine::Collider* collider = GetComponentInChildren<engine::Collider>())
        return collider->bounds().center;
    return transform().position();
}

void ObjectRotatorScript::FixedUpdate() {
    // The finite test is needed because NaN compares false with the limit; 1e-12 is a squared
    // length, so axes shorter than 1e-6 count as zero.
    if (!Finite(dir) || glm::dot(dir, dir) < 1e-12f || !std::isfinite(turnRate)) {
        if (!warned_)
            engine::LogWarning("behaviours", "ObjectRotatorScript on '" + gameObject().name() +
                                                 "': needs a non-zero axis and a finite turn rate; it stays still");
        warned_ = true;
        return;
    }
    transform().RotateAround(Pivot(), dir, turnRate);
}
