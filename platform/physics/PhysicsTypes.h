// The plain values of 3D physics: force modes, motion constraints, rays, raycast hits and
// collision reports.
//
// Units: metres, seconds, kilograms; directions are world space. Pointers in a hit or a collision
// report name live components and objects: they are valid during the callback (or, for a raycast,
// until the next removal) and must not be kept; keep a Handle instead.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderTypes.h"  // Ray

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class PhysicsWorld;

// How AddForce and AddTorque treat their vector:
//   Force           a push over the next physics step, scaled by mass (N)
//   Acceleration    a push over the next physics step, ignoring mass (m/s^2)
//   Impulse         an instant change of momentum: velocity changes by impulse / mass (N*s)
//   VelocityChange  an instant change of velocity, ignoring mass (m/s)
enum class ForceMode : uint8_t { Force, Acceleration, Impulse, VelocityChange };

// Motion a body is not allowed, along (position) or about (rotation) the world axes.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) & static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flags)) != 0;
}

// Discrete checks contacts once per step; the continuous modes also sweep fast bodies so they
// do not pass through thin colliders.
enum class CollisionDetectionMode : uint8_t { Discrete, Continuous, ContinuousDynamic };

// A query length with no limit (queries clamp it internally to a large finite distance).
inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();
// Every layer: the default mask of a query. Layer n is bit n; layers outside 0..31 count as 31.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};     // unit surface normal at the hit, facing the ray
    float distance = 0.0f;  // from the ray's origin, along its normalised direction
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;     // the collider's attached body, or null
    SceneObject* gameObject = nullptr;  // the collider's object
    Vec2 textureCoord{0.0f};  // the mesh UV at the hit (MeshCollider only; else zero)
    int triangleIndex = -1;   // the mesh triangle hit (MeshCollider only; else -1)
};

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};        // unit, pointing from the other collider toward the receiver
    float separation = 0.0f;  // negative while the colliders interpenetrate
};

// What a behaviour is told of a collision: the other party, the contact points and the other
// party's velocity relative to the receiver's body.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    SceneObject* gameObject = nullptr;
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity{0.0f};
};

namespace detail {
class BulletWorld;
struct ColliderRecord;
struct BodyRecord;
struct JointRecord;

// A component's tie to the world's record of it. A copy starts untied: a copied component (a
// spawned template) gets simulation objects of its own when it wakes, never its original's.
template <class Record>
class WorldTie {
public:
    WorldTie() = default;
    WorldTie(const WorldTie&) {}
    WorldTie& operator=(const WorldTie&) { return *this; }
    Record* record = nullptr;
};
}  // namespace detail

}  // namespace engine
