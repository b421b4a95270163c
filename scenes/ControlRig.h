// The control rig every level scene carries: the manager at the root, and below it the game
// controller, the interface, and the haptic and audio services.
#pragma once

#include "platform/Engine.h"
#include "scenes/GameAssets.h"
#include "scenes/LevelTable.h"

struct ControlRig {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* gameController = nullptr;
    engine::SceneObject* ui = nullptr;
    engine::SceneObject* saleLayer = nullptr;  // under the level-complete panel's income figure
};

ControlRig BuildControlRig(engine::Scene& scene, const LevelEntry& entry, const GameAssets& assets);
