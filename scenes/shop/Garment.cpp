// The garment: its shown mesh and the cloth that moves it, the paint layers the stations write,
// the parts the stations and the camera use (children 0 to 5, see DyeShopScene.h), the dipping
// box and the drag, the splash and star templates, and the flip and guide buttons acting on it.
#include <algorithm>
#include <cmath>
#include <string>

#include "dyeshop/ClothHandler.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/cloth/Cloth.h"
#include "platform/core/Log.h"
#include "platform/packages/paint/Paint.h"
#include "platform/render/Texture.h"
#include "platform/ui/Widgets.h"
#include "scenes/art/Palette.h"
#include "scenes/art/Shapes.h"
#include "scenes/kit/Kit.h"
#include "scenes/models/Garment.h"
#include "scenes/shop/ShopBuild.h"
#include "shell/UIController.h"
#include "tools/DragMouseToMove.h"

using engine::Color;
using engine::Mesh;
using engine::SceneObject;
using engine::Vec3;
using namespace dyeshop_set;

namespace {

// What the garment's behaviour is given from the parts built before it.
struct GarmentParts {
    engine::PaintCounter* counters[3] = {};  // ironing, spray, stickers
    SceneObject* mask = nullptr;
    engine::ParticleSystem* drops = nullptr;
    std::shared_ptr<engine::Material> dropsMat;
    engine::ParticleSystem* ripple = nullptr;
    SceneObject* refPoint = nullptr;
};

constexpr int kPaintResolution = 256;
constexpr float kScorchFadeSeconds = 5.0f;  // a burn mark cools off the cloth in this time
constexpr float kClothSwayAtHem = 0.15f;  // how far the hem may swing from its rest place
constexpr int kClothSolverPasses = 2;

// The guide picture: the design's bands in the garment's UV space, as a translucent overlay that
// shows where each colour should reach. The design is deepest first; each later (shallower) band
// is dyed over the earlier ones, so at height h above the hem the shallowest band reaching h wins.
std::shared_ptr<engine::Texture> GuidePicture(const DyeDesign& design, const Mesh& mesh, float hemY) {
    const int width = 16, height = 256;
    auto texture = std::make_shared<engine::Texture>(width, height, Color::Clear());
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
        engine::LogWarning("scenes", "dye shop: the garment mesh has no usable UVs; the guide picture stays blank");
        return texture;
    }
    const float slope = (mesh.uvs[hi].y - mesh.uvs[lo].y) / (mesh.vertices[hi].y - mesh.vertices[lo].y);
    const float v0 = mesh.uvs[lo].y - slope * mesh.vertices[lo].y;
    for (int row = 0; row < height; ++row) {
        const float v = (row + 0.5f) / height;
        const float h = (std::fabs(slope) > 1e-6f ? (v - v0) / slope : 0.0f) - hemY;  // height above the hem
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

void AddCloth(SceneObject& meshObj, const std::shared_ptr<Mesh>& shown, models::GarmentKind kind) {
    shop::AddGarmentCloth(meshObj, shown, models::Garment(kind, shop::kClothProxyColumns, shop::kClothProxyRows));
}

// The layers the stations paint (ironing, spray, stickers) and a counter over each; the ironing
// counter comes first: the steam takes the garment's first counter. Over them the iron's scorch,
// which fades and counts for nothing.
void AddPaint(SceneObject& meshObj, const std::shared_ptr<Mesh>& rest, GarmentParts& parts) {
    auto& paintable = meshObj.AddComponent<engine::PaintableMesh>();
    paintable.mesh = rest;
    for (int layer = 0; layer <= shop::kScorchLayer; ++layer) paintable.AddLayer(kPaintResolution, kPaintResolution);
    paintable.set_enabled(false);  // the stations switch it on
    auto& cooling = meshObj.AddComponent<engine::PaintFade>();
    cooling.layer = shop::kScorchLayer;
    cooling.perSecond = 1.0f / kScorchFadeSeconds;
    const std::pair<int, engine::PaintChannel> counted[3] = {{shop::kIronLayer, engine::PaintChannel::R},
                                                             {shop::kSprayLayer, engine::PaintChannel::A},
                                                             {shop::kStickerLayer, engine::PaintChannel::A}};
    for (int i = 0; i < 3; ++i) {
        auto& counter = meshObj.AddComponent<engine::PaintCounter>();
        counter.paintable = paintable;
        counter.layer = counted[i].first;
        counter.channel = counted[i].second;
        parts.counters[i] = &counter;
    }
}

// Child 0: the visible garment, dyed by the garment's shader, with its cloth, animator and paint.
// The surface the spray, the steam and the stars find is a thin box over the garment's outline (a
// box, since the garment narrows as it sinks and a scaled triangle mesh is rebuilt by the physics
// every step); a body of its own keeps its contacts away from the garment's dipping box.
SceneObject& BuildGarmentMesh(ShopBuild& b, SceneObject& garment, const models::GarmentModel& model,
                              models::GarmentKind kind) {
    // The rest pose stays as built (paint bakes against it, the surface collider is made of it);
    // the cloth moves the renderer's own copy, which is also the mesh the garment dyes.
    const std::shared_ptr<Mesh> shown = model.mesh->Copy();
    auto& meshObj = kit::PlacedObject(b.scene, &garment, "GarmentMesh", {0.0f, kGarmentMeshHeight, 0.0f});
    meshObj.set_tag("Player");  // the tools' rays and the steam look for the garment's surface by tag
    auto material = kit::MakeMaterial("Garment", b.level.garmentColor, 0.3f, "Dye");
    material->SetTexture("_GuideMap", nullptr);
    material->SetInt("_IsIron", 0);
    material->SetFloat("_hFoldVal", 0.0f);
    material->SetFloat("_vFoldVal", 0.0f);
    meshObj.AddComponent<engine::MeshFilter>().set_mesh(shown);
    meshObj.AddComponent<engine::MeshRenderer>().sharedMaterials = {material};
    AddCloth(meshObj, shown, kind);
    kit::Animate(meshObj, b.animations, "Shop_Garment");
    return meshObj;
}

void AddSurface(SceneObject& meshObj, const Mesh& rest) {
    const engine::Bounds outline = rest.bounds();
    kit::AddBox(meshObj, outline.center, {outline.size().x, outline.size().y, std::max(outline.size().z, 0.16f)});
    kit::KinematicBody(meshObj);
}

// Children 1 to 5: the stencil's mask (shown while spraying through it), the middle the camera
// watches while ironing, the drops from the hem, the ripple on the dye, a reference marker.
void BuildGarmentParts(ShopBuild& b, SceneObject& garment, GarmentParts& parts) {
    auto& mask = kit::PlacedObject(b.scene, &garment, "PaintMask", {0.0f, 3.0f, 0.0f});
    auto& maskShape = mask.AddComponent<engine::PaintMaskShape>();
    maskShape.size = {shop::kStencilWidth, shop::kStencilHeight};
    maskShape.layer = shop::kSprayLayer;
    mask.SetActive(false);
    parts.mask = &mask;
    kit::PlacedObject(b.scene, &garment, "LookTarget", {0.0f, 3.0f, 0.0f});

    auto dropsMat = kit::MakeMaterial("Drops", Color::White(), 0.8f, kit::kUnlitShader);
    auto& dropsObj = kit::PlacedObject(b.scene, &garment, "Drops", {0.0f, 0.2f, 0.0f}, {90, 0, 0});
    parts.drops = &kit::AddEmitter(dropsObj, {.material = dropsMat,
                                              .looping = false,
                                              .duration = 0.5f,
                                              .lifetime = {0.5f, 0.9f},
                                              .speed = {0.2f, 1.0f},
                                              .size = {0.07f, 0.14f},
                                              .gravity = 1.2f,
                                              .rate = 50.0f,
                                              .shape = engine::ParticleShapeType::Box,
                                              .box = {3.0f, 0.2f, 0.1f}});
    parts.dropsMat = dropsMat;
    auto& rippleObj = b.scene.CreateObject("Ripple", &garment);
    parts.ripple = &kit::AddEmitter(rippleObj, {.material = kit::Unlit("Ripple"),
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
    parts.refPoint = &kit::MeshObject(b.scene, &garment, "RefPoint", Mesh::Sphere(0.15f, 8, 6),
                                      kit::MakeMaterial("RefPoint", Color::Red()), {0.0f, 3.0f, -0.5f});
}

// The garment's own object: the dipping box and the drag.
void AddDipBoxAndDrag(SceneObject& garment) {
    kit::AddBox(garment, {0.0f, 0.5f * kGarmentMeshHeight, 0.0f}, {2.0f * kDipBoxHalfWidth, kGarmentMeshHeight, 0.5f});
    kit::KinematicBody(garment);
    auto& drag = garment.AddComponent<DragMouseToMove>();
    drag.xAxis = true;
    drag.yAxis = true;
    drag.zAxis = false;
    drag.sensitivity = 1.0f;  // the grabbed point stays under the finger
    drag.smoothTime = 0.06f;
    drag.xClampMin = -8.5f;
    drag.xClampMax = 8.5f;
    drag.yClampMin = -10.0f;
    drag.yClampMax = 10.0f;
}

// The splash on entering a bucket and the star burst: templates the garment spawns.
void BuildGarmentTemplates(ShopBuild& b, DI_Player& player) {
    auto& splash = b.scene.CreateObject("Splatter");
    kit::AddEmitter(splash, {.material = kit::MakeMaterial("Splash", Color::White(), 0.6f, kit::kUnlitShader),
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
    decal.texture = art::Picture("Splash", 64, Color::White(), art::Splash());
    decal.layer = shop::kSprayLayer;
    player.splatter = kit::TemplateOf(b.scene, splash);

    auto& stars = b.scene.CreateObject("Stars");
    auto starMat = kit::Unlit("Star");
    starMat->mainTexture = art::Picture("Star", 64, Color::White(), art::StickerDesigns()[0].shape);
    kit::AddEmitter(stars, {.color = art::kGold,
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
    player.stars = kit::TemplateOf(b.scene, stars);
}

// The flip and guide buttons of the interface act on this garment.
void WireButtons(ShopBuild& b, DI_Player& player) {
    if (b.manager.flipBtn) b.manager.flipBtn->AddListener<DI_Player>(player, [](DI_Player& g) { g.FlipObject(); });
    if (b.ui.guideBtn)
        if (auto* guide = b.ui.guideBtn->GetComponent<engine::Button>())
            guide->AddListener<DI_Player>(player, [](DI_Player& g) { g.ToggleGuide(); });
}

}  // namespace

namespace shop {

// The cloth simulates a coarse garment of the same cut, which carries the shown one. The top
// edge is pinned to the hanger; below it each particle may swing a little further from its rest
// place the nearer it is to the hem.
engine::Cloth& AddGarmentCloth(SceneObject& object, const std::shared_ptr<Mesh>& shown,
                               const models::GarmentModel& coarse, float lift) {
    auto& cloth = object.AddComponent<engine::Cloth>(shown, coarse.mesh);
    cloth.solverIterations = kClothSolverPasses;
    cloth.stretchingStiffness = 1.0f;
    cloth.bendingStiffness = 0.7f;
    cloth.damping = 0.1f;
    auto coefficients = cloth.coefficients();
    for (size_t i = 0; i < coefficients.size() && i < coarse.mesh->vertices.size(); ++i) {
        const float depth = std::clamp((lift - coarse.mesh->vertices[i].y) / -coarse.hemY, 0.0f, 1.0f);
        coefficients[i].maxDistance = 0.02f + kClothSwayAtHem * depth;
    }
    for (uint32_t pin : coarse.topRow)
        if (pin < coefficients.size()) coefficients[pin].maxDistance = 0.0f;
    cloth.SetCoefficients(coefficients);
    return cloth;
}

void BuildGarment(ShopBuild& b) {
    auto& garment = kit::PlacedObject(b.scene, nullptr, "Garment", kGarmentStart);
    garment.set_tag("Player");
    garment.set_layer(kDipBoxLayer);
    b.set.garment = &garment;
    const auto kind = b.level.garment == GarmentStyle::Dress ? models::GarmentKind::Dress : models::GarmentKind::TShirt;
    const models::GarmentModel model = models::Garment(kind);
    GarmentParts parts;
    SceneObject& meshObj = BuildGarmentMesh(b, garment, model, kind);
    AddPaint(meshObj, model.mesh, parts);
    AddSurface(meshObj, *model.mesh);
    BuildGarmentParts(b, garment, parts);
    AddDipBoxAndDrag(garment);
    shop::AddShopSolids(b, garment, meshObj);

    auto& player = garment.AddComponent<DI_Player>();
    player.meshObj = meshObj;
    player.isAutoRotate = false;
    // The garment goes into the dipping channel wherever it enters a bucket: in a bucket's dye it
    // is at most twice the mouth's radius less its dipping box's half-width, plus the channel's
    // width at the surface (1), from the channel's edge.
    player.borderThreshold = 2.0f * BucketMouthRadius() - kDipBoxHalfWidth + 1.0f + 0.1f;
    player.designatedColors = b.level.design;
    player.usedColors.assign(b.level.design.size(), DI_Dye{});
    player.drops = *parts.drops;
    player.dropsMat = parts.dropsMat;
    player.ripple = *parts.ripple;
    player.paintMask = *parts.mask;
    player.refPoint = *parts.refPoint;
    player.guideMap = GuidePicture(b.level.design, *model.mesh, model.hemY);
    player.ironingCounter = parts.counters[0];
    player.sprayCounter = parts.counters[1];
    player.stickerCounter = parts.counters[2];
    b.set.player = &player;
    BuildGarmentTemplates(b, player);
    WireButtons(b, player);
    meshObj.AddComponent<ClothHandler>();  // pins and stiffens the cloth for the finished garment
}

}  // namespace shop
