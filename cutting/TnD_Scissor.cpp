/*
 * Turns trigger contact with the fabric into a trail, haptics and coloured wool. The enter and
 * exit callbacks set inFabric and switch the trail; Update reads that flag and, while it is set,
 * samples the fabric's colour and sends out one emitter. Emitters are kept in wool_, where an
 * inactive object counts as a spare, so putting one away and reusing it need no second list.
 */
#include "cutting/TnD_Scissor.h"

#include <algorithm>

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
    // Runs before the inFabric test so that wool still out when the scissor leaves the fabric is
    // hidden on time.
    PutAwaySpentWool();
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
    // Cleared before hiding, so the next cut does not begin with the points of the last one.
    tr->Clear();
    tr->set_enabled(false);
}

// The picture of the fabric: a sprite's texture, or a mesh's base texture (a piece after a cut).
std::shared_ptr<engine::Texture> TnD_Scissor::FabricTexture() const {
    engine::SceneObject* fabric = scene()->FindWithTag("Fabric");
    if (fabric == nullptr) return nullptr;
    // A sprite renderer decides the result alone: if it has no sprite the answer is null, and a
    // mesh on the same object is not tried.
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
    // The row falls as the scissor moves right. With a 512 x 512 picture and a screen x of 400:
    // 256 - 360 = -104, plus 256 gives row 152.
    const int row = static_cast<int>(static_cast<float>(w / 2) + sx * -0.9f) + h / 2;
    const engine::Color pixel = texture->GetPixel(column, row);
    if (!engine::ColorsEqual(pixel, nullColor)) particleColor = pixel;
}

void TnD_Scissor::SpawnWoolParticle() {
    PickColor();
    if (!woolParticle) return;
    // The pool grows only when no copy is put away. At 60 frames a second and 0.7 seconds out, it
    // settles at a little over 40 emitters.
    auto spare = std::find_if(wool_.begin(), wool_.end(), [](const Wool& w) { return w.object && !w.object->activeSelf(); });
    if (spare == wool_.end()) {
        wool_.push_back({&scene()->Instantiate(*woolParticle, transform().position(), transform().rotation())});
        // push_back may move the vector's storage, so the iterator is taken afresh.
        spare = wool_.end() - 1;
    } else {
        spare->object->transform().set_position(transform().position());
        spare->object->transform().set_rotation(transform().rotation());
        spare->object->SetActive(true);  // its emitter starts again as a fresh copy's would
    }
    spare->putAwayAt = time().time + woolSeconds;
    if (auto* emitter = spare->object->GetComponentInChildren<engine::ParticleSystem>())
        emitter->main.startColor = particleColor;
}

void TnD_Scissor::PutAwaySpentWool() {
    // Dead handles must go first, because the loop below uses each object without a test.
    std::erase_if(wool_, [](const Wool& w) { return !w.object; });  // removed by someone else
    for (Wool& w : wool_)
        if (w.object->activeSelf() && time().time >= w.putAwayAt) w.object->SetActive(false);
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
