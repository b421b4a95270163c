// Slides the main texture of every material of its object's renderer: every frame the offset is
// set to (frame time x `scrollX`, frame time x `scrollY`). The offset is not added up over
// frames: it follows the frame time, so a steady frame rate shows a steady small shift and a
// hitch shows as a jump (a shimmer on a moving belt rather than a scroll).
#pragma once

#include "platform/scene/SceneObject.h"

class TextureOffsetter final : public engine::Behaviour {
    ENGINE_COMPONENT(TextureOffsetter)
public:
    float scrollX = 0.0f;
    float scrollY = 0.0f;

    void Update() override;
};
