/*
 * Shows the damage of a burning iron by watching its burn flag. Each frame the flag switches the
 * smoke and, while it is set, the brush paints the garment at the brush's own position.
 */
#include "tools/TnD_IronScorch.h"

#include "platform/core/Log.h"
#include "platform/packages/paint/Paint.h"
#include "platform/render/ParticleSystem.h"
#include "tools/TnD_Iron.h"

void TnD_IronScorch::Start() {
    iron_ = GetComponent<TnD_Iron>();
    if (!iron_ && !warned_) {
        engine::LogWarning("iron", "'" + gameObject().name() + "': no TnD_Iron to watch; nothing scorches");
        warned_ = true;
    }
}

void TnD_IronScorch::Update() {
    const bool burning = iron_ && iron_->isBurning;
    SetSmoking(burning);
    if (burning && brush && garment) brush->Paint(*garment, brush->transform().position());
}

void TnD_IronScorch::OnDisable() { SetSmoking(false); }

void TnD_IronScorch::SetSmoking(bool on) {
    // Acts only on a change, so Update can call this every frame without restarting the smoke.
    if (on == smoking_) return;
    smoking_ = on;
    if (!smoke) return;
    if (on)
        smoke->Play();
    else
        smoke->Stop();  // the smoke already out drifts on and fades
}
