// Removes its object from the scene a while after scene wiring asks (a burst of stars that is
// done, say).
#pragma once

#include "platform/scene/SceneObject.h"

class DestroyScript final : public engine::Behaviour {
    ENGINE_COMPONENT(DestroyScript)
public:
    // Removes the object after `timer` seconds of game time (0: at the end of the next frame).
    void Destroy(float timer);

private:
    engine::Sequence DestroyAfter(float timer);
};
