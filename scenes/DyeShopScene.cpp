// What a dye-shop scene holds, part by part (each part's builder is in scenes/shop/).
#include "scenes/DyeShopScene.h"

#include "dyeshop/StartSprayFreeOnLoad.h"
#include "scenes/shop/ShopBuild.h"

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
    // A level may begin with freehand spraying while it is still dyeing.
    if (level.startsWithSprayFree) rig.root->AddComponent<StartSprayFreeOnLoad>();
    return b.set;
}
