// Audio clips and sources. The game is silent: a source tracks what it would play, for how long,
// and whether it is playing, so the game's rules about starting and stopping sound still hold.
#pragma once

#include <memory>
#include <string>

#include "platform/scene/Component.h"

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds
};

class AudioSource final : public Behaviour {
    ENGINE_COMPONENT(AudioSource)
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }

    // A one-shot clip would end by itself; the source stops when its clip has run out.
    void Update() override;

private:
    bool playing_ = false;
    float elapsed_ = 0.0f;
};

}  // namespace engine
