// Keeps a flat sprite turned to the main camera, upright (world up), every frame: after the
// frame's moves, so it faces the camera where the camera is drawn from.
#pragma once

#include "platform/scene/SceneObject.h"

class SpriteBillboard final : public engine::Behaviour {
    ENGINE_COMPONENT(SpriteBillboard)
public:
    void LateUpdate() override;
};
