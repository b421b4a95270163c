#include "support/CuttingSet.h"

#include "behaviours/BezierFollowScript.h"
#include "cutting/TnD_CuttingManager.h"
#include "cutting/TnD_Scissor.h"
#include "platform/packages/path/VertexPath.h"
#include "platform/packages/slicing/Slicing.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/CameraPicture.h"
#include "platform/render/LineRenderers.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"

namespace testing_support {

namespace {

using engine::SceneObject;
using engine::Vec3;

// Starts the cutting stage on the first frame, as the bonus garment does when it is dyed.
class StartCutting final : public engine::Behaviour {
    ENGINE_COMPONENT(StartCutting)
public:
    void Start() override { GetComponent<TnD_CuttingManager>()->InitiateCutting(); }
};

void Build(engine::Scene& s) {
    AddMainCamera(s, {0, 0, -30});
    // The garment's stand-in, far from the set, and the camera that photographs it.
    auto& quad = s.CreateObject("garment");
    quad.transform().set_position({100, 0, 0});
    auto mesh = std::make_shared<engine::Mesh>();
    const float w = CuttingSet::kQuadWidth / 2, h = CuttingSet::kQuadHeight / 2;
    mesh->vertices = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
    mesh->normals.assign(4, {0, 0, -1});
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    mesh->RecalculateBounds();
    auto unlit = std::make_shared<engine::Material>("Unlit");
    unlit->color = CuttingSet::kQuadColor;
    quad.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
    quad.AddComponent<engine::MeshRenderer>().sharedMaterials = {unlit};
    auto& eye = s.CreateObject("txtgen_camera");
    eye.transform().set_position({100, 0, -10});
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = CuttingSet::kPictureHeight / 200.0f;  // 100 pixels per unit
    camera.clearFlags = engine::CameraClearFlags::Depth;
    camera.targetTexture = std::make_shared<engine::RenderTexture>(1, 1);

    // The cutting rig: the manager, its holders, the pattern's box and the sorting pivot.
    auto& rig = s.CreateObject("CuttingManager");
    auto& manager = rig.AddComponent<TnD_CuttingManager>();
    rig.AddComponent<StartCutting>();
    manager.txtgen_camera = &camera;
    manager.originalsHolder = &s.CreateObject("originalsHolder");
    manager.backupHolder = &s.CreateObject("backupHolder");
    s.CreateObject("offcuts").set_tag("Holder");
    auto& pattern = s.CreateObject("pattern");
    pattern.AddComponent<engine::BoxCollider2D>().set_size({6, 12});
    pattern.GetComponent<engine::BoxCollider2D>()->set_isTrigger(true);
    manager.pattern = &pattern;
    manager.cutPivot = &s.CreateObject("cutPivot");
    manager.cutPivot->transform().set_position({0, -3, 0});
    auto& fabric = s.CreateObject("clothSprite");
    fabric.set_tag("Fabric");
    manager.clothSprite = &fabric.AddComponent<engine::SpriteRenderer>();

    // The pattern's path: in from the upper left, out at the lower right.
    auto& path = s.CreateObject("pattern path");
    path.AddComponent<engine::PathProvider>().SetPoints({{-7, 3, 0}, {0, 1.5f, 0}, {7, -1, 0}});

    auto& scissor = s.CreateObject("Scissor");
    scissor.transform().set_position({-7, 3, 0});
    auto& blade = scissor.AddComponent<engine::BoxCollider2D>();
    blade.set_size({0.2f, 0.2f});
    blade.set_isTrigger(true);
    scissor.AddComponent<engine::Rigidbody2D>().set_bodyType(engine::RigidbodyType2D::Kinematic);
    auto& trail = scissor.AddComponent<engine::TrailRenderer>();
    trail.set_enabled(false);
    trail.minVertexDistance = 0.05f;
    trail.startWidth = 0.1f;
    auto& tool = scissor.AddComponent<TnD_Scissor>();
    tool.tr = &trail;
    tool.woolParticle = engine::MakeTemplate("wool");
    auto& wool = tool.woolParticle->AddComponent<engine::ParticleSystem>();
    wool.main.looping = false;
    wool.emission.rateOverTime = 0.0f;
    wool.emission.bursts = {{0.0f, 2}};
    tool.woolSeconds = 0.5f;
    auto& slicer = scissor.AddComponent<engine::slicing::TrackedSlicer2D>();
    auto& follow = scissor.AddComponent<BezierFollowScript>();
    follow.pathSource = path.GetComponent<engine::PathProvider>();
    follow.set_enabled(false);  // the manager lets it go once the fabric is ready
    manager.Scissor = &scissor;
    scissor.SetActive(false);
    // The slice report sorts the pieces; before each slice a hidden copy is kept for undo.
    slicer.AddSliceListener(manager, [](const engine::slicing::SliceResult& r) {
        r.original->scene()->FindObjectOfType<TnD_CuttingManager>()->IdentifyCuts(r);
    });
    slicer.AddBeforeSliceListener(manager, [](SceneObject& original) {
        engine::Scene& scene = *original.scene();
        auto* m = scene.FindObjectOfType<TnD_CuttingManager>();
        m->AddBackup(scene.Instantiate(original, original.transform().position(), original.transform().rotation()));
    });
}

}  // namespace

CuttingSet::CuttingSet()
    : pictures(std::make_unique<engine::OffscreenCameraPictures>()), world(std::make_unique<World>(Build)) {
    world->Step();
    manager = world->scene().FindObjectOfType<TnD_CuttingManager>();
    scissor = manager->Scissor.Get();  // hidden until the cutting starts
    // The manager photographs the garment after 1.5 s and lets the scissor go a second later.
    world->Step(160);
}

bool CuttingSet::pictured() {
    auto* fabric = world->scene().Find("clothSprite");
    auto* sprite = fabric ? fabric->GetComponent<engine::SpriteRenderer>() : nullptr;
    return sprite && sprite->sprite && !sprite->sprite->outlines().empty();
}

}  // namespace testing_support
