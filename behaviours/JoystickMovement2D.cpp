/*
 * Turns a drag into movement of `player`. Update samples the pointer each frame, into `pointA` on
 * press and `pointB` while held, and FixedUpdate moves the player by their difference.
 * `touchStart` joins the two: it is true only when the pointer is held and its world point was
 * found.
 */
#include "behaviours/JoystickMovement2D.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"

using engine::Vec2;
using engine::Vec3;

bool JoystickMovement2D::PointerWorld(Vec2& out) {
    engine::Camera* camera = engine::Camera::main(*scene());
    if (camera == nullptr) {
        if (!warned_)
            engine::LogWarning("behaviours", "JoystickMovement2D on '" + gameObject().name() +
                                                 "': no main camera; the stick does nothing");
        warned_ = true;
        return false;
    }
    const Vec2 pixel = input().PointerPosition();
    // With the camera at z = -10 the depth passed is -10. The mirrored x and y are stored as they
    // come, and the users of both points negate them.
    const Vec3 world = camera->ScreenToWorldPoint({pixel.x, pixel.y, camera->transform().position().z});
    out = {world.x, world.y};
    return true;
}

void JoystickMovement2D::Place(engine::Handle<engine::SceneObject>& sprite, Vec2 at) {
    if (engine::SceneObject* o = sprite.Get()) o->transform().set_position({at.x, at.y, 0.0f});
}

void JoystickMovement2D::ShowSprites(bool show) {
    for (auto* handle : {&circle, &outerCircle})
        if (engine::SceneObject* o = handle->Get())
            if (auto* sprite = o->GetComponent<engine::SpriteRenderer>()) sprite->enabled = show;
}

void JoystickMovement2D::Update() {
    // PointerWorld stands before `enableVisual` so that a press sets `pointA` even with the
    // sprites off.
    if (input().PointerDown() && PointerWorld(pointA) && enableVisual) {
        Place(circle, -pointA);
        Place(outerCircle, -pointA);
        ShowSprites(true);
    }
    touchStart = input().PointerHeld() && PointerWorld(pointB);
}

void JoystickMovement2D::FixedUpdate() {
    if (!touchStart) {
        if (enableVisual) ShowSprites(false);
        return;
    }
    Vec2 d = pointB - pointA;
    // Only longer drags are shortened: (3, 0) becomes (1, 0), while (0.5, 0) stays and gives half
    // of `speed`. A zero difference is never divided.
    if (const float length = glm::length(d); length > 1.0f) d /= length;
    if (engine::SceneObject* p = player.Get())
        p->transform().Translate(Vec3(-d, 0.0f) * speed * time().deltaTime, true);
    if (enableVisual) Place(circle, -(d + pointA));
}
