// The ironing station: the iron on its holder (tagged "Iron"; child 0 is the iron, hidden until
// ironing) with its steam, sparks and burn, its hand over the board, and the burn warning on the
// HUD.
//
// A burn shows on the garment itself: the cloth round the sole glows, smoke rises from it, and a
// brown scorch mark is left under the sole that fades once the iron is lifted.
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "dyeshop/ShopShading.h"
#include "platform/packages/paint/Paint.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Widgets.h"
#include "scenes/art/Shapes.h"
#include "scenes/kit/Kit.h"
#include "scenes/models/Props.h"
#include "scenes/models/Models.h"
#include "scenes/models/Stations.h"
#include "scenes/shop/ShopBuild.h"
#include "scenes/shop/Puffs.h"
#include "tools/TnD_Iron.h"
#include "tools/TnD_IronHandle.h"
#include "tools/TnD_IronParticle.h"
#include "tools/TnD_IronScorch.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

const Vec3 kIronHolder{0.0f, 0.0f, -4.1f};  // local z 0 is the garment's face at the ironing station
const Vec3 kIronRest{0.0f, 6.0f, -0.7f};

// Where the iron may go over the garment at the ironing station (the iron's holder is in front of
// the garment's pivot, so these are heights above the hem and offsets from its middle).
constexpr float kBoardHalfWidth = 2.2f;
constexpr float kBoardLow = 3.3f, kBoardHigh = 8.7f;

// The burn's colours: the scorch left on the cloth, and the glow round the sole.
constexpr Color kScorch{0.36f, 0.19f, 0.06f, 1.0f};
constexpr Color kGlow{1.0f, 0.45f, 0.1f, 0.5f};

// The burn warning: while the iron burns, a hot red ring round it on the screen (the iron places
// it on its body's screen point every frame). Only a ring, so the burn under it stays in sight.
void BuildBurnWarning(ShopBuild& b) {
    constexpr int kPixels = 128;
    art::Canvas ring(kPixels);
    const float half = 0.5f * kPixels;
    ring.Paint(art::Placed(art::Ring(1.0f, 0.8f), {half, half}, half - 2.0f), Color{1.0f, 0.25f, 0.1f, 0.85f});
    auto& meter = b.scene.CreateObject("ironMeter", &b.hudPanel);
    hud::Place(meter, {0.0f, 0.0f}, {0, 0}, {300, 300});
    auto& image = meter.AddComponent<engine::Image>();
    image.sprite = ring.Finish("BurnWarning");
    image.raycastTarget = false;
    meter.SetActive(false);
    b.manager.ironMeter = meter;
}

// The steam presses the garment's ironing layer where it lands.
engine::ParticleSystem& BuildSteam(engine::Scene& scene, SceneObject& iron) {
    auto& steamObj = kit::PlacedObject(scene, &iron, "Steam", {0.0f, 0.0f, -0.05f});
    auto& steam = kit::AddEmitter(steamObj, {.color = Color{1, 1, 1, 0.7f},
                                             .material = kit::Unlit("Steam"),
                                             .lifetime = {0.3f, 0.5f},
                                             .speed = {2.0f, 4.0f},
                                             .size = {0.2f, 0.45f},
                                             .rate = 60.0f,
                                             .angle = 30.0f,
                                             .radius = 0.25f,
                                             .fade = true,
                                             .fadeTo = kit::kFadeToClear,
                                             .collide = true,
                                             .hits = shop::kToolParticlesHit});
    auto& press = steamObj.AddComponent<engine::SphereBrush>();
    press.radius = 0.6f;
    press.layer = shop::kIronLayer;
    press.blend = engine::PaintBlend::Channel;
    press.channel = engine::PaintChannel::R;
    press.hardness = 0.7f;
    steamObj.AddComponent<engine::PaintHitter>();
    return steam;
}

// The burn on the cloth, at the iron's sole (the iron's origin; the sole faces the garment, +z):
// the glow (the iron's burner, shown while it burns), the smoke, and the brush of the scorch.
void BuildBurn(engine::Scene& scene, SceneObject& iron) {
    auto& burner = kit::PlacedObject(scene, &iron, "Burner", {0.0f, 0.05f, -0.04f});
    kit::AddEmitter(burner, {.color = kGlow,
                             .material = kit::Unlit("BurnGlow"),
                             .playOnAwake = true,
                             .lifetime = {0.2f, 0.35f},
                             .speed = {0.0f, 0.2f},
                             .size = {1.3f, 1.9f},
                             .rate = 45.0f,
                             .shape = engine::ParticleShapeType::Sphere,
                             .radius = 0.25f,
                             .fade = true,
                             .fadeTo = kit::kFadeToClear,
                             .grow = true,
                             .growFrom = 0.8f,
                             .growTo = 1.15f});
    burner.SetActive(false);
    // The smoke leaves the top of the sole and rises in front of the garment, spreading.
    auto& smoke = kit::PlacedObject(scene, &iron, "BurnSmoke", {0.0f, 0.6f, -0.4f}, {-90, 0, 0});
    kit::AddEmitter(smoke, {.color = Color{0.22f, 0.2f, 0.2f, 0.75f},
                            .material = kit::Unlit("BurnSmoke"),
                            .lifetime = {1.2f, 1.8f},
                            .speed = {1.0f, 1.6f},
                            .size = {0.35f, 0.6f},
                            .rate = 28.0f,
                            .angle = 15.0f,
                            .radius = 0.15f,
                            .fade = true,
                            .fadeTo = kit::kFadeToClear,
                            .grow = true,
                            .growFrom = 1.0f,
                            .growTo = 2.0f});
    // The scorch: a soft mark the shape of the sole, darkening the longer the iron burns there.
    auto& scorch = kit::PlacedObject(scene, &iron, "Scorch", {0.0f, 0.05f, 0.1f});
    auto& brush = scorch.AddComponent<engine::SphereBrush>();
    brush.radius = 0.55f;
    brush.scale = {0.75f, 1.1f, 1.0f};
    brush.color = kScorch;
    brush.layer = shop::kScorchLayer;
    brush.hardness = 0.35f;
    brush.opacity = 0.06f;
}

SceneObject& BuildIronObjects(ShopBuild& b) {
    auto& holder = kit::PlacedObject(b.scene, nullptr, "Iron", kIronHolder);
    holder.set_tag("Iron");
    // The iron, upright with its sole facing the garment (+z) when its rotation is zero.
    auto& iron = kit::PlacedObject(b.scene, &holder, "IronTool", kIronRest);
    iron.AddComponent<TnD_Iron>();  // the garment puts its ironing counter into slot 0
    // Over the body, the heat: the iron glows orange as it heats up (none when cold).
    auto heat = kit::MakeMaterial("IronHeat", Color{1.0f, 0.35f, 0.15f, 1.0f}, 0.6f, shop_shading::kHeatShader);
    heat->SetFloat(shop_shading::kHeatFill, 0.0f);
    auto& bodyObj = kit::PlacedObject(b.scene, &iron, "Body", Vec3(0.0f), {-90, 0, 0});
    kit::AddMesh(bodyObj, models::Iron(), {kit::MakeMaterial("Iron", Color::White(), 0.75f), heat});
    BuildSteam(b.scene, iron);
    auto& sparkObj = kit::PlacedObject(b.scene, &iron, "Spark", {0.0f, 0.0f, -0.1f});
    kit::AddEmitter(sparkObj, {.color = Color{1.0f, 0.7f, 0.2f, 1.0f},
                               .material = kit::Unlit("Spark"),
                               .lifetime = {0.2f, 0.4f},
                               .speed = {3.0f, 6.0f},
                               .size = {0.05f, 0.1f},
                               .gravity = 1.0f,
                               .rate = 40.0f});
    BuildBurn(b.scene, iron);
    iron.SetActive(false);
    return iron;
}

// The iron's behaviours: a shown iron steams (lifted, the steam goes past the garment), buzzes
// fast and small while burning, and its hand keeps it over the board.
void EquipIron(ShopBuild& b, SceneObject& ironObject) {
    auto& iron = *ironObject.GetComponent<TnD_Iron>();
    iron.mesh = *ironObject.FindChild("Body");
    iron.burner = *ironObject.FindChild("Burner");
    SceneObject& steam = *ironObject.FindChild("Steam");
    auto* emitter = steam.GetComponent<engine::ParticleSystem>();
    emitter->playOnAwake = true;
    iron.smoke = emitter;
    steam.AddComponent<TnD_IronParticle>();
    iron.spark = ironObject.FindChild("Spark")->GetComponent<engine::ParticleSystem>();
    iron.speed = 45.0f;
    iron.shake = 0.04f;
    iron.smokePuff = shop::Puff("SteamPuff", Color{1, 1, 1, 0.8f}, 10, 0.5f, 0.8f);
    iron.smokeBlackPuff = shop::Puff("BurnPuff", Color{0.15f, 0.12f, 0.12f, 0.7f}, 2, 0.4f, 0.7f);
    auto& scorch = ironObject.AddComponent<TnD_IronScorch>();
    scorch.brush = ironObject.FindChild("Scorch")->GetComponent<engine::SphereBrush>();
    scorch.smoke = ironObject.FindChild("BurnSmoke")->GetComponent<engine::ParticleSystem>();
    if (b.set.player != nullptr && b.set.player->meshObj)
        scorch.garment = b.set.player->meshObj->GetComponent<engine::PaintableMesh>();
    auto& hand = ironObject.AddComponent<TnD_IronHandle>();
    hand.xMin = -kBoardHalfWidth;
    hand.xMax = kBoardHalfWidth;
    hand.yMin = kBoardLow;
    hand.yMax = kBoardHigh;
}

}  // namespace

namespace shop {

void BuildIronStation(ShopBuild& b) {
    BuildBurnWarning(b);
    EquipIron(b, BuildIronObjects(b));
}

}  // namespace shop
