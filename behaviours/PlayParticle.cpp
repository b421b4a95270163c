/*
 * Starts a sequence that waits, then checks `ps` before playing it.
 */
#include "behaviours/PlayParticle.h"

void PlayParticle::Play(float delay) { StartSequence(PlayAfter(delay)); }

engine::Sequence PlayParticle::PlayAfter(float delay) {
    co_await engine::WaitSeconds(delay);
    if (ps) ps->Play();
}
