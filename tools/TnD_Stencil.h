// The stencil sheet of the spray station. It waits parked to the side of the shop (x = 15) from its
// first frame until the garment slides it over itself for stencil spraying (MoveStencil with 0),
// and away again when the stage ends (MoveStencil with -15).
//
// A design is a print shown on the sheet and a mask: the cut-out through which the spray reaches
// the garment (the mask shape of the garment's paint mask). The stencil also aims its counters
// at the cut-out: they count only the garment's texels that the cut-out reaches, so the fill is
// the share of the cut-out painted (times `multiplier`). In SprayStencil, every change of the
// fill moves the progress bar, pays a popup and sets the stencil's value; past 95 % the stencil
// is complete: a star, a full bar, a value of 100, and no more scoring.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/packages/paint/PaintCounter.h"
#include "platform/render/Texture.h"

class DI_Manager;
class TnD_HapticManager;
namespace engine {
class PaintMaskShape;
}

// One stencil design.
struct TnD_Stencils {
    std::shared_ptr<engine::Texture> print;  // shown on the sheet
    std::shared_ptr<engine::Texture> mask;   // the cut-out (alpha: open)
};

class TnD_Stencil final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_Stencil)
public:
    // The garment's spray counters that measure how much of the cut-out is filled.
    std::vector<engine::Handle<engine::PaintCounter>> counters;
    int32_t printIndex = 0;
    std::vector<TnD_Stencils> stencilPrints;
    float multiplier = 2.0f;
    float fill = 0.0f;
    float lastFill = 0.0f;
    engine::Handle<DI_Manager> manager;
    engine::Handle<TnD_HapticManager> hapticManager;

    // Where the stencil waits until a stencil stage brings it in.
    static constexpr float kParkedX = 15.0f;

    void Start() override;
    void Update() override;

    // Shows a design drawn at random.
    void RandomizePrint();
    // Slides the stencil along x to `endX` in half a second; y and z stay where they are.
    engine::Sequence MoveStencil(float endX);
    // The scoring of one frame of stencil spraying.
    void UpdateStencilProgress();

    // The texels of `counter`'s layer that `shape`'s cut-out reaches (alpha 1), in the layer's UV
    // space, for the counter's count mask; null when the counter has no baked layer.
    static std::shared_ptr<engine::Texture> CutOutArea(const engine::PaintCounter& counter,
                                                        const engine::PaintMaskShape& shape);

private:
    void ApplyPrint();
};
