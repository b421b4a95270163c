/*
 * Physics contact drives a small state machine. Touching dye of the matching colour lowers the
 * drag's sensitivity; sinking far enough, or leaving the dye, puts the player's `dipSensitivity`
 * back. Start has to find both ancestors first, because the callbacks do their work through them.
 */
#include "tools/TnD_Margin.h"

#include "dyeshop/DI_Player.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "tools/DragMouseToMove.h"

namespace {

engine::Color DyeColour(const engine::SceneObject& dye) {
    if (auto* renderer = dye.GetComponent<engine::Renderer>())
        if (!renderer->sharedMaterials.empty() && renderer->sharedMaterials[0]) return renderer->sharedMaterials[0]->color;
    return engine::Color::White();
}

}  // namespace

void TnD_Margin::Start() {
    player = GetComponentInParent<DI_Player>();
    drag = GetComponentInParent<DragMouseToMove>();
    if (!player || !drag)
        engine::LogWarning("tie-dye", "margin '" + gameObject().name() + "' is not on a draggable garment; it slows nothing");
}

// Shared by both ways out of the slow-down. It leaves `colored` to the callers, which need
// opposite values: true after sinking, so that further contact cannot slow the drag again, and
// false on exit.
void TnD_Margin::Restore() {
    if (drag && player) drag->sensitivity = player->dipSensitivity;
    if (player) player->inMargin = false;
    inArea = false;
}

void TnD_Margin::OnTriggerStay(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Respawn") || colored || !drag || !player) return;
    if (!inArea) {
        if (engine::ColorsEqual(DyeColour(other.gameObject()), triggerColor)) {
            drag->sensitivity = slowFactor;
            inArea = true;
            player->inMargin = true;
        }
    } else if (transform().position().y < kReleaseDepth) {
        Restore();
        colored = true;
    }
}

void TnD_Margin::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Respawn")) return;
    Restore();
    colored = false;
}
