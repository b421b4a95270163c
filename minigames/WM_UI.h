// The weighing's completion meter: a ring that fills over about a second when the scale is
// checked, then turns the win colour and opens the level-complete panel with 3 stars, or turns
// the fail colour and drains back to neutral.
//
// A check is started by the scale when its needle settles level with a loaded left pan, or by the
// "WEIGH" button; only one runs at a time, and none after the weighing is won.
#pragma once

#include "platform/Engine.h"
#include "platform/ui/Widgets.h"

class UIController;
class WM_ScalesText;

class WM_UI final : public engine::Behaviour {
    ENGINE_COMPONENT(WM_UI)
public:
    engine::Handle<engine::Image> fillRingL;  // radial fill; its parent carries the meter's animator
    engine::Color neutralClr{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color failClr{0.9f, 0.2f, 0.2f, 1.0f};
    engine::Color winClr{0.3f, 0.85f, 0.4f, 1.0f};
    engine::Handle<UIController> ui;
    // The scene's scale, found on creation: its weighing goes into the level-complete line.
    engine::Handle<WM_ScalesText> scale;
    bool isChecking = false;  // a check is filling, winning or draining the ring
    bool hasWeighed = false;  // the weighing was won; nothing checks again

    static constexpr float kCheckDelay = 0.2f;
    static constexpr float kResultHold = 0.5f;

    void Awake() override;

    engine::Sequence CheckCompletion(bool complete);
    engine::Sequence ResetMeter();
    engine::Sequence WeighComplete();

    // Starts CheckCompletion unless a check runs or the weighing was won; returns whether it did.
    bool StartCheck(bool complete);
    // The "WEIGH" button: checks whether the pans balance at the target.
    void OnWeighButton();

private:
    void PlayMeterState(const char* state);
};
