#include "scenes/SceneCatalog.h"

#include "scenes/ControlRig.h"

engine::SceneList BuildSceneList(const LevelTable& table, std::shared_ptr<const GameAssets> assets) {
    engine::SceneList list;
    for (const LevelEntry& entry : table.scenes) {
        // Until a kind has content of its own, its scene is the control rig alone.
        list.Add({entry.name, [entry, assets](engine::Scene& scene) { BuildControlRig(scene, entry, *assets); }});
    }
    return list;
}
