// The ironing station: the iron on its holder (tagged "Iron"; child 0 is the iron, hidden until
// ironing) with its steam, sparks and burn, its hand over the board, and the burn meter on the HUD.
#include "dyeshop/DI_Manager.h"
#include "platform/packages/paint/Paint.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Widgets.h"
#include "scenes/kit/Kit.h"
#include "scenes/models/Props.h"
#include "scenes/models/Models.h"
#include "scenes/models/Stations.h"
#include "scenes/shop/ShopBuild.h"
#include "scenes/shop/Puffs.h"
#include "tools/TnD_Iron.h"
#include "tools/TnD_IronHandle.h"
#include "tools/TnD_IronParticle.h"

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

// The burn meter at the right edge: it shows full and red while the iron burns.
void BuildBurnMeter(ShopBuild& b) {
    auto& meter = b.scene.CreateObject("ironMeter", &b.hudPanel);
    hud::Place(meter, {1.0f, 0.5f}, {-80, 0}, {56, 520});
    meter.AddComponent<engine::Image>().color = Color{0.2f, 0.18f, 0.3f, 0.85f};
    b.manager.ironMeterFill = hud::FilledImage(b.scene, meter, "ironMeterFill", Color{0.95f, 0.35f, 0.2f, 1},
                                               engine::FillMethod::Vertical, 1.0f);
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

SceneObject& BuildIronObjects(ShopBuild& b) {
    auto& holder = kit::PlacedObject(b.scene, nullptr, "Iron", kIronHolder);
    holder.set_tag("Iron");
    // The iron, upright with its sole facing the garment (+z) when its rotation is zero.
    auto& iron = kit::PlacedObject(b.scene, &holder, "IronTool", kIronRest);
    iron.AddComponent<TnD_Iron>();  // the garment puts its ironing counter into slot 0
    auto heat = kit::MakeMaterial("IronHeat", Color{1.0f, 0.35f, 0.15f, 1.0f}, 0.6f);
    heat->SetFloat("_FillAmount", 0.0f);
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
    auto& burner = kit::MeshObject(b.scene, &iron, "Burner", engine::Mesh::Sphere(0.5f, 12, 8),
                                   kit::MakeMaterial("Burn", Color{1.0f, 0.3f, 0.1f, 0.6f}, 0.0f, kit::kUnlitShader),
                                   {0.0f, 0.05f, -0.3f}, Vec3(0.0f), {1.0f, 1.4f, 0.4f});
    burner.SetActive(false);
    iron.SetActive(false);
    return iron;
}

// The iron's behaviours: a shown iron steams (lifted, the steam goes past the garment), buzzes
// fast and small while burning, and its hand keeps it over the board.
void EquipIron(SceneObject& ironObject) {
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
    auto& hand = ironObject.AddComponent<TnD_IronHandle>();
    hand.xMin = -kBoardHalfWidth;
    hand.xMax = kBoardHalfWidth;
    hand.yMin = kBoardLow;
    hand.yMax = kBoardHigh;
}

}  // namespace

namespace shop {

void BuildIronStation(ShopBuild& b) {
    BuildBurnMeter(b);
    EquipIron(BuildIronObjects(b));
}

}  // namespace shop
