// The iron of the ironing station. For now it only holds the paint counters that measure the
// ironed area; slot 0 is the garment's own ironing counter, put there before the first frame.
#pragma once

#include <vector>

#include "platform/Engine.h"
#include "platform/packages/paint/PaintCounter.h"

class TnD_Iron final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_Iron)
public:
    // Pressing, heating, burning and scoring come with the ironing station.
    std::vector<engine::Handle<engine::PaintCounter>> counters;
};
