// A camera rig that keeps a group of targets in view: after every frame's updates the rig moves
// smoothly to the average position of its active targets plus a fixed offset, and its camera's
// vertical field of view widens or narrows so they all fit (the required size, in world units,
// plus 60 degrees).
//
// The camera is the first one on the rig or below it. Offsets are along world right, up and
// backwards.
#pragma once

#include <vector>

#include "platform/Engine.h"
#include "platform/render/Camera.h"

class CameraControllerRig final : public engine::Behaviour {
    ENGINE_COMPONENT(CameraControllerRig)
public:
    float dampTime = 0.2f;
    float screenEdgeBuffer = 4.0f;
    float minZoomSize = 6.5f;
    std::vector<engine::Handle<engine::SceneObject>> targets;  // inactive ones are ignored
    engine::Handle<engine::Camera> m_Camera;
    float zoomSpeed = 0.0f;
    engine::Vec3 moveVelocity{0.0f};
    engine::Vec3 desiredPosition{0.0f};
    int camWidth = 0;
    float playerStartCamOffsetX = 0.0f, playerStartCamOffsetY = 0.0f, playerStartCamOffsetZ = 0.0f;
    float playerExplodeCamOffsetY = 0.0f, playerExplodeCamOffsetZ = 0.0f;
    float camZoomExplodeDuration = 5.0f;
    float camZoomTimer = 0.0f;
    bool isCamExplodeZooming = false;

    static constexpr float kBaseFieldOfView = 60.0f;

    void Awake() override;
    void LateUpdate() override;

    void Move();
    void Zoom();
    void FindAveragePosition();
    float FindRequiredSize() const;
    // Scene wiring: each call while zooming adds the explode offset to the rig's goal.
    void ZoomAfterExplode();
    // Scene wiring: puts the rig at its goal at once. It writes the required size into the
    // camera's aspect ratio, as the rig always has; nothing in the game calls it.
    void SetStartPositionAndSize();
};
