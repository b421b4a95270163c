/*
 * Looks up the time manager once, then passes matching trigger entries on to it.
 */
#include "behaviours/SlowDownTrigger.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"

void SlowDownTrigger::Start() {
    tm = scene()->FindObjectOfType<TimeManagerScript>();
    if (!tm)
        engine::LogWarning("behaviours", "SlowDownTrigger on '" + gameObject().name() +
                                             "': the scene has no TimeManagerScript; the gate does nothing");
}

void SlowDownTrigger::OnTriggerEnter(engine::Collider& other) {
    // Another matching entry during the recovery drops the time scale to the slow factor again.
    if (tm && other.gameObject().CompareTag(objtag)) tm->DoSlowMotion();
}
