// A meter that shows the painted share of paint counters as an image's fill: the share over
// `counters` (over every paint counter of the scene while the list is empty) times
// `areaMultiplier`. Just short of full (above 0.99, but not exactly 1) it takes `completionColor`.
#pragma once

#include <vector>

#include "platform/Engine.h"
#include "platform/packages/paint/PaintCounter.h"
#include "platform/ui/Widgets.h"

class TnD_StencilCounter final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_StencilCounter)
public:
    std::vector<engine::Handle<engine::PaintCounter>> counters;
    engine::Handle<engine::Image> cachedImage;
    float areaMultiplier = 1.0f;
    engine::Color completionColor = engine::Color::White();

    void OnEnable() override;
    void Start() override;
    void Update() override;

    // The meter's reading before it is cut to [0, 1].
    float Reading() const;

private:
    bool warned_ = false;
};
