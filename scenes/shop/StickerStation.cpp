// The sticker stations: the stampers (one per sticker slot, under the tools' child 1; child 0 of
// each is its stamp head), the sticker palette whose icons show what each stamper prints, and the
// offer of stickers after stencil spraying.
#include <string>

#include "behaviours/ObjectToMousePosition.h"
#include "dyeshop/DI_Manager.h"
#include "platform/packages/paint/Paint.h"
#include "platform/ui/Widgets.h"
#include "scenes/HudArt.h"
#include "scenes/art/Shapes.h"
#include "scenes/kit/Kit.h"
#include "scenes/models/Models.h"
#include "scenes/models/Stations.h"
#include "scenes/shop/Palettes.h"
#include "scenes/shop/ShopBuild.h"
#include "tools/TnD_StamperPrint.h"
#include "tools/TnD_Sticker.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The stampers' holder moves between the stations: to z = -25 for freehand stickers. The
// stampers sit at the holder's offset so that they land in front of the garment: z = 2 at the
// stencil station, -6 at the freehand one.
constexpr float kStamperHolderZ = -17.0f, kStamperOffsetZ = 19.0f;
constexpr float kStickerRadius = 0.45f;  // world units on the garment

void BuildStampers(ShopBuild& b) {
    auto& stampers = kit::PlacedObject(b.scene, &b.Tools(), "Stampers", {0.0f, 0.0f, kStamperHolderZ});
    const auto stamperMesh = models::Stamper();
    const auto stamperMat = kit::MakeMaterial("Stamper", Color::White(), 0.35f);
    for (int i = 0; i < 8; ++i) {
        auto& stamper = kit::PlacedObject(b.scene, &stampers, "Stamper" + std::to_string(i), {0.0f, 2.0f, kStamperOffsetZ});
        auto& head = kit::PlacedObject(b.scene, &stamper, "Head", {0.5f, 4.0f, 0.0f});
        // The stamp's face points along the head's forward (+z), at the garment.
        kit::MeshObject(b.scene, &head, "Mesh", stamperMesh, stamperMat, Vec3(0.0f), {-90, 0, 0});
        auto& decal = head.AddComponent<engine::DecalPainter>();
        decal.texture = art::StickerPrint(i);
        decal.radius = kStickerRadius;
        decal.layer = shop::kStickerLayer;
        head.AddComponent<engine::PaintHitter>().set_enabled(false);
        kit::Animate(head, b.animations, "Shop_Stamper");
        stamper.AddComponent<ObjectToMousePosition>().set_enabled(false);
        stamper.AddComponent<TnD_Sticker>();
        head.AddComponent<TnD_StamperPrint>();
        stamper.SetActive(i == 0);  // the first sticker is in hand until the palette picks another
    }
    stampers.SetActive(false);
}

// Slot i shows sticker design i, the one stamper i prints.
void BuildStickerPalette(ShopBuild& b) {
    auto& stickers = shop::Palette(b.scene, b.hudPanel, "stickerPallete");
    for (int i = 0; i < 8; ++i) {
        auto& slot = shop::PaletteSlot(b.scene, stickers, "sticker" + std::to_string(i), i);
        slot.AddComponent<engine::Image>().sprite = hudart::Disc(Color{1, 1, 1, 0.85f});
        hud::Picture(b.scene, slot, "icon", hudart::Sticker(i), {0.5f, 0.5f}, {0, 0}, {96, 96});
        if (i >= shop::kFirstLockedSticker) shop::LockSlot(b.scene, slot, UnlockableType::Sticker);
    }
    b.manager.stickerPallete = stickers;
}

void BuildStickerOffer(ShopBuild& b) {
    const Color sheetColor{0.18f, 0.16f, 0.32f, 0.95f}, green{0.25f, 0.78f, 0.42f, 1};
    auto& offer = hud::Panel(b.scene, b.hudPanel, "valueAdPanel", false);
    auto& sheet = b.scene.CreateObject("offerSheet", &offer);
    hud::Place(sheet, {0.5f, 0.5f}, {0, 0}, {820, 640});
    sheet.AddComponent<engine::Image>().color = sheetColor;
    hud::Label(b.scene, sheet, "offerTitle", "ADD STICKERS?", 80, {0.5f, 1.0f}, {0, -110});
    hud::Label(b.scene, sheet, "offerValue", "UP TO +$100", 60, {0.5f, 0.5f}, {0, 40});
    auto& yes = hud::TapButton(b.scene, sheet, "acceptBtn", b.manager, &DI_Manager::OnStickerStart, {0.5f, 0.0f},
                               {-190, 130}, {320, 130}, green);
    hud::Label(b.scene, yes, "acceptLabel", "YES!", 64, {0.5f, 0.5f}, {0, 0});
    auto& no = hud::TapButton(b.scene, sheet, "declineBtn", b.manager, &DI_Manager::CompleteSprayStencil, {0.5f, 0.0f},
                              {190, 130}, {320, 130}, Color{0.55f, 0.5f, 0.65f, 1});
    hud::Label(b.scene, no, "declineLabel", "NO THANKS", 48, {0.5f, 0.5f}, {0, 0});
    b.manager.valueAdPanel = offer;
}

}  // namespace

namespace shop {

void BuildStickerStation(ShopBuild& b) {
    BuildStampers(b);
    BuildStickerPalette(b);
    BuildStickerOffer(b);
}

}  // namespace shop
