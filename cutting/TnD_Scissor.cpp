#include "cutting/TnD_Scissor.h"

#include "platform/packages/haptics/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "tools/DragMouseToMove.h"

using engine::Vec2;
using engine::Vec3;

void TnD_Scissor::Awake() { movement = GetComponent<DragMouseToMove>(); }

void TnD_Scissor::Start() {
    if (movement) initialSensitivity = movement->sensitivity;
}

void TnD_Scissor::Update() {
    if (!inFabric) return;
    haptics().Preset(static_cast<int>(engine::HapticPreset::LightImpact), false);
    SpawnWoolParticle();
}

void TnD_Scissor::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("Fabric")) return;
    inFabric = true;
    SpawnTrail();
}

void TnD_Scissor::OnTriggerExit2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("Fabric")) return;
    inFabric = false;
    ClearTrail();
}

void TnD_Scissor::SpawnTrail() {
    if (tr && !tr->enabled()) tr->set_enabled(true);
}

void TnD_Scissor::ClearTrail() {
    if (!tr || !tr->enabled()) return;
    tr->Clear();
    tr->set_enabled(false);
}

// The picture of the fabric: a sprite's texture, or a mesh's base texture (a piece after a cut).
std::shared_ptr<engine::Texture> TnD_Scissor::FabricTexture() const {
    engine::SceneObject* fabric = scene()->FindWithTag("Fabric");
    if (fabric == nullptr) return nullptr;
    if (auto* sprite = fabric->GetComponent<engine::SpriteRenderer>())
        return sprite->sprite ? sprite->sprite->texture() : nullptr;
    if (auto* mesh = fabric->GetComponent<engine::MeshRenderer>(); mesh && mesh->materialCount() > 0 && mesh->sharedMaterials[0])
        return mesh->sharedMaterials[0]->mainTexture;
    return nullptr;
}

void TnD_Scissor::PickColor() {
    const std::shared_ptr<engine::Texture> texture = FabricTexture();
    engine::Camera* camera = engine::Camera::main(*scene());
    if (!texture || camera == nullptr) return;
    const float sx = camera->WorldToScreenPoint(transform().position()).x;
    const int w = texture->width(), h = texture->height();
    // Always the middle column; the scissor's screen x picks the row.
    const int column = w / 2;
    const int row = static_cast<int>(static_cast<float>(w / 2) + sx * -0.9f) + h / 2;
    const engine::Color pixel = texture->GetPixel(column, row);
    if (!engine::ColorsEqual(pixel, nullColor)) particleColor = pixel;
}

void TnD_Scissor::SpawnWoolParticle() {
    PickColor();
    if (!woolParticle) return;
    engine::SceneObject& wool = scene()->Instantiate(*woolParticle, transform().position(), transform().rotation());
    if (auto* emitter = wool.GetComponentInChildren<engine::ParticleSystem>()) emitter->main.startColor = particleColor;
}

Vec3 TnD_Scissor::FindClosest(const engine::PolygonCollider2D& collider, Vec2 point) const {
    Vec3 best{0.0f};
    float bestDistance = 0.0f;
    bool found = false;
    for (const Vec2& p : collider.points()) {
        const Vec3 world = transform().TransformPoint(Vec3(p, 0.0f));
        const float d = glm::distance(Vec2(world), point);
        if (!found || d < bestDistance) best = world, bestDistance = d, found = true;
    }
    return best;
}
