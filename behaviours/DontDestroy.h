// Keeps its object alive across scene changes: on creation it marks the object's whole tree to
// be carried into every scene that activates after this one (the publisher services' object is
// the one the game keeps so).
#pragma once

#include "platform/scene/SceneObject.h"

class DontDestroy final : public engine::Behaviour {
    ENGINE_COMPONENT(DontDestroy)
public:
    void Awake() override;
};
