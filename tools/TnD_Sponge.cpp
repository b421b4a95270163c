/*
 * Forwards garment contact to `BlendColors`, passing the sponge's own collider, while Update
 * tracks the pointer.
 */
#include "tools/TnD_Sponge.h"

#include "dyeshop/DI_Player.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

void TnD_Sponge::Update() {
    if (input().PointerDown())
        isPressed = true;
    else if (input().PointerUp())
        isPressed = false;
}

void TnD_Sponge::OnTriggerStay(engine::Collider& other) {
    // The touched collider may sit on a child, so the garment is looked up through its parents.
    auto* garment = other.gameObject().GetComponentInParent<DI_Player>();
    if (garment == nullptr) return;
    auto* own = GetComponent<engine::Collider>();
    if (own == nullptr) {
        engine::LogWarning("tie-dye", "sponge '" + gameObject().name() + "' has no collider of its own");
        return;
    }
    garment->BlendColors(*own);
}
