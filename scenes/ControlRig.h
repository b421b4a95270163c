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

// The height of the sale's income banner above the bottom of the screen (reference pixels): the
// income figure of the level-complete panel stands on it.
inline constexpr float kIncomeY = 760.0f;

ControlRig BuildControlRig(engine::Scene& scene, const LevelEntry& entry, const GameAssets& assets);
