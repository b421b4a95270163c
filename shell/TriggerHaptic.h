// Plays a preset haptic chosen by scene wiring, whatever the vibration setting.
#pragma once

#include "platform/Engine.h"

class TriggerHaptic final : public engine::Behaviour {
    ENGINE_COMPONENT(TriggerHaptic)
public:
    // Codes 0..9: selection, success, warning, failure, light, medium, heavy, rigid, soft, none.
    void triggerHaptic(int type);
};
