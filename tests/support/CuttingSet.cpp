#include "support/CuttingSet.h"

#include "behaviours/BezierFollowScript.h"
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
#include "shell/PopupLifetime.h"

namespace testing_support {

namespace {

using engine::Vec3;

// Photographs the quad once it is live, shows the picture as the fabric and makes it sliceable.
class PhotographTheQuad final : public engine::Behaviour {
    ENGINE_COMPONENT(PhotographTheQuad)
public:
    engine::Handle<engine::Camera> camera;
    engine::Handle<engine::SceneObject> quad;
    engine::Handle<engine::SceneObject> fabric;

    void Start() override {
        const auto picture = engine::TakePicture(*camera, CuttingSet::kPictureWidth, CuttingSet::kPictureHeight);
        auto& sprite = fabric->AddComponent<engine::SpriteRenderer>();
        sprite.sprite = engine::Sprite::Create(picture, {0, 0, float(picture->width()), float(picture->height())});
        auto& collider = fabric->AddComponent<engine::PolygonCollider2D>();
        collider.set_isTrigger(true);
        if (!sprite.sprite->outlines().empty()) collider.set_points(sprite.sprite->outlines().front());
        fabric->AddComponent<engine::slicing::Sliceable2D>().centre = engine::slicing::SliceCentre::ColliderCentre;
        fabric->AddComponent<engine::slicing::SliceParticles2D>();
        quad->SetActive(false);
    }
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

    auto& fabric = s.CreateObject("clothSprite");
    fabric.set_tag("Fabric");
    fabric.set_layer(1);
    auto& photo = s.CreateObject("photographer").AddComponent<PhotographTheQuad>();
    photo.camera = &camera;
    photo.quad = &quad;
    photo.fabric = &fabric;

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
    tool.woolParticle->AddComponent<PopupLifetime>().seconds = 0.5f;
    scissor.AddComponent<engine::slicing::TrackedSlicer2D>();
    auto& follow = scissor.AddComponent<BezierFollowScript>();
    follow.pathSource = path.GetComponent<engine::PathProvider>();
}

}  // namespace

CuttingSet::CuttingSet()
    : pictures(std::make_unique<engine::OffscreenCameraPictures>()), world(std::make_unique<World>(Build)) {
    world->Step();
    scissor = world->scene().Find("Scissor");
}

bool CuttingSet::pictured() {
    auto* fabric = world->scene().Find("clothSprite");
    auto* sprite = fabric ? fabric->GetComponent<engine::SpriteRenderer>() : nullptr;
    return sprite && sprite->sprite && !sprite->sprite->outlines().empty();
}

}  // namespace testing_support
