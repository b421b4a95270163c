/*
 * Matches buckets to dyes by material colour and derives a dipping x from collider bounds.
 */
#include "app/validator/Dipping.h"

#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderers.h"

namespace validator {

bool HoldsDye(const engine::SceneObject& bucket, const engine::Color& dye) {
    const auto* renderer = bucket.GetComponent<engine::MeshRenderer>();
    // A missing renderer or an empty first slot means no match.
    return renderer != nullptr && !renderer->sharedMaterials.empty() && renderer->sharedMaterials[0] &&
           engine::ColorsEqual(renderer->sharedMaterials[0]->color, dye);
}

float ChannelX(engine::SceneObject& bucket) {
    const engine::Bounds b = bucket.GetComponent<engine::Collider>()->bounds();
    // Bounds from -5 to -3 centre on -4, giving -3; a centre of exactly -2 counts as central.
    if (b.center.x < -2.0f) return b.max().x;
    if (b.center.x > 2.0f) return b.min().x;
    return b.center.x;
}

}  // namespace validator
