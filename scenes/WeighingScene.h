// The weighing scale's scene: a shelf unit with the two-pan balance on its top board and the
// level's items on the boards below, the right pan holding a reference weight of the target, a
// camera rig that frames the pans and the held item, and the meter ring and "WEIGH" button on the
// HUD. The player picks items up, loads the left pan until it balances the reference, and the
// scale's meter ends the level.
#pragma once

#include <vector>

#include "platform/Engine.h"
#include "scenes/ControlRig.h"
#include "scenes/GameAssets.h"
#include "scenes/WeighingLevel.h"

class WM_ScalesText;
class WM_UI;
class WM_Scaler;
class WM_Beam;
class CameraControllerRig;

struct WeighingSet {
    WM_ScalesText* scale = nullptr;
    WM_UI* meter = nullptr;
    WM_Scaler* left = nullptr;
    WM_Scaler* right = nullptr;
    WM_Beam* beam = nullptr;
    CameraControllerRig* cameraRig = nullptr;
    engine::SceneObject* reference = nullptr;  // the right pan's fixed weight
    std::vector<engine::SceneObject*> items;   // the level's items, in the table's order
};

WeighingSet BuildWeighingScene(engine::Scene& scene, const ControlRig& rig, const WeighingLevel& level,
                               const GameAssets& assets);

// Where item `index` of `count` stands before anyone touches it (its footprint's middle).
engine::Vec3 WeighingItemHome(size_t index, size_t count);
