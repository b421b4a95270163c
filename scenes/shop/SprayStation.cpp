// The spray stations: the spray cans (one per colour slot, under the tools' child 0), the colour
// palette with its brush slider, and the stencil with its drawn designs and the fill meter round
// the aim.
#include <algorithm>
#include <string>

#include "behaviours/ObjectToMousePosition.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/packages/paint/Paint.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Widgets.h"
#include "scenes/HudArt.h"
#include "scenes/art/Palette.h"
#include "scenes/art/Shapes.h"
#include "scenes/kit/Kit.h"
#include "scenes/models/Models.h"
#include "scenes/models/Stations.h"
#include "scenes/shop/Palettes.h"
#include "scenes/shop/Puffs.h"
#include "scenes/shop/ShopBuild.h"
#include "tools/TnD_SprayCan.h"
#include "tools/TnD_Stencil.h"
#include "tools/TnD_StencilCounter.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The cans' holder moves between the stations: to z = 4 for freehand spraying. The cans sit at
// the holder's offset so that they land in front of the garment: z = 1 at the stencil station,
// -6.5 at the freehand one.
constexpr float kCanHolderZ = 11.5f, kCanOffsetZ = -10.5f;
const Vec3 kStencilPark{15.0f, 5.5f, 2.6f};  // beside the spray station, until it slides in
// Texels of a stencil picture per world unit of the sheet.
constexpr float kStencilTexels = 48.0f;

// The colour palette, and the brush slider riding with it after its eight slots.
void BuildColorPalette(ShopBuild& b) {
    auto& colors = shop::Palette(b.scene, b.hudPanel, "colorPallete");
    for (int i = 0; i < 8; ++i) {
        auto& slot = shop::PaletteSlot(b.scene, colors, "color" + std::to_string(i), i);
        slot.AddComponent<engine::Image>().sprite = hudart::Disc(art::kSprayColors[static_cast<size_t>(i)]);
        if (i >= shop::kFirstLockedColor) shop::LockSlot(b.scene, slot, UnlockableType::SprayColor);
    }
    auto& slider = b.scene.CreateObject("brushSize", &colors);
    hud::Place(slider, {0.5f, 1.0f}, {0, 60}, {600, 40});
    slider.AddComponent<engine::Image>().color = Color{0.2f, 0.18f, 0.3f, 0.9f};
    auto& fill = b.scene.CreateObject("fill", &slider);
    auto& fillRect = fill.AddComponent<engine::UIRect>();
    fillRect.Stretch();
    fill.AddComponent<engine::Image>().color = Color{0.95f, 0.8f, 0.3f, 1};
    auto& handle = b.scene.CreateObject("handle", &slider);
    auto& handleRect = hud::Place(handle, {0.5f, 0.5f}, {0, 0}, {56, 56});
    handle.AddComponent<engine::Image>().sprite = hudart::Disc(Color::White());
    auto& brush = slider.AddComponent<engine::Slider>();
    brush.fillRect = fillRect;
    brush.handleRect = handleRect;
    brush.set_minValue(0.3f);
    brush.set_maxValue(1.5f);
    brush.SetValueWithoutNotify(0.8f);
    brush.AddListener<DI_Manager>(b.manager, [](DI_Manager& manager, float r) { manager.ChangeBrushSize(r); });
    b.manager.brushSize = brush;
    b.manager.colorPallete = colors;
}

// One can: its own object is its nozzle (the spray leaves from there along +z), with the body and
// label showing its colour, the spray, its brush and its behaviours. The brush starts at the
// slider's size.
// What every can shares.
struct CanParts {
    std::shared_ptr<engine::Mesh> body = models::SprayCan(), label = models::SprayCanLabel();
    std::shared_ptr<engine::Material> metal = kit::MakeMaterial("CanMetal", Color::White(), 0.8f);
    std::shared_ptr<engine::Material> spray = kit::Unlit("Spray");
    std::shared_ptr<SceneObject> puff = shop::Puff("SprayPuff", Color::White(), 4, 0.35f, 0.6f);
};

void BuildCan(ShopBuild& b, SceneObject& cans, int i, const CanParts& parts) {
    const Color color = art::kSprayColors[static_cast<size_t>(i)];
    auto& can = kit::PlacedObject(b.scene, &cans, "SprayCan" + std::to_string(i), {0.0f, 6.0f, kCanOffsetZ});
    auto paint = kit::MakeMaterial("CanPaint" + std::to_string(i), color, 0.5f);
    auto& body = kit::PlacedObject(b.scene, &can, "Body", -models::SprayCanNozzle());
    kit::AddMesh(body, parts.body, {parts.metal, paint});  // material 1 is the can's colour
    kit::MeshObject(b.scene, &body, "Label", parts.label, paint, Vec3(0.0f));
    kit::AddEmitter(can, {.color = color,
                          .material = parts.spray,
                          .lifetime = 0.8f,
                          .speed = {10.0f, 14.0f},
                          .size = {0.08f, 0.16f},
                          .rate = 120.0f,
                          .angle = 6.0f,
                          .radius = 0.05f,
                          .collide = true,
                          .hits = shop::kToolParticlesHit});
    can.AddComponent<engine::ParticleToggle>().set_enabled(false);
    auto& brush = can.AddComponent<engine::SphereBrush>();
    brush.radius = b.manager.brushSize ? b.manager.brushSize->value() : 0.5f;
    brush.color = color;
    brush.hardness = 0.6f;
    brush.layer = shop::kSprayLayer;
    can.AddComponent<engine::PaintHitter>().set_enabled(false);
    can.AddComponent<ObjectToMousePosition>().set_enabled(false);
    can.AddComponent<TnD_SprayCan>().smokePuff = parts.puff;
    can.SetActive(i == 0);  // the first colour is in hand until the palette picks another
}

void BuildCans(ShopBuild& b) {
    auto& cans = kit::PlacedObject(b.scene, &b.Tools(), "SprayCans", {0.0f, 0.0f, kCanHolderZ});
    const CanParts parts;
    for (int i = 0; i < static_cast<int>(art::kSprayColors.size()); ++i) BuildCan(b, cans, i, parts);
    cans.SetActive(false);
}

// A stencil design in the sheet's own proportions: the mask is open where the cut is, the print
// the sheet with a dark rim round the cut-out, where the sheet is see-through.
TnD_Stencils Design(const art::StencilCut& cut) {
    using shop::kStencilHeight, shop::kStencilWidth;
    const int w = static_cast<int>(kStencilWidth * kStencilTexels), h = static_cast<int>(kStencilHeight * kStencilTexels);
    TnD_Stencils design;
    design.print = std::make_shared<engine::Texture>(w, h, Color::Clear());
    design.print->name = std::string(cut.name) + "Print";
    design.mask = std::make_shared<engine::Texture>(w, h, Color::Clear());
    design.mask->name = std::string(cut.name) + "Mask";
    const Color sheet{0.96f, 0.94f, 0.9f, 1.0f}, rim{0.35f, 0.3f, 0.45f, 1.0f};
    const float rimWidth = 2.5f / kStencilTexels;
    auto open = [&](float x, float y) { return art::Coverage(cut.shape({x, y}), kStencilTexels); };
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const float x = ((px + 0.5f) / w - 0.5f) * kStencilWidth, y = ((py + 0.5f) / h - 0.5f) * kStencilHeight;
            const float here = open(x, y);
            design.mask->SetPixel(px, py, Color{1, 1, 1, here});
            const float nearCut = std::max({open(x + rimWidth, y), open(x - rimWidth, y), open(x, y + rimWidth),
                                            open(x, y - rimWidth)});
            const Color paper = nearCut > 0.0f ? rim : sheet;
            design.print->SetPixel(px, py, Color{paper.r, paper.g, paper.b, 1.0f - here});
        }
    return design;
}

const std::vector<TnD_Stencils>& StencilDesigns() {
    static const std::vector<TnD_Stencils> designs = [] {
        std::vector<TnD_Stencils> all;
        for (const art::StencilCut& cut : art::StencilCuts()) all.push_back(Design(cut));
        return all;
    }();
    return designs;
}

// Each level shows a print of its own, chosen by its design.
int32_t PrintOfLevel(const DyeShopLevel& level, size_t designs) {
    int sum = static_cast<int>(level.design.size() + level.buckets.size());
    for (const DI_Dye& band : level.design) sum += static_cast<int>(band.dyeAmount * 10.0f);
    return designs == 0 ? 0 : static_cast<int32_t>(static_cast<size_t>(sum) % designs);
}

// The stencil: a translucent sheet in a frame (the sheet first: the stencil shows its print on
// its first mesh), in the way of the spray but not of its particles.
TnD_Stencil& BuildStencil(ShopBuild& b) {
    using shop::kStencilHeight, shop::kStencilWidth;
    auto& stencil = kit::PlacedObject(b.scene, nullptr, "Stencil", kStencilPark);
    stencil.set_tag("Stencil");
    stencil.set_layer(shop::kStencilLayer);
    kit::MeshObject(b.scene, &stencil, "Sheet", engine::Mesh::Plane(kStencilWidth, kStencilHeight, 1, 1),
                    kit::MakeMaterial("StencilSheet", Color{1, 1, 1, 0.8f}, 0.2f), Vec3(0.0f), {-90, 0, 0});
    kit::MeshObject(b.scene, &stencil, "Frame", models::StencilFrame(kStencilWidth, kStencilHeight),
                    kit::MakeMaterial("StencilFrame", Color::White(), 0.4f), Vec3(0.0f));
    kit::AddBox(stencil, Vec3(0.0f), {kStencilWidth + 0.24f, kStencilHeight + 0.24f, 0.05f});
    auto& tool = stencil.AddComponent<TnD_Stencil>();
    if (b.set.player != nullptr) tool.counters = {b.set.player->sprayCounter};
    tool.stencilPrints = StencilDesigns();
    tool.printIndex = PrintOfLevel(b.level, tool.stencilPrints.size());
    return tool;
}

// A ring around the aim that fills as the cut-out fills.
void BuildStencilMeter(ShopBuild& b, const TnD_Stencil& stencil) {
    if (!b.manager.crossheir || b.set.player == nullptr) return;
    auto& ring = b.scene.CreateObject("stencilMeter", b.manager.crossheir.Get());
    hud::Place(ring, {0.5f, 0.5f}, {0, 0}, {130, 130});
    auto& image = ring.AddComponent<engine::Image>();
    image.sprite = hudart::Stamp(Color{1.0f, 0.8f, 0.25f, 1});
    image.type = engine::ImageType::Filled;
    image.fillMethod = engine::FillMethod::Radial360;
    image.fillOrigin = 2;
    image.raycastTarget = false;
    image.set_fillAmount(0.0f);
    auto& meter = ring.AddComponent<TnD_StencilCounter>();
    meter.counters = {b.set.player->sprayCounter};
    meter.areaMultiplier = stencil.multiplier;
    meter.completionColor = Color{0.3f, 0.9f, 0.45f, 1};
}

}  // namespace

namespace shop {

void BuildSprayStation(ShopBuild& b) {
    BuildColorPalette(b);
    BuildCans(b);
    BuildStencilMeter(b, BuildStencil(b));
}

}  // namespace shop
