/*
 * Filters trigger entries by tag; an unset `ps` plays nothing.
 */
#include "behaviours/PlayParticleOnTrigger.h"

#include "platform/physics/Collider.h"

void PlayParticleOnTrigger::OnTriggerEnter(engine::Collider& other) {
    if (ps && other.gameObject().CompareTag(objectTag)) ps->Play();
}
