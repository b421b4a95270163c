// The sale's scene wiring: behaviours that tie the sale's panels to the interface.
#pragma once

#include "platform/Engine.h"

namespace shop {

// On the sold stamp: when it shows, the money total comes back on screen (the start tap hid it)
// so the player sees it count up by the sale.
class ShowTotalMoneyOnEnable final : public engine::Behaviour {
    ENGINE_COMPONENT(ShowTotalMoneyOnEnable)
public:
    void OnEnable() override;
};

}  // namespace shop
