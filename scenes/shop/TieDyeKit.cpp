/*
 * Builds a small tie-dye side game next to the bucket row and runs it from frame to frame.
 * BuildTieDyeKit creates the bandana, injector, sponge, margins, sparkle clouds, depth meter and
 * close-up camera, then hands the TieDyeKit component the references it needs. While playing,
 * TieDyeGrab switches the bandana's drag on at a press and off once the pointer is released, and
 * TieDyeKit::Update reads that same enabled flag as "in hand". From it and the bandana's dip
 * records Update shows the meter and the close-up, and scores the bandana once. The bandana is
 * built first because the injector and the camera are given its object.
 */
#include "scenes/shop/TieDyeKit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "behaviours/TnD_Camera.h"
#include "dyeshop/DI_Player.h"
#include "dyeshop/DI_SparkleSpawner.h"
#include "platform/cloth/Cloth.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Widgets.h"
#include "scenes/art/Palette.h"
#include "scenes/kit/Kit.h"
#include "scenes/shop/ShopBuild.h"
#include "scenes/models/TieDye.h"
#include "shell/UIController.h"
#include "tools/DragMouseToMove.h"
#include "tools/TnD_Injector.h"
#include "tools/TnD_Margin.h"
#include "tools/TnD_Object.h"
#include "tools/TnD_ObjectRotator.h"
#include "tools/TnD_Sponge.h"
#include "tools/TnD_UI.h"

using engine::Color;
using engine::Material;
using engine::Scene;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr const char* kLog = "tie-dye";

// The set's measures this kit fits around.
using dyeshop_set::kBucketRadius;
using dyeshop_set::kDipBoxLayer;
using dyeshop_set::kFinish;
constexpr float kGarmentHeight = dyeshop_set::kGarmentMeshHeight;

constexpr float kBandanaWidth = 1.6f, kBandanaHeight = 2.0f;
constexpr float kPegY = 1.5f;            // the bandana's lower edge on its peg
constexpr float kInjectorTopY = -0.3f;   // the nozzle, under the peg
constexpr float kSpongeY = 0.0f;         // the pad's middle, at the garment's reach from its rail
constexpr float kMarginHeight = 0.1f;
constexpr float kMarginLead = 0.5f;      // how far above the band's depth a margin sits
// Side in pixels of the square render target; the picture's sprite rectangle uses the same number,
// so the whole image is shown.
constexpr int kCloseUpSize = 192;

using kit::At;
using kit::KinematicBody;
using kit::MakeMaterial;

// The bandana's recipe: the level's design scaled from the garment's height to the bandana's.
TieDyeRecipe BandanaRecipe(const DyeShopLevel& level) {
    // Keeps each band at the same fraction of the cloth: one at half the garment's height comes
    // out at 0.5 * 2.0 = 1.0 on the bandana. Bands that would scale below 0.1 are raised to 0.1,
    // so two very low bands can end up at the same depth.
    TieDyeRecipe recipe;
    for (const DI_Dye& band : level.design)
        recipe.push_back({std::max(0.1f, band.dyeAmount * kBandanaHeight / kGarmentHeight), band.dyeColor});
    return recipe;
}

TnD_Object& BuildBandana(Scene& scene, SceneObject& kit, const DyeShopLevel& level, float x,
                         const DyeShopSet& set) {
    auto& bandana = At(scene.CreateObject("Bandana", &kit), {x, kPegY, 0.0f});
    const auto cloth = models::Bandana(kBandanaWidth, kBandanaHeight);
    auto& renderer = bandana.AddComponent<engine::SkinnedMeshRenderer>();
    renderer.sharedMesh = cloth;
    auto material = MakeMaterial("Bandana", Color::White(), 0.25f, "Dye");
    // The parameter names come from TnD_Injector, so the material and the injector address the
    // same three rings. Their alpha starts at 0.
    for (int ring = 1; ring <= 3; ++ring) {
        material->SetFloat(TnD_Injector::AlphaParameter(ring), 0.0f);
        material->SetColor(TnD_Injector::ColorParameter(ring), Color::White());
    }
    renderer.sharedMaterials = {material};
    kit::AddMeshCollider(bandana, cloth);
    KinematicBody(bandana);

    auto& drag = bandana.AddComponent<DragMouseToMove>();
    drag.xAxis = true;
    drag.yAxis = true;
    // The drag leaves z alone, which keeps the bandana in the plane z = 0 where the trigger boxes
    // of the injector and the sponge are centred.
    drag.zAxis = false;
    drag.xClampMin = -TnD_Object::kHalfWidth;
    drag.xClampMax = TnD_Object::kHalfWidth;
    drag.yClampMin = TnD_Object::kFloor;
    drag.yClampMax = TnD_Object::kCeiling;
    drag.set_enabled(false);  // on while the finger holds it
    auto& grab = bandana.AddComponent<TieDyeGrab>();
    grab.drag = drag;
    // Shares the player's own drag, so that a press on the bandana is ignored while the garment is
    // being dragged. Without a player this stays unset and does not block a grab.
    if (set.player != nullptr) grab.busy = set.player->drag;

    auto& dropsObj = At(scene.CreateObject("Drops", &bandana), {0.0f, 0.1f, 0.0f});
    // A quarter turn about x points the emitter's forward axis (+z) straight down, so the drops
    // leave from the lower edge.
    dropsObj.transform().set_localEulerAngles({90, 0, 0});
    auto dropsMat = MakeMaterial("BandanaDrops", Color::White(), 0.8f, kit::kUnlitShader);
    // A single run of 0.4 seconds at 40 per second gives about 16 drops. The box is as wide as the
    // cloth, so they fall along its whole edge.
    auto& drops = kit::AddEmitter(dropsObj, {.material = dropsMat,
                                             .looping = false,
                                             .duration = 0.4f,
                                             .lifetime = {0.4f, 0.7f},
                                             .speed = {0.2f, 0.8f},
                                             .size = {0.05f, 0.1f},
                                             .gravity = 1.2f,
                                             .rate = 40.0f,
                                             .shape = engine::ParticleShapeType::Box,
                                             .box = {kBandanaWidth, 0.1f, 0.1f}});

    auto& piece = bandana.AddComponent<TnD_Object>();
    piece.designatedColors = BandanaRecipe(level);
    // One record per band of the recipe, with amount 0 meaning not dipped yet. TieDyeKit::Update
    // takes the bandana as finished when no record is still 0, so the two lists must start at the
    // same length.
    piece.usedColors.assign(piece.designatedColors.size(), TnD_Dye{0.0f, Color::Clear()});
    piece.lastClr = Color::White();  // no dye is white: every first dip colours
    piece.drops = drops;
    piece.dropsMat = dropsMat;
    return piece;
}

void BuildInjector(Scene& scene, SceneObject& kit, SceneObject& bandana, float x) {
    // The nozzle stands half a unit in front of the bandana's plane: the injector measures from
    // half a unit behind the bandana's middle.
    auto& injector = At(scene.CreateObject("DyeInjector", &kit), {x, kInjectorTopY, 0.5f});
    kit::AddMesh(injector, models::DyeInjector(), {MakeMaterial("Injector", Color::White(), 0.6f, kit::kLitShader)});
    // The centre lies half a unit behind the nozzle, which brings it back to the bandana's plane:
    // z = 0.5 - 0.5 = 0, reaching 0.7 to either side.
    kit::AddTriggerBox(injector, {0.0f, 0.1f, -0.5f}, {3.0f, 0.8f, 1.4f});
    injector.AddComponent<TnD_Injector>().playerObj = bandana;
}

void BuildSponge(Scene& scene, SceneObject& kit, float x) {
    auto& sponge = At(scene.CreateObject("Sponge", &kit), {x, kSpongeY, 0.0f});
    kit::AddMesh(sponge, models::Sponge({1.2f, 0.5f, 0.8f}), {MakeMaterial("Sponge", Color::White(), 0.05f, kit::kLitShader)});
    // The pad is 0.5 high, so its underside is at -0.25. The post is 2 high and centred at -1.25,
    // so its top meets the pad at exactly -0.25.
    auto& post = At(scene.CreateObject("SpongeStand", &sponge), {0.0f, -1.25f, 0.0f});
    kit::AddMesh(post, engine::Mesh::Box({0.2f, 2.0f, 0.2f}), {MakeMaterial("SpongeStand", Color{0.55f, 0.56f, 0.6f, 1}, 0.5f, kit::kLitShader)});
    // Reaches up to where the garment's hem rests when it is pressed on the pad.
    kit::AddTriggerBox(sponge, {0.0f, 0.3f, 0.0f}, {1.4f, 1.4f, 1.2f});
    sponge.AddComponent<TnD_Sponge>();
}

void BuildMargins(Scene& scene, const DyeShopSet& set, const DyeShopLevel& level) {
    // The margins hang on the garment and move with it, not with the kit. Without a garment none
    // are made, and the rest of the kit is still built.
    if (set.garment == nullptr) return;
    for (size_t i = 0; i < level.design.size(); ++i) {
        const DI_Dye& band = level.design[i];
        // The height is the band's amount less 0.5, in the garment's own space: an amount of 2.0
        // puts the margin at 1.5. An amount of 0.4 would give -0.1, so it is held at 0.05, half
        // the box's height, and the box's lower face stays at the garment's origin.
        auto& margin = At(scene.CreateObject("Margin" + std::to_string(i), set.garment),
                          {0.0f, std::max(0.5f * kMarginHeight, band.dyeAmount - kMarginLead), 0.0f});
        margin.set_layer(kDipBoxLayer);
        kit::AddTriggerBox(margin, Vec3(0.0f), {0.9f, kMarginHeight, 0.5f});
        KinematicBody(margin);  // its own body keeps its contacts away from the garment's
        margin.AddComponent<TnD_Margin>().triggerColor = band.dyeColor;
    }
}

TnD_UI& BuildMeter(Scene& scene, SceneObject& hud) {
    auto& meter = scene.CreateObject("fabricMeter", &hud);
    // Under the tip line, the lowest thing of the HUD's top band; its name on it.
    hud::Place(meter, {0.5f, 1.0f}, {0, -560}, {520, 44});
    // Neither the back nor the fill is a raycast target, so these images do not take presses meant
    // for what lies behind them.
    auto& back = meter.AddComponent<engine::Image>();
    back.color = Color{0.2f, 0.18f, 0.3f, 0.85f};
    back.raycastTarget = false;
    auto& fill = scene.CreateObject("fill", &meter);
    auto& fillRect = fill.AddComponent<engine::UIRect>();
    fillRect.Stretch();
    auto& fillImage = fill.AddComponent<engine::Image>();
    fillImage.color = Color{0.35f, 0.75f, 0.95f, 1};
    fillImage.raycastTarget = false;
    auto& slider = meter.AddComponent<engine::Slider>();
    slider.interactable = false;  // it shows; the finger never sets it
    slider.fillRect = fillRect;
    slider.set_minValue(0.0f);
    slider.set_maxValue(1.0f);
    slider.SetValueWithoutNotify(0.0f);
    hud::Label(scene, meter, "fabricMeterLabel", "DYE DEPTH", 30, {0.5f, 0.5f}, {0, 0});
    auto& ui = meter.AddComponent<TnD_UI>();
    ui.fabricMeter = slider;
    return ui;
}

// Both sparkle clouds share this one template and its mesh and material, so a change here shows in
// both.
std::shared_ptr<SceneObject> SparkleTemplate() {
    auto sparkle = engine::MakeTemplate("Sparkle");
    kit::AddMesh(*sparkle, models::Sparkle(0.07f), {MakeMaterial("Sparkle", Color{1.0f, 0.9f, 0.5f, 1.0f}, 0.0f, kit::kUnlitShader)});
    return sparkle;
}

// Prepares a cloud that turns about y and leaves it inactive. TieDyeKit::Update switches the
// bandana's cloud on when it is scored and the other when the level's completion panel appears;
// nothing here switches them off again.
SceneObject& SparkleCloud(Scene& scene, SceneObject& kit, const char* name, const Vec3& at,
                          const std::shared_ptr<SceneObject>& sparkle, int count, float gap, float turnRate) {
    auto& cloud = At(scene.CreateObject(name, &kit), at);
    auto& spawner = cloud.AddComponent<DI_SparkleSpawner>();
    spawner.particle = sparkle;
    spawner.count = count;
    spawner.gap = gap;
    auto& rotator = cloud.AddComponent<TnD_ObjectRotator>();
    rotator.curAxis = Axis::Y;
    rotator.turnRate = turnRate;
    cloud.SetActive(false);  // scattered when it is first shown
    return cloud;
}

}  // namespace

// Leaves the drag off if the garment's drag is enabled, so one finger cannot move both pieces at
// once.
void TieDyeGrab::OnPointerDown() {
    if (!drag || (busy && busy->enabled())) return;
    drag->set_enabled(true);  // its press this frame grabs
}

// The release is handled after the frame's updates, so TieDyeKit::Update still sees the bandana as
// held in the frame of the release and as let go in the next one. This stops running when the
// component is disabled, so the drag must already be off by then.
void TieDyeGrab::LateUpdate() {
    if (drag && drag->enabled() && !input().PointerHeld()) drag->set_enabled(false);
}

void TieDyeKit::Update() {
    const bool held = grab && grab->drag && grab->drag->enabled();
    const bool inDye = bandana && bandana->dippedIn;
    if (meter) {
        // The meter tells the bandana's depth: it shows while the bandana is in hand or in the dye.
        if (meter->gameObject().activeSelf() != (held || inDye)) meter->gameObject().SetActive(held || inDye);
        // Out of the dye the meter is given the origin in place of the bandana's position, even
        // while it is hidden.
        meter->UpdateFabricMeter(inDye ? bandana->transform().position() : Vec3(0.0f));
    }

    if (closeUpPicture && closeUpPicture->activeSelf() != held) closeUpPicture->SetActive(held);
    // The counter moves on only in held frames, because the earlier tests cut the expression
    // short. With closeUpEvery at 3 it renders at counts 0, 3 and 6; a grab that starts at count 4
    // shows the last picture until 6. A value of 0 or less turns rendering off and also keeps the
    // remainder from dividing by zero.
    if (held && closeUp && closeUpEvery > 0 && frames_++ % closeUpEvery == 0) closeUp->Render();

    // Waits until the bandana is let go and out of the dye, so a last dip still in progress is not
    // scored early. The test for an empty list matters because all_of is true for an empty range:
    // a level with no bands would otherwise be scored at once. bandanaDone makes this happen a
    // single time.
    if (!bandanaDone && bandana && !held && !bandana->dippedIn && !bandana->usedColors.empty() &&
        std::all_of(bandana->usedColors.begin(), bandana->usedColors.end(),
                    [](const TnD_Dye& dip) { return dip.dyeAmount != 0.0f; })) {
        // Every dip of the recipe is made: score it and hang it aside.
        bandanaDone = true;
        bandanaScore = bandana->ValidateMatch();
        engine::LogInfo(kLog, "the bandana is done, scoring " + std::to_string(bandanaScore));
        // With the grab disabled, a new press cannot pull the bandana away while the sequence
        // started below moves it. The drag is already off here, since this branch requires that
        // nothing is held.
        if (grab) grab->set_enabled(false);
        bandana->StartSequence(bandana->MoveObject());
        if (bandanaSparkles) bandanaSparkles->SetActive(true);
    }
    // Polls the panel until it is really visible, with its parents active too. Once the sparkles
    // are on, the first tests end the polling.
    if (finishSparkles && !finishSparkles->activeSelf() && ui && ui->levelCompletePanel &&
        ui->levelCompletePanel->activeInHierarchy())
        finishSparkles->SetActive(true);
}

namespace shop {

void BuildTieDyeKit(ShopBuild& b) {
    if (!b.level.tieDye) return;
    Scene& scene = b.scene;
    const DyeShopSet& set = b.set;
    const DyeShopLevel& level = b.level;

    const size_t n = level.buckets.size();
    // Half the width of the row, measured from x = 0 to the outer rim of the last bucket, which
    // relies on the row being centred there. The test on n also keeps n - 1 from wrapping round,
    // as the count is unsigned.
    const float rowHalf = n > 0 ? std::fabs(dyeshop_set::BucketX(n - 1, n)) + kBucketRadius : 0.0f;
    // The bandana and the injector share the left spot and the sponge takes the right one. A half
    // width of 3 puts them at -4.4 and 4.3; with no buckets they stand at -1.4 and 1.3.
    const float left = -(rowHalf + 1.4f), right = rowHalf + 1.3f;

    auto& kit = scene.CreateObject("TieDyeKit");
    auto& glue = kit.AddComponent<TieDyeKit>();
    TnD_Object& bandana = BuildBandana(scene, kit, level, left, set);
    glue.bandana = bandana;
    // The dereference relies on BuildBandana having added a TieDyeGrab, which it does on every
    // path.
    glue.grab = *bandana.GetComponent<TieDyeGrab>();
    BuildInjector(scene, kit, bandana.gameObject(), left);
    BuildSponge(scene, kit, right);
    BuildMargins(scene, set, level);

    const auto sparkle = SparkleTemplate();
    // Centred half the bandana's height, 1 unit, above the place aside, so the sparkles surround
    // the cloth's middle and not its lower edge.
    glue.bandanaSparkles = SparkleCloud(scene, kit, "BandanaSparkles",
                                        TnD_Object::kAside + Vec3(0.0f, 0.5f * kBandanaHeight, 0.0f), sparkle, 40,
                                        0.9f, 2.0f);
    glue.finishSparkles = SparkleCloud(scene, kit, "FinishSparkles", kFinish + Vec3(0.0f, 0.5f * kGarmentHeight, -0.5f),
                                       sparkle, 80, 3.0f, 1.0f);

    // The close-up: a camera beside the row, turned to the bandana, drawn into a picture on the HUD.
    auto& camObj = At(scene.CreateObject("TieDyeCam", &kit), {left + 2.5f, 4.0f, -6.0f});
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.fieldOfView = 30.0f;
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = art::kShopBackground;
    // Set before the HUD picture is made, because the sprite below is created from this target's
    // texture. The camera draws into it and the picture shows it without a copy.
    cam.targetTexture = std::make_shared<engine::RenderTexture>(kCloseUpSize, kCloseUpSize);
    camObj.AddComponent<TnD_Camera>().obj = bandana.gameObject();
    glue.closeUp = cam;

    glue.ui = b.ui;
    // The meter is built active, and the first Update hides it unless the bandana is in hand or in
    // the dye. It belongs to the HUD panel, not to the kit object, so hiding or removing the kit
    // does not take it along; the same goes for the close-up picture.
    glue.meter = BuildMeter(scene, b.hudPanel);
    auto& picture = scene.CreateObject("tieDyeCloseUp", &b.hudPanel);
    hud::Place(picture, {1.0f, 1.0f}, {-150, -420}, {220, 220});
    auto& image = picture.AddComponent<engine::Image>();
    image.sprite = engine::Sprite::Create(cam.targetTexture->texture(), {0, 0, kCloseUpSize, kCloseUpSize});
    image.raycastTarget = false;
    picture.SetActive(false);
    glue.closeUpPicture = picture;
}

}  // namespace shop
