// Lets the finger pick an item up and carry it: while held the item is kinematic and follows the
// pointer's world point directly (no smoothing, no limits) on the chosen world axes; let go, it
// is dynamic again and falls. While held its colliders are triggers, so a carried item passes
// what it meets instead of knocking it flying (a kinematic body would shove it aside at the
// finger's speed).
//
// The item is the object that carries its rigid body (a press on any of its colliders reaches it).
#pragma once

#include <vector>

#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

class GrabObjectToMove final : public engine::Behaviour {
    ENGINE_COMPONENT(GrabObjectToMove)
public:
    bool xAxis = true;
    bool yAxis = false;
    bool zAxis = true;
    float sensitivity = 1.0f;  // factor on the pointer's screen coordinates
    bool isDragged = false;
    engine::Handle<engine::Rigidbody> rb;
    engine::Vec3 mOffset{0.0f};  // item position minus the pointer's world point at the grab
    float mZCoord = 0.0f;        // the item's screen depth at the grab

    void Start() override;
    void Update() override;
    void OnPointerDown() override;
    void OnPointerUp() override;

    // The pointer, its coordinates scaled by `sensitivity`, at depth `mZCoord`, in the world.
    engine::Vec3 GetMouseAsWorldPoint() const;

private:
    std::vector<engine::Handle<engine::Collider>> carried_;  // solid colliders made triggers while held
};
