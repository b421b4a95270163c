// A popup that removes itself once its animation has played: praise, scold and static popups
// spawned under the HUD's popup holder.
#pragma once

#include "platform/Engine.h"

class PopupLifetime final : public engine::Behaviour {
    ENGINE_COMPONENT(PopupLifetime)
public:
    float seconds = 1.2f;

    void Start() override { StartSequence(RemoveLater()); }

private:
    engine::Sequence RemoveLater() {
        co_await engine::WaitSeconds(seconds);
        scene()->Destroy(gameObject());
    }
};
