// The burn as the player sees it on the garment. While the iron burns, the cloth under its sole
// scorches: every frame its brush paints a brown mark on the garment's scorch layer (which fades
// once the burn is over: the layer's own PaintFade), and smoke rises from the sole; when the burn
// ends the smoke stops and drifts away. It only watches the iron on its object: the rules of
// burning (heat, the penalty, the star) stay TnD_Iron's.
#pragma once

#include "platform/Engine.h"

class TnD_Iron;
namespace engine {
class PaintableMesh;
class ParticleSystem;
class SphereBrush;
}  // namespace engine

class TnD_IronScorch final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_IronScorch)
public:
    engine::Handle<engine::SphereBrush> brush;      // at the sole; its layer is the scorch layer
    engine::Handle<engine::PaintableMesh> garment;  // the cloth that scorches
    engine::Handle<engine::ParticleSystem> smoke;   // rises while the iron burns

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void SetSmoking(bool on);
    engine::Handle<TnD_Iron> iron_;
    bool smoking_ = false;
    bool warned_ = false;
};
