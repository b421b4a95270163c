// The player's hand on the iron: while the finger is held, the iron slides over the ironing
// board by the finger's travel since it went down, at the scale of the iron's depth in the view
// at that moment, kept within the board (local x and y limits). Only x and y are moved; pressing
// and lifting (local z, rotation) belong to TnD_Iron.
//
// The finger's travel, not its place on the screen, moves the iron, so the camera that follows
// the iron while ironing does not drag the iron along with it.
#pragma once

#include "platform/Engine.h"

class TnD_IronHandle final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_IronHandle)
public:
    float sensitivity = 1.0f;
    float xMin = -2.0f, xMax = 2.0f;  // local limits of the board
    float yMin = 3.0f, yMax = 9.0f;

    void Update() override;

private:
    bool grabbed_ = false;
    engine::Vec2 pressPixel_{0.0f};
    engine::Vec2 pressLocal_{0.0f};
    float unitsPerPixel_ = 0.0f;
    bool warned_ = false;
};
