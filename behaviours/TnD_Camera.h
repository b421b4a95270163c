// Keeps a camera turned towards `obj` horizontally, always pitched 10 degrees down and never
// rolled.
#pragma once

#include "platform/Engine.h"

class TnD_Camera final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_Camera)
public:
    engine::Handle<engine::SceneObject> obj;  // what to look at

    static constexpr float kPitch = 10.0f;

    void Update() override;
};
