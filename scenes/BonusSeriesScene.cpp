#include "scenes/BonusSeriesScene.h"

#include <string>

#include "bonus/BonusManager.h"
#include "dyeshop/ClothHandler.h"
#include "dyeshop/DI_Manager.h"
#include "platform/cloth/Cloth.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderers.h"
#include "scenes/HudArt.h"
#include "scenes/art/Palette.h"
#include "scenes/kit/Kit.h"
#include "scenes/models/Shop.h"
#include "scenes/shop/ShopBuild.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
using namespace hud;

namespace {

constexpr Color kGreen{0.25f, 0.78f, 0.42f, 1};
constexpr Color kRetry{0.55f, 0.5f, 0.65f, 1};
constexpr Color kBadge{0.12f, 0.1f, 0.25f, 0.75f};
constexpr Color kBackground{0.86f, 0.93f, 1.0f, 1.0f};

// What the series' parts share.
struct SeriesBuild {
    engine::Scene& scene;
    const ControlRig& rig;
    const BonusSeriesLevel& level;
    const GameAssets& assets;
    DI_Manager& manager;
    UIController& ui;
    GameController& gc;
    BonusManager& bonus;
};

// ---------------------------------------------------------------------------------------------
// The HUD and the end screen.

// A counter of the bonus panel: the number on a badge, and its caption, hidden with the badge.
engine::Text& Counter(SeriesBuild& s, const char* name, const char* caption, float x) {
    auto& badge = s.scene.CreateObject(name, s.ui.hudBonusPanel.Get());
    Place(badge, {x, 1.0f}, {0, -280}, {240, 200});
    auto& back = badge.AddComponent<engine::Image>();
    back.sprite = hudart::Disc(kBadge);
    back.raycastTarget = false;
    auto& number = badge.AddComponent<engine::Text>();
    number.text = "0";
    number.fontSize = 100;
    number.outlineColor = Color{0.15f, 0.1f, 0.3f, 1};
    number.outlineDistance = 3.0f;
    number.alignment = engine::TextAlignment::MiddleCenter;
    number.raycastTarget = false;
    Label(s.scene, badge, (std::string(name) + "Caption").c_str(), caption, 40, {0.5f, 0.0f}, {0, -10});
    return number;
}

void BuildSeriesHud(SeriesBuild& s) {
    BonusManager& b = s.bonus;
    SceneObject& panel = *s.ui.hudBonusPanel;
    b.hudBonusPanel = panel;
    // Children 0 and 1: the dips left and the orders still to fill.
    b.countTxt = Counter(s, "countTxt", "DIPS", 0.2f);
    Animate(b.countTxt->gameObject(), s.assets, "BonusTimer");
    b.productCountTxt = Counter(s, "productCountTxt", "ORDERS", 0.8f);
    // Then the line's controls: the design's picture, the next button and the running income on a
    // receipt. They are the receipt's holder, so the end screen takes their place.
    auto& controls = Panel(s.scene, panel, "lineControls", true);
    auto& card = Picture(s.scene, controls, "matchImage", nullptr, {0.5f, 1.0f}, {0, -280}, {230, 230});
    Label(s.scene, card, "matchLabel", "MATCH", 40, {0.5f, 0.0f}, {0, -30});
    b.matchImage = *card.GetComponent<engine::Image>();
    auto& next = TapButton(s.scene, controls, "nextBtn", b, &BonusManager::onCompleteProduct, {0.5f, 0.0f}, {0, 180},
                           {440, 150}, kGreen);
    Label(s.scene, next, "nextLabel", "NEXT", 72, {0.5f, 0.5f}, {0, 0});
    b.nextBtn = *next.GetComponent<engine::Button>();
    auto& receipt = s.scene.CreateObject("receiptPanel", &controls);
    Place(receipt, {1.0f, 1.0f}, {-200, -110}, {360, 90});
    receipt.AddComponent<engine::Image>().color = kBadge;
    s.manager.receiptPanel = receipt;
    s.manager.curValueText = Label(s.scene, receipt, "curValueText", "PRICE: $0", 46, {0.5f, 0.5f}, {0, 0});
    Animate(s.manager.curValueText->gameObject(), s.assets, "CurValue");
}

void BuildEndScreen(SeriesBuild& s) {
    BonusManager& b = s.bonus;
    auto& end = Panel(s.scene, *s.rig.ui, "endScreenPanel", false);
    b.endScreenPanel = end;
    auto& sheet = s.scene.CreateObject("endSheet", &end);
    Place(sheet, {0.5f, 0.5f}, {0, 0}, {860, 1000});
    sheet.AddComponent<engine::Image>().color = art::kEndSheet;
    // The banner the manager writes when the series ends, "BONUS COMPLETE!" on one line.
    s.ui.levelCompleteText = Label(s.scene, sheet, "levelCompleteText", "", 80, {0.5f, 1.0f}, {0, -120});
    Label(s.scene, sheet, "incomeCaption", "INCOME", 48, {0.5f, 1.0f}, {0, -270});
    b.totalIncomeTxt = Label(s.scene, sheet, "totalIncomeTxt", "$0", 110, {0.5f, 1.0f}, {0, -370});
    Label(s.scene, sheet, "ordersCaption", "ORDERS", 48, {0.5f, 1.0f}, {0, -500});
    b.productsCompletedTxt = Label(s.scene, sheet, "productsCompletedTxt", "0/0", 100, {0.5f, 1.0f}, {0, -590});
    auto& next = TapButton(s.scene, sheet, "continueBtn", s.gc, &GameController::OnNextButton, {0.5f, 0.0f},
                           {0, 250}, {480, 140}, kGreen);
    Label(s.scene, next, "continueLabel", "CONTINUE", 64, {0.5f, 0.5f}, {0, 0});
    auto& retry = TapButton(s.scene, sheet, "retryBtn", s.gc, &GameController::RestartLevel, {0.5f, 0.0f},
                            {0, 90}, {480, 120}, kRetry);
    Label(s.scene, retry, "retryLabel", "RETRY", 56, {0.5f, 0.5f}, {0, 0});
    retry.SetActive(false);
    b.retryBtn = retry;
}

// ---------------------------------------------------------------------------------------------
// The set.

void BuildRoomAndCamera(SeriesBuild& s) {
    shop::BuildShopLight(s.scene);
    auto& env = s.scene.CreateObject("Env");
    env.set_tag("Env");
    kit::MeshObject(s.scene, &env, "Room", models::Room(), kit::MakeMaterial("Room", Color::White(), 0.15f),
                    {0, dyeshop_set::kFloorY, 0}, Vec3(0.0f), {1.0f, 2.0f, 1.0f});  // the view never sees over it, on a tall screen either
    auto& camera = kit::PlacedObject(s.scene, nullptr, "Main Camera", bonus_set::kCamera, bonus_set::kCameraEuler);
    camera.set_tag("MainCamera");
    auto& cam = camera.AddComponent<engine::Camera>();
    cam.fieldOfView = 60.0f;
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = kBackground;
    // Confetti over the line when the series is complete.
    auto& confetti = kit::PlacedObject(s.scene, nullptr, "ConfettiSpray", {0, 0.5f, bonus_set::kLineZ - 2.0f}, {-90, 0, 0});
    s.manager.confettiSpray = kit::AddEmitter(confetti, shop::ConfettiBurst());
}

// The three buckets, on the line; they start with the first design's dyes.
void BuildLineBuckets(SeriesBuild& s) {
    ShopBuild shop(s.scene, s.rig, s.level.designs.front(), s.assets);
    shop::BuildBuckets(shop);
    if (shop.set.buckets.empty()) return;
    if (SceneObject* row = shop.set.buckets.front()->parent())
        row->transform().set_position({0.0f, 0.0f, bonus_set::kLineZ});
    for (SceneObject* bucket : shop.set.buckets) s.bonus.containers.push_back(*bucket);
}

// The three dyes of a design: the buckets' own dye material in the design's colours.
std::vector<std::shared_ptr<engine::Material>> Dyes(const SeriesBuild& s, const DyeShopLevel& look, size_t design) {
    std::vector<std::shared_ptr<engine::Material>> mats;
    for (size_t i = 0; i < look.buckets.size() && i < s.bonus.containers.size(); ++i) {
        auto* renderer = s.bonus.containers[i]->GetComponent<engine::MeshRenderer>();
        if (renderer == nullptr || renderer->sharedMaterials.empty()) continue;
        auto dye = renderer->sharedMaterials[0]->Instance();
        dye->name = "Dye" + std::to_string(design) + "_" + std::to_string(i);
        dye->color = look.buckets[i];
        mats.push_back(std::move(dye));
    }
    return mats;
}

// Design i: a whole dye-shop garment of the design's cut and bands, kept as a template, with its
// picture drawn as the shop's design card is, and its dyes.
void BuildDesigns(SeriesBuild& s) {
    for (size_t i = 0; i < s.level.designs.size(); ++i) {
        const DyeShopLevel& look = s.level.designs[i];
        ShopBuild shop(s.scene, s.rig, look, s.assets);
        shop::BuildGarment(shop);
        SceneObject& garment = *shop.set.garment;
        garment.transform().set_position(BonusManager::kMakePosition);
        if (SceneObject* meshObj = garment.GetChild(0))
            if (meshObj->GetComponent<engine::Cloth>() && !meshObj->GetComponent<ClothHandler>())
                meshObj->AddComponent<ClothHandler>();
        TnD_PlayableObject design;
        design.playableObject = kit::TemplateOf(s.scene, garment);
        design.matchImage = hudart::DesignCard(look.design, look.garmentColor);
        design.mats = Dyes(s, look, i);
        s.bonus.playableObjects.push_back(std::move(design));
    }
}

}  // namespace

void BuildBonusSeries(engine::Scene& scene, const ControlRig& rig, const BonusSeriesLevel& level,
                      const GameAssets& assets) {
    if (level.designs.empty()) {
        engine::LogWarning("scenes", "bonus series: the level has no designs");
        return;
    }
    auto& manager = *rig.root->GetComponent<DI_Manager>();
    manager.isBonus = true;
    auto& bonus = rig.root->AddComponent<BonusManager>();
    bonus.dipsCounter = level.dipsCounter;
    SeriesBuild s{scene, rig, level, assets, manager, *rig.ui->GetComponent<UIController>(),
                  *rig.gameController->GetComponent<GameController>(), bonus};
    BuildSeriesHud(s);
    BuildEndScreen(s);
    BuildRoomAndCamera(s);
    BuildLineBuckets(s);
    BuildDesigns(s);
}
