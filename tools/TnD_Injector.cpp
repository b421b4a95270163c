/*
 * Fills the shader rings of a tie-dye piece from a nozzle. Start finds the piece and its material,
 * Update keeps the finger's state and the loaded colour, and the trigger callback combines them:
 * it measures the distance, picks a ring and raises that ring's alpha.
 */
#include "tools/TnD_Injector.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderers.h"
#include "tools/TnD_Object.h"

namespace {
constexpr const char* kLog = "tie-dye";
}

void TnD_Injector::Start() {
    if (playerObj) player = playerObj->GetComponent<TnD_Object>();
    if (!player) {
        engine::LogWarning(kLog, "injector '" + gameObject().name() + "' has no tie-dye piece to dye");
        return;
    }
    if (auto* skinned = player->GetComponent<engine::SkinnedMeshRenderer>()) playerMat = skinned->material(0);
    if (!playerMat)
        engine::LogWarning(kLog, "injector '" + gameObject().name() + "': the tie-dye piece has no skinned mesh material");
}

void TnD_Injector::Update() {
    if (input().PointerDown())
        isPressed = true;
    else if (input().PointerUp())
        isPressed = false;
    if (input().KeyDown(engine::Key::Keypad1)) clr = engine::Color::Red();
    if (input().KeyDown(engine::Key::Keypad2)) clr = kBlue;
    if (input().KeyDown(engine::Key::Keypad3)) clr = kGreen;
}

// The limits differ in kind: 0.5 still gives ring 3 and 1.0 ring 2, but 1.5 already gives none.
int TnD_Injector::RingAt(float d) {
    if (d <= 0.5f) return 3;
    if (d <= 1.0f) return 2;
    if (d < 1.5f) return 1;
    return 0;
}

const char* TnD_Injector::AlphaParameter(int ring) {
    static const char* const names[] = {"_Color1_Alpha", "_Color2_Alpha", "_Color3_Alpha"};
    // The clamp keeps the index inside the table: ring 0 reads the first name, ring 4 the third.
    return names[engine::Clamp(ring, 1, 3) - 1];
}

const char* TnD_Injector::ColorParameter(int ring) {
    static const char* const names[] = {"_TexColor1", "_TexColor2", "_TexColor3"};
    return names[engine::Clamp(ring, 1, 3) - 1];
}

void TnD_Injector::OnTriggerStay(engine::Collider&) {
    if (!isPressed || !player) return;
    auto* body = player->GetComponent<engine::Collider>();
    if (body == nullptr) return;
    const engine::Vec3 centre = body->bounds().center;
    const engine::Vec3 nozzle = transform().position();
    // Height is ignored, and the point measured lies 0.5 further along z than the bounds' centre:
    // a nozzle at z 0.5 under a piece centred on z 0, with equal x, is at distance 0.
    const float d = std::hypot(centre.x - nozzle.x, centre.z + 0.5f - nozzle.z);
    engine::LogInfo(kLog, "injector distance " + std::to_string(d));
    const int ring = RingAt(d);
    if (ring == 0 || !playerMat) return;
    const char* alpha = AlphaParameter(ring);
    playerMat->SetFloat(alpha, engine::Clamp(playerMat->GetFloat(alpha) + time().deltaTime, 0.0f, 1.0f));
    // The colour is set on each call while the alpha is kept, so a new colour recolours what the
    // ring already holds.
    playerMat->SetColor(ColorParameter(ring), clr);
}
