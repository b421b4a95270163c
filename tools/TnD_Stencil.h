// The stencil sheet of the spray station. It waits parked to the side of the shop (x = 15) from its
// first frame until the garment slides it over itself for stencil spraying (MoveStencil with 0),
// and away again when the stage ends (MoveStencil with -15).
#pragma once

#include <vector>

#include "platform/Engine.h"
#include "platform/packages/paint/PaintCounter.h"

class DI_Manager;
class TnD_HapticManager;

class TnD_Stencil final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_Stencil)
public:
    // The garment's spray counters that measure how much of the cut-out is filled.
    std::vector<engine::Handle<engine::PaintCounter>> counters;
    // The designs, RandomizePrint and the scoring come with the spray station.
    engine::Handle<DI_Manager> manager;
    engine::Handle<TnD_HapticManager> hapticManager;

    // Where the stencil waits until a stencil stage brings it in.
    static constexpr float kParkedX = 15.0f;

    void Start() override;

    // Slides the stencil along x to `endX` in half a second; y and z stay where they are.
    engine::Sequence MoveStencil(float endX);
};
