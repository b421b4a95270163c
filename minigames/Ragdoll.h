// Turns a character model into loose bodies: while the character lives, every rigid body under
// `root` (root included) is kinematic, following the animation, and every collider under it a
// trigger; ActivateRagdoll lets them all fall and collide, held together by their joints.
#pragma once

#include "platform/scene/SceneObject.h"

class Ragdoll final : public engine::Behaviour {
    ENGINE_COMPONENT(Ragdoll)
public:
    engine::Handle<engine::SceneObject> root;

    void Start() override;
    void DeactivateRagdoll();
    void ActivateRagdoll();

private:
    void SetLoose(bool loose);
};
