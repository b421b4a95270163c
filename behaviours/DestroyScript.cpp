/*
 * Runs the delayed removal as a sequence, so Destroy returns without waiting for the timer.
 */
#include "behaviours/DestroyScript.h"

#include "platform/scene/Scene.h"

void DestroyScript::Destroy(float timer) { StartSequence(DestroyAfter(timer)); }

engine::Sequence DestroyScript::DestroyAfter(float timer) {
    co_await engine::WaitSeconds(timer);
    scene()->Destroy(gameObject());
}
