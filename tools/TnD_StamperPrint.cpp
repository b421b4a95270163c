#include "tools/TnD_StamperPrint.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/packages/paint/PaintHit.h"

void TnD_StamperPrint::LateUpdate() {
    auto* seal = GetComponent<engine::Animator>();
    if (seal == nullptr) return;
    const bool sealing = seal->IsPlaying(sealState);
    const float now = sealing ? seal->normalizedTime() : 0.0f;
    // A seal that began this frame: newly entered, or entered again from its start.
    if (sealing && (!wasSealing_ || now < lastTime_)) Print();
    wasSealing_ = sealing;
    lastTime_ = now;
}

int TnD_StamperPrint::Print() {
    auto* hitter = GetComponent<engine::PaintHitter>();
    if (hitter == nullptr) {
        if (!warned_) engine::LogWarning("stamper", "'" + gameObject().name() + "' has no PaintHitter to print its sticker");
        warned_ = true;
        return 0;
    }
    // The hitter stays off between stamps; it paints only for the stamp itself.
    const bool wasOn = hitter->enabled();
    hitter->set_enabled(true);
    const engine::Transform& t = transform();
    const int changed = hitter->PaintRay(t.position() - 2.0f * engine::kForward, t.forward());
    hitter->set_enabled(wasOn);
    return changed;
}
