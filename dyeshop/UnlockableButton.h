// The lock over a palette slot: pressing it unlocks the slot for good.
#pragma once

#include <cstdint>

#include "platform/Engine.h"

enum class UnlockableType : int32_t { SprayColor = 0, Sticker = 1 };

class UnlockableButton final : public engine::Behaviour {
    ENGINE_COMPONENT(UnlockableButton)
public:
    UnlockableType type = UnlockableType::SprayColor;

    // Stores the unlock of its slot, lets the slot select its tool, and hides itself.
    void PlayRV();
};
