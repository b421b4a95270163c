// Paint that fades: one layer of the paintable on the same object loses its coverage over time,
// as a wet mark dries or a scorch cools.
//
// Contract
// - While the fade is enabled and its object active, every frame lowers the coverage (alpha) of
//   every texel of layer `layer` by `perSecond` x frame time (1 fades full paint out in one
//   second), in whole 8-bit steps: what is less than a step is carried into the next frame, so a
//   slow fade still moves. Colour (RGB) is left alone; paint at 0 stays at 0. Other layers and
//   other paintables are untouched.
// - Paint that lands while the fade runs fades from the moment it lands.
// - A layer with no coverage left costs nothing until paint lands on it again.
// - The fade writes the texture directly: counters on a fading layer do not see it (see
//   PaintableMesh.h), so count a layer that never fades.
// - Without a paintable on the object, or without that layer, it logs once and does nothing.
#pragma once

#include <cstdint>

#include "platform/scene/Component.h"

namespace engine {

class PaintFade final : public Behaviour {
    ENGINE_COMPONENT(PaintFade)
public:
    int layer = 0;
    float perSecond = 0.25f;  // coverage lost per second

    void Update() override;

private:
    float carry_ = 0.0f;         // steps of 1/255 not yet taken
    uint64_t seenVersion_ = 0;   // the layer texture's version after the last pass
    bool bare_ = false;          // the last pass left no coverage
    bool warned_ = false;
};

}  // namespace engine
