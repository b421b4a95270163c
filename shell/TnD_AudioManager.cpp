#include "shell/TnD_AudioManager.h"

#include "dyeshop/DI_Manager.h"

void TnD_AudioManager::Awake() { manager = GetComponentInParent<DI_Manager>(); }

// The game ships without sound: these calls mark where sound would play.
void TnD_AudioManager::PlayEffect(const Clip&, float) {}
void TnD_AudioManager::PlayGameplay(const Clip&, float, float, bool) {}
void TnD_AudioManager::PlayRipple() {}
void TnD_AudioManager::PlaySpray() {}

void TnD_AudioManager::StopEffect() {
    if (effects && effects->isPlaying()) effects->Stop();
}

void TnD_AudioManager::StopGameplay() {
    if (gameplay && gameplay->isPlaying()) gameplay->Stop();
}
