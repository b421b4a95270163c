/*
 * Plays a light tap for each particle collision, subject to the haptic service's vibration
 * setting.
 */
#include "shell/TnD_ParticleHaptics.h"

#include "shell/TnD_HapticManager.h"

void TnD_ParticleHaptics::Start() { hapticManager = scene()->FindObjectOfType<TnD_HapticManager>(); }

void TnD_ParticleHaptics::OnParticleCollision(engine::SceneObject&) {
    if (hapticManager) hapticManager->PlayTransient(0.65f, 0.2f);
}
