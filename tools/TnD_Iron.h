// The iron of the ironing station. While the stage is Ironing, a finger held down presses the iron
// flat onto the garment and lifting it turns the iron up and away; the steam of a pressed iron
// irons the garment's ironing layer, and the garment's ironing counters say how much is done.
//
// Heat builds while the iron is pressed (full in 3 s) and drains while it is lifted (1 s). A full
// iron burns: it shakes, glows, smokes black, throws sparks, stops ironing, and every fifth
// burning frame costs 2 dollars of the iron's value. Ironed past 95 % with less than 50 dollars
// of burns, the iron earns a star and ends the station itself on the next frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/packages/paint/PaintCounter.h"

class DI_Manager;
class TnD_HapticManager;
class TnD_AudioManager;
namespace engine {
class ParticleSystem;
class Material;
}  // namespace engine

class TnD_Iron final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_Iron)
public:
    using Template = std::shared_ptr<engine::SceneObject>;

    Template smokePuff;       // white puff, spawned under `mesh` on every lift
    Template smokeBlackPuff;  // dark puff, spawned every burning frame
    engine::Handle<engine::ParticleSystem> smoke;  // the steam; its hit component irons
    engine::Handle<engine::ParticleSystem> spark;
    engine::Handle<engine::SceneObject> mesh;    // the body; material 1 shows the heat ("_FillAmount")
    engine::Handle<engine::SceneObject> burner;  // the burn glow
    float heatFill = 0.0f;
    bool isPressed = false;
    bool isBurning = false;
    engine::Handle<engine::ParticleSystem> ps;  // the steam whose start colour tells a burn
    // The ironing counters; the garment puts its own into slot 0.
    std::vector<engine::Handle<engine::PaintCounter>> counters;
    float progressAmount = 0.0f;
    float lastProgressAmount = 0.1f;
    int32_t negativeAmount = 0;
    int32_t frameSkipper = 0;  // burning frames so far, across burns
    int32_t lastStar = 0;
    float speed = 1.0f;  // shake frequency while burning
    float shake = 1.0f;  // shake amplitude while burning
    engine::Handle<DI_Manager> manager;
    engine::Handle<TnD_HapticManager> hapticManager;
    engine::Handle<TnD_AudioManager> audioManager;

    // The steam's colour while burning.
    static constexpr engine::Color kBurnColor{0.85f, 0.09f, 0.0f, 0.8f};

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Flat on the garment: no rotation, local z 0.
    void PressIron();
    // Up and turned away (local Euler (0, -90, 0), local z -2), with a puff, a short buzz and the
    // gameplay sound stopped.
    void ReleaseIron();
    void ActivateBurn();
    void DeactivateBurn();
    // Reads the counters and scores the change; ends the station at full progress; takes the
    // burn penalty.
    void UpdateIronProgress();

private:
    engine::Material* HeatMaterial();
    void ShowHeat();
    void Complete();
    void Popup(bool negative);
    bool warnedNoManager_ = false;
    bool warnedNoHeat_ = false;
    int32_t litStar_ = 0;  // the star this iron lit, the only one it may put out
    bool completed_ = false;
};
