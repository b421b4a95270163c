// The scale's reading and the beam between the pans: the needle turns to the negated difference
// of the two pans (left minus right, rounded, in degrees) with a swing shaped by `pointerCurve`,
// and every physics step the pans' velocities are tied so one rises as the other sinks.
//
// When a needle move ends on a difference of 0 with something on the left pan, the scale asks the
// meter to check the weighing (whether both pans weigh `targetWeight`). Development keys: X opens
// the level-complete panel with 1 star ("150g / 225g"), C with 3 ("225g / 225g"); X wins when
// both come in one frame.
#pragma once

#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/animation/KeyframeCurve.h"
#include "platform/physics/Rigidbody.h"

class WM_Scaler;
class WM_UI;
class UIController;

class WM_ScalesText final : public engine::Behaviour {
    ENGINE_COMPONENT(WM_ScalesText)
public:
    engine::Handle<engine::Rigidbody> weighLeftRb, weighRightRb;
    engine::Handle<engine::SceneObject> pointer;  // the needle; it turns about its local z axis
    std::shared_ptr<const engine::KeyframeCurve> pointerCurve;
    engine::Handle<WM_Scaler> wmL, wmR;
    float resultantWeight = 0.0f;  // left weight - right weight, rounded
    float previousWeight = 0.0f;
    float targetWeight = 225.0f;
    // The scene's meter and interface, found on creation.
    engine::Handle<WM_UI> meter;
    engine::Handle<UIController> ui;

    static constexpr float kSwingRate = 2.0f;  // a needle move takes half a second
    static constexpr float kCouplingFallSpeed = -1.0f;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    // Called by the pans after each change of their weight.
    void UpdateScale(float delay);
    engine::Sequence MovePointer(float delay);

    // Both pans weigh the target (each rounded to a whole tenth).
    bool BalancesAtTarget() const;
    // The needle's turn about its local z axis as last set, in degrees (a difference of 300
    // turns it by -300, not by 60).
    float NeedleAngle() const { return needleAngle_; }

private:
    void ShowResult(const char* text, int stars);
    float needleAngle_ = 0.0f;
};

// "225g": a weight in tenths of a mass unit, rounded, as the scale's texts write it.
std::string Grams(float weight);
