/*
 * A weight change reported by a pan becomes a new difference, and a sequence then swings the
 * needle from the old difference to the new one. A swing that ends level may go on to start the
 * meter's check. Separately, each physics step ties the two pans' velocities together.
 */
#include "minigames/WM_ScalesText.h"

#include "minigames/WM_Scaler.h"
#include "minigames/WM_UI.h"
#include "platform/core/Log.h"
#include "shell/UIController.h"

using engine::Vec3;

// Halves round to the even neighbour, so 224.5 gives "224g" and 225.5 gives "226g".
std::string Grams(float weight) {
    std::string text = std::to_string(engine::RoundHalfToEven(weight));
    text += "g";
    return text;
}

void WM_ScalesText::Awake() {
    if (weighLeftRb) wmL = weighLeftRb->GetComponent<WM_Scaler>();
    if (weighRightRb) wmR = weighRightRb->GetComponent<WM_Scaler>();
    meter = scene()->FindObjectOfType<WM_UI>(true);
    ui = scene()->FindObjectOfType<UIController>(true);
}

void WM_ScalesText::UpdateScale(float delay) {
    if (!wmL || !wmR) return;
    const float d = engine::RoundHalfToEvenF(wmL->totalMass - wmR->totalMass);
    // A change too small to alter the rounded difference starts no needle move, and so no check at
    // the end of one.
    if (d == resultantWeight) return;
    previousWeight = resultantWeight;
    resultantWeight = d;
    // Both weights must be stored before this, since the sequence takes its start and end from
    // those fields.
    StartSequence(MovePointer(delay));
    std::string line = "difference ";
    line += std::to_string(static_cast<int>(resultantWeight));
    engine::LogInfo("scale", line);
}

engine::Sequence WM_ScalesText::MovePointer(float delay) {
    co_await engine::WaitSeconds(delay);
    float t = 0.0f;
    while (t < 1.0f) {
        t += kSwingRate * time().deltaTime;
        const float a = pointerCurve ? pointerCurve->Evaluate(t) : 1.0f;
        // Going from 0 to 75, the halfway value is -37.5. The curve then scales the whole angle,
        // not just the progress, so its value at the end decides where the needle rests; without a
        // curve the swing is linear.
        const float w = engine::Lerp(-previousWeight, -resultantWeight, t);
        needleAngle_ = a * w;
        if (pointer) pointer->transform().set_localEulerAngles(Vec3(0.0f, 0.0f, needleAngle_));
        co_await engine::NextFrame();
    }
    // A move that ends level with something on the left pan is a weighing the meter judges.
    if (resultantWeight == 0.0f && wmL && !wmL->addedObjects.empty() && meter) meter->StartCheck(BalancesAtTarget());
}

bool WM_ScalesText::BalancesAtTarget() const {
    if (!wmL || !wmR) return false;
    const float target = engine::RoundHalfToEvenF(targetWeight);
    // Equal pans are not enough: 150 on each side is level but fails a target of 225.
    return engine::RoundHalfToEvenF(wmL->totalMass) == target && engine::RoundHalfToEvenF(wmR->totalMass) == target;
}

void WM_ScalesText::FixedUpdate() {
    if (!weighLeftRb || !weighRightRb) return;
    // The beam: the right pan mirrors the left unless it is already falling fast; then the left
    // mirrors the right.
    if (weighRightRb->velocity().y > kCouplingFallSpeed) weighRightRb->set_velocity(-weighLeftRb->velocity());
    // If the right pan has just taken the left's negated velocity, this hands the left its own
    // back: left -0.5, right 0.5, left -0.5. It changes the left only when the right is sinking at
    // 1 or faster, where -3 gives the left 3.
    weighLeftRb->set_velocity(-weighRightRb->velocity());
}

void WM_ScalesText::ShowResult(const char* text, int stars) {
    if (!ui) return;
    if (ui->levelCompleteText) ui->levelCompleteText->text = text;
    ui->ActivateLevelComplete(stars);
}

void WM_ScalesText::Update() {
    if (input().KeyDown(engine::Key::X))
        ShowResult("150g / 225g", 1);
    else if (input().KeyDown(engine::Key::C))
        ShowResult("225g / 225g", 3);
}
