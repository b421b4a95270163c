/*
 * Runs a can from its entrance to the release of the pointer. OnEnable places it, makes sure the
 * garment can be painted and starts EnableSpraying, which after a delay switches on pointer
 * following and the particle toggle together. Update then handles each press: it enables the paint
 * hitter, plays effects while the pointer is held, and shuts everything down on release. Painting
 * itself is left to the hitter; the ray cast here only decides on smoke, haptics and sound.
 */
#include "tools/TnD_SprayCan.h"

#include "behaviours/ObjectToMousePosition.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/packages/paint/Paint.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "shell/TnD_AudioManager.h"
#include "shell/TnD_HapticManager.h"

using engine::Vec3;

// These are looked up here rather than in Start because OnEnable already uses the manager and the
// audio manager.
void TnD_SprayCan::Awake() {
    hapticManager = scene()->FindObjectOfType<TnD_HapticManager>(true);
    audioManager = scene()->FindObjectOfType<TnD_AudioManager>(true);
    manager = scene()->FindObjectOfType<DI_Manager>(true);
}

void TnD_SprayCan::Start() { CheckSetFree(); }

void TnD_SprayCan::OnEnable() {
    const Vec3 p = transform().position();
    transform().set_position({0.0f, 6.0f, p.z});
    // Every spray station paints the garment, however the garment came to it.
    if (manager && manager->player && manager->player->meshObj)
        if (auto* paintable = manager->player->meshObj->GetComponent<engine::PaintableMesh>())
            if (!paintable->enabled()) paintable->set_enabled(true);
    StartSequence(EnableSpraying());
}

void TnD_SprayCan::OnDisable() { SetSpraying(false); }

// Following and the particle toggle switch as a pair, so the can never has one without the other
// through this path. A missing component is skipped.
void TnD_SprayCan::SetSpraying(bool on) {
    if (auto* follow = GetComponent<ObjectToMousePosition>()) follow->set_enabled(on);
    if (auto* toggle = GetComponent<engine::ParticleToggle>()) toggle->set_enabled(on);
}

void TnD_SprayCan::CheckSetFree() {
    if (!manager || !manager->canSprayFree) return;
    if (auto* brush = GetComponentInChildren<engine::SphereBrush>(true)) {
        brush->radius = 1.0f;
        brush->scale = {1.0f, 1.0f, 0.42f};
    }
}

void TnD_SprayCan::EnablePaint() {
    if (auto* hit = GetComponentInChildren<engine::PaintHitter>(true)) hit->set_enabled(true);
}

void TnD_SprayCan::DisablePaint() {
    if (auto* hit = GetComponentInChildren<engine::PaintHitter>(true)) hit->set_enabled(false);
}

engine::Color TnD_SprayCan::CanColor() const {
    const auto* renderer = GetComponentInChildren<engine::MeshRenderer>(true);
    // The colour sits at index 1, so at least two materials are required before it is read.
    if (renderer == nullptr || renderer->sharedMaterials.size() < 2 || !renderer->sharedMaterials[1])
        return engine::Color::White();
    return renderer->sharedMaterials[1]->color;
}

void TnD_SprayCan::SpawnSmoke(const Vec3& point) {
    if (!smokePuff) return;
    engine::SceneObject& puff = scene()->Instantiate(*smokePuff, point + Vec3(0.0f, 0.0f, -2.0f), engine::Quat(1, 0, 0, 0));
    if (auto* emitter = puff.GetComponent<engine::ParticleSystem>()) emitter->main.startColor = CanColor();
}

engine::Sequence TnD_SprayCan::EnableSpraying() {
    if (audioManager) audioManager->PlayEffect(audioManager->canShakeClip, 1.0f);
    co_await engine::WaitSeconds(0.5f);
    SetSpraying(true);
}

engine::Sequence TnD_SprayCan::DisableSpraying() {
    co_await engine::WaitSeconds(0.5f);
    SetSpraying(false);
}

void TnD_SprayCan::Update() {
    const engine::Input& in = input();
    if (in.PointerDown()) {
        EnablePaint();
        // The press frame only starts painting and the continuous haptics; the branches are
        // exclusive, so smoke and sound begin with the next held frame.
        if (hapticManager) StartSequence(hapticManager->PlayContinuous(0.3f, 1.0f, 5.0f, false));
    } else if (in.PointerHeld()) {
        engine::RaycastHit hit;
        // The tag is tested on the hit the ray reports, so aiming at anything else, or at nothing,
        // gives no puff, tick or sound that frame.
        if (engine::Physics::Raycast(*scene(), transform().position(), transform().forward(), &hit) &&
            hit.gameObject != nullptr && (hit.gameObject->tag() == "Player" || hit.gameObject->tag() == "Stencil")) {
            SpawnSmoke(hit.point);
            if (hapticManager) hapticManager->PlayTransient(0.4f, 1.0f);
            if (audioManager) audioManager->PlaySpray();
        }
        // Outside the hit test, so the crosshair follows the can even when its aim misses. Its
        // position is in screen coordinates, hence the projection and the z of 0.
        if (manager && manager->crossheir)
            if (engine::Camera* camera = engine::Camera::main(*scene())) {
                const Vec3 at = camera->WorldToScreenPoint(transform().position());
                manager->crossheir->transform().set_position({at.x, at.y, 0.0f});
            }
    } else if (in.PointerUp()) {
        if (hapticManager) hapticManager->StopContinuous();
        if (audioManager) audioManager->StopGameplay();
        DisablePaint();
    }
}
