// Scatters a cloud of sparkles around its object once, before its first frame: `count` copies of
// the `particle` template as children, each at the template's own placement moved by a random
// offset of up to `gap` along each local axis.
#pragma once

#include <memory>

#include "platform/Engine.h"

class DI_SparkleSpawner final : public engine::Behaviour {
    ENGINE_COMPONENT(DI_SparkleSpawner)
public:
    std::shared_ptr<engine::SceneObject> particle;  // the sparkle to copy
    int count = 100;
    float gap = 0.2f;

    void Start() override { spawnParticles(); }
    void spawnParticles();
};
