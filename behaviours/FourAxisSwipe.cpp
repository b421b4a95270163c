/*
 * Keeps the press position until release, then sorts the direction between the two points into one
 * of four angles.
 */
#include "behaviours/FourAxisSwipe.h"

#include "platform/input/Input.h"

void FourAxisSwipe::Update() {
    if (input().PointerDown()) firstPressPos = input().PointerPosition();
    if (!input().PointerUp()) return;
    secondPressPos = input().PointerPosition();
    const engine::Vec2 travel = secondPressPos - firstPressPos;
    // A release where the finger went down has no direction: it reads as no swipe.
    currentSwipe = glm::dot(travel, travel) > 0.0f ? glm::normalize(travel) : engine::Vec2(0.0f);
    const float x = currentSwipe.x, y = currentSwipe.y;
    // Travel (30, 100) becomes about (0.29, 0.96), so only `vertical` holds and the angle is 0;
    // (100, 100) gives 0.71 twice and matches neither.
    const bool vertical = -0.5f < x && x < 0.5f, horizontal = -0.5f < y && y < 0.5f;
    if (y > 0.0f && vertical) swipeAngle = 0.0f;
    if (y < 0.0f && vertical) swipeAngle = 180.0f;
    if (horizontal && x < 0.0f) swipeAngle = 270.0f;
    if (horizontal && x > 0.0f) swipeAngle = 90.0f;
}
