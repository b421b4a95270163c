// A small dye shop for the garment's tests: the control rig, a garment whose mesh is a column of
// vertices hanging from its collar, one bucket, the tools, the environment, the camera and a bag.
//
// Frames are 0.02 s, the physics step, so every frame runs exactly one physics step: the garment's
// trigger callbacks then see each placement the test sets.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "behaviours/FollowScript.h"
#include "behaviours/LookAtScript.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/animation/Animator.h"
#include "platform/packages/paint/Paint.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "scenes/ControlRig.h"
#include "scenes/GameAssets.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "support/World.h"
#include "tools/DragMouseToMove.h"
#include "tools/TnD_Iron.h"
#include "tools/TnD_Stencil.h"

namespace garment_scene {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

// The set-up test expects undyed vertices to carry kCloth's rgb with alpha 0, and dyed ones have
// alpha 1, so kCloth itself is not the colour of an undyed vertex.
inline const Color kRed{0.9f, 0.1f, 0.1f, 1.0f};
inline const Color kBlue{0.1f, 0.2f, 0.9f, 1.0f};
inline const Color kCloth{0.95f, 0.9f, 0.85f, 1.0f};

// The garment's column: mesh-space heights from the hem (-6) to the collar (0), every 0.25.
constexpr int kColumn = 25;
// A vertex's world height is pivot + 6 + its mesh height. With the pivot at -3.5, the vertex at
// -2.5 lies exactly on the dye's surface at 0.
constexpr float kMeshTop = 6.0f;  // meshObj sits this far above the pivot

// Loaded on the first call and kept for the whole test program, so all the shops share one
// read-only set.
inline const GameAssets& Assets() {
    static std::shared_ptr<GameAssets> assets = LoadGameAssets(DefaultAssetFolder()).assets;
    return *assets;
}

// One controller with every state and parameter the garment touches.
inline std::shared_ptr<const engine::AnimatorController> StageController() {
    // The lambda runs once, on the first call; after that every animator in every shop shares this
    // one controller.
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "garment test";
        c->parameters = {{"canIron", engine::AnimatorParameterType::Trigger},
                         {"isDipped", engine::AnimatorParameterType::Bool}};
        // The states are bare names with nothing else set. Those taken from DI_Player follow its
        // constants, but the literal names must be kept in step by hand.
        for (const char* state : {"Idle", DI_Player::kEnvDyeToSpray, DI_Player::kEnvIronToSpray,
                                  DI_Player::kEnvIronToFinish, DI_Player::kEnvSprayToFinish, "TnD_Camera_IroningToSpray",
                                  "TnD_Camera_PaintingToFinish", "TnD_Bag_End"}) {
            engine::AnimatorState s;
            s.name = state;
            c->states.push_back(s);
        }
        return c;
    }();
    return controller;
}

// Handles filled in by BuildShop. The raw pointers refer to objects created in the scene and are
// good only as long as its world; sharedMesh is co-owned, so a test can check that the garment
// dyes a different mesh.
struct Shop {
    DI_Player* player = nullptr;
    SceneObject* garment = nullptr;
    SceneObject* meshObj = nullptr;
    SceneObject* bucket = nullptr;
    SceneObject* camera = nullptr;
    SceneObject* stencil = nullptr;
    SceneObject* iron = nullptr;
    std::shared_ptr<engine::Mesh> sharedMesh;
};

inline engine::Animator& Animate(SceneObject& object) {
    return object.AddComponent<engine::Animator>(StageController());
}

// With no play on awake and a zero emission rate the emitter stays quiet, so a test that finds it
// playing knows the code under test started it.
inline SceneObject& Emitter(engine::Scene& scene, const char* name, SceneObject* parent = nullptr) {
    auto& object = scene.CreateObject(name, parent);
    auto& emitter = object.AddComponent<engine::ParticleSystem>();
    emitter.playOnAwake = false;
    emitter.emission.rateOverTime = 0.0f;
    return object;
}

// The control rig has to come first, because the DI_Manager it brings is looked up and
// dereferenced straight away. Components get their fields after being added, which works because
// they start only in the first frame, run later by ShopWorld::Open.
inline void BuildShop(engine::Scene& scene, Shop& shop) {
    BuildControlRig(scene, LevelEntry{}, Assets());
    auto& manager = *scene.FindObjectOfType<DI_Manager>(true);
    manager.moneySpray = Emitter(scene, "moneySpray").GetComponent<engine::ParticleSystem>();
    manager.confettiSpray = Emitter(scene, "confettiSpray").GetComponent<engine::ParticleSystem>();
    auto& stamp = scene.CreateObject("soldStamp");
    stamp.SetActive(false);
    manager.soldStamp = stamp;

    auto& cameraObject = testing_support::AddMainCamera(scene, {0, 4, -12});
    Animate(cameraObject);
    cameraObject.AddComponent<LookAtScript>().set_enabled(false);
    cameraObject.AddComponent<FollowScript>().set_enabled(false);
    shop.camera = &cameraObject;

    auto& env = scene.CreateObject("Environment");
    env.set_tag("Env");
    Animate(env);
    auto& tools = scene.CreateObject("Tools");
    tools.set_tag("Tools");
    scene.CreateObject("sprayPainters", &tools).SetActive(false);
    scene.CreateObject("stickers", &tools).SetActive(false);
    auto& ironStand = scene.CreateObject("IronStand");
    ironStand.set_tag("Iron");
    auto& iron = scene.CreateObject("iron", &ironStand);
    scene.CreateObject("body", &iron).AddComponent<TnD_Iron>();
    // The TnD_Iron sits on a child of this inactive object, so a search for it must ask for
    // inactive objects too, as the set-up test does.
    iron.SetActive(false);
    shop.iron = &iron;
    auto& stencil = scene.CreateObject("stencil");
    stencil.set_tag("Stencil");
    stencil.transform().set_position({0, 2.5f, 2.5f});
    stencil.AddComponent<TnD_Stencil>();
    shop.stencil = &stencil;

    // The garment: the pivot at the hem, the mesh hanging from its collar 6 above it.
    auto& garment = scene.CreateObject("Garment");
    garment.set_tag("Player");
    garment.transform().set_position({0, 2, 0});
    // Spans heights 0 to 6 above the pivot, the same stretch as the mesh column, so the collider's
    // foot is the hem and touches the dye as soon as the pivot drops below 0.
    auto& box = garment.AddComponent<engine::BoxCollider>();
    box.set_center({0, 3, 0});
    box.set_size({1, 6, 1});
    garment.AddComponent<DragMouseToMove>();
    auto& meshObj = scene.CreateObject("meshObj", &garment);
    meshObj.transform().set_localPosition({0, kMeshTop, 0});
    shop.sharedMesh = std::make_shared<engine::Mesh>();
    // k = 0 gives -6, the hem, and k = 24 gives 0, the collar. The hem therefore coincides with
    // the garment's pivot.
    for (int k = 0; k < kColumn; ++k) shop.sharedMesh->vertices.push_back({0, -kMeshTop + 0.25f * k, 0});
    meshObj.AddComponent<engine::MeshFilter>().sharedMesh = shop.sharedMesh;
    auto material = std::make_shared<engine::Material>("Garment");
    material->color = kCloth;
    material->smoothness = 0.2f;
    meshObj.AddComponent<engine::MeshRenderer>().sharedMaterials = {material};
    meshObj.AddComponent<engine::PaintableMesh>().set_enabled(false);
    auto& ironingCounter = meshObj.AddComponent<engine::PaintCounter>();

    auto& player = garment.AddComponent<DI_Player>();
    player.meshObj = meshObj;
    player.designatedColors = {{4.0f, kRed}, {2.0f, kBlue}};
    // One entry per designated band. The set-up test expects these to be clear after the first
    // frame, so a band still in the cloth colour would show that the player had not reset it.
    player.usedColors = {{0.0f, kCloth}, {0.0f, kCloth}};
    player.drops = Emitter(scene, "drops", &garment).GetComponent<engine::ParticleSystem>();
    player.dropsMat = std::make_shared<engine::Material>();
    player.ripple = Emitter(scene, "ripple").GetComponent<engine::ParticleSystem>();
    // A template must stay out of scene searches: the splash test counts the DecalPainters in the
    // scene and expects exactly one, the spawned copy.
    player.splatter = engine::MakeTemplate("splatter");
    player.splatter->AddComponent<engine::ParticleSystem>().playOnAwake = false;
    player.splatter->AddComponent<engine::DecalPainter>();
    player.stars = engine::MakeTemplate("stars");
    player.bag = engine::MakeTemplate("bag");
    player.bag->set_tag("Bag");
    Animate(*player.bag);
    auto& paintMask = scene.CreateObject("paintMask", &garment);
    paintMask.SetActive(false);
    player.paintMask = paintMask;
    player.ironingCounter = &ironingCounter;
    auto& refPoint = scene.CreateObject("refPoint", &garment);
    player.refPoint = refPoint;
    player.guideMap = std::make_shared<engine::Texture>(4, 4);
    shop.player = &player;
    shop.garment = &garment;
    shop.meshObj = &meshObj;

    // A bucket of red dye 8 wide, its trigger reaching up to the surface.
    auto& bucket = scene.CreateObject("Bucket");
    bucket.set_tag("Respawn");
    bucket.transform().set_position({0, -6, 0});
    auto& trigger = bucket.AddComponent<engine::BoxCollider>();
    // Centred at -6 and 12 high, the trigger fills -12 to 0, and x from -4 to 4. The garment
    // starts with its hem at 2, clear of it, and a test that drives at x = 30 never touches it.
    trigger.set_size({8, 12, 8});
    trigger.set_isTrigger(true);
    auto dye = std::make_shared<engine::Material>("Dye");
    dye->color = kRed;
    // Tests change the dye by recolouring this material in place, as the two-band test does to go
    // from red to blue.
    bucket.AddComponent<engine::MeshRenderer>().sharedMaterials = {dye};
    shop.bucket = &bucket;
}

// The world of one shop, with the test's hands on it.
struct ShopWorld {
    // Must be declared before world: the world's set-up lambda writes into shop, which has to be
    // constructed by then.
    Shop shop;
    testing_support::World world{{[this](engine::Scene& s) { BuildShop(s, shop); }, [](engine::Scene&) {}}};
    DI_Player* p = nullptr;
    DI_Manager* manager = nullptr;

    // The first frame: the shop wakes and starts.
    void Open() {
        // Until this has run, p and manager are null.
        Frame();
        p = shop.player;
        manager = world.scene().FindObjectOfType<DI_Manager>(true);
    }
    // One frame of exactly one physics step.
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.engine().Frame(0.02f);
    }
    // Adding 0.5 rounds to the nearest frame; without it a quotient a hair under 25, for 0.5 s,
    // would be cut to 24.
    void Seconds(float s) { Frame(static_cast<int>(s / 0.02f + 0.5f)); }
    engine::Transform& garment() { return shop.garment->transform(); }
    // Keeps z, because the player itself moves the garment in depth as it sinks. No frame runs
    // here, so a test can place the garment and call the player's methods directly.
    void At(float x, float y) { garment().set_position({x, y, garment().position().z}); }
    // Places the pivot at each height in turn, one frame each.
    void Drive(std::initializer_list<float> heights, float x = 0.0f) {
        // A rise is seen by the physics step of the next frame, so a caller that checks the last
        // height's effect often passes that height twice, as in {1.0f, 1.0f}.
        for (float y : heights) {
            At(x, y);
            Frame();
        }
    }
    // Only queues the press; a frame has to run before the game can see it.
    void Tap() { world.engine().input().QueuePointer(engine::PointerEvent::Down, {540, 900}); }
    void Release() { world.engine().input().QueuePointer(engine::PointerEvent::Up, {540, 900}); }
    // The splash test compares this address with the player's baseMat, so material(0) has to
    // return the same object each time.
    engine::Material& Cloth() { return *shop.meshObj->GetComponent<engine::MeshRenderer>()->material(0); }
    const std::vector<engine::HapticCall>& Haptics() { return world.engine().haptics().Recorder()->Calls(); }
};

// GoogleTest constructs a new fixture for each test, so each gets its own shop and world, already
// opened; only the static assets and animator controller carry over.
struct GarmentTest : ::testing::Test, ShopWorld {
    void SetUp() override { Open(); }
};

}  // namespace garment_scene
