#include "scenes/DyeShopScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "behaviours/FollowScript.h"
#include "behaviours/LookAtScript.h"
#include "behaviours/ObjectToMousePosition.h"
#include "dyeshop/DI_Player.h"
#include "dyeshop/ShopShading.h"
#include "platform/animation/Animator.h"
#include "platform/cloth/Cloth.h"
#include "platform/core/Log.h"
#include "platform/packages/paint/Paint.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "scenes/kit/Kit.h"
#include "scenes/models/Models.h"
#include "scenes/models/Stations.h"
#include "tools/DragMouseToMove.h"
#include "tools/TnD_Iron.h"
#include "tools/TnD_Stencil.h"

using engine::Color;
using engine::Material;
using engine::Mesh;
using engine::ParticleSystem;
using engine::Scene;
using engine::SceneObject;
using engine::Texture;
using engine::Vec3;
using namespace dyeshop_set;
using kit::AddMesh;
using kit::Animate;
using kit::MakeMaterial;
using kit::MeshObject;
using kit::Place;
using Controllers = kit::Animations;

namespace {

constexpr const char* kLog = "scenes";

// Physics layers. The stencil and the garment's dipping box stand in the way of the spray and the
// steam, whose particles fly through them to the garment's surface.
constexpr int kStencilLayer = 8;
using dyeshop_set::kDipBoxLayer;
constexpr uint32_t kToolParticlesHit = ~((1u << kStencilLayer) | (1u << kDipBoxLayer));

// The garment's paint layers, in the order the paintable holds them.
constexpr int kIronLayer = 0;    // coverage in R, so the layer itself never shows
constexpr int kSprayLayer = 1;   // colour over the dye
constexpr int kStickerLayer = 2; // stamped stickers
constexpr int kPaintResolution = 256;

using dyeshop_set::kBucketRadius;
constexpr float kBucketHeight = 2.2f;
// The dye stands a little under the rim's top, so the lip reads.
constexpr float kDyeLevel = -0.06f;
// The trigger: from the surface down to the garment's lowest pivot, narrow enough that a garment
// at a side bucket's dipping channel (its inner edge) never reaches the neighbour's trigger, and
// deep enough towards +z to keep the garment, which drifts back by 2 as it sinks.
constexpr float kTriggerHalfWidth = 0.9f;
constexpr float kTriggerBottom = -10.0f;
constexpr float kTriggerFront = -0.9f, kTriggerBack = 2.6f;

using dyeshop_set::kGarmentMeshHeight;
constexpr float kClothSwayAtHem = 0.15f;    // how far the hem may swing from its rest place
// The coarse garment the cloth simulates (cells across and down the body) and its solver passes.
constexpr int kClothProxyColumns = 8, kClothProxyRows = 18;
constexpr int kClothSolverPasses = 2;

// Station furniture, in place and parked (Env's frame is the world's).
const Vec3 kBoardUp{0.0f, kFloorY, -3.6f};
const Vec3 kBoardDown{0.0f, -9.0f, -3.6f};
const Vec3 kTableIn{0.0f, kFloorY, 4.6f};
const Vec3 kTableOut{16.0f, kFloorY, 4.6f};
const Vec3 kBackdropUp{0.0f, kFloorY, 9.0f};
const Vec3 kBackdropDown{0.0f, -16.2f, 9.0f};

// The tools' holders. The manager and the tools move the holders between the stencil stations
// and the freehand ones: the cans' holder to z = 4 for freehand spraying, the stampers' to z = -25
// for freehand stickers. The tools sit at their holders' offsets so that both land in front of
// the garment: z = 1 and 2 at the stencil stations, -6.5 and -6 at the freehand ones.
constexpr float kCanHolderZ = 11.5f, kCanOffsetZ = -10.5f;
constexpr float kStamperHolderZ = -17.0f, kStamperOffsetZ = 19.0f;

const Vec3 kStencilPark{15.0f, 5.5f, 2.6f};
constexpr float kStencilWidth = 3.0f, kStencilHeight = 3.4f;

const Vec3 kIronHolder{0.0f, 0.0f, -4.1f};  // local z 0 is the garment's face at the ironing station
const Vec3 kIronRest{0.0f, 6.0f, -0.7f};

constexpr Color kGold{1.0f, 0.82f, 0.3f, 1.0f};
constexpr Color kBackground{1.0f, 0.88f, 0.78f, 1.0f};

// ---------------------------------------------------------------------------------------------
// Small builders.

// ---------------------------------------------------------------------------------------------
// Pictures made in code: every texel's alpha from a shape function over [-1, 1]^2.

template <class Shape>
std::shared_ptr<Texture> Picture(const std::string& name, int size, const Color& color, Shape inside) {
    auto texture = std::make_shared<Texture>(size, size, Color::Clear());
    texture->name = name;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size * 2.0f - 1.0f, v = (y + 0.5f) / size * 2.0f - 1.0f;
            const float a = std::clamp(inside(u, v), 0.0f, 1.0f);
            if (a > 0.0f) texture->SetPixel(x, y, Color{color.r, color.g, color.b, color.a * a});
        }
    return texture;
}

// Soft edges: 1 well inside (d < 0), 0 outside, over about a texel or two.
float Edge(float d) { return std::clamp(0.5f - d * 24.0f, 0.0f, 1.0f); }

float StarShape(float u, float v, float outer = 0.95f, float inner = 0.4f) {
    const float r = std::sqrt(u * u + v * v);
    float a = std::atan2(v, u) - engine::kPi / 2.0f;
    const float sector = 2.0f * engine::kPi / 5.0f;
    a = std::fmod(std::fabs(a), sector);
    const float t = std::fabs(a / sector * 2.0f - 1.0f);  // 1 at a point, 0 between points
    return Edge(r - (inner + (outer - inner) * t * t));
}

float HeartShape(float u, float v) {
    const float x = u * 1.15f, y = v * 1.15f + 0.25f;
    const float q = x * x + y * y - 1.0f + 0.35f;  // a classic heart curve, scaled to fit
    return Edge((q * q * q - x * x * y * y * y) * 0.8f);
}

// The sticker designs, one per sticker slot.
std::shared_ptr<Texture> StickerPicture(int slot) {
    const Color colors[8] = {{1.0f, 0.8f, 0.15f, 1}, {0.95f, 0.25f, 0.4f, 1}, {0.25f, 0.7f, 0.95f, 1},
                             {0.45f, 0.85f, 0.35f, 1}, {0.7f, 0.4f, 0.95f, 1}, {1.0f, 0.55f, 0.15f, 1},
                             {0.2f, 0.85f, 0.8f, 1},  {1.0f, 0.5f, 0.75f, 1}};
    const Color c = colors[slot % 8];
    const std::string name = "Sticker" + std::to_string(slot);
    switch (slot % 8) {
        case 0: return Picture(name, 64, c, [](float u, float v) { return StarShape(u, v); });
        case 1: return Picture(name, 64, c, HeartShape);
        case 2: return Picture(name, 64, c, [](float u, float v) { return Edge(std::sqrt(u * u + v * v) - 0.9f); });
        case 3: return Picture(name, 64, c, [](float u, float v) { return Edge(std::fabs(u) + std::fabs(v) - 0.95f); });
        case 4:  // a ring
            return Picture(name, 64, c, [](float u, float v) {
                const float r = std::sqrt(u * u + v * v);
                return std::min(Edge(r - 0.92f), Edge(0.5f - r));
            });
        case 5:  // a flower: five round petals
            return Picture(name, 64, c, [](float u, float v) {
                const float r = std::sqrt(u * u + v * v), a = std::atan2(v, u);
                return Edge(r - (0.62f + 0.3f * std::fabs(std::cos(2.5f * a))));
            });
        case 6:  // a lightning bolt
            return Picture(name, 64, c, [](float u, float v) {
                const float x = u + v * 0.35f;
                return v > 0.0f ? Edge(std::fabs(x - 0.15f) - 0.28f) * Edge(v - 0.95f)
                                : Edge(std::fabs(x + 0.15f) - 0.28f) * Edge(-v - 0.95f);
            });
        default: return Picture(name, 64, c, [](float u, float v) { return StarShape(u, v, 0.95f, 0.62f); });
    }
}

// A splash blob for the splatter's decal.
std::shared_ptr<Texture> SplashPicture() {
    return Picture("Splash", 64, Color::White(), [](float u, float v) {
        const float r = std::sqrt(u * u + v * v), a = std::atan2(v, u);
        return Edge(r - (0.6f + 0.12f * std::sin(7.0f * a) + 0.08f * std::cos(3.0f * a)));
    });
}

// The guide picture: the design's bands in the garment's UV space, as a translucent overlay that
// shows where each colour should reach. The design is deepest first; each later (shallower) band
// is dyed over the earlier ones, so at height h above the hem the shallowest band reaching h wins.
std::shared_ptr<Texture> GuidePicture(const DyeDesign& design, const Mesh& mesh, float hemY) {
    const int width = 16, height = 256;
    auto texture = std::make_shared<Texture>(width, height, Color::Clear());
    texture->name = "GuideMap";
    // v is linear in the mesh's y (the layout is undistorted): fit it from the lowest and highest
    // vertices.
    size_t lo = 0, hi = 0;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        if (mesh.vertices[i].y < mesh.vertices[lo].y) lo = i;
        if (mesh.vertices[i].y > mesh.vertices[hi].y) hi = i;
    }
    if (mesh.uvs.size() != mesh.vertices.size() || mesh.vertices.empty() ||
        mesh.vertices[hi].y - mesh.vertices[lo].y < 1e-4f) {
        engine::LogWarning(kLog, "dye shop: the garment mesh has no usable UVs; the guide picture stays blank");
        return texture;
    }
    const float dy = mesh.vertices[hi].y - mesh.vertices[lo].y;
    const float slope = (mesh.uvs[hi].y - mesh.uvs[lo].y) / dy;
    const float v0 = mesh.uvs[lo].y - slope * mesh.vertices[lo].y;
    for (int row = 0; row < height; ++row) {
        const float v = (row + 0.5f) / height;
        const float y = std::fabs(slope) > 1e-6f ? (v - v0) / slope : 0.0f;
        const float h = y - hemY;  // height above the hem
        Color c = Color::Clear();
        bool edge = false;
        for (const DI_Dye& band : design) {
            if (h <= band.dyeAmount) c = band.dyeColor;
            if (std::fabs(h - band.dyeAmount) < 0.04f) edge = true;
        }
        c.a = c.a > 0.0f ? 0.55f : 0.0f;
        if (edge) c = Color{1, 1, 1, 0.9f};
        for (int x = 0; x < width; ++x) texture->SetPixel(x, row, c);
    }
    return texture;
}

// ---------------------------------------------------------------------------------------------
// The pieces of the set.

void BuildEnvironment(Scene& scene, DyeShopSet& set, Controllers& assets) {
    // The shop's light falls from above and behind the viewer, as steeply as it runs into the
    // room, so the floor, the dye in the buckets and the garment facing the camera are lit alike
    // and a dyed band reads as its bucket's colour.
    auto& sun = scene.CreateObject("ShopLight");
    sun.transform().set_rotation(engine::LookRotation(glm::normalize(Vec3(0.35f, -0.66f, 0.66f))));
    auto& light = sun.AddComponent<engine::DirectionalLight>();
    light.color = Color{1.0f, 0.97f, 0.92f, 1.0f};
    light.intensity = 0.72f;
    light.ambient = Color{0.52f, 0.54f, 0.56f, 1.0f};  // with the light, white on a lit face

    auto& env = scene.CreateObject("Env");
    env.set_tag("Env");
    set.env = &env;
    const auto white = MakeMaterial("Props", Color::White(), 0.25f);
    MeshObject(scene, &env, "Room", models::Room(), MakeMaterial("Room", Color::White(), 0.15f), {0, kFloorY, -3},
               Vec3(0.0f), {1.0f, 2.4f, 1.0f});  // tall enough that no station view sees over it
    // The sales counter stands behind the buckets; its top is level with their rims, and the bag
    // stands on it under the finish.
    MeshObject(scene, &env, "Counter", models::Counter(), white, {0, -2.4f, 2.5f});
    MeshObject(scene, &env, "IroningBoard", models::IroningBoard(5.0f), white, kBoardDown);
    MeshObject(scene, &env, "SprayTable", models::Table(5.0f, 2.2f, 4.1f), white, kTableOut);
    auto& backdrop = MeshObject(scene, &env, "CelebrityBackdrop", models::CelebrityBackdrop(), white, kBackdropDown,
                                Vec3(0.0f), {1.3f, 1.4f, 1.0f});
    // Glitter that falls in front of the backdrop once it is up (shown by the celebrity state).
    auto& glitter = Place(scene.CreateObject("Glitter", &backdrop), {0, 9.0f, -1.0f}, {90, 0, 0});
    kit::AddEmitter(glitter, {.color = kGold,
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
    Animate(env, assets, "Shop_Env");
}

void BuildBuckets(Scene& scene, DyeShopSet& set, const DyeShopLevel& level) {
    if (level.buckets.empty()) engine::LogWarning(kLog, "dye shop: the level has no dye buckets");
    auto& row = scene.CreateObject("Buckets");
    const auto pail = models::Bucket(kBucketRadius, kBucketHeight);
    auto disc = models::DyeSurface(models::BucketDyeRadius(kBucketRadius));
    for (auto& v : disc->vertices) v.y += kDyeLevel;
    disc->RecalculateBounds();
    const auto pailMaterial = MakeMaterial("Pail", Color::White(), 0.45f);
    for (size_t i = 0; i < level.buckets.size(); ++i) {
        auto& bucket = scene.CreateObject("Bucket" + std::to_string(i), &row);
        bucket.set_tag("Respawn");
        Place(bucket, {BucketX(i, level.buckets.size()), 0.0f, 0.0f});
        // The dye: its material's base colour is the colour the garment takes, compared exactly.
        AddMesh(bucket, disc, {MakeMaterial("Dye" + std::to_string(i), level.buckets[i], 0.85f)});
        kit::AddTriggerBox(bucket, {0.0f, 0.5f * kTriggerBottom, 0.5f * (kTriggerFront + kTriggerBack)},
                           {2.0f * kTriggerHalfWidth, -kTriggerBottom, kTriggerBack - kTriggerFront});
        MeshObject(scene, &bucket, "Pail", pail, pailMaterial, Vec3(0.0f));
        set.buckets.push_back(&bucket);
    }
}

void BuildCamera(Scene& scene, DyeShopSet& set, Controllers& assets, SceneObject& lookTarget, size_t buckets) {
    auto& camera = scene.CreateObject("Main Camera");
    camera.set_tag("MainCamera");
    // The dye view: the whole row of buckets across a portrait screen; a long row pulls it back.
    const float halfRow = buckets > 0 ? std::fabs(BucketX(buckets - 1, buckets)) + kBucketRadius + 0.1f : 0.0f;
    const float halfWidthPerDepth = std::tan(30.0f * engine::kDeg2Rad) * 9.0f / 16.0f;
    Vec3 home = kCameraHome;
    home.z = std::min(home.z, -(halfRow / halfWidthPerDepth + 0.5f));
    Place(camera, home, kCameraHomeEuler);
    auto& cam = camera.AddComponent<engine::Camera>();
    cam.fieldOfView = 60.0f;
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = kBackground;
    Animate(camera, assets, "Shop_Camera");
    // While ironing the camera trails the iron from a little below and well in front of it, and
    // keeps the garment in the middle of the picture.
    auto& look = camera.AddComponent<LookAtScript>();
    look.target = lookTarget;
    look.set_enabled(false);
    auto& follow = camera.AddComponent<FollowScript>();
    follow.objTag = "Iron";
    follow.XOffset = 0.0f;
    follow.YOffset = -1.0f;
    follow.ZOffset = -11.2f;
    follow.XClamp = 1.5f;
    follow.dampening = 0.5f;
    follow.set_enabled(false);
    set.camera = &camera;
}

struct GarmentParts {
    SceneObject* lookTarget = nullptr;
};

void BuildGarment(Scene& scene, DyeShopSet& set, const DyeShopLevel& level, Controllers& assets,
                  GarmentParts& parts) {
    auto& garment = scene.CreateObject("Garment");
    garment.set_tag("Player");
    garment.set_layer(kDipBoxLayer);
    Place(garment, kGarmentStart);
    set.garment = &garment;

    const models::GarmentModel model =
        models::Garment(level.garment == GarmentStyle::Dress ? models::GarmentKind::Dress : models::GarmentKind::TShirt);
    // The rest pose stays as built (paint bakes against it, the surface collider is made of it);
    // the cloth moves the renderer's own copy, which is also the mesh the garment dyes.
    const std::shared_ptr<Mesh> rest = model.mesh;
    const std::shared_ptr<Mesh> shown = rest->Copy();

    // Child 0: the visible garment.
    auto& meshObj = scene.CreateObject("GarmentMesh", &garment);
    meshObj.set_tag("Player");  // the tools' rays and the steam look for the garment's surface by tag
    Place(meshObj, {0.0f, kGarmentMeshHeight, 0.0f});
    auto material = MakeMaterial("Garment", level.garmentColor, 0.3f, "Dye");
    material->SetTexture("_GuideMap", nullptr);
    material->SetInt("_IsIron", 0);
    material->SetFloat("_hFoldVal", 0.0f);
    material->SetFloat("_vFoldVal", 0.0f);
    meshObj.AddComponent<engine::MeshFilter>().set_mesh(shown);
    meshObj.AddComponent<engine::MeshRenderer>().sharedMaterials = {material};

    // The cloth simulates a coarse garment of the same cut, which carries the shown one.
    const models::GarmentModel coarse = models::Garment(
        level.garment == GarmentStyle::Dress ? models::GarmentKind::Dress : models::GarmentKind::TShirt,
        kClothProxyColumns, kClothProxyRows);
    auto& cloth = meshObj.AddComponent<engine::Cloth>(shown, coarse.mesh);
    cloth.solverIterations = kClothSolverPasses;
    cloth.stretchingStiffness = 1.0f;
    cloth.bendingStiffness = 0.7f;
    cloth.damping = 0.1f;
    {
        // The top edge is pinned to the hanger; below it each particle may swing a little further
        // from its rest place the nearer it is to the hem.
        auto coefficients = cloth.coefficients();
        for (size_t i = 0; i < coefficients.size() && i < coarse.mesh->vertices.size(); ++i) {
            const float depth = std::clamp(-coarse.mesh->vertices[i].y / -coarse.hemY, 0.0f, 1.0f);
            coefficients[i].maxDistance = 0.02f + kClothSwayAtHem * depth;
        }
        for (uint32_t pin : coarse.topRow)
            if (pin < coefficients.size()) coefficients[pin].maxDistance = 0.0f;
        cloth.SetCoefficients(coefficients);
    }
    Animate(meshObj, assets, "Shop_Garment");

    auto& paintable = meshObj.AddComponent<engine::PaintableMesh>();
    paintable.mesh = rest;
    paintable.AddLayer(kPaintResolution, kPaintResolution);  // ironing
    paintable.AddLayer(kPaintResolution, kPaintResolution);  // spray
    paintable.AddLayer(kPaintResolution, kPaintResolution);  // stickers
    paintable.set_enabled(false);                             // the stations switch it on
    // The ironing counter comes first: the steam takes the garment's first counter.
    engine::PaintCounter* counters[3] = {};
    const std::pair<int, engine::PaintChannel> counted[3] = {
        {kIronLayer, engine::PaintChannel::R}, {kSprayLayer, engine::PaintChannel::A}, {kStickerLayer, engine::PaintChannel::A}};
    for (int i = 0; i < 3; ++i) {
        auto& counter = meshObj.AddComponent<engine::PaintCounter>();
        counter.paintable = paintable;
        counter.layer = counted[i].first;
        counter.channel = counted[i].second;
        counters[i] = &counter;
    }
    // The surface the spray, the steam and the stars find: a thin box over the garment's outline
    // (a box, since the garment narrows as it sinks and a scaled triangle mesh is rebuilt by the
    // physics every step). A body of its own keeps its trigger contacts away from the garment's
    // dipping box.
    const engine::Bounds outline = rest->bounds();
    kit::AddBox(meshObj, outline.center, {outline.size().x, outline.size().y, std::max(outline.size().z, 0.16f)});
    kit::KinematicBody(meshObj);

    // Child 1: the stencil's mask, over the middle of the garment, shown while spraying through it.
    auto& mask = Place(scene.CreateObject("PaintMask", &garment), {0.0f, 3.0f, 0.0f});
    auto& maskShape = mask.AddComponent<engine::PaintMaskShape>();
    maskShape.size = {kStencilWidth, kStencilHeight};
    maskShape.layer = kSprayLayer;
    mask.SetActive(false);

    // Child 2: the middle of the garment, which the camera watches while ironing.
    auto& lookTarget = Place(scene.CreateObject("LookTarget", &garment), {0.0f, 3.0f, 0.0f});
    parts.lookTarget = &lookTarget;

    // Child 3: drops falling from the hem.
    auto dropsMat = MakeMaterial("Drops", Color::White(), 0.8f, kit::kUnlitShader);
    auto& dropsObj = Place(scene.CreateObject("Drops", &garment), {0.0f, 0.2f, 0.0f}, {90, 0, 0});
    auto& drops = kit::AddEmitter(dropsObj, {.material = dropsMat,
                                             .looping = false,
                                             .duration = 0.5f,
                                             .lifetime = {0.5f, 0.9f},
                                             .speed = {0.2f, 1.0f},
                                             .size = {0.07f, 0.14f},
                                             .gravity = 1.2f,
                                             .rate = 50.0f,
                                             .shape = engine::ParticleShapeType::Box,
                                             .box = {3.0f, 0.2f, 0.1f}});

    // Child 4: rings on the dye where the garment goes in.
    auto& rippleObj = scene.CreateObject("Ripple", &garment);
    auto& ripple = kit::AddEmitter(rippleObj, {.material = kit::Unlit("Ripple"),
                                               .lifetime = 1.0f,
                                               .speed = 0.0f,
                                               .size = 0.8f,
                                               .rate = 3.0f,
                                               .shape = engine::ParticleShapeType::None,
                                               .fade = true,
                                               .fadeFrom = Color{1, 1, 1, 0.8f},
                                               .fadeTo = kit::kFadeToClear,
                                               .grow = true,
                                               .growFrom = 1.0f,
                                               .growTo = 4.0f});

    // Child 5: a reference marker, hidden by the garment before the first frame.
    auto& refPoint = MeshObject(scene, &garment, "RefPoint", Mesh::Sphere(0.15f, 8, 6), MakeMaterial("RefPoint", Color::Red()),
               {0.0f, 3.0f, -0.5f});

    // The garment's own object: the dipping box (narrow, so that a garment between two buckets
    // never touches both), the drag and the behaviour.
    kit::AddBox(garment, {0.0f, 0.5f * kGarmentMeshHeight, 0.0f}, {0.9f, kGarmentMeshHeight, 0.5f});
    kit::KinematicBody(garment);

    auto& drag = garment.AddComponent<DragMouseToMove>();
    drag.xAxis = true;
    drag.yAxis = true;
    drag.zAxis = false;
    drag.sensitivity = 1.2f;  // a thumb's reach takes the garment from the rail to the bottom of a bucket
    drag.smoothTime = 0.06f;
    drag.xClampMin = -8.5f;
    drag.xClampMax = 8.5f;
    drag.yClampMin = -10.0f;
    drag.yClampMax = 10.0f;

    auto& player = garment.AddComponent<DI_Player>();
    player.meshObj = meshObj;
    player.isAutoRotate = false;
    player.designatedColors = level.design;
    player.usedColors.assign(level.design.size(), DI_Dye{});
    player.drops = drops;
    player.dropsMat = dropsMat;
    player.ripple = ripple;
    player.paintMask = mask;
    player.refPoint = refPoint;
    player.guideMap = GuidePicture(level.design, *rest, model.hemY);
    player.ironingCounter = counters[0];
    player.sprayCounter = counters[1];
    player.stickerCounter = counters[2];
    set.player = &player;
}

// The splash on entering a bucket and the star burst: templates the garment spawns.
void BuildGarmentTemplates(Scene& scene, DI_Player& player) {
    {
        auto& splash = scene.CreateObject("Splatter");
        kit::AddEmitter(splash, {.material = MakeMaterial("Splash", Color::White(), 0.6f, kit::kUnlitShader),
                                 .playOnAwake = true,
                                 .looping = false,
                                 .duration = 1.0f,
                                 .lifetime = {0.4f, 0.8f},
                                 .speed = {2.5f, 5.0f},
                                 .size = {0.1f, 0.24f},
                                 .gravity = 2.0f,
                                 .rate = 0.0f,
                                 .bursts = {{0.0f, 40}},
                                 .shape = engine::ParticleShapeType::Sphere,
                                 .radius = 0.4f});
        auto& decal = splash.AddComponent<engine::DecalPainter>();
        decal.texture = SplashPicture();
        decal.layer = kSprayLayer;
        player.splatter = kit::TemplateOf(scene, splash);
    }
    {
        auto& stars = scene.CreateObject("Stars");
        auto starMat = MakeMaterial("Star", Color::White(), 0.0f, kit::kUnlitShader);
        starMat->mainTexture = Picture("Star", 64, Color::White(), [](float u, float v) { return StarShape(u, v); });
        kit::AddEmitter(stars, {.color = kGold,
                                .material = starMat,
                                .playOnAwake = true,
                                .looping = false,
                                .duration = 1.0f,
                                .lifetime = {0.6f, 1.1f},
                                .speed = {3.0f, 7.0f},
                                .size = {0.3f, 0.6f},
                                .gravity = 0.6f,
                                .rate = 0.0f,
                                .bursts = {{0.0f, 30}},
                                .shape = engine::ParticleShapeType::Sphere,
                                .radius = 1.0f,
                                .fade = true,
                                .fadeTo = kit::kFadeToClear});
        player.stars = kit::TemplateOf(scene, stars);
    }
}

void BuildBag(Scene& scene, DI_Player& player, Controllers& assets) {
    auto& bag = scene.CreateObject("Bag");
    bag.set_tag("Bag");
    // On the counter, its opening under the finish: the garment is lowered to y = 1 into it.
    Place(bag, {0.0f, 0.0f, 2.0f});
    AddMesh(bag, models::ShoppingBag(), {MakeMaterial("Bag", Color::White(), 0.2f)});
    Animate(bag, assets, "Shop_Bag");
    player.bag = kit::TemplateOf(scene, bag);
}

void BuildIron(Scene& scene) {
    auto& holder = Place(scene.CreateObject("Iron"), kIronHolder);
    holder.set_tag("Iron");
    // Child 0: the iron, upright with its sole facing the garment (+z) when its rotation is zero.
    auto& iron = Place(scene.CreateObject("IronTool", &holder), kIronRest);
    iron.AddComponent<TnD_Iron>();  // the garment puts its ironing counter into slot 0
    auto heat = MakeMaterial("IronHeat", Color{1.0f, 0.35f, 0.15f, 1.0f}, 0.6f, shop_shading::kHeatShader);
    heat->SetFloat(shop_shading::kHeatFill, 0.0f);
    auto& bodyObj = Place(scene.CreateObject("Body", &iron), Vec3(0.0f), {-90, 0, 0});
    AddMesh(bodyObj, models::Iron(), {MakeMaterial("Iron", Color::White(), 0.75f), heat});

    auto& steamObj = Place(scene.CreateObject("Steam", &iron), {0.0f, 0.0f, -0.05f});
    kit::AddEmitter(steamObj, {.color = Color{1, 1, 1, 0.7f},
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
                               .hits = kToolParticlesHit});
    auto& press = steamObj.AddComponent<engine::SphereBrush>();
    press.radius = 0.6f;
    press.layer = kIronLayer;
    press.blend = engine::PaintBlend::Channel;
    press.channel = engine::PaintChannel::R;
    press.hardness = 0.7f;
    steamObj.AddComponent<engine::PaintHitter>();

    auto& sparkObj = Place(scene.CreateObject("Spark", &iron), {0.0f, 0.0f, -0.1f});
    kit::AddEmitter(sparkObj, {.color = Color{1.0f, 0.7f, 0.2f, 1.0f},
                               .material = kit::Unlit("Spark"),
                               .lifetime = {0.2f, 0.4f},
                               .speed = {3.0f, 6.0f},
                               .size = {0.05f, 0.1f},
                               .gravity = 1.0f,
                               .rate = 40.0f});

    auto& burner = MeshObject(scene, &iron, "Burner", Mesh::Sphere(0.5f, 12, 8),
                              MakeMaterial("Burn", Color{1.0f, 0.3f, 0.1f, 0.6f}, 0.0f, kit::kUnlitShader), {0.0f, 0.05f, -0.3f},
                              Vec3(0.0f), {1.0f, 1.4f, 0.4f});
    burner.SetActive(false);
    iron.SetActive(false);
}

void BuildTools(Scene& scene, Controllers& assets) {
    auto& tools = scene.CreateObject("Tools");
    tools.set_tag("Tools");

    // Child 0: the spray cans, one per colour slot.
    auto& cans = Place(scene.CreateObject("SprayCans", &tools), {0.0f, 0.0f, kCanHolderZ});
    const auto canMesh = models::SprayCan();
    const auto labelMesh = models::SprayCanLabel();
    const auto metal = MakeMaterial("CanMetal", Color::White(), 0.8f);
    const auto sprayMat = MakeMaterial("Spray", Color::White(), 0.0f, kit::kUnlitShader);
    const auto& colors = SprayColors();
    for (int i = 0; i < static_cast<int>(colors.size()); ++i) {
        const Color color = colors[static_cast<size_t>(i)];
        // The can's own object is its nozzle: the spray leaves from there along +z.
        auto& can = Place(scene.CreateObject("SprayCan" + std::to_string(i), &cans), {0.0f, 6.0f, kCanOffsetZ});
        auto paint = MakeMaterial("CanPaint" + std::to_string(i), color, 0.5f);
        auto& body = Place(scene.CreateObject("Body", &can), -models::SprayCanNozzle());
        AddMesh(body, canMesh, {metal, paint});  // material 1 is the can's colour
        MeshObject(scene, &body, "Label", labelMesh, paint, Vec3(0.0f));

        kit::AddEmitter(can, {.color = color,
                              .material = sprayMat,
                              .lifetime = 0.8f,
                              .speed = {10.0f, 14.0f},
                              .size = {0.08f, 0.16f},
                              .rate = 120.0f,
                              .angle = 6.0f,
                              .radius = 0.05f,
                              .collide = true,
                              .hits = kToolParticlesHit});
        can.AddComponent<engine::ParticleToggle>().set_enabled(false);
        auto& brush = can.AddComponent<engine::SphereBrush>();
        brush.radius = 0.35f;
        brush.color = color;
        brush.hardness = 0.6f;
        brush.layer = kSprayLayer;
        can.AddComponent<engine::PaintHitter>().set_enabled(false);
        can.AddComponent<ObjectToMousePosition>().set_enabled(false);
        can.SetActive(false);
    }
    cans.SetActive(false);

    // Child 1: the sticker stampers, one per sticker slot; child 0 of each is its stamp head.
    auto& stampers = Place(scene.CreateObject("Stampers", &tools), {0.0f, 0.0f, kStamperHolderZ});
    const auto stamperMesh = models::Stamper();
    const auto stamperMat = MakeMaterial("Stamper", Color::White(), 0.35f);
    for (int i = 0; i < 8; ++i) {
        auto& stamper = Place(scene.CreateObject("Stamper" + std::to_string(i), &stampers), {0.0f, 2.0f, kStamperOffsetZ});
        auto& head = Place(scene.CreateObject("Head", &stamper), {0.5f, 4.0f, 0.0f});
        // The stamp's face points along the head's forward (+z), at the garment.
        MeshObject(scene, &head, "Mesh", stamperMesh, stamperMat, Vec3(0.0f), {-90, 0, 0});
        auto& decal = head.AddComponent<engine::DecalPainter>();
        decal.texture = StickerPicture(i);
        decal.radius = 0.45f;
        decal.layer = kStickerLayer;
        head.AddComponent<engine::PaintHitter>().set_enabled(false);
        Animate(head, assets, "Shop_Stamper");
        stamper.AddComponent<ObjectToMousePosition>().set_enabled(false);
        stamper.SetActive(false);
    }
    stampers.SetActive(false);
}

void BuildStencil(Scene& scene, DI_Player& player) {
    auto& stencil = Place(scene.CreateObject("Stencil"), kStencilPark);
    stencil.set_tag("Stencil");
    stencil.set_layer(kStencilLayer);
    // The sheet: a translucent plane in the frame's opening, facing the camera. It comes first: the
    // stencil shows its print on its first mesh.
    auto sheet = MakeMaterial("StencilSheet", Color{1, 1, 1, 0.8f}, 0.2f);
    MeshObject(scene, &stencil, "Sheet", Mesh::Plane(kStencilWidth, kStencilHeight, 1, 1), sheet, Vec3(0.0f),
               {-90, 0, 0});
    MeshObject(scene, &stencil, "Frame", models::StencilFrame(kStencilWidth, kStencilHeight),
               MakeMaterial("StencilFrame", Color::White(), 0.4f), Vec3(0.0f));
    kit::AddBox(stencil, Vec3(0.0f), {kStencilWidth + 0.24f, kStencilHeight + 0.24f, 0.05f});
    stencil.AddComponent<TnD_Stencil>().counters = {player.sprayCounter};
}

void BuildSaleEffects(Scene& scene, DyeShopSet& set) {
    auto& effects = scene.CreateObject("SaleEffects");
    {
        // Bills raining down over the counter.
        auto& money = Place(scene.CreateObject("MoneySpray", &effects), {0.0f, 14.0f, 2.0f}, {90, 0, 0});
        auto bill = MakeMaterial("Bill", Color::White(), 0.0f, kit::kUnlitShader);
        bill->mainTexture = Picture("Bill", 32, Color{0.35f, 0.75f, 0.35f, 1}, [](float u, float v) {
            return std::fabs(u) < 0.95f && std::fabs(v) < 0.5f ? 1.0f : 0.0f;
        });
        set.moneySpray = &kit::AddEmitter(money, {.material = bill,
                                                  .looping = false,
                                                  .duration = 1.5f,
                                                  .lifetime = {2.0f, 3.0f},
                                                  .speed = {1.0f, 3.0f},
                                                  .size = {0.4f, 0.6f},
                                                  .gravity = 0.4f,
                                                  .rate = 30.0f,
                                                  .bursts = {{0.0f, 40}},
                                                  .angle = 40.0f,
                                                  .radius = 3.0f});
    }
    {
        // Confetti bursting up from behind the counter.
        auto& confetti = Place(scene.CreateObject("ConfettiSpray", &effects), {0.0f, 0.5f, 3.5f}, {-90, 0, 0});
        auto bits = MakeMaterial("Confetti", Color::White(), 0.0f, kit::kUnlitShader);
        auto texture = std::make_shared<Texture>(4, 4, Color::Clear());
        const Color quarters[4] = {{1, 0.3f, 0.4f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.7f, 1, 1}, {0.5f, 0.9f, 0.4f, 1}};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, quarters[(y / 2) * 2 + x / 2]);
        bits->mainTexture = texture;
        set.confettiSpray = &kit::AddEmitter(confetti, {.material = bits,
                                                        .looping = false,
                                                        .duration = 1.0f,
                                                        .lifetime = {2.0f, 3.5f},
                                                        .speed = {8.0f, 13.0f},
                                                        .size = {0.2f, 0.35f},
                                                        .gravity = 0.5f,
                                                        .rate = 0.0f,
                                                        .bursts = {{0.0f, 80}, {0.3f, 60}},
                                                        .angle = 35.0f,
                                                        .radius = 1.0f});
    }
}

}  // namespace

namespace dyeshop_set {

const std::array<Color, 8>& SprayColors() {
    static const std::array<Color, 8> colors = {{{0.93f, 0.22f, 0.27f, 1},
                                                  {1.0f, 0.55f, 0.1f, 1},
                                                  {1.0f, 0.85f, 0.15f, 1},
                                                  {0.3f, 0.8f, 0.35f, 1},
                                                  {0.15f, 0.75f, 0.8f, 1},
                                                  {0.2f, 0.45f, 0.95f, 1},
                                                  {0.6f, 0.3f, 0.9f, 1},
                                                  {1.0f, 0.45f, 0.75f, 1}}};
    return colors;
}

}  // namespace dyeshop_set

DyeShopSet BuildDyeShopSet(Scene& scene, const DyeShopLevel& level, const GameAssets& gameAssets) {
    DyeShopSet set;
    Controllers assets(gameAssets);
    BuildEnvironment(scene, set, assets);
    BuildBuckets(scene, set, level);
    GarmentParts parts;
    BuildGarment(scene, set, level, assets, parts);
    BuildGarmentTemplates(scene, *set.player);
    BuildBag(scene, *set.player, assets);
    BuildCamera(scene, set, assets, *parts.lookTarget, level.buckets.size());
    BuildIron(scene);
    BuildTools(scene, assets);
    BuildStencil(scene, *set.player);
    BuildSaleEffects(scene, set);
    return set;
}
