// A sponge for the dyed garment: every physics step in which a collider of the garment touches
// the sponge's trigger, the garment brightens its dye a little and blends the coverage between
// neighbouring bands inside the sponge (DI_Player::BlendColors). It works whether or not the
// finger is down; `isPressed` only follows the finger.
#pragma once

#include "platform/Engine.h"

namespace engine {
class Collider;
}

class TnD_Sponge final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_Sponge)
public:
    bool isPressed = false;

    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
};
