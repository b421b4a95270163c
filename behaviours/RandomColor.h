// Gives its object one of `colors` at random before the first frame, as the base colour of its
// renderer's first material (the renderer's own instance, so look-alike objects differ). An
// empty list, or no renderer, logs once and leaves the colour as it was.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

class RandomColor final : public engine::Behaviour {
    ENGINE_COMPONENT(RandomColor)
public:
    std::vector<engine::Color> colors;

    void Start() override;
};
