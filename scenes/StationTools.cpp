/*
 * Fits behaviours onto tools that already stand in the scene, finding them by the tags Iron, Tools
 * and Stencil and by their place among their parent's children. EquipStations is the way in: it
 * takes the DI_Manager from the rig, then sets up the iron, the spray cans, the stencil and the
 * stampers in turn. A missing tool costs a warning and its own station, while the others are still
 * set up. The stencil pictures are drawn in code, and the level's data picks one of them. Nothing
 * checks for components from an earlier run, so call it once per scene.
 */
#include "scenes/StationTools.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/core/Log.h"
#include "platform/packages/paint/Paint.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/Widgets.h"
#include "scenes/HudArt.h"
#include "scenes/kit/Kit.h"
#include "shell/PopupLifetime.h"
#include "tools/TnD_Iron.h"
#include "tools/TnD_IronHandle.h"
#include "tools/TnD_IronParticle.h"
#include "tools/TnD_SprayCan.h"
#include "tools/TnD_Sticker.h"
#include "tools/TnD_StamperPrint.h"
#include "tools/TnD_Stencil.h"
#include "tools/TnD_StencilCounter.h"

using engine::Color;
using engine::SceneObject;
using engine::Texture;

namespace {

constexpr const char* kLog = "scenes";

// The stencil sheet's size (the garment's paint mask has the same), world units.
constexpr float kSheetWidth = 3.0f, kSheetHeight = 3.4f;
// Texels of a stencil picture per world unit of the sheet.
constexpr float kStencilTexels = 48.0f;

// Where the iron may go over the garment at the ironing station (the iron's holder is in front of
// the garment's pivot, so these are heights above the hem and offsets from its middle).
constexpr float kBoardHalfWidth = 2.2f;
constexpr float kBoardLow = 3.3f, kBoardHigh = 8.7f;

// ---------------------------------------------------------------------------------------------
// Puffs: short bursts that remove themselves.

std::shared_ptr<SceneObject> Puff(const std::string& name, const Color& color, int particles, float size, float seconds) {
    auto puff = engine::MakeTemplate(name);
    // With a rate of 0 and one burst at time 0, the particles all come out at once. They live at
    // most 0.8 of `seconds`, so the last is gone before PopupLifetime's time is up: for 0.6
    // seconds they last 0.24 to 0.48.
    kit::AddEmitter(*puff, {.color = color,
                            .material = kit::Unlit(name),
                            .playOnAwake = true,
                            .looping = false,
                            .duration = 0.3f,
                            .lifetime = {0.4f * seconds, 0.8f * seconds},
                            .speed = {0.4f, 1.4f},
                            .size = {0.6f * size, size},
                            .rate = 0.0f,
                            .bursts = {{0.0f, particles}},
                            .shape = engine::ParticleShapeType::Sphere,
                            .radius = 0.2f,
                            .fade = true,
                            .fadeTo = kit::kFadeToClear,
                            .grow = true,
                            .growFrom = 1.0f,
                            .growTo = 2.2f});
    puff->AddComponent<PopupLifetime>().seconds = seconds;
    return puff;
}

// ---------------------------------------------------------------------------------------------
// The stencil designs, drawn in code in the sheet's own proportions: each shape is a function of
// the sheet point (x, y) in world units from the sheet's middle, 1 inside, 0 outside.

float Soft(float d) { return std::clamp(0.5f - d * kStencilTexels, 0.0f, 1.0f); }

// The angle is measured from straight up and folded into five sectors of 72 degrees; the radius
// runs from 0.55 in a sector's middle to 1.25 at its edges, the points. The fold is symmetric, so
// the jump of atan2 on the left side leaves no seam: 90 and 270 degrees both give t = 0.5.
float StarCut(float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float sector = 2.0f * engine::kPi / 5.0f;
    const float a = std::fmod(std::fabs(std::atan2(y, x) - engine::kPi / 2.0f), sector);
    const float t = std::fabs(a / sector * 2.0f - 1.0f);  // 1 at a point, 0 between points
    return Soft(r - (0.55f + 0.7f * t * t));
}

// The cubic is negative inside the heart; the sheet's middle gives q = -0.96 and a result near
// -0.44. It is not a distance in world units, so the soft edge varies in width along the outline.
// Adding 0.2 to v moves the shape down by 0.24 units.
float HeartCut(float x, float y) {
    const float u = x / 1.2f, v = y / 1.2f + 0.2f;
    const float q = u * u + v * v - 1.0f;
    return Soft((q * q * q - u * u * v * v * v) * 0.5f);
}

float BoltCut(float x, float y) {
    const float slant = x + y * 0.35f;
    return y > 0.0f ? std::min(Soft(std::fabs(slant - 0.2f) - 0.35f), Soft(y - 1.45f))
                    : std::min(Soft(std::fabs(slant + 0.2f) - 0.35f), Soft(-y - 1.45f));
}

float FlowerCut(float x, float y) {
    const float r = std::sqrt(x * x + y * y), a = std::atan2(y, x);
    return std::max(Soft(r - (0.75f + 0.45f * std::fabs(std::cos(2.5f * a)))), 0.0f);
}

// Fills two pictures from one cut function: the mask is opaque where the stencil is open and the
// print where the sheet covers, so their alphas add up to 1 at each texel. The function is called
// five times per texel and should depend on the point alone.
template <class Cut>
TnD_Stencils Design(const std::string& name, Cut cut) {
    const int w = static_cast<int>(kSheetWidth * kStencilTexels), h = static_cast<int>(kSheetHeight * kStencilTexels);
    TnD_Stencils design;
    design.print = std::make_shared<Texture>(w, h, Color::Clear());
    design.print->name = name + "Print";
    design.mask = std::make_shared<Texture>(w, h, Color::Clear());
    design.mask->name = name + "Mask";
    const Color sheet{0.96f, 0.94f, 0.9f, 1.0f}, rim{0.35f, 0.3f, 0.45f, 1.0f};
    const float rimWidth = 2.5f / kStencilTexels;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            // Texel centres are sampled: of 144 columns, the first gives x of about -1.49 and the
            // last about 1.49. Dividing by w and h keeps the picture spanning the whole sheet
            // although the height, 163.2 texels, was cut to 163.
            const float x = ((px + 0.5f) / w - 0.5f) * kSheetWidth, y = ((py + 0.5f) / h - 0.5f) * kSheetHeight;
            const float open = cut(x, y);
            design.mask->SetPixel(px, py, Color{1, 1, 1, open});
            // The sheet, with a dark rim around the cut-out, where the sheet is see-through.
            const float nearCut = std::max({cut(x + rimWidth, y), cut(x - rimWidth, y), cut(x, y + rimWidth),
                                            cut(x, y - rimWidth)});
            // Inside the opening the rim colour is chosen too, but the alpha of 1 - open hides it
            // there. What shows is a band about 2.5 texels wide just outside the edge.
            const Color paper = nearCut > 0.0f ? rim : sheet;
            design.print->SetPixel(px, py, Color{paper.r, paper.g, paper.b, 1.0f - open});
        }
    return design;
}

const std::vector<TnD_Stencils>& StencilDesigns() {
    // Built on the first call and kept for later ones. The order matters, since PrintOfLevel's
    // result indexes this list: adding or moving a design changes which print a level gets.
    static const std::vector<TnD_Stencils> designs = {Design("Star", StarCut), Design("Heart", HeartCut),
                                                      Design("Bolt", BoltCut), Design("Flower", FlowerCut)};
    return designs;
}

// Each level shows a print of its own, chosen by its design.
int32_t PrintOfLevel(const DyeShopLevel& level, size_t designs) {
    // Two bands of 0.5 and 0.25 with three buckets give 2 + 3 + 5 + 2 = 12, as 2.5 truncates to 2;
    // with four designs that is index 0. Levels whose sums leave the same remainder share a print.
    int sum = static_cast<int>(level.design.size() + level.buckets.size());
    for (const DI_Dye& band : level.design) sum += static_cast<int>(band.dyeAmount * 10.0f);
    return designs == 0 ? 0 : static_cast<int32_t>(static_cast<size_t>(sum) % designs);
}

// ---------------------------------------------------------------------------------------------
// The stations.

SceneObject* Child(SceneObject& parent, const char* name) {
    // A missing child is only logged, so callers must cope with null, as EquipIron does for Steam
    // and Spark.
    SceneObject* child = parent.FindChild(name);
    if (child == nullptr) engine::LogWarning(kLog, "dye shop: '" + parent.name() + "' has no child '" + name + "'");
    return child;
}

// TnD_Iron must already be on the first child of the tagged holder, because its fields are filled
// here and the component is not added. Without it the early return leaves the burn meter untouched
// too.
void EquipIron(engine::Scene& scene, DI_Manager& m) {
    SceneObject* holder = scene.FindWithTag("Iron");
    SceneObject* ironObject = holder ? holder->GetChild(0) : nullptr;
    TnD_Iron* iron = ironObject ? ironObject->GetComponent<TnD_Iron>() : nullptr;
    if (iron == nullptr) {
        engine::LogWarning(kLog, "dye shop: no iron under the object tagged \"Iron\"; the ironing station has no tool");
        return;
    }
    iron->mesh = Child(*ironObject, "Body");
    iron->burner = Child(*ironObject, "Burner");
    if (SceneObject* steam = Child(*ironObject, "Steam")) {
        if (auto* emitter = steam->GetComponent<engine::ParticleSystem>()) {
            emitter->playOnAwake = true;  // a shown iron steams; lifted, the steam goes past the garment
            iron->smoke = emitter;
        }
        steam->AddComponent<TnD_IronParticle>();
    }
    if (SceneObject* spark = Child(*ironObject, "Spark")) iron->spark = spark->GetComponent<engine::ParticleSystem>();
    iron->speed = 45.0f;  // a fast, small buzz while burning
    iron->shake = 0.04f;
    iron->smokePuff = Puff("SteamPuff", Color{1, 1, 1, 0.8f}, 10, 0.5f, 0.8f);
    iron->smokeBlackPuff = Puff("BurnPuff", Color{0.15f, 0.12f, 0.12f, 0.7f}, 2, 0.4f, 0.7f);

    auto& hand = ironObject->AddComponent<TnD_IronHandle>();
    hand.xMin = -kBoardHalfWidth;
    hand.xMax = kBoardHalfWidth;
    hand.yMin = kBoardLow;
    hand.yMax = kBoardHigh;

    // The burn warning shows full and red while the iron burns.
    if (m.ironMeterFill) m.ironMeterFill->set_fillAmount(1.0f);
}

// The cans share one puff template. Each brush takes the slider's present value, or 0.5 when the
// manager has no slider.
void EquipSprayCans(SceneObject& cans, DI_Manager& m) {
    auto puff = Puff("SprayPuff", Color::White(), 4, 0.35f, 0.6f);
    const float radius = m.brushSize ? m.brushSize->value() : 0.5f;
    for (const auto& can : cans.children()) {
        can->AddComponent<TnD_SprayCan>().smokePuff = puff;
        // The brush starts at the slider's size.
        if (auto* brush = can->GetComponentInChildren<engine::SphereBrush>(true)) brush->radius = radius;
    }
    // The first colour is in hand until the palette picks another.
    if (SceneObject* first = cans.GetChild(0)) first->SetActive(true);
}

void EquipStencil(engine::Scene& scene, const DyeShopLevel& level, DI_Manager& m, DI_Player* garment) {
    SceneObject* stencilObject = scene.FindWithTag("Stencil");
    TnD_Stencil* stencil = stencilObject ? stencilObject->GetComponent<TnD_Stencil>() : nullptr;
    if (stencil == nullptr) {
        engine::LogWarning(kLog, "dye shop: no TnD_Stencil on the object tagged \"Stencil\"");
        return;
    }
    stencil->stencilPrints = StencilDesigns();
    // Taken modulo the size of the list just assigned, so the index stays inside it.
    stencil->printIndex = PrintOfLevel(level, stencil->stencilPrints.size());

    // A ring around the aim that fills as the cut-out fills.
    if (!m.crossheir || garment == nullptr) return;
    // From here on a crosshair is needed as the ring's parent and a garment for its spray counter;
    // the stencil above gets its prints without either.
    auto& ring = scene.CreateObject("stencilMeter", m.crossheir.Get());
    hud::Place(ring, {0.5f, 0.5f}, {0, 0}, {130, 130});
    auto& image = ring.AddComponent<engine::Image>();
    image.sprite = hudart::Stamp(Color{1.0f, 0.8f, 0.25f, 1});
    image.type = engine::ImageType::Filled;
    image.fillMethod = engine::FillMethod::Radial360;
    image.fillOrigin = 2;
    image.raycastTarget = false;
    image.set_fillAmount(0.0f);
    auto& meter = ring.AddComponent<TnD_StencilCounter>();
    meter.counters = {garment->sprayCounter};
    meter.areaMultiplier = stencil->multiplier;
    meter.completionColor = Color{0.3f, 0.9f, 0.45f, 1};
}

// The sticker behaviour goes on the stamper itself and the print behaviour on its first child; a
// stamper with no child gets only the former.
void EquipStampers(SceneObject& stampers) {
    for (const auto& stamper : stampers.children()) {
        stamper->AddComponent<TnD_Sticker>();
        if (SceneObject* head = stamper->GetChild(0)) head->AddComponent<TnD_StamperPrint>();
    }
    if (SceneObject* first = stampers.GetChild(0)) first->SetActive(true);
}

}  // namespace

void EquipStations(engine::Scene& scene, const ControlRig& rig, const DyeShopSet& set, const DyeShopLevel& level,
                   const GameAssets&) {
    DI_Manager* m = rig.root ? rig.root->GetComponent<DI_Manager>() : nullptr;
    if (m == nullptr) {
        engine::LogWarning(kLog, "dye shop: the control rig has no DI_Manager; the stations stay bare");
        return;
    }
    EquipIron(scene, *m);
    // Cans and stampers are told apart by position alone, child 0 and child 1, so their order in
    // the scene must hold. Without a Tools object both lookups are null and both warnings appear.
    SceneObject* tools = scene.FindWithTag("Tools");
    if (SceneObject* cans = tools ? tools->GetChild(0) : nullptr)
        EquipSprayCans(*cans, *m);
    else
        engine::LogWarning(kLog, "dye shop: no spray cans under the object tagged \"Tools\"");
    EquipStencil(scene, level, *m, set.player);
    if (SceneObject* stampers = tools ? tools->GetChild(1) : nullptr)
        EquipStampers(*stampers);
    else
        engine::LogWarning(kLog, "dye shop: no stampers under the object tagged \"Tools\"");
}
