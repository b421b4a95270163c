// A slow zone on the garment: a trigger below the garment's object that, when it touches dye of
// its trigger colour, slows the garment's drag to `slowFactor` until the zone itself is below
// y = -0.5, once per dip, so the player can stop the garment at the band it marks.
//
// States: idle -> slowing (`inArea`) -> done for this dip (`colored`) -> idle when the dye leaves.
#pragma once

#include "platform/Engine.h"

class DragMouseToMove;
class DI_Player;
namespace engine {
class Collider;
}

class TnD_Margin final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_Margin)
public:
    engine::Handle<DragMouseToMove> drag;  // among its ancestors
    engine::Handle<DI_Player> player;      // among its ancestors
    float slowFactor = 0.9f;
    bool inArea = false;
    bool colored = false;
    engine::Color triggerColor;

    // How far below the dye surface the zone goes before the slow-down ends.
    static constexpr float kReleaseDepth = -0.5f;

    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Restore();
};
