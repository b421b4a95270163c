/*
 * Dulls the garment as steam irons it. Start notes the garment's smoothness, and each hit of steam
 * gathers the paint counter it meets, asks for the combined ironed share and sets the smoothness
 * from that share and the noted value.
 */
#include "tools/TnD_IronParticle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace {

constexpr const char* kLog = "iron";

// The garment's material: the first renderer on the object or below it (the garment's root carries
// none; its mesh does).
engine::Material* MaterialOf(engine::SceneObject& object) {
    engine::Renderer* renderer = object.GetComponentInChildren<engine::Renderer>(true);
    return renderer ? renderer->material(0).get() : nullptr;
}

}  // namespace

float TnD_IronParticle::Gloss(float ironed, float start) {
    // From a start of 0.6, a share of 0.25 gives 0.9, capped to 0.6, and a share of 0.75 gives
    // 0.3. The inner maximum keeps the upper bound from falling below 0 for a negative start.
    return std::clamp(engine::Clamp01(1.0f - ironed) * start * 2.0f, 0.0f, std::max(start, 0.0f));
}

void TnD_IronParticle::Start() {
    counters.clear();
    engine::SceneObject* garment = scene()->FindWithTag("Player");
    engine::Material* material = garment ? MaterialOf(*garment) : nullptr;
    if (material == nullptr) {
        engine::LogWarning(kLog, "'" + gameObject().name() + "': no garment material tagged \"Player\"; its gloss stays");
        spec = 0.0f;
        return;
    }
    // Taken once, before steam lowers it; reading it again later would shrink the gloss from an
    // already reduced value.
    spec = material->smoothness;
}

void TnD_IronParticle::OnParticleCollision(engine::SceneObject& other) {
    if (other.tag() != "Player") return;
    engine::PaintCounter* counter = other.GetComponent<engine::PaintCounter>();
    // Steam hits the same garment many times, so its counter is added only if it is not yet
    // listed.
    if (counter != nullptr && std::find(counters.begin(), counters.end(), engine::Handle<engine::PaintCounter>(counter)) == counters.end())
        counters.emplace_back(counter);
    engine::Material* material = MaterialOf(other);
    if (material == nullptr) {
        if (!warned_) engine::LogWarning(kLog, "'" + other.name() + "' has no material to take the gloss off");
        warned_ = true;
        return;
    }
    const float gloss = Gloss(engine::PaintCounter::CombinedRatio(counters), spec);
    material->smoothness = gloss;  // shown, not logged: it changes with every puff of steam
}
