// The room and its station furniture, and the main camera with its station moves.
#include <algorithm>
#include <cmath>

#include "behaviours/FollowScript.h"
#include "behaviours/LookAtScript.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "scenes/art/Palette.h"
#include "scenes/kit/Kit.h"
#include "scenes/models/Models.h"
#include "scenes/models/Stations.h"
#include "scenes/shop/ShopBuild.h"

using engine::Color;
using engine::Vec3;
using namespace dyeshop_set;

namespace {

// Station furniture, parked out of sight; the room's animator brings each piece to its station
// (Env's frame is the world's).
//
// The ironing board stands on its end behind the ironing station, its cover towards the camera
// and its folded legs behind it, so the garment hanging there lies on it as the camera sees it:
// the board reaches out beyond the garment's sides, its nose to the right. Its animator raises it
// from under the floor to the garment's middle height (TnD_Env_DyeToIron) and lowers it again.
const Vec3 kBoardDown{0.0f, -9.0f, -3.2f};
const Vec3 kBoardStandingUp{-90.0f, 0.0f, 0.0f};  // the cover's top faces -z
constexpr float kBoardLength = 6.6f, kBoardWidth = 3.4f;
const Vec3 kTableOut{16.0f, kFloorY, 4.6f};
const Vec3 kBackdropDown{0.0f, -16.2f, 9.0f};

// Glitter that falls in front of the celebrity backdrop once it is up (shown by its state).
void AddGlitter(engine::Scene& scene, engine::SceneObject& backdrop) {
    auto& glitter = kit::PlacedObject(scene, &backdrop, "Glitter", {0, 9.0f, -1.0f}, {90, 0, 0});
    kit::AddEmitter(glitter, {.color = art::kGold,
                              .material = kit::Unlit("Glitter"),
                              .playOnAwake = true,
                              .lifetime = {2.0f, 3.0f},
                              .speed = {0.5f, 1.5f},
                              .size = {0.08f, 0.18f},
                              .gravity = 0.05f,
                              .rate = 25.0f,
                              .shape = engine::ParticleShapeType::Box,
                              .box = {12.0f, 0.2f, 0.5f}});
    glitter.SetActive(false);
}

}  // namespace

namespace shop {

void BuildShopLight(engine::Scene& scene) {
    // The shop's light falls from above and behind the viewer, as steeply as it runs into the
    // room, so the floor, the dye in the buckets and the garment facing the camera are lit alike
    // and a dyed band reads as its bucket's colour.
    auto& sun = scene.CreateObject("ShopLight");
    sun.transform().set_rotation(engine::LookRotation(glm::normalize(Vec3(0.35f, -0.66f, 0.66f))));
    auto& light = sun.AddComponent<engine::DirectionalLight>();
    light.color = Color{1.0f, 0.97f, 0.92f, 1.0f};
    light.intensity = 0.72f;
    light.ambient = Color{0.52f, 0.54f, 0.56f, 1.0f};  // with the light, white on a lit face
}

void BuildRoom(ShopBuild& b) {
    BuildShopLight(b.scene);
    auto& env = b.scene.CreateObject("Env");
    env.set_tag("Env");
    b.set.env = &env;
    const auto white = kit::MakeMaterial("Props", Color::White(), 0.25f);
    kit::MeshObject(b.scene, &env, "Room", models::Room(), kit::MakeMaterial("Room", Color::White(), 0.15f),
                    {0, kFloorY, -3}, Vec3(0.0f), {1.0f, 2.4f, 1.0f});  // tall enough that no station view sees over it
    // The sales counter stands behind the buckets; its top is level with their rims, and the bag
    // stands on it under the finish.
    kit::MeshObject(b.scene, &env, "Counter", models::Counter(), white, {0, -2.4f, 2.5f});
    kit::MeshObject(b.scene, &env, "IroningBoard", models::IroningBoard(kBoardLength, kBoardWidth), white, kBoardDown,
                    kBoardStandingUp);
    kit::MeshObject(b.scene, &env, "SprayTable", models::Table(5.0f, 2.2f, 4.1f), white, kTableOut);
    auto& backdrop = kit::MeshObject(b.scene, &env, "CelebrityBackdrop", models::CelebrityBackdrop(), white,
                                     kBackdropDown, Vec3(0.0f), {1.3f, 1.4f, 1.0f});
    AddGlitter(b.scene, backdrop);
    kit::Animate(env, b.animations, "Shop_Env");
}

void BuildShopCamera(ShopBuild& b) {
    auto& camera = b.scene.CreateObject("Main Camera");
    camera.set_tag("MainCamera");
    // The dye view: the whole row of buckets across the screen; a long row, or a narrow screen
    // (whose view the manager widens, a little, at the start), pulls it back.
    constexpr float kFieldOfView = 60.0f;
    const engine::Screen& screen = b.scene.engine().screen();
    const size_t buckets = b.level.buckets.size();
    const float halfRow = buckets > 0 ? std::fabs(BucketX(buckets - 1, buckets)) + kBucketRadius + 0.1f : 0.0f;
    const float halfHeight = std::tan(0.5f * (kFieldOfView + TallScreenWidening(screen)) * engine::kDeg2Rad);
    const float halfWidthPerDepth = halfHeight * screen.aspect();
    Vec3 home = kCameraHome;
    home.z = std::min(home.z, -(halfRow / halfWidthPerDepth + 0.5f));
    kit::Place(camera, home, kCameraHomeEuler);
    auto& cam = camera.AddComponent<engine::Camera>();
    cam.fieldOfView = kFieldOfView;
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = art::kShopBackground;
    kit::Animate(camera, b.animations, "Shop_Camera");
    // While ironing the camera trails the iron from a little below and well in front of it, and
    // keeps the middle of the garment (its child 2) in the middle of the picture.
    auto& look = camera.AddComponent<LookAtScript>();
    if (b.set.garment != nullptr) look.target = *b.set.garment->GetChild(2);
    look.set_enabled(false);
    auto& follow = camera.AddComponent<FollowScript>();
    follow.objTag = "Iron";
    follow.XOffset = 0.0f;
    follow.YOffset = -1.0f;
    follow.ZOffset = -11.2f;
    follow.XClamp = 1.5f;
    follow.dampening = 0.5f;
    follow.set_enabled(false);
    b.set.camera = &camera;
    auto& finishView = kit::PlacedObject(b.scene, nullptr, "FinishView", kFinishView, kFinishViewEuler);
    if (b.set.player != nullptr) b.set.player->finishView = finishView;
}

}  // namespace shop
