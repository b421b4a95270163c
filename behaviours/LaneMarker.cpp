/*
 * Sets the marker's place from the stored centre every frame, so offsets do not add up.
 */
#include "behaviours/LaneMarker.h"

void LaneMarker::Awake() {
    centre_ = transform().localPosition();
    if (lanes) lanes->OnEnable();
}

void LaneMarker::Update() {
    if (!lanes) return;
    // LEFT, CENTER and RIGHT (0, 1, 2) become -1, 0 and 1.
    const float step = static_cast<float>(static_cast<int>(lanes->CurrentLane) - 1);
    transform().set_localPosition(centre_ + engine::Vec3(step * laneWidth, 0.0f, 0.0f));
}
