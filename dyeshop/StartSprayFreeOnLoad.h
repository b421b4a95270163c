// A scene element for levels that begin with freehand spraying instead of dyeing: once the level
// is running, it starts the manager's freehand spray stage.
#pragma once

#include "platform/Engine.h"

class StartSprayFreeOnLoad final : public engine::Behaviour {
    ENGINE_COMPONENT(StartSprayFreeOnLoad)
public:
    float delay = 0.5f;  // seconds after the garment set off before the palette and tip appear

    void Start() override;

private:
    engine::Sequence BeginOnNextFrame();
};
