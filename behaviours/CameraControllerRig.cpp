/*
 * Keeps a camera rig over a group of targets and adjusts the view to their spread. LateUpdate
 * moves first and zooms second, because FindRequiredSize measures from the desiredPosition that
 * Move has just refreshed. Both ease with SmoothDamp, whose state is carried between frames in
 * moveVelocity and zoomSpeed.
 */
#include "behaviours/CameraControllerRig.h"

#include <algorithm>
#include <cmath>

using engine::Vec3;

namespace {

const Vec3 kUp{0.0f, 1.0f, 0.0f}, kRight{1.0f, 0.0f, 0.0f}, kForward{0.0f, 0.0f, 1.0f};

}  // namespace

void CameraControllerRig::Awake() {
    m_Camera = GetComponentInChildren<engine::Camera>(true);
    if (m_Camera) camWidth = m_Camera->pixelWidth();
}

void CameraControllerRig::LateUpdate() {
    Move();
    Zoom();
}

// Null and inactive targets are left out; with none left the average is the world origin, which
// avoids a division by zero.
void CameraControllerRig::FindAveragePosition() {
    Vec3 sum(0.0f);
    int count = 0;
    for (const auto& target : targets) {
        if (!target || !target->activeSelf()) continue;
        sum += target->transform().position();
        ++count;
    }
    const Vec3 average = count > 0 ? sum / static_cast<float>(count) : Vec3(0.0f);
    desiredPosition = average + kUp * playerStartCamOffsetY + kRight * playerStartCamOffsetX -
                      kForward * playerStartCamOffsetZ;
}

// Measured in the rig's own space, so the rig's rotation is accounted for. Sideways distance is
// divided by the aspect to compare it with height: at aspect 0.5 a target 4 to the side needs 8,
// more than one 6 up. The buffer is added before the minimum is applied.
float CameraControllerRig::FindRequiredSize() const {
    const Vec3 d = transform().InverseTransformPoint(desiredPosition);
    const float aspect = m_Camera ? m_Camera->aspect() : 1.0f;
    float size = 0.0f;
    for (const auto& target : targets) {
        if (!target || !target->activeSelf()) continue;
        const Vec3 p = transform().InverseTransformPoint(target->transform().position());
        size = std::max({size, std::fabs(p.y - d.y), std::fabs(p.x - d.x) / aspect});
    }
    return std::max(size + screenEdgeBuffer, minZoomSize);
}

void CameraControllerRig::Move() {
    FindAveragePosition();
    transform().set_position(
        engine::SmoothDamp(transform().position(), desiredPosition, moveVelocity, dampTime, time().deltaTime));
}

void CameraControllerRig::Zoom() {
    if (!m_Camera) return;
    // The required size is a distance, added as it stands to the base angle as extra field of
    // view.
    m_Camera->fieldOfView = engine::SmoothDamp(m_Camera->fieldOfView, FindRequiredSize() + kBaseFieldOfView, zoomSpeed,
                                               dampTime, time().deltaTime);
}

void CameraControllerRig::ZoomAfterExplode() {
    if (isCamExplodeZooming) camZoomTimer += time().fixedDeltaTime;
    if (camZoomTimer <= camZoomExplodeDuration)
        desiredPosition += kUp * playerExplodeCamOffsetY - kForward * playerExplodeCamOffsetZ;
}

void CameraControllerRig::SetStartPositionAndSize() {
    FindAveragePosition();
    transform().set_position(desiredPosition);
    if (m_Camera) m_Camera->set_aspect(FindRequiredSize());
    transform().set_position(transform().position() + kUp * playerStartCamOffsetY - kForward * playerStartCamOffsetZ);
}
