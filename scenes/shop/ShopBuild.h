// What the dye shop's part builders share: the scene and its level, the control rig with the
// manager and the interface, and the set as it is built. Each part (the room, the buckets, the
// garment, the camera, each station, the sale, the tie-dye kit) is one builder below, which makes
// its objects and attaches its behaviours and the manager's values in one place; the dye shop's
// scene is the list of them (scenes/DyeShopScene.cpp).
#pragma once

#include <cstdint>

#include "platform/Engine.h"
#include "scenes/ControlRig.h"
#include "scenes/DyeShopScene.h"
#include "scenes/GameAssets.h"
#include "scenes/LevelTable.h"
#include "scenes/kit/Animation.h"
#include "scenes/kit/Emitters.h"
#include "scenes/models/Garment.h"

class DI_Manager;
namespace engine {
class Cloth;
}
class GameController;
class UIController;

struct ShopBuild {
    ShopBuild(engine::Scene& scene, const ControlRig& rig, const DyeShopLevel& level, const GameAssets& assets);

    engine::Scene& scene;
    const ControlRig& rig;
    const DyeShopLevel& level;
    const GameAssets& assets;
    DI_Manager& manager;
    UIController& ui;
    GameController& gc;
    engine::SceneObject& hudPanel;
    kit::Animations animations;
    DyeShopSet set;  // filled in as the parts are built

    // The holder of the station tools (tagged "Tools"): child 0 the spray cans, child 1 the
    // sticker stampers. Made on first use.
    engine::SceneObject& Tools();

private:
    engine::SceneObject* tools_ = nullptr;
};

namespace shop {

// Physics layers. The stencil and the garment's dipping box stand in the way of the spray and the
// steam, whose particles fly through them to the garment's surface.
inline constexpr int kStencilLayer = 8;
inline constexpr uint32_t kToolParticlesHit = ~((1u << kStencilLayer) | (1u << dyeshop_set::kDipBoxLayer));

// The garment's paint layers, in the order the paintable holds them.
inline constexpr int kIronLayer = 0;     // coverage in R, so the layer itself never shows
inline constexpr int kSprayLayer = 1;    // colour over the dye
inline constexpr int kStickerLayer = 2;  // stamped stickers
inline constexpr int kScorchLayer = 3;   // where the iron burned; it fades (counted by no counter)

// The radius of a bucket's mouth, the dye's disc: the garment goes down into a bucket while its
// middle is over it.
float BucketMouthRadius();

// The floor and the set's buckets as what the dragged garment cannot pass; added between the
// garment's drag and its behaviour, so the garment's own step sees where it was stopped. A
// garment built without buckets (a series' design, dyed on the line) gets none.
void AddShopSolids(ShopBuild& b, engine::SceneObject& garment, const engine::SceneObject& meshObj);

// The stencil sheet (the garment's paint mask has the same size), world units.
inline constexpr float kStencilWidth = 3.0f, kStencilHeight = 3.4f;

// The parts, in the order a dye-shop scene builds them.
void BuildShopHud(ShopBuild& b);     // stage flags, tip, design card, complete and flip buttons, aim
void BuildShopLight(engine::Scene& scene);  // the shop's light, under which a dye reads true
kit::EmitterDef ConfettiBurst();            // the celebration's confetti, in four colours
void BuildRoom(ShopBuild& b);        // the room and the station furniture its animator moves
void BuildBuckets(ShopBuild& b);     // the level's dyes in their buckets
void BuildGarment(ShopBuild& b);     // the garment, its cloth, paint, drag and effects
void BuildShopCamera(ShopBuild& b);  // the main camera with its station moves
void BuildIronStation(ShopBuild& b);     // the iron, its steam and burn, the burn meter
void BuildSprayStation(ShopBuild& b);    // the spray cans, the colour palette, the stencil
void BuildStickerStation(ShopBuild& b);  // the stampers, the sticker palette and offer
void BuildSale(ShopBuild& b);        // the bag, the sale effects, the buyer and the sale's panels
void BuildTieDyeKit(ShopBuild& b);   // the bandana, injector, sponge and margins where asked for
void BuildDecor(ShopBuild& b);       // the wall fan, the spool shelf, the design card's guide press

// The coarse garment the cloth simulates (cells across and down the body).
inline constexpr int kClothProxyColumns = 8, kClothProxyRows = 18;
// A garment's cloth on `object`: it simulates `coarse` (a garment of the shown one's cut, its
// vertices raised by `lift` as the shown one's are) and carries `shown`; the top edge is pinned,
// the rest may sway the more the nearer it is to the hem.
engine::Cloth& AddGarmentCloth(engine::SceneObject& object, const std::shared_ptr<engine::Mesh>& shown,
                               const models::GarmentModel& coarse, float lift = 0.0f);

}  // namespace shop
