// The dye shop's own interface on the HUD panel: the stations the level walks, the tip line, the
// design card, the complete and flip buttons, and the aiming marker the stations show.
#include "dyeshop/DI_Manager.h"
#include "platform/ui/Widgets.h"
#include "scenes/HudArt.h"
#include "scenes/kit/Hud.h"
#include "scenes/shop/ShopBuild.h"

using namespace hud;

namespace {

constexpr Color kGreen{0.25f, 0.78f, 0.42f, 1};
constexpr Color kWhite{1, 1, 1, 1};

void BuildPlayControls(engine::Scene& scene, SceneObject& hudPanel, DI_Manager& m, const DyeShopLevel& level) {
    const std::string dipTip = std::string("TIP: DIP THE ") + GarmentWord(level.garment) + " IN THE DYE";
    m.instructionsTxt = Label(scene, hudPanel, "instructionsTxt", dipTip.c_str(), 50, {0.5f, 1.0f}, {0, -500});
    auto& card = Picture(scene, hudPanel, "matchImage", hudart::DesignCard(level.design, level.garmentColor, level.garment == GarmentStyle::Dress), {0.0f, 1.0f},
                         {140, -300}, {210, 210});
    Label(scene, card, "matchLabel", "MATCH", 40, {0.5f, 0.0f}, {0, -30});
    m.matchImage = card;
    auto& complete = TapButton(scene, hudPanel, "completeBtn", m, &DI_Manager::OnNextButtonPressed, {0.5f, 0.0f},
                               {0, 180}, {440, 150}, kGreen);
    Label(scene, complete, "completeLabel", "DONE", 72, {0.5f, 0.5f}, {0, 0});
    m.completeBtn = *complete.GetComponent<engine::Button>();
    // The flip button's action is the garment's; the garment's builder adds it. It stands beside
    // the complete button, below the palettes' band, so a tap on it always reaches it.
    auto& flip = scene.CreateObject("flipBtn", &hudPanel);
    Place(flip, {0.0f, 0.0f}, {120, 180}, {150, 150});
    flip.AddComponent<engine::Image>().sprite = hudart::Disc(Color{0.35f, 0.7f, 0.95f, 1});
    flip.AddComponent<engine::Button>();
    Label(scene, flip, "flipLabel", "FLIP", 44, {0.5f, 0.5f}, {0, 0});
    flip.SetActive(false);
    m.flipBtn = *flip.GetComponent<engine::Button>();
    auto& aim = Picture(scene, hudPanel, "crossheir", hudart::Stamp(kWhite), {0.5f, 0.5f}, {0, 0}, {90, 90});
    aim.SetActive(false);
    m.crossheir = aim;
}

}  // namespace

namespace shop {

void BuildShopHud(ShopBuild& b) {
    DI_Manager& m = b.manager;
    m.stagesCount = b.level.stagesCount;
    m.canIron = b.level.canIron;
    m.canSprayStencil = b.level.canSprayStencil;
    m.canStickerStencil = b.level.canStickerStencil;
    m.canSprayFree = b.level.canSprayFree;
    m.canStickerFree = b.level.canStickerFree;
    BuildPlayControls(b.scene, b.hudPanel, m, b.level);
}

}  // namespace shop
