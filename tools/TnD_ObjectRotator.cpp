/*
 * Maps an `Axis` to a world direction and turns the object about it on each update.
 */
#include "tools/TnD_ObjectRotator.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

engine::Vec3 TnD_ObjectRotator::WorldAxis(Axis axis) {
    switch (axis) {
        case Axis::X: return {1.0f, 0.0f, 0.0f};
        case Axis::Y: return {0.0f, -1.0f, 0.0f};
        case Axis::Z: return {0.0f, 0.0f, -1.0f};
        case Axis::Null: break;
    }
    return engine::Vec3(0.0f);
}

void TnD_ObjectRotator::Update() {
    const engine::Vec3 axis = WorldAxis(curAxis);
    // A NaN or infinite rate would spoil the transform, so it counts as no turn, like Null.
    if (axis == engine::Vec3(0.0f) || !std::isfinite(turnRate)) return;
    auto* collider = GetComponent<engine::Collider>();
    const engine::Vec3 pivot = collider != nullptr ? collider->bounds().center : transform().position();
    transform().RotateAround(pivot, axis, turnRate);
}
