/*
 * Compares the primary pointer with the emitter's state each frame and calls Play or Stop only
 * when the two disagree; a disabled toggle gets no more updates, so OnDisable ends emission
 * itself.
 */
#include "platform/packages/paint/ParticleToggle.h"

#include "platform/input/Input.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"

namespace engine {

void ParticleToggle::Update() {
    auto* emitter = GetComponent<ParticleSystem>();
    if (emitter == nullptr) return;
    const bool held = input().PointerHeld();
    if (held && !emitter->isEmitting()) emitter->Play();
    if (!held && emitter->isEmitting()) emitter->Stop();
}

void ParticleToggle::OnDisable() {
    if (auto* emitter = GetComponent<ParticleSystem>(); emitter && emitter->isEmitting()) emitter->Stop();
}

}  // namespace engine
