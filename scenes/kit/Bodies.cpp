/*
 * Adds colliders and rigid bodies to scene objects, setting them up in one call and returning the
 * new component for further tuning. Colliders and bodies are added separately, so a moving thing
 * needs a call for each.
 */
#include "scenes/kit/Bodies.h"

namespace kit {

engine::BoxCollider& AddBox(engine::SceneObject& object, const engine::Vec3& center, const engine::Vec3& size) {
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.set_center(center);
    box.set_size(size);
    return box;
}

// Same as AddBox except for the trigger flag, so changes to one usually belong in both.
engine::BoxCollider& AddTriggerBox(engine::SceneObject& object, const engine::Vec3& center, const engine::Vec3& size) {
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.set_isTrigger(true);
    box.set_center(center);
    box.set_size(size);
    return box;
}

engine::SphereCollider& AddSphere(engine::SceneObject& object, const engine::Vec3& center, float radius) {
    auto& sphere = object.AddComponent<engine::SphereCollider>();
    sphere.set_center(center);
    sphere.set_radius(radius);
    return sphere;
}

engine::MeshCollider& AddMeshCollider(engine::SceneObject& object, std::shared_ptr<engine::Mesh> mesh, bool convex) {
    auto& collider = object.AddComponent<engine::MeshCollider>();
    // The mesh is shared with the caller, not copied here.
    collider.set_sharedMesh(std::move(mesh));
    collider.set_convex(convex);
    return collider;
}

engine::Rigidbody& KinematicBody(engine::SceneObject& object) {
    auto& body = object.AddComponent<engine::Rigidbody>();
    body.set_isKinematic(true);
    body.set_useGravity(false);
    return body;
}

// Writes each field of the definition over the component's own defaults, so an empty definition
// still sets mass 1 and angular drag 0.05. The kinematic flag is not touched.
engine::Rigidbody& DynamicBody(engine::SceneObject& object, const DynamicBodyDef& def) {
    auto& body = object.AddComponent<engine::Rigidbody>();
    body.set_mass(def.mass);
    body.set_useGravity(def.useGravity);
    body.set_drag(def.drag);
    body.set_angularDrag(def.angularDrag);
    body.set_freezeRotation(def.freezeRotation);
    return body;
}

}  // namespace kit
