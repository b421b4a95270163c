// Reads a swipe as one of four directions: the finger's travel from press to release, made unit
// length, gives `swipeAngle` 0 for up, 90 for right, 180 for down and 270 for left, when it lies
// within 30 degrees of that axis (the other component under 0.5). A diagonal swipe, or a tap that
// goes nowhere, leaves `swipeAngle` as it was.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

class FourAxisSwipe final : public engine::Behaviour {
    ENGINE_COMPONENT(FourAxisSwipe)
public:
    engine::Vec2 firstPressPos{0.0f};
    engine::Vec2 secondPressPos{0.0f};
    engine::Vec2 currentSwipe{0.0f};
    float swipeAngle = 0.0f;

    void Update() override;
};
