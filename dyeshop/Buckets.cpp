/*
 * Answers two questions about a bucket from its components: the dye comes from the renderer's
 * first material, the channel from the collider's bounds. Nothing is cached, so a changed material
 * or a moved bucket shows in the next call.
 */
#include "dyeshop/Buckets.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderers.h"

namespace buckets {

namespace {
// Past this distance from the shop's middle a garment is at a side bucket.
constexpr float kSideX = 2.0f;
}  // namespace

engine::Color DyeOf(const engine::SceneObject& bucket) {
    if (auto* renderer = bucket.GetComponent<engine::Renderer>())
        if (!renderer->sharedMaterials.empty() && renderer->sharedMaterials[0]) return renderer->sharedMaterials[0]->color;
    static bool warned = false;
    if (!warned) {
        warned = true;
        engine::LogWarning("garment", "bucket '" + bucket.name() + "' has no dye material; it dyes white");
    }
    return engine::Color::White();
}

// Unlike DyeOf there is no white fallback: a bucket without a material holds no dye, not even
// white.
bool HoldsDye(const engine::SceneObject& bucket, const engine::Color& dye) {
    const auto* renderer = bucket.GetComponent<engine::Renderer>();
    return renderer != nullptr && !renderer->sharedMaterials.empty() && renderer->sharedMaterials[0] &&
           engine::ColorsEqual(renderer->sharedMaterials[0]->color, dye);
}

// For bounds from x = -4 to -2, a garment at -3 sinks at -2; a garment at exactly -2 or 2 counts
// as in the middle.
float ChannelX(const engine::Bounds& bounds, float garmentX) {
    if (garmentX < -kSideX) return bounds.max().x;
    if (garmentX > kSideX) return bounds.min().x;
    return bounds.center.x;
}

float ChannelX(const engine::SceneObject& bucket) {
    const engine::Bounds b = bucket.GetComponent<engine::Collider>()->bounds();
    return ChannelX(b, b.center.x);
}

}  // namespace buckets
