// What a dye-shop scene holds, part by part (each part's builder is in scenes/shop/).
#include "scenes/DyeShopScene.h"

#include "dyeshop/DI_Manager.h"
#include "dyeshop/SprayFreeAfterDye.h"
#include "dyeshop/StartSprayFreeOnLoad.h"
#include "scenes/shop/ShopBuild.h"

namespace {

// Freehand spraying is reached only through a scene element: at once where the level begins with
// it, or from the dye stage's complete press where the level lists it among its stations.
void WireFreehandSpraying(ShopBuild& b, engine::SceneObject& root) {
    if (b.level.startsWithSprayFree) {
        root.AddComponent<StartSprayFreeOnLoad>();
        return;
    }
    if (!b.level.canSprayFree || !b.manager.completeBtn) return;
    auto& route = root.AddComponent<SprayFreeAfterDye>();
    route.manager = b.manager;
    engine::Button& complete = *b.manager.completeBtn;
    complete.RemoveAllListeners();
    complete.AddListener<SprayFreeAfterDye>(route, [](SprayFreeAfterDye& r) { r.OnCompletePressed(); });
}

}  // namespace

DyeShopSet BuildDyeShopScene(engine::Scene& scene, const ControlRig& rig, const DyeShopLevel& level,
                             const GameAssets& assets) {
    ShopBuild b(scene, rig, level, assets);
    shop::BuildShopHud(b);
    shop::BuildRoom(b);
    shop::BuildBuckets(b);
    shop::BuildGarment(b);
    shop::BuildShopCamera(b);
    shop::BuildIronStation(b);
    shop::BuildSprayStation(b);
    shop::BuildStickerStation(b);
    shop::BuildSale(b);
    shop::BuildTieDyeKit(b);
    shop::BuildDecor(b);
    WireFreehandSpraying(b, *rig.root);
    return b.set;
}
