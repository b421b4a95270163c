/*
 * Fills an image each frame from a paint reading that is recomputed every time, so changes in the
 * counters show without any signal. Enabling finds the image, starting may complete the counter
 * list, and updating then reads both.
 */
#include "tools/TnD_StencilCounter.h"

#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"

void TnD_StencilCounter::OnEnable() { cachedImage = GetComponent<engine::Image>(); }

void TnD_StencilCounter::Start() {
    // Only a list whose first slot is null goes on; an empty list stays empty, which makes Reading
    // search the whole scene.
    if (counters.empty() || counters[0]) return;
    // An empty first slot takes the counter beside the garment's first emitter.
    engine::SceneObject* garment = scene()->FindWithTag("Player");
    engine::ParticleSystem* emitter = nullptr;
    if (garment != nullptr)
        for (const auto& child : garment->children())
            if ((emitter = child->GetComponentInChildren<engine::ParticleSystem>(true)) != nullptr) break;
    if (emitter != nullptr) counters[0] = emitter->GetComponent<engine::PaintCounter>();
    if (!counters[0])
        engine::LogWarning("stencil", "'" + gameObject().name() + "': no paint counter for its first slot; it reads the rest");
}

float TnD_StencilCounter::Reading() const {
    if (!counters.empty()) return engine::PaintCounter::CombinedRatio(counters) * areaMultiplier;
    return engine::PaintCounter::CombinedRatio(scene()->FindObjectsOfType<engine::PaintCounter>(true)) * areaMultiplier;
}

void TnD_StencilCounter::Update() {
    if (!cachedImage) {
        if (!warned_) engine::LogWarning("stencil", "'" + gameObject().name() + "' has no image to fill");
        warned_ = true;
        return;
    }
    const float r = Reading();
    cachedImage->set_fillAmount(engine::Clamp01(r));
    // Tests the reading before clamping: a share of 0.6 with a multiplier of 2 gives 1.2, so the
    // image fills to 1 and is recoloured too.
    if (r > 0.99f && r != 1.0f) cachedImage->color = completionColor;
}
