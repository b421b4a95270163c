// A scene element for levels whose freehand spraying follows the dye: the complete button's press
// in the dye stage ends the dye as in every level (the match is fixed, the card goes) and takes the
// garment to the freehand spray station, where the station flags would have chosen the next
// station (or the reveal). Every later press is the manager's own.
#pragma once

#include "platform/Engine.h"

class DI_Manager;

class SprayFreeAfterDye final : public engine::Behaviour {
    ENGINE_COMPONENT(SprayFreeAfterDye)
public:
    engine::Handle<DI_Manager> manager;
    float delay = 0.5f;  // seconds after the garment set off before the palette and tip appear

    // Wired to the complete button in place of the manager's own press.
    void OnCompletePressed();

private:
    bool dyeEnded_ = false;
};
