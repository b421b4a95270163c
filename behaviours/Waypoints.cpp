/*
 * Each frame Update checks the index, tests for arrival and then moves the walker by one of two
 * ways. That order matters: Arrive indexes the list unchecked, and EndWalk empties it, so Update
 * must return before reading a target once the walk has ended.
 */
#include "behaviours/Waypoints.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

using engine::Vec3;

void Waypoints::Start() {
    rb = GetComponent<engine::Rigidbody>();
    anim = GetComponentInChildren<engine::Animator>();
}

// The velocity is not touched here; the next Update sees `canMove` off and zeroes it.
void Waypoints::EndWalk() {
    canMove = false;
    current = 0;
    waypoints.clear();
    if (engine::Animator* a = anim.Get()) a->SetBool("isRunning", false);
}

bool Waypoints::Arrive() {
    // Distance is measured to the listed point itself, not to the scattered aim that Walk may use.
    if (glm::distance(transform().position(), waypoints[static_cast<size_t>(current)]) >= WPradius) return false;
    if (current + 1 < static_cast<int>(waypoints.size())) {
        // Returning false lets Update head for the new point in the same frame.
        ++current;
        return false;
    }
    EndWalk();
    if (isBridge) {
        // Across: upright on the rope, arms up, hanging still.
        transform().set_localEulerAngles({0.0f, transform().localEulerAngles().y, 0.0f});
        if (engine::SceneObject* body = gameObject().GetChild(0)) body->transform().set_localEulerAngles({90, 0, 0});
        if (engine::Animator* a = anim.Get()) a->Play(hangingIdleState);
    }
    return true;
}

void Waypoints::WalkBridge(const Vec3& target) {
    // On the rope nothing may push the walker off its line.
    if (engine::Rigidbody* body = rb.Get()) scene()->Destroy(*body);
    // With the handle cleared, later frames no longer find a body to destroy or push.
    rb.Reset();
    transform().set_position(engine::MoveTowards(transform().position(), target, time().deltaTime * speed));
    if (engine::SceneObject* end = endPoint.Get()) transform().LookAt(end->transform().position());
}

void Waypoints::Walk(const Vec3& target) {
    if (engine::Rigidbody* body = rb.Get()) {
        const Vec3 to = target - transform().position();
        // Normalizing a zero vector would give NaN, so a walker exactly on the target gets zero
        // velocity.
        body->set_velocity(glm::dot(to, to) > 0.0f ? glm::normalize(to) * speed : Vec3(0.0f));
    } else {
        Vec3 aim = target;
        if (current + 1 == static_cast<int>(waypoints.size())) {
            aim.x += random().Range(-spread, spread);
            aim.z += random().Range(-spread, spread);
        }
        // Speed 3 over a 0.02 s frame moves at most 0.06 units, without overshooting the aim.
        transform().set_position(engine::MoveTowards(transform().position(), aim, time().deltaTime * speed));
    }
    // Facing the listed point keeps the random aim from jerking the walker's heading.
    transform().LookAt(target);
}

void Waypoints::Update() {
    if (!canMove) {
        if (engine::Rigidbody* body = rb.Get()) body->set_velocity(Vec3(0.0f));
        return;
    }
    if (waypoints.empty() || current < 0 || current >= static_cast<int>(waypoints.size())) {
        engine::LogWarning("behaviours", "Waypoints on '" + gameObject().name() + "': no waypoint " +
                                             std::to_string(current) + " to walk to; the walk ends");
        EndWalk();
        return;
    }
    if (engine::Animator* a = anim.Get(); a && !a->GetBool("isRunning")) a->SetBool("isRunning", true);
    if (Arrive()) return;
    const Vec3 target = waypoints[static_cast<size_t>(current)];
    if (isBridge)
        WalkBridge(target);
    else
        Walk(target);
}
