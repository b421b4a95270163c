// On the iron's steam: the garment loses its gloss as it is ironed. Each time steam reaches the
// garment, its smoothness becomes clamp01(1 - ironed share) x twice the starting smoothness, at
// most the starting one: full gloss until half of it is ironed, then matt by the time it is done.
#pragma once

#include <vector>

#include "platform/Engine.h"
#include "platform/packages/paint/PaintCounter.h"

class TnD_IronParticle final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_IronParticle)
public:
    std::vector<engine::Handle<engine::PaintCounter>> counters;  // the counters of what the steam reached
    float spec = 0.0f;  // the garment's smoothness before ironing

    void Start() override;
    void OnParticleCollision(engine::SceneObject& other) override;

    // The smoothness of a garment `ironed` (0..1) through, when it started at `start`.
    static float Gloss(float ironed, float start);

private:
    bool warned_ = false;
};
