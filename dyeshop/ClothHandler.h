// Decides which particles of the cloth on its object may move. It pins particles (their maximum
// distance from the skinned shape becomes 0) by a rule on their height, or progressively over a
// few frames, and gives the cloth back the coefficients it had when the handler was enabled. Two
// operations also set the cloth's stiffness and how it reacts to its object's motion, for a cut
// piece of fabric and for a finished product.
//
// Particle heights are the cloth's current particle positions in its object's space.
//
// The sequences pin in batches of fifteen particles per frame, in particle order: particle 0
// alone, then 1 to 15, 16 to 30, and so on. Each batch hands the whole array to the cloth, so when
// several of them (or ResetCoefficients) work on one cloth, the last one handed over wins. They
// may be hosted by any behaviour; one whose handler is removed ends at its next frame.
#pragma once

#include <vector>

#include "platform/Engine.h"
#include "platform/cloth/Cloth.h"

class ClothHandler final : public engine::Behaviour {
    ENGINE_COMPONENT(ClothHandler)
public:
    engine::Handle<engine::Cloth> cloth;
    std::vector<engine::ClothSkinningCoefficient> initialPoints;

    // Finds the cloth on this object and keeps a copy of its coefficients.
    void OnEnable() override;

    // Hands the coefficients of the last enabling back to the cloth.
    void ResetCoefficients();
    // A cut piece: pins the particles within one unit of y = 0 and lets the rest swing freely.
    void ApplyCut();
    // A finished product: pins the particles at or above a quarter of the collider's height and
    // makes the cloth stiff and fluttering forward.
    void ApplyFabric();
    // Pins every particle, fifteen per frame.
    engine::Sequence StiffenFabric();
    // Pins the particles below y = 1, fifteen per frame, logging each.
    engine::Sequence StiffenBottomFabric();
    // Pins the top rim (above 98 % of the collider's height), lets the rest move by 1, and shakes
    // the loose cloth.
    engine::Sequence StiffenTopFabric();

    static constexpr size_t kBatch = 15;

private:
    // The world bounds of the collider on this object; the cloth mesh's placed bounds when it has
    // none (with a log line).
    engine::Bounds FabricBounds(const char* operation);
    bool Ready(const char* operation);
};
