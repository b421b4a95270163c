/*
 * Converts the held pointer to a world point at the object's own depth and takes only x and y from
 * it.
 */
#include "behaviours/ObjectToMousePosition.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using engine::Vec3;

void ObjectToMousePosition::Update() {
    const engine::Input& in = input();
    if (!in.PointerHeld()) return;
    engine::Camera* camera = engine::Camera::main(*scene());
    if (camera == nullptr) {
        if (!warned_)
            engine::LogWarning("behaviours", "ObjectToMousePosition on '" + gameObject().name() +
                                                 "': no camera to place the object under the finger");
        warned_ = true;
        return;
    }
    engine::Transform& t = transform();
    const Vec3 p = t.position();
    const engine::Vec2 pointer = in.PointerPosition();
    // A camera at z -10 and an object at z 2 give a depth of 12.
    const float depth = p.z - camera->transform().position().z;
    const Vec3 world = camera->ScreenToWorldPoint(Vec3(pointer.x, pointer.y, depth));
    // Writing back the old z keeps the conversion from shifting the object in depth.
    t.set_position(Vec3(world.x, world.y, p.z));
}
