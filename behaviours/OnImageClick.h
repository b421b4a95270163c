// Calls `onClick` when the finger goes down on its interface element (on the press, not on the
// release as a button does): for pictures that act at a touch, such as the design card that
// shows the guide.
#pragma once

#include "platform/scene/SceneObject.h"
#include "platform/ui/EventList.h"

class OnImageClick final : public engine::Behaviour {
    ENGINE_COMPONENT(OnImageClick)
public:
    engine::EventList onClick;

    void OnPointerDown() override { onClick.Invoke(); }
};
