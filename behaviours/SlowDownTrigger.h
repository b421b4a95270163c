// A slow-motion gate: when a collider whose object carries `objtag` enters this object's trigger,
// the scene's TimeManagerScript starts a slow motion.
#pragma once

#include <string>

#include "behaviours/TimeManagerScript.h"
#include "platform/scene/SceneObject.h"

class SlowDownTrigger final : public engine::Behaviour {
    ENGINE_COMPONENT(SlowDownTrigger)
public:
    std::string objtag = "Target";
    engine::Handle<TimeManagerScript> tm;  // the scene's single one, found before the first frame

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
