// Turns the level table into the engine's scene list: one builder per kind of scene.
#pragma once

#include <memory>

#include "platform/scene/SceneManager.h"
#include "scenes/GameAssets.h"
#include "scenes/LevelTable.h"

engine::SceneList BuildSceneList(const LevelTable& table, std::shared_ptr<const GameAssets> assets);
