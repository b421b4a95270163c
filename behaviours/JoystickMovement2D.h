// A virtual stick where the finger lands: the press point and the current point are taken to the
// world, and every physics step `player` moves against their difference (clamped to one unit)
// times `speed`, in its own axes; so a finger dragged right moves the player right, at most
// `speed` units per second however far the finger goes. With `enableVisual`, the ring
// (`outerCircle`) appears under the press and the knob (`circle`) follows the finger within the
// ring; both hide when the finger lifts.
//
// The world points are taken at a depth equal to the main camera's z coordinate: for the camera
// the scenes use (on the z axis, behind the z = 0 plane, looking along +z) that lands behind the
// camera, mirrored through it, and the negations below undo the mirror, so the sprites sit on the
// z = 0 plane under the finger.
//
// Without a main camera it logs once and does nothing.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

class JoystickMovement2D final : public engine::Behaviour {
    ENGINE_COMPONENT(JoystickMovement2D)
public:
    engine::Handle<engine::SceneObject> player;
    float speed = 5.0f;
    bool touchStart = false;
    engine::Vec2 pointA{0.0f};
    engine::Vec2 pointB{0.0f};
    bool enableVisual = false;
    engine::Handle<engine::SceneObject> circle;
    engine::Handle<engine::SceneObject> outerCircle;

    void Update() override;
    void FixedUpdate() override;

private:
    bool PointerWorld(engine::Vec2& out);
    void ShowSprites(bool show);
    static void Place(engine::Handle<engine::SceneObject>& sprite, engine::Vec2 at);
    bool warned_ = false;
};
