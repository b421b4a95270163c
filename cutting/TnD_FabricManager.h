// Lays out a grid of fabric pieces before the first frame: `rows` along x and `columns` along y,
// one world unit apart, from the spawner's own position; nothing when either count is 0 or less.
#pragma once

#include <memory>

#include "platform/Engine.h"

class TnD_FabricManager final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_FabricManager)
public:
    std::shared_ptr<engine::SceneObject> fabricPiece;  // template
    int rows = 5;
    int columns = 5;

    void Start() override { SpawnFabric(); }
    void SpawnFabric();
};
