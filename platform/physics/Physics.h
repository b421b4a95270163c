// 3D physics for game code: one include for the components, the world and the queries.
//
//   Rigidbody                       a simulated body (dynamic or kinematic)
//   BoxCollider, SphereCollider,    shapes; a trigger collider reports overlaps instead of
//   CapsuleCollider, MeshCollider   colliding
//   CharacterJoint                  a limited ball joint between two bodies
//   PhysicsWorld                    the scene's simulation, stepped by the engine
//   Physics::Raycast, RaycastAll    queries by scene
//
// The simulation is Bullet, reached only from platform/physics/bullet/: nothing here exposes it.
#pragma once

#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
