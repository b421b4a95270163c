// The fabric meter on the HUD: a slider that shows how deep a piece of fabric is in the dye.
#pragma once

#include "platform/Engine.h"

namespace engine {
class Slider;
}

class TnD_UI final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_UI)
public:
    engine::Handle<engine::Slider> fabricMeter;

    // The meter's value := |pos.y| / 10, clamped to [0, 1].
    void UpdateFabricMeter(const engine::Vec3& pos);

    static constexpr float kFullDepth = 10.0f;
};
