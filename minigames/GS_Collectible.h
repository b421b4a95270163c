// A spinning pickup: the runner that touches it gets a burst of `stars` and the pickup is gone
// (once, however many of the runner's parts touch it in one step).
#pragma once

#include <memory>

#include "platform/scene/SceneObject.h"

class GS_Collectible final : public engine::Behaviour {
    ENGINE_COMPONENT(GS_Collectible)
public:
    std::shared_ptr<engine::SceneObject> stars;  // spawned under the runner's root
    bool hasPlayed = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
