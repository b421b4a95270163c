// Keeps its object facing a target: after every per-frame update its +z is turned toward the
// target's world position, with world up (the main camera watches the garment while ironing).
//
// When `target` is unset before the first frame it becomes the third child (index 2) of the object
// tagged "Player". A missing or removed target is logged once and the object keeps its rotation.
#pragma once

#include "platform/scene/SceneObject.h"

class LookAtScript final : public engine::Behaviour {
    ENGINE_COMPONENT(LookAtScript)
public:
    engine::Handle<engine::SceneObject> target;

    void Start() override;
    void LateUpdate() override;

private:
    bool warned_ = false;
};
