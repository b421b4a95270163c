// A point that stands on whichever item the finger holds, and is switched off while nothing is
// held: a camera rig given it as a target frames the held item with the rest, and ignores it
// otherwise.
#pragma once

#include <vector>

#include "minigames/GrabObjectToMove.h"
#include "platform/Engine.h"

class WM_HeldItemFocus final : public engine::Behaviour {
    ENGINE_COMPONENT(WM_HeldItemFocus)
public:
    std::vector<engine::Handle<GrabObjectToMove>> items;
    engine::Handle<engine::SceneObject> focus;  // a child, active only while an item is held

    void Update() override;
};
