// On a stamper's head: each time the head's seal animation starts, the sticker's picture lands on
// the garment where the head points. The head's PaintHitter paints with its DecalPainter along a
// ray from two units behind the head along its forward (the stamper's own aim), so a stamp made
// through the stencil lands on the garment beneath it.
#pragma once

#include "platform/Engine.h"

class TnD_StamperPrint final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_StamperPrint)
public:
    const char* sealState = "TnD_Stamper_Seal";

    void LateUpdate() override;
    // Paints the sticker where the head points; returns the texels changed.
    int Print();

private:
    bool wasSealing_ = false;
    float lastTime_ = 0.0f;
    bool warned_ = false;
};
