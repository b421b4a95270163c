// The end of the cutting: the finished fabric, the final picture made into the 3D product, the
// score, and the small moves the reveal uses.
#include <cmath>

#include "cutting/TnD_CuttingManager.h"
#include "dyeshop/ClothHandler.h"
#include "platform/animation/Animator.h"
#include "platform/cloth/Cloth.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/render/MeshRenderers.h"

using engine::SceneObject;
using engine::Vec3;

// The cached handle is used while its object exists; after an undo, restart or restore has
// destroyed that object, the tag leads to its successor. Returns null when no object carries the
// tag.
engine::SceneObject* TnD_CuttingManager::CurrentFabric() {
    if (!fabric) fabric = scene()->FindWithTag("Fabric");
    return fabric.Get();
}

// The standard lit material the finished fabric is drawn with: the picture on both sides, matt,
// receiving no shadows.
std::shared_ptr<engine::Material> TnD_CuttingManager::FabricMaterial(const std::shared_ptr<engine::Texture>& picture,
                                                                     const engine::Color& color) const {
    auto material = std::make_shared<engine::Material>("Standard");
    material->mainTexture = picture;
    material->color = color;
    material->SetInt("_Cull", 0);
    material->smoothness = 0.0f;
    material->SetInt("_ReceiveShadows", 0);
    return material;
}

// Moves the fabric's look onto the `fabricMeshes` objects and starts the reveal. CalculateMatch
// has to run before this, because the fabric and pattern it measures are hidden here and the
// pieces may be destroyed.
void TnD_CuttingManager::FinishCut() {
    SceneObject* current = CurrentFabric();
    if (current == nullptr) {
        engine::LogWarning("cutting", "there is no fabric to finish");
        return;
    }
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;
    // A sliced piece carries a mesh and is used as it is. Uncut fabric is still a sprite, so it
    // gets `defaultMesh` and a material made from its picture.
    if (auto* filter = current->GetComponent<engine::MeshFilter>()) {  // cut at least once
        mesh = filter->sharedMesh;
        if (auto* r = current->GetComponent<engine::MeshRenderer>(); r && r->materialCount() > 0) material = r->sharedMaterials[0];
    } else {
        mesh = defaultMesh;
        auto* sprite = current->GetComponent<engine::SpriteRenderer>();
        material = FabricMaterial(sprite && sprite->sprite ? sprite->sprite->texture() : nullptr,
                                  sprite ? sprite->color : engine::Color::White());
    }
    for (auto& target : fabricMeshes) {
        if (!target) continue;
        // The target takes the pose of the fabric, so it appears in exactly the place of the piece
        // hidden below.
        target->transform().set_localScale(current->transform().localScale());
        target->transform().set_rotation(current->transform().rotation());
        target->transform().set_position(current->transform().position());
        auto& collider = target->AddComponent<engine::MeshCollider>();
        auto& skin = target->AddComponent<engine::SkinnedMeshRenderer>();
        skin.sharedMesh = mesh;
        if (material) skin.sharedMaterials = {material};
        collider.set_sharedMesh(mesh);
        collider.set_convex(true);
    }
    // UpdateSprite had turned gravity along the depth axis for the offcuts; from here on things
    // fall downwards.
    engine().set_gravity({0.0f, -10.0f, 0.0f});
    current->SetActive(false);
    // With more than one piece standing, all of them go, and `current` may be among them, so it
    // must not be used after this point. A single piece is only hidden.
    if (originalsHolder && originalsHolder->childCount() > 1)
        while (originalsHolder->childCount() > 0) scene()->DestroyImmediate(*originalsHolder->GetChild(0));
    if (pattern) pattern->SetActive(false);
    if (Scissor) Scissor->SetActive(false);
    Play(env.Get(), "TnD_Env_EndCutting");
    Play(finalCut.Get(), "TnD_FinalCut_Reveal");
    // The sequence waits 1.5 s before taking its picture, which leaves the two animations above
    // time to play first.
    StartSequence(ConvertLastSprite());
}

// Takes 1.5 s of waiting and then starts a 1 s flight, 2.5 s together, which fits within the
// level's `kRevealSeconds` of 3.
engine::Sequence TnD_CuttingManager::ConvertLastSprite() {
    co_await engine::WaitSeconds(1.5f);
    if (txtgen_camera) {
        const Vec3 p = txtgen_camera->transform().position();
        // Only the depth changes; the camera keeps its place across the picture.
        txtgen_camera->transform().set_position({p.x, p.y, -19.0f});
    }
    if (!finalSprite) {
        engine::LogWarning("cutting", "there is no final sprite to show the product's picture on");
        co_return;
    }
    // The picture is taken before `finalCut` is hidden on the next line; the other way round, it
    // would be missing from the picture.
    finalSprite->sprite = CreateSprite();
    if (finalCut) finalCut->SetActive(false);
    if (stars) stars->Play();
    SceneObject& product = scene()->CreateObject("Final Product", &gameObject());
    product.transform().set_localEulerAngles({0.0f, 180.0f, 0.0f});
    product.transform().set_localPosition({0.0f, 0.0f, 2.0f});
    // Runs alongside the steps below, so the product is already under way while it is being fitted
    // out. Halfway from (0, 0, 2) it is at (-2, 0.75, 5).
    StartSequence(MoveObject(&product, product.transform().localPosition(), {-4.0f, 1.5f, 8.0f}, 1.0f));
    auto mesh = SpriteToMesh(*finalSprite->sprite);
    auto& skin = product.AddComponent<engine::SkinnedMeshRenderer>();
    skin.sharedMesh = mesh;
    auto& collider = product.AddComponent<engine::MeshCollider>();
    collider.set_sharedMesh(mesh);
    collider.set_convex(true);
    // Kinematic, so gravity does not pull the body away from the path MoveObject sets.
    product.AddComponent<engine::Rigidbody>().set_isKinematic(true);
    // Uses the picture and colour of `finalSprite`, which is hidden right after because the
    // product now takes its place.
    skin.sharedMaterials = {FabricMaterial(finalSprite->sprite->texture(), finalSprite->color)};
    finalSprite->gameObject().SetActive(false);
    product.AddComponent<engine::Cloth>(mesh);
    product.AddComponent<ClothHandler>().ApplyFabric();
}

// Compares the diagonals of the two collider boxes, so size counts but neither shape nor position
// does. With a pattern of 5.0 and a fabric of 4.8 the match is 100 - 0.2 * 100 = 80; a difference
// of one unit or more gives 0.
float TnD_CuttingManager::CalculateMatch() {
    SceneObject* current = CurrentFabric();
    auto* target = pattern ? pattern->GetComponent<engine::Collider2D>() : nullptr;
    auto* cloth = current ? current->GetComponent<engine::Collider2D>() : nullptr;
    const float P = target ? glm::length(target->bounds().size()) : 0.0f;
    const float F = cloth ? glm::length(cloth->bounds().size()) : 0.0f;
    float m = 100.0f - std::fabs(P - F) * 100.0f;
    // Cut pieces are drawn from meshes, so a sprite renderer marks fabric not cut since its
    // picture was made, including one fresh from a restart.
    if (current == nullptr || current->GetComponent<engine::SpriteRenderer>() != nullptr) m = 0.0f;  // never cut
    const float result = ScoreOf(m);
    cuttingPercentage = result;
    // Scoring also closes the stage: Update does nothing from here on.
    hasFinished = true;
    return result;
}

// 98.5 rounds to 98 and stays 98.5, while 98.6 rounds to 99 and becomes 100. Negative matches end
// at 0.
float TnD_CuttingManager::ScoreOf(float m) {
    return engine::Clamp(engine::RoundHalfToEven(m) >= 99 ? 100.0f : m, 0.0f, 100.0f);
}

std::shared_ptr<engine::Mesh> TnD_CuttingManager::SpriteToMesh(const engine::Sprite& sprite) {
    auto mesh = std::make_shared<engine::Mesh>();
    // Vertices keep their order, so the sprite's texture coordinates and triangle indices fit the
    // mesh unchanged; the flat shape lies at depth 0.
    for (const engine::Vec2& v : sprite.vertices()) mesh->vertices.push_back({v.x, v.y, 0.0f});
    mesh->uvs = sprite.uv();
    mesh->triangles.assign(sprite.triangles().begin(), sprite.triangles().end());
    // Normals are worked out from the triangles, so this has to follow their assignment.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// Works in local positions and makes its first step before the first wait. At 0.02 s a frame and a
// time of 1 s, `t` grows by 0.02 each frame.
engine::Sequence TnD_CuttingManager::MoveObject(engine::Handle<SceneObject> obj, Vec3 startPos, Vec3 endPos, float time) {
    float t = 0.0f;
    while (t < 1.0f) {
        t += this->time().deltaTime / time;
        // The object may be destroyed between frames, so the handle is checked again before each
        // step.
        if (!obj) co_return;
        // The last step sets `endPos` itself, so a long frame cannot carry the object past it.
        obj->transform().set_localPosition(t >= 1.0f ? endPos : glm::mix(startPos, endPos, engine::Clamp01(t)));
        co_await engine::NextFrame();
    }
}

// Turning 90 degrees in 1 s with frames of 0.4 s gives steps of 0.4, 0.4 and 0.2 s, that is 36 +
// 36 + 18 = 90. A time of zero or less turns nothing, since the loop is not entered.
engine::Sequence TnD_CuttingManager::RotateAround(engine::Handle<SceneObject> obj, Vec3 point, Vec3 axis, float angle,
                                                  float inTimeSecs) {
    const float rate = angle / inTimeSecs;
    float elapsed = 0.0f;
    while (elapsed < inTimeSecs) {
        const float dt = time().deltaTime;
        elapsed += dt;
        // The last step is shortened by its overshoot, so the whole turn is exactly `angle`.
        const float step = dt - std::max(0.0f, elapsed - inTimeSecs);
        if (!obj) co_return;
        obj->transform().RotateAround(point, axis, rate * step);
        co_await engine::NextFrame();
    }
}
