#include "tools/TnD_Sticker.h"

#include <algorithm>

#include "behaviours/ObjectToMousePosition.h"
#include "dyeshop/DI_Manager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "shell/TnD_AudioManager.h"
#include "shell/TnD_HapticManager.h"

using engine::Vec3;

void TnD_Sticker::Awake() {
    hapticManager = scene()->FindObjectOfType<TnD_HapticManager>(true);
    audioManager = scene()->FindObjectOfType<TnD_AudioManager>(true);
}

engine::SceneObject* TnD_Sticker::Head() const { return gameObject().GetChild(0); }

void TnD_Sticker::OnEnable() {
    StartSequence(EnableStamper());
    if (engine::SceneObject* head = Head()) {
        const Vec3 p = head->transform().localPosition();
        head->transform().set_localPosition({0.5f, 4.0f, p.z});
    } else {
        engine::LogWarning("stamper", "'" + gameObject().name() + "' has no stamp head (child 0)");
    }
    manager = scene()->FindObjectOfType<DI_Manager>(true);
    // The freehand sticker stage (reached from the dye or freehand spraying, as the manager's
    // StartSticker decides) puts the garment at the freehand station: the holder goes with it, so
    // the head's ray meets the garment whether or not the level also asks for freehand stickers.
    const bool freehand = manager && (manager->canStickerFree || manager->curStage == Stage::Dye ||
                                      manager->curStage == Stage::SprayFree || manager->curStage == Stage::StickerFree);
    if (freehand)
        if (engine::SceneObject* holder = gameObject().parent()) {
            Vec3 p = holder->transform().position();
            p.z = -25.0f;
            holder->transform().set_position(p);
        }
}

void TnD_Sticker::Start() { PlaceCrossheir(); }

void TnD_Sticker::OnDisable() {
    if (auto* follow = GetComponentInChildren<ObjectToMousePosition>(true)) follow->set_enabled(false);
    canStamp = false;
    stampLocked = true;
}

engine::Sequence TnD_Sticker::EnableStamper() {
    co_await engine::WaitSeconds(0.5f);
    if (auto* follow = GetComponentInChildren<ObjectToMousePosition>(true)) follow->set_enabled(true);
    stampLocked = false;
}

void TnD_Sticker::PlaceCrossheir() {
    engine::SceneObject* head = Head();
    if (!manager || !manager->crossheir || head == nullptr) return;
    if (engine::Camera* camera = engine::Camera::main(*scene())) {
        const Vec3 at = camera->WorldToScreenPoint(head->transform().position());
        manager->crossheir->transform().set_position({at.x, at.y, 0.0f});
    }
}

void TnD_Sticker::Update() {
    const engine::Input& in = input();
    if (in.PointerDown()) {
        if (hapticManager) StartSequence(hapticManager->PlayContinuous(0.5f, 1.0f, 0.1f, false));
    } else if (in.PointerHeld()) {
        if (engine::SceneObject* head = Head()) {
            const engine::Transform& t = head->transform();
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(*scene(), t.position() - 2.0f * engine::kForward, t.forward(), &hit) ||
                hit.gameObject == nullptr)
                canStamp = false;
            else if (hit.gameObject->tag() == "Player" || hit.gameObject->tag() == "Stencil")
                canStamp = true;
            // Anything else leaves the last aim standing.
        }
        PlaceCrossheir();
    } else if (in.PointerUp() && canStamp && !stampLocked) {
        Stamp();
    }
}

void TnD_Sticker::Stamp() {
    auto* seal = GetComponentInChildren<engine::Animator>(true);
    if (seal == nullptr) return;  // a stamper that cannot seal never stamps
    seal->Play(kSealState);
    if (!manager) return;
    // On the manager, like every tool's popup, so no tool hidden mid-flight cuts one short.
    manager->StartSequence(manager->SpawnCashExpression(static_cast<int32_t>(kStampValue), false, false, 3.0f));
    manager->stickerValue = std::clamp(manager->stickerValue + kStampValue, 0.0f, kMostValue);
    manager->CalculateScore();
    if (hapticManager) hapticManager->PlayStamp();
    if (audioManager) audioManager->PlayEffect(audioManager->stampClip, 0.5f);
}
