// The glider runner's scene: the course of a glider entry built from its pieces, the runner with
// its jointed character, glider and camera, the slow-motion clock, and the shared HUD set up for
// a run (no start panel: the runner sets off at once; a next button on the level-complete panel,
// a retry button on the game-over panel).
#pragma once

#include "platform/Engine.h"
#include "scenes/ControlRig.h"
#include "scenes/GameAssets.h"
#include "scenes/GliderCourse.h"

void BuildGliderScene(engine::Scene& scene, const ControlRig& rig, const GliderCourse& course, const GameAssets& assets);
