// Turns the level table into the engine's scene list: one builder per kind of scene.
#pragma once

#include <memory>

#include "platform/scene/SceneManager.h"
#include "scenes/GameAssets.h"
#include "scenes/LevelTable.h"

engine::SceneList BuildSceneList(const LevelTable& table, std::shared_ptr<const GameAssets> assets);

// Builds the scene of one level table entry: its control rig and what its kind holds.
void BuildLevelScene(engine::Scene& scene, const LevelEntry& entry, const GameAssets& assets);
