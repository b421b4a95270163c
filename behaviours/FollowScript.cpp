/*
 * Damps the object's position toward a target, one axis at a time, and then limits x. Start
 * resolves the target if none is set, and each Update runs FollowAxes while the target exists and
 * ClampX after it, so the limit has the last word over the damped position. The two warning flags
 * keep a message from repeating every frame.
 */
#include "behaviours/FollowScript.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

using engine::Vec3;

void FollowScript::Start() {
    if (FollowingObject) return;
    engine::SceneObject* tagged = scene()->FindWithTag(objTag);
    if (tagged != nullptr) FollowingObject = tagged->GetChild(0);
    if (!FollowingObject) {
        engine::LogWarning("behaviours", "FollowScript on '" + gameObject().name() +
                                             "': no object tagged '" + objTag +
                                             "' with a child to follow; it only clamps x");
        // Set here so that Update does not report the same missing target again.
        warnedTarget_ = true;
    }
}

void FollowScript::FollowAxes(const Vec3& target) {
    engine::Transform& t = transform();
    const float dt = time().deltaTime;
    // One smooth damp over the whole position per axis, the other coordinates held where they
    // are, so the axes share the velocity as the camera's feel was tuned with.
    if (XAxis) {
        // Each pass reads the position afresh and so builds on the pass before it. With a target x
        // of 10 and XOffset 1, this one aims at x = 11 and leaves y and z at their current values
        // as goals.
        const Vec3 p = t.position();
        t.set_position(engine::SmoothDamp(p, Vec3(target.x + XOffset, p.y, p.z), velocity, dampening, dt));
    }
    if (YAxis) {
        const Vec3 p = t.position();
        t.set_position(engine::SmoothDamp(p, Vec3(p.x, target.y + YOffset, p.z), velocity, dampening, dt));
    }
    if (ZAxis) {
        const Vec3 p = t.position();
        t.set_position(engine::SmoothDamp(p, Vec3(p.x, p.y, target.z + ZOffset), velocity, dampening, dt));
    }
}

void FollowScript::ClampX() {
    float limit = XClamp;
    // NaN needs its own test because `limit < 0.0f` is false for it.
    if (std::isnan(limit) || limit < 0.0f) {
        if (!warnedClamp_)
            engine::LogWarning("behaviours", "FollowScript on '" + gameObject().name() +
                                                 "': XClamp must be a non-negative number; " +
                                                 (std::isnan(limit) ? "x is left unclamped" : "its size is used"));
        warnedClamp_ = true;
        if (std::isnan(limit)) return;
        // An XClamp of -3 becomes 3, giving the range -3 to 3; left negative, it would hand Clamp
        // a lower bound above the upper one.
        limit = -limit;
    }
    Vec3 p = transform().position();
    const float clamped = engine::Clamp(p.x, -limit, limit);
    if (clamped == p.x) return;  // untouched, so a parented object keeps its exact local place
    p.x = clamped;
    transform().set_position(p);
}

void FollowScript::Update() {
    if (engine::SceneObject* target = FollowingObject.Get()) {
        FollowAxes(target->transform().position());
    } else if (!warnedTarget_) {
        engine::LogWarning("behaviours", "FollowScript on '" + gameObject().name() +
                                             "': the followed object is gone; it only clamps x");
        warnedTarget_ = true;
    }
    ClampX();
}
