// Walks a character through a list of points: it heads for `waypoints[current]`, and once within
// `WPradius` of it turns to the next. The last point is not a spot but an area: without a rigid
// body the walker aims every frame at a fresh random spot within `spread` of it on x and z, so it
// mills about there until it happens to come within `WPradius`, and the walk ends (the list is
// emptied, `canMove` goes off and the animator's "isRunning" with it).
//
// With a rigid body the walker is pushed by its velocity (unit direction times `speed`) and
// aims straight at every point. The bridge variant (`isBridge`) is for a figure crossing on a
// rope: the body is taken off, the walker slides by at most `speed` per second and keeps looking
// at `endPoint`; when it arrives it hangs upright (its first child swung to 90 degrees) and the
// animator plays `hangingIdleState`.
//
// Units: world units and seconds. The rigid body and animator are found before the first frame;
// an empty list while walking logs once and ends the walk.
#pragma once

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

class Waypoints final : public engine::Behaviour {
    ENGINE_COMPONENT(Waypoints)
public:
    std::vector<engine::Vec3> waypoints;
    float speed = 0.0f;
    bool canMove = false;
    bool isBridge = false;
    engine::Handle<engine::SceneObject> endPoint;
    int current = 0;
    float WPradius = 1.0f;
    float spread = 5.0f;
    engine::Handle<engine::Rigidbody> rb;
    engine::Handle<engine::Animator> anim;
    // The state a bridge walker hangs in once across.
    std::string hangingIdleState = "HangingIdle";

    void Start() override;
    void Update() override;

private:
    // Returns true when the walk has just ended.
    bool Arrive();
    void EndWalk();
    void WalkBridge(const engine::Vec3& target);
    void Walk(const engine::Vec3& target);
};
