/*
 * Runs the ironing station from the finger to the score. Update turns presses and lifts into the
 * iron's pose and a pressed state, that state into heat, and full heat into a burn; then it reads
 * how much of the garment is ironed. The burn flag links the two halves: while it is set, new
 * progress earns nothing and penalties are taken instead. Value, stars and the end of the station
 * all go through the manager, without which Update does nothing but warn once.
 */
#include "tools/TnD_Iron.h"

#include <cmath>

#include "dyeshop/DI_Manager.h"
#include "dyeshop/ShopShading.h"
#include "platform/core/Log.h"
#include "platform/packages/paint/PaintHit.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "shell/TnD_AudioManager.h"
#include "shell/TnD_HapticManager.h"

using engine::Vec3;

namespace {

constexpr const char* kLog = "iron";

// Calls SetActive only when the state really changes.
void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

// Switches only the hit component, so the steam can still be seen while it no longer irons.
void SetHitEnabled(const engine::Handle<engine::ParticleSystem>& emitter, bool on) {
    if (!emitter) return;
    if (auto* hit = emitter->GetComponent<engine::PaintHitter>()) hit->set_enabled(on);
}

}  // namespace

void TnD_Iron::Start() {
    manager = scene()->FindObjectOfType<DI_Manager>(true);
    if (manager) {
        hapticManager = manager->gameObject().GetComponentInChildren<TnD_HapticManager>(true);
        audioManager = manager->gameObject().GetComponentInChildren<TnD_AudioManager>(true);
    }
    // This must follow the lookups above, because lifting the iron uses the haptic and audio
    // managers.
    ReleaseIron();
    ps = smoke;
    if (manager) lastStar = manager->HighestLitStar();  // what a heavy burn takes
    ShowHeat();
}

void TnD_Iron::OnDisable() {
    // A hidden iron cannot go on burning: its glow, sparks and buzz stop with it.
    if (isBurning) DeactivateBurn();
}

engine::Material* TnD_Iron::HeatMaterial() {
    engine::Renderer* renderer = mesh ? mesh->GetComponent<engine::Renderer>() : nullptr;
    engine::Material* heat = renderer ? renderer->material(1).get() : nullptr;
    // The heat is shown on every frame of the station, so the flag keeps a missing material from
    // filling the log.
    if (heat == nullptr && !warnedNoHeat_) {
        engine::LogWarning(kLog, "'" + gameObject().name() +
                                     "': the iron's body has no second material to show the heat on");
        warnedNoHeat_ = true;
    }
    return heat;
}

void TnD_Iron::ShowHeat() {
    if (engine::Material* heat = HeatMaterial()) heat->SetFloat(shop_shading::kHeatFill, heatFill);
}

void TnD_Iron::PressIron() {
    engine::Transform& t = transform();
    t.set_localRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Only z changes here; x and y are written back as read, which leaves the place on the board
    // to whatever slides the iron.
    Vec3 p = t.localPosition();
    p.z = 0.0f;
    t.set_localPosition(p);
}

void TnD_Iron::ReleaseIron() {
    engine::Transform& t = transform();
    t.set_localEulerAngles({0.0f, -90.0f, 0.0f});
    Vec3 p = t.localPosition();
    p.z = -2.0f;
    t.set_localPosition(p);
    if (smokePuff) scene()->Instantiate(*smokePuff, mesh ? mesh.Get() : &gameObject());
    if (hapticManager) StartSequence(hapticManager->PlayContinuous(0.3f, 1.0f, 0.25f, false));
    if (audioManager) audioManager->StopGameplay();
}

void TnD_Iron::Update() {
    if (!manager) {
        if (!warnedNoManager_) engine::LogWarning(kLog, "'" + gameObject().name() + "': no DI_Manager; the iron stays idle");
        warnedNoManager_ = true;
        return;
    }
    // Outside the ironing stage nothing below runs, so heat, pose and burn stay as they were.
    if (manager->curStage != Stage::Ironing) return;
    const engine::Input& in = input();
    if (in.PointerDown()) {
        PressIron();
        if (hapticManager) StartSequence(hapticManager->PlayContinuous(0.5f, 1.0f, 0.1f, false));
        isPressed = true;
    } else if (in.PointerUp()) {
        ReleaseIron();
        isPressed = false;
    }

    const float dt = time().deltaTime;
    if (isPressed) {
        // Pressing for 1.5 s brings the heat to 0.5, and lifting for 0.5 s takes it back to 0.
        heatFill = engine::Clamp01(heatFill + dt / 3.0f);
        ShowHeat();
        // The exact comparison works because the clamp stops the heat at exactly 1.
        if (heatFill == 1.0f) {
            if (mesh) {
                Vec3 p = mesh->transform().localPosition();
                // The sine replaces x instead of adding to it, so the body swings about local x 0
                // and the shake cannot drift.
                p.x = std::sin(static_cast<float>(time().time) * speed) * shake;
                mesh->transform().set_localPosition(p);
            }
            ActivateBurn();
        }
    } else {
        heatFill = engine::Clamp01(heatFill - dt);
        ShowHeat();
        // Called on each lifted frame; it returns at once unless a burn is on.
        DeactivateBurn();
    }

    if (manager->ironMeter && mesh)
        if (engine::Camera* camera = engine::Camera::main(*scene())) {
            const Vec3 at = camera->WorldToScreenPoint(mesh->transform().position());
            // The meter is placed at the body's screen point, with z flattened to 0.
            manager->ironMeter->transform().set_position({at.x, at.y, 0.0f});
        }

    UpdateIronProgress();
}

void TnD_Iron::ActivateBurn() {
    // The switches below run once per burn; the black puff after them is outside this test and
    // comes on each call.
    if (!isBurning) {
        if (manager) SetShown(manager->ironMeter, true);
        SetShown(burner, true);
        isBurning = true;
        SetHitEnabled(smoke, false);
        if (ps) ps->main.startColor = kBurnColor;
        if (spark) spark->Play();
        if (hapticManager) StartSequence(hapticManager->PlayContinuous(0.3f, 1.0f, 5.0f, false));
    }
    if (smokeBlackPuff) {
        engine::Transform& body = mesh ? mesh->transform() : transform();
        scene()->Instantiate(*smokeBlackPuff, body.position() + Vec3(0.0f, 1.0f, 1.0f), body.rotation());
    }
}

void TnD_Iron::DeactivateBurn() {
    // Without this return, each lifted frame would also stop continuous buzzes that have nothing
    // to do with a burn.
    if (!isBurning) return;
    if (manager) SetShown(manager->ironMeter, false);
    SetShown(burner, false);
    isBurning = false;
    SetHitEnabled(smoke, true);
    if (ps) ps->main.startColor = engine::Color::White();
    if (spark) spark->Stop();
    if (hapticManager) hapticManager->StopContinuous();
}

void TnD_Iron::Popup(bool negative) {
    // The popup flies on the manager: hiding the iron at the end of the station must not cut a
    // popup short, which would leave the price's one-popup-at-a-time flag set for good.
    if (manager) manager->StartSequence(manager->SpawnCashExpression(2, false, negative, 3.0f));
}

void TnD_Iron::Complete() {
    // Once per ironing: the stage stays Ironing while the next station's start waits.
    if (completed_) return;
    completed_ = true;
    if (manager) manager->OnCompleteIroning();
    if (audioManager) audioManager->StopGameplay();
}

// Handles progress first and the burn penalty second. A ratio that has not changed since the last
// frame is not scored again, and a progress of exactly 1 leads to Complete.
void TnD_Iron::UpdateIronProgress() {
    if (!manager) return;
    if (progressAmount == 1.0f) {
        Complete();
    } else {
        lastProgressAmount = progressAmount;
        progressAmount = engine::PaintCounter::CombinedRatio(counters);
        if (progressAmount == lastProgressAmount || progressAmount == 1.0f) {
            if (progressAmount == 1.0f) Complete();
        } else if (!isBurning) {
            Popup(false);
            // The iron puts out only a star it lit: the dye's stars stay.
            if (progressAmount > 0.95f && negativeAmount < 50) {
                litStar_ = manager->DarkStarFrom(manager->starsCollected + 1);
                manager->CollectStar(litStar_);
                progressAmount = 1.0f;  // the next frame ends the station
                lastStar = litStar_;
            } else if (litStar_ > 0) {
                manager->RemoveStar(litStar_);
                litStar_ = 0;
            }
            if (hapticManager) hapticManager->PlayTransient(1.0f, 1.0f);
            if (manager->progressBarFill) manager->progressBarFill->set_fillAmount(progressAmount);
            // Worked out from the whole ratio, not from the change, so progress made during a burn
            // is counted at the next scored change. A ratio of 0.8 with 10 lost to burns gives 80
            // - 10 = 70.
            manager->ironValue = static_cast<float>(engine::RoundHalfToEven(progressAmount * 100.0f) - negativeAmount);
            manager->CalculateScore();
        }
    }

    if (!isBurning) return;
    // The count is not reset between burns, so short ones add up: three burning frames now and two
    // later make one penalty.
    ++frameSkipper;
    if (frameSkipper % 5 != 0) return;
    // Tested before this penalty is added: 26 penalties bring the loss to 52, and the 27th is the
    // first to find it above 50.
    if (lastStar > 0 && negativeAmount > 50) manager->RemoveStar(lastStar);
    Popup(true);
    if (hapticManager) hapticManager->PlayTransient(1.0f, 0.72f);
    negativeAmount += 2;
    // Lowered by the same 2 as the running loss, so the value agrees with the next full
    // calculation above.
    manager->ironValue -= 2.0f;
    manager->CalculateScore();
}
