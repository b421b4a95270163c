// Keeps its object under the finger: every frame while the pointer is held, the object's world x
// and y become the pointer's world point at a depth of the object's z minus the main camera's z
// (the view depth of the object for a camera looking along +z, as the spray can and the sticker
// stamper are set up); z is left alone. Nothing happens while the pointer is up.
//
// Without a main camera it logs once and leaves the object where it is.
#pragma once

#include "platform/scene/SceneObject.h"

class ObjectToMousePosition final : public engine::Behaviour {
    ENGINE_COMPONENT(ObjectToMousePosition)
public:
    void Update() override;

private:
    bool warned_ = false;
};
