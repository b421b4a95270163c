#include "scenes/BonusCuttingScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "behaviours/BezierFollowScript.h"
#include "bonus/TnD_BonusObject.h"
#include "cutting/TnD_CuttingLevel.h"
#include "cutting/TnD_CuttingManager.h"
#include "cutting/TnD_Scissor.h"
#include "dyeshop/ClothHandler.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/packages/path/VertexPath.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderers.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/Sprite.h"
#include "scenes/BonusCuttingEntry.h"
#include "scenes/DyeShopScene.h"
#include "scenes/kit/Kit.h"
#include "scenes/models/Cutting.h"
#include "scenes/models/Garment.h"
#include "scenes/models/Shop.h"
#include "scenes/shop/ShopBuild.h"
#include "shell/GameController.h"
#include "shell/PopupLifetime.h"
#include "shell/UIController.h"
#include "tools/DragMouseToMove.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using namespace cutting_set;

namespace {

constexpr Color kBackground{0.86f, 0.93f, 1.0f, 1.0f};
constexpr Color kGreen{0.25f, 0.78f, 0.42f, 1};
constexpr Color kUndoBlue{0.33f, 0.6f, 0.95f, 1};
constexpr Color kRestartViolet{0.55f, 0.5f, 0.65f, 1};
constexpr Color kPatternInk{0.12f, 0.1f, 0.3f, 1};
constexpr Color kTrail{1.0f, 1.0f, 1.0f, 0.85f};
constexpr float kCameraSweep = 1.5f;  // the camera's move to the cutting table, as long as the picture's wait
// Where the fabric lies when its picture is taken: the manager's start move slides it onto its
// place, which is where a restart lays a fresh one.
const Vec3 kPictureLanding{0.5f, 0.9f, 0.0f};
const Vec3 kQuarterTurn{0.0f, 0.0f, 90.0f};
const Vec3 kProductRest{-4.0f, 1.5f, 8.0f};  // the finished product's last place under the manager
// The reveal shrinks the fabric before its final picture: the picture camera makes it larger by
// kMagnification again, and a product no taller than the panel's middle hangs whole from its top
// (the cloth pins what stands above a quarter of its height).
constexpr float kProductShrink = 0.5f;

// What the level's parts share.
struct CutBuild {
    engine::Scene& scene;
    const ControlRig& rig;
    const BonusCuttingLevel& level;
    const GameAssets& assets;
    UIController& ui;
    GameController& gc;
    SceneObject* env = nullptr;
    SceneObject* camera = nullptr;
    TnD_BonusObject* garment = nullptr;
    TnD_CuttingManager* manager = nullptr;
    TnD_CuttingLevel* wiring = nullptr;
    BezierFollowScript* follow = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The moves of the set, written from its layout.

engine::AnimationCurve Curve(const std::string& path, const char* property, std::initializer_list<std::pair<float, Vec3>> keys) {
    engine::AnimationCurve curve;
    curve.path = path;
    engine::SetCurveProperty(curve, property);
    for (const auto& [t, v] : keys) curve.AddKey(t, {v.x, v.y, v.z});
    return curve;
}

engine::AnimationCurve Shown(const std::string& path, bool shown) {
    engine::AnimationCurve curve;
    curve.path = path;
    engine::SetCurveProperty(curve, "active");
    curve.AddKey(0.0f, {shown ? 1.0f : 0.0f});
    return curve;
}

std::shared_ptr<engine::AnimationClip> Clip(const char* name, float length, std::vector<engine::AnimationCurve> curves) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->curves = std::move(curves);
    return clip;
}

// An animator whose controller idles until one of `clips` is played by name.
engine::Animator& Animated(SceneObject& object, const std::string& name,
                           std::vector<std::shared_ptr<engine::AnimationClip>> clips) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = name;
    controller->states.emplace_back().name = "Idle";
    for (auto& clip : clips) {
        engine::AnimatorState& state = controller->states.emplace_back();
        state.name = state.clipName = clip->name;
        state.clip = clip;
    }
    auto& animator = object.AddComponent<engine::Animator>();
    animator.SetController(std::move(controller));
    return animator;
}

// ---------------------------------------------------------------------------------------------
// The room, the camera and the dyeing.

// The garment's base picture: a fine weave, with stitched guide lines across it while dyeing.
std::shared_ptr<engine::Texture> FabricPicture(bool lined) {
    const int width = 64, height = 256, lineEvery = 16;
    auto picture = std::make_shared<engine::Texture>(width, height, Color::White());
    picture->name = lined ? "LinedFabric" : "UnlinedFabric";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float weave = ((x / 2 + y / 2) % 2 == 0) ? 1.0f : 0.95f;
            Color c{weave, weave, weave, 1.0f};
            if (lined && y % lineEvery == 0 && (x / 3) % 2 == 0) c = Color{0.62f, 0.66f, 0.76f, 1.0f};
            picture->SetPixel(x, y, c);
        }
    return picture;
}

// A soft round glow, brightest in the middle, for the showcase behind the finished product.
std::shared_ptr<engine::Texture> GlowPicture() {
    const int size = 64;
    auto picture = std::make_shared<engine::Texture>(size, size, Color::Clear());
    picture->name = "Glow";
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float r = glm::length(Vec2(x + 0.5f, y + 0.5f) / (0.5f * size) - Vec2(1.0f));
            const float a = engine::Clamp01(1.0f - r);
            picture->SetPixel(x, y, Color{1, 1, 1, a * a});
        }
    return picture;
}

void BuildRoomAndCamera(CutBuild& b) {
    shop::BuildShopLight(b.scene);
    auto& env = b.scene.CreateObject("Env");
    env.set_tag("Env");
    kit::MeshObject(b.scene, &env, "Room", models::Room(), kit::MakeMaterial("Room", Color::White(), 0.15f),
                    {0, dyeshop_set::kFloorY, 0}, Vec3(0.0f), {1.0f, 1.6f, 1.0f});
    b.env = &env;
    auto& camera = kit::PlacedObject(b.scene, nullptr, "Main Camera", dyeshop_set::kCameraHome, dyeshop_set::kCameraHomeEuler);
    camera.set_tag("MainCamera");
    auto& cam = camera.AddComponent<engine::Camera>();
    cam.fieldOfView = 60.0f;
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = kBackground;
    Animated(camera, "Cutting_Camera",
             {Clip("TnD_Camera_Cutting_1", kCameraSweep,
                   {Curve("", "localPosition", {{0.0f, dyeshop_set::kCameraHome}, {kCameraSweep, kCuttingView}}),
                    Curve("", "localEulerAngles", {{0.0f, dyeshop_set::kCameraHomeEuler}, {kCameraSweep, Vec3(0.0f)}})})});
    b.camera = &camera;
}

// The garment's drips and ripple, and the stars of its validation.
void BuildGarmentEffects(CutBuild& b, SceneObject& garment, TnD_BonusObject& bonus) {
    auto dropsMat = kit::MakeMaterial("Drops", Color::White(), 0.8f, kit::kUnlitShader);
    auto& drops = kit::PlacedObject(b.scene, &garment, "Drops", {0.0f, 0.2f, 0.0f}, {90, 0, 0});
    bonus.drops = &kit::AddEmitter(drops, {.material = dropsMat, .looping = false, .duration = 0.5f,
                                          .lifetime = {0.5f, 0.9f}, .speed = {0.2f, 1.0f}, .size = {0.07f, 0.14f},
                                          .gravity = 1.2f, .rate = 50.0f, .shape = engine::ParticleShapeType::Box,
                                          .box = {3.0f, 0.2f, 0.1f}});
    bonus.dropsMat = dropsMat;
    auto& ripple = b.scene.CreateObject("Ripple");
    kit::AddEmitter(ripple, {.material = kit::Unlit("Ripple"), .playOnAwake = true, .looping = false, .duration = 1.0f,
                             .lifetime = 1.0f, .speed = 0.0f, .size = 0.8f, .rate = 0.0f, .bursts = {{0.0f, 3}},
                             .shape = engine::ParticleShapeType::None, .fade = true, .fadeFrom = Color{1, 1, 1, 0.8f},
                             .fadeTo = kit::kFadeToClear, .grow = true, .growFrom = 1.0f, .growTo = 4.0f});
    ripple.AddComponent<PopupLifetime>().seconds = 1.2f;
    bonus.ripple = kit::TemplateOf(b.scene, ripple);
    auto& stars = kit::PlacedObject(b.scene, &garment, "Stars", {0.0f, 3.0f, -0.5f});
    bonus.stars = &kit::AddEmitter(stars, {.color = Color{1.0f, 0.84f, 0.2f, 1}, .material = nullptr, .looping = false, .duration = 1.0f,
                                          .lifetime = {0.6f, 1.1f}, .speed = {3.0f, 6.0f}, .size = {0.2f, 0.4f},
                                          .rate = 0.0f, .bursts = {{0.0f, 30}},
                                          .shape = engine::ParticleShapeType::Sphere, .radius = 1.0f, .fade = true,
                                          .fadeTo = kit::kFadeToClear});
}

// The camera that photographs the garment into the fabric: orthographic, seeing only the garment's
// layer, turned a quarter about its view (see the header), drawing off the screen.
void BuildPictureCamera(CutBuild& b, SceneObject& garment) {
    auto& eye = kit::PlacedObject(b.scene, &garment, "txtgen_camera", kPhotoEye, kQuarterTurn);
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = TnD_CuttingManager::kPictureHeight / (2.0f * TnD_CuttingManager::kPixelsPerUnit * kMagnification);
    camera.clearFlags = engine::CameraClearFlags::Depth;
    camera.cullingMask = 1u << kPhotoLayer;
    camera.targetTexture = std::make_shared<engine::RenderTexture>(1, 1);
    b.manager->txtgen_camera = &camera;
}

// The bonus garment: one object with its mesh (the hem at the pivot), cloth, dipping box, drag and
// dyeing rules.
void BuildGarment(CutBuild& b) {
    const DyeShopLevel& look = b.level.garment;
    const auto kind = look.garment == GarmentStyle::Dress ? models::GarmentKind::Dress : models::GarmentKind::TShirt;
    const models::GarmentModel model = models::Garment(kind);
    const float lift = -model.hemY;
    auto raised = [lift](std::shared_ptr<engine::Mesh> mesh) {
        for (Vec3& v : mesh->vertices) v.y += lift;
        mesh->RecalculateBounds();
        return mesh;
    };
    models::GarmentModel coarse = models::Garment(kind, shop::kClothProxyColumns, shop::kClothProxyRows);
    coarse.mesh = raised(coarse.mesh->Copy());
    auto shown = raised(model.mesh->Copy());

    auto& garment = kit::PlacedObject(b.scene, nullptr, "BonusGarment", kGarmentHome);
    garment.set_tag("Player");
    garment.set_layer(kPhotoLayer);
    auto& skin = garment.AddComponent<engine::SkinnedMeshRenderer>();
    skin.sharedMesh = shown;
    skin.sharedMaterials = {kit::MakeMaterial("BonusGarment", look.garmentColor, 0.25f)};
    shop::AddGarmentCloth(garment, shown, coarse, lift);
    garment.AddComponent<ClothHandler>();
    // The dipping box: narrow, so that it never touches two buckets' dye at once.
    auto box = engine::Mesh::Box({0.9f, -model.hemY, 0.5f});
    for (Vec3& v : box->vertices) v.y += 0.5f * lift;
    box->RecalculateBounds();
    kit::AddMeshCollider(garment, box, true);
    kit::KinematicBody(garment);
    auto& drag = garment.AddComponent<DragMouseToMove>();
    drag.xAxis = drag.yAxis = true;
    drag.zAxis = false;
    drag.sensitivity = 1.2f;
    drag.smoothTime = 0.06f;

    auto& bonus = garment.AddComponent<TnD_BonusObject>();
    bonus.designatedColors = look.design;
    bonus.usedColors.assign(look.design.size(), DI_Dye{});
    bonus.lineTex = FabricPicture(true);
    bonus.unlineTex = FabricPicture(false);
    BuildGarmentEffects(b, garment, bonus);
    b.garment = &bonus;
}

// The level's dyes, in the dye shop's buckets; they sink away when the dyeing is over.
void BuildBuckets(CutBuild& b) {
    ShopBuild shop(b.scene, b.rig, b.level.garment, b.assets);
    shop::BuildBuckets(shop);
    if (!shop.set.buckets.empty())
        if (SceneObject* row = shop.set.buckets.front()->parent()) row->transform().SetParent(&b.env->transform(), true);
}

// ---------------------------------------------------------------------------------------------
// The cutting table.

// The mat the fabric lies on (shown when the dyeing ends) and the showcase behind the product.
void BuildTable(CutBuild& b) {
    auto& mat = kit::PlacedObject(b.scene, b.env, "CuttingMat", kFabricCentre + Vec3(0, 0, kMatBehind));
    const Vec2 size{26.0f, 22.0f};
    auto surface = engine::Mesh::Plane(size.x, size.y, 1, 1);
    // The plane lies in x-z facing up; stand it up facing the camera.
    kit::Place(mat, mat.transform().localPosition(), {-90.0f, 0.0f, 0.0f});
    auto material = kit::MakeMaterial("CuttingMat", Color::White(), 0.1f);
    material->mainTexture = models::CuttingMatPicture(12);
    kit::AddMesh(mat, surface, {material});
    mat.SetActive(false);
    auto glow = kit::Unlit("Showcase", Color{1.0f, 0.97f, 0.85f, 0.8f});
    glow->mainTexture = GlowPicture();
    auto& showcase = kit::MeshObject(b.scene, b.env, "Showcase", engine::Mesh::Plane(10.0f, 10.0f, 1, 1), glow,
                                     kFabricCentre + Vec3(0.0f, 0.3f, kMatBehind - 0.05f), {-90, 0, 0});
    showcase.SetActive(false);
    Animated(*b.env, "Cutting_Env",
             {Clip("TnD_Env_EndDyeing", 1.2f,
                   {Curve("Buckets", "localPosition", {{0.0f, Vec3(0.0f)}, {1.2f, Vec3(0.0f, -8.0f, 0.0f)}}),
                    Shown("CuttingMat", true)}),
              Clip("TnD_Env_EndCutting", 0.6f,
                   {Shown("Showcase", true),
                    Curve("Showcase", "localScale", {{0.0f, Vec3(0.2f)}, {0.6f, Vec3(1.0f)}})})});
}

// What keeps the offcuts on the mat: its face and a rim round it.
void BuildWalls(CutBuild& b, SceneObject& rigObject) {
    auto& walls = kit::PlacedObject(b.scene, &rigObject, "walls", kFabricCentre - kRig);
    const float face = kMatBehind + 0.5f, rimDepth = 4.0f, rimZ = kMatBehind - 0.5f * rimDepth;
    kit::AddBox(walls, {0, 0, face}, {16, 22, 1});
    for (float side : {-1.0f, 1.0f}) {
        kit::AddBox(walls, {side * 7.5f, 0, rimZ}, {1, 22, rimDepth});
        kit::AddBox(walls, {0, side * 10.5f, rimZ}, {16, 1, rimDepth});
    }
    walls.SetActive(false);
    b.manager->walls = &walls;
}

// The fabric's picture frame, uncut: the whole picture on a quad, for a finish before any cut.
std::shared_ptr<engine::Mesh> PictureQuad() {
    const float w = TnD_CuttingManager::kPictureWidth / TnD_CuttingManager::kPixelsPerUnit / 2.0f;
    const float h = TnD_CuttingManager::kPictureHeight / TnD_CuttingManager::kPixelsPerUnit / 2.0f;
    auto quad = std::make_shared<engine::Mesh>();
    quad->vertices = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
    quad->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    quad->triangles = {0, 2, 1, 0, 3, 2};
    quad->RecalculateNormals();
    quad->RecalculateBounds();
    return quad;
}

Vec2 PatternMiddle(const std::vector<Vec2>& pattern) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec2& p : pattern) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return pattern.empty() ? Vec2(0.0f) : 0.5f * (lo + hi);
}

// The printed pattern: its outline just in front of the fabric, and its 2D collider.
void BuildPattern(CutBuild& b, SceneObject& rigObject) {
    auto& pattern = kit::PlacedObject(b.scene, &rigObject, "pattern", kFabricCentre - kRig + Vec3(0, 0, -0.1f));
    auto& outline = pattern.AddComponent<engine::PolygonCollider2D>();
    outline.set_points(b.level.pattern);
    outline.set_isTrigger(true);
    auto& ink = pattern.AddComponent<engine::LineRenderer>();
    ink.useWorldSpace = false;
    ink.loop = true;
    for (const Vec2& p : b.level.pattern) ink.positions.push_back({p.x, p.y, 0.0f});
    ink.startWidth = ink.endWidth = 0.07f;
    ink.startColor = ink.endColor = kPatternInk;
    ink.sharedMaterials = {kit::Unlit("PatternInk", kPatternInk)};
    pattern.SetActive(false);  // printed once the fabric is on the table (the manager's start shows it)
    b.manager->pattern = &pattern;
    const Vec2 middle = PatternMiddle(b.level.pattern);
    b.manager->cutPivot = &kit::PlacedObject(b.scene, &rigObject, "cutPivot", pattern.transform().localPosition() + Vec3(middle, 0));
}

// The finish: the reveal object holding the fabric's 3D copy (on the picture camera's layer), the
// final picture's sprite and the product's stars.
void BuildFinish(CutBuild& b, SceneObject& rigObject) {
    const Vec2 middle = PatternMiddle(b.level.pattern);
    auto& finalCut = kit::PlacedObject(b.scene, &rigObject, "finalCut", kFabricCentre - kRig + Vec3(middle, 0.0f));
    auto& fabricMesh = kit::PlacedObject(b.scene, &finalCut, "fabricMesh", Vec3(0.0f));
    fabricMesh.set_layer(kPhotoLayer);
    b.manager->fabricMeshes = {engine::Handle<SceneObject>(fabricMesh)};
    // A quarter turn on the table: the picture camera, turned a quarter itself, sees it upright.
    Animated(finalCut, "Cutting_FinalCut",
             {Clip("TnD_FinalCut_Reveal", 1.0f,
                   {Curve("", "localEulerAngles", {{0.0f, Vec3(0.0f)}, {1.0f, kQuarterTurn}}),
                    Curve("", "localScale", {{0.0f, Vec3(1.0f)}, {0.4f, Vec3(1.08f)}, {1.0f, Vec3(kProductShrink)}})})});
    b.manager->finalCut = &finalCut;
    auto& finalSprite = kit::PlacedObject(b.scene, &rigObject, "finalSprite", Vec3(0.0f, 0.0f, 2.0f));
    b.manager->finalSprite = &finalSprite.AddComponent<engine::SpriteRenderer>();
    auto& stars = kit::PlacedObject(b.scene, &rigObject, "stars", kProductRest - Vec3(0, 0, 1.0f));
    b.manager->stars = &kit::AddEmitter(stars, {.color = Color{1.0f, 0.84f, 0.2f, 1}, .material = nullptr, .looping = false, .duration = 1.0f,
                                                .lifetime = {0.7f, 1.3f}, .speed = {3.0f, 7.0f}, .size = {0.25f, 0.5f},
                                                .rate = 0.0f, .bursts = {{0.0f, 40}},
                                                .shape = engine::ParticleShapeType::Sphere, .radius = 2.0f,
                                                .fade = true, .fadeTo = kit::kFadeToClear});
    b.manager->defaultMesh = PictureQuad();
}

// ---------------------------------------------------------------------------------------------
// The scissor and its path.

void BuildScissorPath(CutBuild& b, SceneObject& rigObject, SceneObject& scissor) {
    const ScissorPath plan = PlanScissorPath(b.level.pattern, kFabricReach + Vec2(kLoopMargin));
    auto& pathObject = kit::PlacedObject(b.scene, &rigObject, "scissorPath", kFabricCentre - kRig + Vec3(0, 0, -0.3f));
    std::vector<Vec3> points;
    for (const Vec2& p : plan.points) points.push_back({p.x, p.y, 0.0f});
    auto& path = pathObject.AddComponent<engine::PathProvider>();
    path.SetPoints(points);
    auto& follow = scissor.AddComponent<BezierFollowScript>();
    follow.pathSource = &path;
    follow.speed = b.level.scissorSpeed;
    follow.set_enabled(false);  // the manager lets it go once the fabric is ready
    b.follow = &follow;
    b.wiring->crossingStarts = plan.crossingStarts;
    if (!points.empty()) scissor.transform().set_position(pathObject.transform().TransformPoint(points.front()));
}

engine::SceneObject& BuildScissor(CutBuild& b, SceneObject& rigObject) {
    auto& scissor = kit::PlacedObject(b.scene, &rigObject, "Scissor", Vec3(0.0f));
    auto& blade = scissor.AddComponent<engine::BoxCollider2D>();
    blade.set_size({0.2f, 0.2f});
    blade.set_isTrigger(true);
    scissor.AddComponent<engine::Rigidbody2D>().set_bodyType(engine::RigidbodyType2D::Kinematic);
    kit::MeshObject(b.scene, &scissor, "ScissorModel", models::Scissors(), kit::MakeMaterial("Scissors", Color::White(), 0.6f),
                    Vec3(0.0f, 0.0f, -0.1f), Vec3(0.0f, 0.0f, -25.0f));
    auto& trail = scissor.AddComponent<engine::TrailRenderer>();
    trail.set_enabled(false);
    trail.time = 1.2f;
    trail.minVertexDistance = 0.05f;
    trail.startWidth = 0.24f;  // wider than the pattern's ink it runs along
    trail.endWidth = 0.0f;
    trail.startColor = kTrail;
    trail.endColor = Color{1, 1, 1, 0};
    trail.sharedMaterials = {kit::Unlit("ScissorTrail")};
    auto& tool = scissor.AddComponent<TnD_Scissor>();
    tool.tr = &trail;
    tool.nullColor = Color::Clear();  // the picture round the garment
    tool.woolParticle = engine::MakeTemplate("wool");
    kit::AddEmitter(*tool.woolParticle, {.material = nullptr, .playOnAwake = true, .looping = false, .duration = 0.3f, .lifetime = {0.3f, 0.6f},
                                         .speed = {0.6f, 1.6f}, .size = {0.12f, 0.22f}, .gravity = 0.4f, .rate = 0.0f,
                                         .bursts = {{0.0f, 2}}, .shape = engine::ParticleShapeType::Sphere,
                                         .radius = 0.08f, .fade = true, .fadeTo = kit::kFadeToClear});
    tool.woolSeconds = 0.7f;
    scissor.AddComponent<engine::slicing::TrackedSlicer2D>();
    BuildScissorPath(b, rigObject, scissor);
    scissor.SetActive(false);
    b.manager->Scissor = &scissor;
    return scissor;
}

// The slice report sorts the pieces and counts the cut; before each slice a hidden copy of the
// fabric is kept for undo.
void WireSlices(CutBuild& b, SceneObject& scissor) {
    auto& slicer = *scissor.GetComponent<engine::slicing::TrackedSlicer2D>();
    engine::Handle<TnD_CuttingManager> manager(*b.manager);
    engine::Handle<TnD_CuttingLevel> wiring(*b.wiring);
    slicer.AddSliceListener(*b.manager, [manager](const engine::slicing::SliceResult& r) {
        if (manager) manager->IdentifyCuts(r);
    });
    slicer.AddSliceListener(*b.wiring, [wiring](const engine::slicing::SliceResult& r) {
        if (wiring) wiring->OnSlice(r);
    });
    slicer.AddBeforeSliceListener(*b.manager, [manager](SceneObject& original) {
        if (!manager) return;
        manager->AddBackup(original.scene()->Instantiate(original, original.transform().position(),
                                                          original.transform().rotation()));
    });
}

// The manager with its holders, the fabric's place, the pattern, the scissor and the finish.
void BuildCuttingRig(CutBuild& b) {
    auto& rigObject = kit::PlacedObject(b.scene, nullptr, "CuttingManager", kRig);
    auto& manager = rigObject.AddComponent<TnD_CuttingManager>();
    b.manager = &manager;
    manager.env = b.env;
    auto& originals = kit::PlacedObject(b.scene, &rigObject, "originalsHolder", Vec3(0.0f));
    manager.originalsHolder = &originals;
    manager.backupHolder = &kit::PlacedObject(b.scene, &rigObject, "backupHolder", Vec3(0.0f));
    b.scene.CreateObject("offcuts").set_tag("Holder");
    const Vec3 pictureSpot = kFabricCentre - kPictureLanding - kRig;
    auto& cloth = kit::PlacedObject(b.scene, &originals, "clothSprite", pictureSpot, kQuarterTurn);
    cloth.set_tag("Fabric");
    manager.clothSprite = &cloth.AddComponent<engine::SpriteRenderer>();
    // Once the fabric is in place the manager's animator lets go of it.
    auto start = Clip("TnD_CutManager_Start", 0.8f,
                      {Curve("originalsHolder/clothSprite", "localPosition",
                             {{0.0f, pictureSpot}, {0.6f, pictureSpot + kPictureLanding}}),
                       Shown("pattern", true)});
    engine::AnimationEvent& letGo = start->events.emplace_back();
    letGo.time = 0.7f;
    letGo.function = "DisableAnimator";
    auto& animator = Animated(rigObject, "Cutting_Manager", {start});
    animator.SetEventHandler("DisableAnimator", [](engine::Animator& a, const engine::AnimationEvent&) {
        if (auto* m = a.gameObject().GetComponent<TnD_CuttingManager>()) m->DisableAnimator();
    });
    b.wiring = &rigObject.AddComponent<TnD_CuttingLevel>();
    BuildPictureCamera(b, b.garment->gameObject());
    BuildWalls(b, rigObject);
    BuildPattern(b, rigObject);
    BuildFinish(b, rigObject);
    WireSlices(b, BuildScissor(b, rigObject));
}

// ---------------------------------------------------------------------------------------------
// The interface.

void BuildHud(CutBuild& b) {
    using namespace hud;
    TnD_CuttingLevel& level = *b.wiring;
    SceneObject& panel = *b.ui.hudPanel;
    if (b.ui.guideBtn) b.ui.guideBtn->SetActive(false);  // no design card to guide by
    const std::string dipTip = std::string("DIP THE ") + GarmentWord(b.level.garment.garment) + ", THEN TAP CUT!";
    level.tipText = Label(b.scene, panel, "tipText", dipTip.c_str(), 56, {0.5f, 1.0f}, {0, -230});
    auto& cut = TapButton(b.scene, panel, "cuttingBtn", level, &TnD_CuttingLevel::OnCuttingButton, {0.5f, 0.0f},
                          {0, 200}, {440, 150}, kGreen);
    Label(b.scene, cut, "cuttingLabel", "CUT", 72, {0.5f, 0.5f}, {0, 0});
    level.cuttingButton = cut;
    auto& controls = Panel(b.scene, panel, "cuttingControls", false);
    struct Control {
        const char* name;
        const char* label;
        void (TnD_CuttingLevel::*press)();
        float x;
        Color color;
    };
    for (const Control& c : {Control{"undoBtn", "UNDO", &TnD_CuttingLevel::OnUndoButton, -340, kUndoBlue},
                             Control{"restartBtn", "RESTART", &TnD_CuttingLevel::OnRestartButton, 0, kRestartViolet},
                             Control{"finishBtn", "FINISH", &TnD_CuttingLevel::OnFinishButton, 340, kGreen}}) {
        auto& button = TapButton(b.scene, controls, c.name, level, c.press, {0.5f, 0.0f}, {c.x, 190}, {310, 140}, c.color);
        Label(b.scene, button, (std::string(c.name) + "Label").c_str(), c.label, 56, {0.5f, 0.5f}, {0, 0});
    }
    level.cuttingControls = controls;
    // The level-complete panel's way on, brought up with its buttons after the income's count-up.
    SceneObject* buttons = nullptr;
    for (const auto& child : b.ui.levelCompletePanel->children())
        if (child->name() == "Buttons") buttons = child.get();
    auto& next = TapButton(b.scene, buttons ? *buttons : *b.ui.levelCompletePanel, "nextBtn", b.gc,
                           &GameController::OnNextButton, {0.5f, 0.5f}, {0, 0}, {520, 170}, kGreen);
    Label(b.scene, next, "nextLabel", "NEXT", 80, {0.5f, 0.5f}, {0, 0});
}

}  // namespace

void BuildBonusCutting(engine::Scene& scene, const ControlRig& rig, const BonusCuttingLevel& level,
                       const GameAssets& assets) {
    if (level.pattern.size() < 3) {
        engine::LogWarning("scenes", "cutting bonus: the level has no pattern to cut");
        return;
    }
    CutBuild b{scene, rig, level, assets, *rig.ui->GetComponent<UIController>(),
               *rig.gameController->GetComponent<GameController>()};
    BuildRoomAndCamera(b);
    BuildBuckets(b);
    BuildGarment(b);
    BuildTable(b);
    BuildCuttingRig(b);
    TnD_CuttingLevel& wiring = *b.wiring;
    wiring.manager = b.manager;
    wiring.garment = b.garment;
    wiring.photoSpot = kPhotoSpot;
    wiring.scissorPath = b.follow;
    wiring.ui = b.ui;
    wiring.gc = b.gc;
    wiring.reward = level.reward;
    BuildHud(b);
}

// ---------------------------------------------------------------------------------------------
// The scissor's path.

namespace {

// Where the line through `a` and `b` meets the loop |x| = h.x, |y| = h.y: its two points, in the
// direction from `a` to `b`. The line passes inside the loop (the pattern lies within it).
std::pair<Vec2, Vec2> ClipToLoop(Vec2 a, Vec2 b, Vec2 h) {
    const Vec2 d = b - a;
    float t0 = -1e9f, t1 = 1e9f;
    for (int i = 0; i < 2; ++i) {
        if (std::fabs(d[i]) < 1e-9f) continue;
        float ta = (-h[i] - a[i]) / d[i], tb = (h[i] - a[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    return {a + d * t0, a + d * t1};
}

// A point on the loop as its distance round it, counter-clockwise from the lower left corner.
float Around(Vec2 p, Vec2 h) {
    const float w = 2.0f * h.x, t = 2.0f * h.y, eps = 1e-4f;
    if (p.y <= -h.y + eps) return p.x + h.x;
    if (p.x >= h.x - eps) return w + p.y + h.y;
    if (p.y >= h.y - eps) return w + t + (h.x - p.x);
    return 2.0f * w + t + (h.y - p.y);
}

// The way along the loop from `from` to `to`, the shorter way round: the corners passed, then `to`.
std::vector<Vec2> AlongLoop(Vec2 from, Vec2 to, Vec2 h) {
    const float w = 2.0f * h.x, t = 2.0f * h.y, perimeter = 2.0f * (w + t);
    const float corners[4] = {0.0f, w, w + t, 2.0f * w + t};
    const Vec2 cornerAt[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    const float s0 = Around(from, h), s1 = Around(to, h);
    const float forward = std::fmod(s1 - s0 + perimeter, perimeter);
    const bool ahead = forward <= perimeter - forward;
    const float span = ahead ? forward : perimeter - forward;
    std::vector<std::pair<float, Vec2>> passed;
    for (int k = 0; k < 4; ++k) {
        const float along = ahead ? std::fmod(corners[k] - s0 + perimeter, perimeter)
                                  : std::fmod(s0 - corners[k] + perimeter, perimeter);
        if (along > 1e-4f && along < span - 1e-4f) passed.push_back({along, cornerAt[k]});
    }
    std::sort(passed.begin(), passed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<Vec2> way;
    for (const auto& p : passed) way.push_back(p.second);
    way.push_back(to);
    return way;
}

float LoopDistance(Vec2 from, Vec2 to, Vec2 h) {
    const float perimeter = 4.0f * (h.x + h.y);
    const float forward = std::fmod(Around(to, h) - Around(from, h) + perimeter, perimeter);
    return std::min(forward, perimeter - forward);
}

}  // namespace

ScissorPath PlanScissorPath(const std::vector<Vec2>& pattern, Vec2 loopHalfSize) {
    ScissorPath plan;
    float length = 0.0f;
    auto add = [&](Vec2 p) {
        if (!plan.points.empty()) length += glm::distance(plan.points.back(), p);
        plan.points.push_back(p);
    };
    for (size_t k = 0; k < pattern.size(); ++k) {
        auto [entry, exit] = ClipToLoop(pattern[k], pattern[(k + 1) % pattern.size()], loopHalfSize);
        if (!plan.points.empty()) {
            const Vec2 at = plan.points.back();
            if (LoopDistance(at, exit, loopHalfSize) < LoopDistance(at, entry, loopHalfSize)) std::swap(entry, exit);
            for (const Vec2& p : AlongLoop(at, entry, loopHalfSize)) add(p);
        } else {
            add(entry);
        }
        plan.crossingStarts.push_back(length);
        add(exit);
    }
    return plan;
}
