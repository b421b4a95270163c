/*
 * A check passes through a short delay, a filling ring and then either the winning or the draining
 * sequence. StartCheck is the guarded way in, and isChecking stays set across all the sequences
 * until the last one clears it. The outcome is fixed when the check starts, so moving items while
 * the ring fills does not alter it.
 */
#include "minigames/WM_UI.h"

#include "minigames/WM_Scaler.h"
#include "minigames/WM_ScalesText.h"
#include "platform/animation/Animator.h"
#include "shell/UIController.h"

void WM_UI::Awake() {
    ui = scene()->FindObjectOfType<UIController>(true);
    scale = scene()->FindObjectOfType<WM_ScalesText>(true);
}

bool WM_UI::StartCheck(bool complete) {
    // Covers both the scale and the button, so a second request during a check is dropped, not
    // queued.
    if (isChecking || hasWeighed) return false;
    isChecking = true;
    StartSequence(CheckCompletion(complete));
    return true;
}

void WM_UI::OnWeighButton() { StartCheck(scale && scale->BalancesAtTarget()); }

void WM_UI::PlayMeterState(const char* state) {
    if (!fillRingL) return;
    engine::SceneObject* parent = fillRingL->gameObject().parent();
    if (parent == nullptr) return;
    if (auto* animator = parent->GetComponent<engine::Animator>()) animator->Play(state);
}

engine::Sequence WM_UI::CheckCompletion(bool complete) {
    isChecking = true;
    co_await engine::WaitSeconds(kCheckDelay);
    float t = 0.0f;
    while (t < 1.0f) {
        t += time().deltaTime;
        if (fillRingL) fillRingL->set_fillAmount(t);
        co_await engine::NextFrame();
    }
    if (complete) {
        // Set while isChecking is still true, so no new check can slip in between the win and the
        // end of WeighComplete.
        hasWeighed = true;
        StartSequence(WeighComplete());
    } else {
        StartSequence(ResetMeter());
    }
}

engine::Sequence WM_UI::WeighComplete() {
    if (fillRingL) fillRingL->color = winClr;
    PlayMeterState("WM_WeighMeter_Complete");
    co_await engine::WaitSeconds(kResultHold);
    // The line is written before the panel is opened below, for example "225g / 225g". If the
    // scale or its left pan is missing, the text stays as it was and the panel still opens.
    if (ui && ui->levelCompleteText && scale && scale->wmL) {
        std::string line = Grams(scale->wmL->totalMass);
        line += " / ";
        line += Grams(scale->targetWeight);
        ui->levelCompleteText->text = line;
    }
    if (ui) ui->ActivateLevelComplete(3);
    isChecking = false;
}

engine::Sequence WM_UI::ResetMeter() {
    if (fillRingL) fillRingL->color = failClr;
    PlayMeterState("WM_WeighMeter_Fail");
    co_await engine::WaitSeconds(kResultHold);
    float t = 1.0f;
    // Draining takes about a second, and only after it does the ring turn neutral and a new check
    // become possible.
    while (t > 0.0f) {
        t -= time().deltaTime;
        if (fillRingL) fillRingL->set_fillAmount(t);
        co_await engine::NextFrame();
    }
    if (fillRingL) fillRingL->color = neutralClr;
    isChecking = false;
}
