// Bodies for the 3D physics: colliders in one call, and rigid bodies of the three kinds a scene
// needs. A static thing is colliders without a body (walls, floors, a scale's frame); a kinematic
// body follows its object and pushes others (a dragged garment, a conveyor's belt, a pan); a
// dynamic body falls and is pushed (weights, cut pieces, a glider's ragdoll). A trigger reports
// what enters it and stops nothing.
#pragma once

#include <memory>

#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"

namespace kit {

// A solid box collider of `size` around `center` (the object's own frame).
engine::BoxCollider& AddBox(engine::SceneObject& object, const engine::Vec3& center, const engine::Vec3& size);

// A trigger box: it reports what enters and stops nothing.
engine::BoxCollider& AddTriggerBox(engine::SceneObject& object, const engine::Vec3& center, const engine::Vec3& size);

// A solid sphere collider.
engine::SphereCollider& AddSphere(engine::SceneObject& object, const engine::Vec3& center, float radius);

// A collider of `mesh` itself (convex: its hull, which dynamic bodies and triggers need).
engine::MeshCollider& AddMeshCollider(engine::SceneObject& object, std::shared_ptr<engine::Mesh> mesh,
                                      bool convex = false);

// A body that follows its object's placement, untouched by gravity: it pushes dynamic bodies and
// is never pushed. Its colliders' contacts stay its own (not a parent body's).
engine::Rigidbody& KinematicBody(engine::SceneObject& object);

// How a dynamic body moves, with the defaults of a small solid thing.
struct DynamicBodyDef {
    float mass = 1.0f;            // kilograms
    bool useGravity = true;
    float drag = 0.0f;            // share of speed lost per second
    float angularDrag = 0.05f;
    bool freezeRotation = false;  // slides and falls without tipping
};

// A body moved by gravity, forces and contacts.
engine::Rigidbody& DynamicBody(engine::SceneObject& object, const DynamicBodyDef& def = {});

}  // namespace kit
