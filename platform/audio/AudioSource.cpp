/*
 * Adds up pitch-scaled frame time until a non-looping clip's length is reached; pitch 2 halves the
 * wait, zero or less counts as 1.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Time.h"

namespace engine {

void AudioSource::Play() {
    playing_ = clip != nullptr;
    elapsed_ = 0.0f;
}

void AudioSource::Stop() { playing_ = false; }

void AudioSource::Update() {
    if (!playing_ || loop || clip == nullptr) return;
    elapsed_ += time().deltaTime * (pitch > 0.0f ? pitch : 1.0f);
    if (elapsed_ >= clip->length) playing_ = false;
}

}  // namespace engine
