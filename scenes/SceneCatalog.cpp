#include "scenes/SceneCatalog.h"

#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "dyeshop/StartSprayFreeOnLoad.h"
#include "platform/render/ParticleSystem.h"
#include "scenes/ControlRig.h"
#include "scenes/DyeShopHud.h"
#include "scenes/DyeShopScene.h"
#include "scenes/GliderScene.h"
#include "scenes/StationTools.h"
#include "scenes/TieDyeTools.h"
#include "scenes/WeighingScene.h"
#include "shell/UIController.h"

namespace {

// The level's wiring between the interface and the set: the sale effects, the flip and guide
// buttons, and the scene element that begins a freehand level.
void WireDyeShop(const ControlRig& rig, const DyeShopSet& set, const DyeShopLevel& level) {
    auto& manager = *rig.root->GetComponent<DI_Manager>();
    if (set.moneySpray) manager.moneySpray = *set.moneySpray;
    if (set.confettiSpray) manager.confettiSpray = *set.confettiSpray;
    if (manager.flipBtn && set.player)
        manager.flipBtn->AddListener<DI_Player>(*set.player, [](DI_Player& garment) { garment.FlipObject(); });
    auto& ui = *rig.ui->GetComponent<UIController>();
    if (ui.guideBtn && set.player)
        if (auto* guide = ui.guideBtn->GetComponent<engine::Button>())
            guide->AddListener<DI_Player>(*set.player, [](DI_Player& garment) { garment.ToggleGuide(); });
    if (level.startsWithSprayFree) rig.root->AddComponent<StartSprayFreeOnLoad>();
}

void BuildLevel(engine::Scene& scene, const LevelEntry& entry, const GameAssets& assets) {
    const ControlRig rig = BuildControlRig(scene, entry, assets);
    if (entry.kind == SceneKind::Weighing) BuildWeighingScene(scene, rig, entry.weighing, assets);
    if (entry.kind == SceneKind::Glider) BuildGliderScene(scene, rig, entry.glider, assets);
    if (entry.kind != SceneKind::DyeShop) return;
    BuildDyeShopHud(scene, rig, entry.dyeShop, assets);
    const DyeShopSet set = BuildDyeShopSet(scene, entry.dyeShop, assets);
    WireDyeShop(rig, set, entry.dyeShop);
    EquipStations(scene, rig, set, entry.dyeShop, assets);
    EquipTieDye(scene, rig, set, entry.dyeShop, assets);
}

}  // namespace

engine::SceneList BuildSceneList(const LevelTable& table, std::shared_ptr<const GameAssets> assets) {
    engine::SceneList list;
    for (const LevelEntry& entry : table.scenes)
        list.Add({entry.name, [entry, assets](engine::Scene& scene) { BuildLevel(scene, entry, *assets); }});
    return list;
}
