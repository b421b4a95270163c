/*
 * Wraps each level table entry in a builder that the engine's scene list can call to fill a scene.
 * BuildSceneList keeps the table's order, so an entry's place in the array is its place in the
 * list. When a builder runs, BuildLevelScene makes the control rig first, because the kind's own
 * builder takes it as an argument.
 */
#include "scenes/SceneCatalog.h"

#include "behaviours/DontDestroy.h"
#include "scenes/BonusCuttingScene.h"
#include "scenes/BonusSeriesScene.h"
#include "scenes/ControlRig.h"
#include "scenes/DyeShopScene.h"
#include "scenes/GliderScene.h"
#include "scenes/WeighingScene.h"

namespace {

// The publisher services' object: the loader scene makes it, and it is kept through every scene
// after (only the store and the publisher outlive a scene).
void BuildPublisherObject(engine::Scene& scene) { scene.CreateObject("OVManager").AddComponent<DontDestroy>(); }

}  // namespace

void BuildLevelScene(engine::Scene& scene, const LevelEntry& entry, const GameAssets& assets) {
    const ControlRig rig = BuildControlRig(scene, entry, assets);
    if (entry.kind == SceneKind::Loader) BuildPublisherObject(scene);
    if (entry.kind == SceneKind::Weighing) BuildWeighingScene(scene, rig, entry.weighing, assets);
    if (entry.kind == SceneKind::Glider) BuildGliderScene(scene, rig, entry.glider, assets);
    if (entry.kind == SceneKind::DyeShop) BuildDyeShopScene(scene, rig, entry.dyeShop, assets);
    if (entry.kind == SceneKind::BonusSeries) BuildBonusSeries(scene, rig, entry.bonusSeries, assets);
    if (entry.kind == SceneKind::BonusCutting) BuildBonusCutting(scene, rig, entry.bonusCutting, assets);
}

engine::SceneList BuildSceneList(const LevelTable& table, std::shared_ptr<const GameAssets> assets) {
    engine::SceneList list;
    // The lambda holds its own copy of the entry and a share of the assets, so the list can
    // outlive the table. The assets pointer must not be null.
    for (const LevelEntry& entry : table.scenes)
        list.Add({entry.name, [entry, assets](engine::Scene& scene) { BuildLevelScene(scene, entry, *assets); }});
    return list;
}
